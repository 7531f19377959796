// RowListModel<Row>: the list model through which rows computed in C++ reach QML. Rows are
// plain values; each role is a name and a function that reads a row.
//
//   RowListModel<BillRowData> bills;       // a Q_GADGET row: every property is a role of
//                                          // its name, Row::key() is the key
//   RowListModel<Line> lines({{"title", [](const Line& l) { return l.title; }}},
//                            [](const Line& l) { return l.id; });
//   bills.setRows(std::move(rows));         // exposed as QAbstractItemModel* to QML
//
// Rows are keyed. setRows() updates the list in place: rows whose key went are removed, new
// keys are inserted, kept rows that changed order are moved (the fewest: a longest run that
// kept its order stays) and kept rows whose value changed announce dataChanged; the others
// announce nothing. So views keep their delegates, their scroll position and a field's
// focus. Only when no row is kept (or the new rows repeat a key) does the model reset.
// setRow() changes one row and announces only the roles whose value changed;
// setRowQuietly() changes it without a word, for what a view already shows.
//
// Main thread only, like every model QML reads.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vellamor {

namespace rowlist {

inline std::string keyText(const QString& key) { return key.toStdString(); }
inline std::string keyText(const std::string& key) { return key; }
inline std::string keyText(int key) { return std::to_string(key); }

// Marks the elements of a longest strictly increasing subsequence of `values`.
inline std::vector<char> longestIncreasing(const std::vector<int>& values) {
  // tails[k]: position of the smallest last value of an increasing run of length k + 1.
  std::vector<int> tails;
  std::vector<int> previous(values.size(), -1);
  for (int i = 0; i < static_cast<int>(values.size()); ++i) {
    const auto at =
        std::lower_bound(tails.begin(), tails.end(), values[i],
                         [&](int position, int value) { return values[position] < value; });
    if (at != tails.begin()) previous[i] = *std::prev(at);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<char> marked(values.size(), 0);
  for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i]) marked[i] = 1;
  return marked;
}

}  // namespace rowlist

template <class Row>
class RowListModel : public QAbstractListModel {
 public:
  struct Role {
    QByteArray name;
    std::function<QVariant(const Row&)> read;
  };
  using Key = std::function<std::string(const Row&)>;

  // The role `name` that reads the row's `field`.
  template <class Field>
  static Role member(QByteArray name, Field Row::*field) {
    return {std::move(name), [field](const Row& row) { return QVariant::fromValue(row.*field); }};
  }

  // A Q_GADGET row: its properties are the roles, Row::key() the key.
  explicit RowListModel(QObject* parent = nullptr)
      : RowListModel(
            gadgetRoles(), [](const Row& row) { return rowlist::keyText(row.key()); }, parent) {}
  RowListModel(std::vector<Role> roles, Key key, QObject* parent = nullptr)
      : QAbstractListModel(parent), roles_(std::move(roles)), key_(std::move(key)) {}

  const std::vector<Row>& rows() const { return rows_; }
  const Row* row(int index) const {
    return index >= 0 && index < rowCount() ? &rows_[static_cast<std::size_t>(index)] : nullptr;
  }

  // Qt::DisplayRole answers what the role named `name` reads, for views that show a row as
  // plain text.
  void setDisplayRole(const QByteArray& name) {
    const auto found = std::find_if(roles_.begin(), roles_.end(),
                                    [&name](const Role& role) { return role.name == name; });
    displayRole_ = found == roles_.end() ? -1 : static_cast<int>(found - roles_.begin());
  }

  // Replaces the row at `at` by `value`, which keeps its key, announcing the roles whose
  // value changed.
  void setRow(int at, Row value) {
    if (!row(at)) return;
    Row& current = rows_[static_cast<std::size_t>(at)];
    QList<int> changed;
    for (std::size_t i = 0; i < roles_.size(); ++i) {
      if (roles_[i].read(current) == roles_[i].read(value)) continue;
      changed.append(Qt::UserRole + 1 + static_cast<int>(i));
      if (static_cast<int>(i) == displayRole_) changed.append(Qt::DisplayRole);
    }
    current = std::move(value);
    if (!changed.isEmpty()) emit dataChanged(index(at), index(at), changed);
  }

  // The same without a word to views: for a change a view already shows, like the text
  // being typed in the row's field, which an announcement would write back over the typing.
  void setRowQuietly(int at, Row value) {
    if (row(at)) rows_[static_cast<std::size_t>(at)] = std::move(value);
  }

