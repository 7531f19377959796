// RowsModel: a list model over a vector of plain row values, for the screens' short lists.
// Each role is a name and a function that reads the row. setRows() replaces the rows; when
// the rows keep their keys in the same order only the rows that changed are announced, so
// the views keep their delegates (and a field being typed in keeps its focus); otherwise
// the model resets.
//
// Main thread only.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vellamor {

template <class Row>
class RowsModel final : public QAbstractListModel {
 public:
  struct Role {
    QByteArray name;
    std::function<QVariant(const Row&)> read;
  };
  using Key = std::function<std::string(const Row&)>;

  RowsModel(std::vector<Role> roles, Key key, QObject* parent = nullptr)
      : QAbstractListModel(parent), roles_(std::move(roles)), key_(std::move(key)) {}

  const std::vector<Row>& rows() const { return rows_; }
  const Row* row(int index) const {
    return index >= 0 && index < rowCount() ? &rows_[static_cast<std::size_t>(index)] : nullptr;
  }

  void setRows(std::vector<Row> rows) {
    bool sameKeys = rows.size() == rows_.size();
    for (std::size_t i = 0; sameKeys && i < rows.size(); ++i) {
      sameKeys = key_(rows[i]) == key_(rows_[i]);
    }
    if (!sameKeys) {
      beginResetModel();
      rows_ = std::move(rows);
      endResetModel();
      return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == rows_[i]) continue;
      rows_[i] = std::move(rows[i]);
      const QModelIndex changed = index(static_cast<int>(i));
      emit dataChanged(changed, changed);
    }
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const Row* found = row(index.row());
    const int position = role - Qt::UserRole - 1;
    if (!found || position < 0 || position >= static_cast<int>(roles_.size())) return {};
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
  std::vector<Role> roles_;
  Key key_;
  std::vector<Row> rows_;
};

}  // namespace vellamor
