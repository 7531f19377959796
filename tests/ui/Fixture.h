// The component tests' fixture: a small workspace folder (data/fixture) read through the
// store and the ledger, handed to QML as the row values the screens' models would give.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <map>

#include "kit/model/Workspace.h"
#include "ui/components/RowData.h"

namespace vellamor::testing {

class Fixture : public QObject {
  Q_OBJECT

 public:
  explicit Fixture(const QString& folder, QObject* parent = nullptr);

  // The row of a fixture transaction (a transactionRowData), or undefined.
  Q_INVOKABLE QVariant row(const QString& transactionID) const;
  // The chip of a category id (the uncategorised chip for an unknown id).
  Q_INVOKABLE QVariant chip(const QString& categoryID) const;

 private:
  Workspace workspace_;
  std::map<QString, TransactionRowData> rows_;
};

}  // namespace vellamor::testing