  // Replaces the rows, announcing only what changed (see the header comment). Returns
  // whether anything changed.
  bool setRows(std::vector<Row> rows) {
    const int count = static_cast<int>(rows.size());
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    std::unordered_map<std::string_view, int> target;
    target.reserve(rows.size());
    for (const Row& row : rows) keys.push_back(key_(row));
    for (int i = 0; i < count; ++i) {
      if (!target.emplace(keys[static_cast<std::size_t>(i)], i).second) {
        reset(std::move(rows));
        return true;
      }
    }
    // Each current row's place among the new rows, -1 when it goes.
    std::vector<int> places;
    places.reserve(rows_.size());
    std::vector<char> kept(rows.size(), 0);
    for (const Row& row : rows_) {
      const auto found = target.find(key_(row));
      const bool keeps = found != target.end() && !kept[static_cast<std::size_t>(found->second)];
      places.push_back(keeps ? found->second : -1);
      if (keeps) kept[static_cast<std::size_t>(found->second)] = 1;
    }
    if (std::find(kept.begin(), kept.end(), 1) == kept.end()) {
      if (rows_.empty() && rows.empty()) return false;
      reset(std::move(rows));
      return true;
    }
    bool changed = false;

    // Removals, last first, a run at a time.
    for (int last = static_cast<int>(places.size()) - 1; last >= 0;) {
      if (places[static_cast<std::size_t>(last)] >= 0) {
        --last;
        continue;
      }
      int first = last;
      while (first > 0 && places[static_cast<std::size_t>(first - 1)] < 0) --first;
      beginRemoveRows({}, first, last);
      rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
      places.erase(places.begin() + first, places.begin() + last + 1);
      endRemoveRows();
      changed = true;
      last = first - 1;
    }

    // Moves: the rows outside a longest run in the new order go, smallest place first, right
    // after the last row placed before them. Every row with a smaller place is placed by then.
    const std::vector<char> stable = rowlist::longestIncreasing(places);
    std::vector<int> moving;
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (!stable[i]) moving.push_back(places[i]);
    }
    std::sort(moving.begin(), moving.end());
    for (const int place : moving) {
      const int from =
          static_cast<int>(std::find(places.begin(), places.end(), place) - places.begin());
      int before = -1;
      for (int i = 0; i < static_cast<int>(places.size()); ++i) {
        if (places[static_cast<std::size_t>(i)] < place) before = i;
      }
      const int to = before < from ? before + 1 : before;
      if (to == from) continue;
      beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
      moveElement(rows_, from, to);
      moveElement(places, from, to);
      endMoveRows();
      changed = true;
    }

    // Insertions, a run at a time; the kept rows now stand in their new order.
    for (int first = 0; first < count;) {
      if (kept[static_cast<std::size_t>(first)]) {
        ++first;
        continue;
      }
      int last = first;
      while (last + 1 < count && !kept[static_cast<std::size_t>(last + 1)]) ++last;
      beginInsertRows({}, first, last);
      rows_.insert(rows_.begin() + first, std::make_move_iterator(rows.begin() + first),
                   std::make_move_iterator(rows.begin() + last + 1));
      endInsertRows();
      changed = true;
      first = last + 1;
    }

    // Kept rows whose value changed, a run at a time.
    for (int first = 0; first < count;) {
      const auto i = static_cast<std::size_t>(first);
      if (!kept[i] || rows_[i] == rows[i]) {
        ++first;
        continue;
      }
      int last = first;
      rows_[i] = std::move(rows[i]);
      for (auto next = static_cast<std::size_t>(last + 1);
           next < rows.size() && kept[next] && !(rows_[next] == rows[next]); ++next) {
        rows_[next] = std::move(rows[next]);
        ++last;
      }
      emit dataChanged(index(first), index(last));
      changed = true;
      first = last + 1;
    }
    return changed;
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const Row* found = row(index.row());
    const int position = role == Qt::DisplayRole ? displayRole_ : role - Qt::UserRole - 1;
    if (!index.isValid() || !found || position < 0 || position >= static_cast<int>(roles_.size())) {
      return {};
    }
    return roles_[static_cast<std::size_t>(position)].read(*found);
  }

  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names;
    for (std::size_t i = 0; i < roles_.size(); ++i) {
      names.insert(Qt::UserRole + 1 + static_cast<int>(i), roles_[i].name);
    }
    return names;
  }

 private:
  static std::vector<Role> gadgetRoles() {
    std::vector<Role> roles;
    const QMetaObject& meta = Row::staticMetaObject;
    for (int i = 0; i < meta.propertyCount(); ++i) {
      roles.push_back({QByteArray(meta.property(i).name()), [i](const Row& row) {
                         return Row::staticMetaObject.property(i).readOnGadget(&row);
                       }});
    }
    return roles;
  }

  template <class T>
  static void moveElement(std::vector<T>& items, int from, int to) {
    const auto begin = items.begin();
    if (from < to) {
      std::rotate(begin + from, begin + from + 1, begin + to + 1);
    } else {
      std::rotate(begin + to, begin + from, begin + from + 1);
    }
  }

  void reset(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

  std::vector<Role> roles_;
  Key key_;
  int displayRole_ = -1;
  std::vector<Row> rows_;
};

}  // namespace vellamor
