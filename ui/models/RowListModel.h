// RowListModel<Row>: a list model over rows of one Q_GADGET type, for screens whose rows are
// plain values computed in C++. Every property of the gadget is a role of the same name, so
// a delegate reads `required property string name` for a `name` property of the row.
//
//   RowListModel<BillRowData> bills;       // exposed as QAbstractItemModel* to QML
//   bills.setRows(std::move(rows));
//
// setRows() keeps delegates alive where it can: rows whose keys (Row::key()) line up with
// the current ones are updated in place, and only rows that differ notify; anything else
// (rows added, removed or moved) resets the model. A delegate that holds focus, such as a
// text field being typed in, survives an update of its own row.
//
// Main thread only, like every model QML reads.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QMetaProperty>

#include <utility>
#include <vector>

namespace vellamor {

template <class Row>
class RowListModel : public QAbstractListModel {
 public:
  explicit RowListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  const std::vector<Row>& rows() const { return rows_; }

  // Replaces the rows; see the header comment for what notifies. Returns whether anything
  // changed.
  bool setRows(std::vector<Row> rows) {
    if (rows == rows_) return false;
    if (rows.size() == rows_.size() && sameKeys(rows)) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i]) continue;
        rows_[i] = std::move(rows[i]);
        const QModelIndex at = index(static_cast<int>(i));
        emit dataChanged(at, at);
      }
      return true;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return true;
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const int property = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= rowCount() || property < 0 ||
        property >= Row::staticMetaObject.propertyCount()) {
      return {};
    }
    return Row::staticMetaObject.property(property).readOnGadget(&rows_[index.row()]);
  }

  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names;
    const QMetaObject& meta = Row::staticMetaObject;
    for (int i = 0; i < meta.propertyCount(); ++i) {
      names.insert(Qt::UserRole + 1 + i, QByteArray(meta.property(i).name()));
    }
    return names;
  }

 private:
  bool sameKeys(const std::vector<Row>& rows) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!(rows[i].key() == rows_[i].key())) return false;
    }
    return true;
  }

  std::vector<Row> rows_;
};

}  // namespace vellamor
