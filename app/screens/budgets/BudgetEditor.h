// BudgetEditor: how a budget row's menu hands a stored budget to the add-budget row. The
// menu fills it (load); the row notices the new id, copies the values into its own fields
// and empties the editor again. One instance for the app's life.
//
// Main thread only. Each field notifies only when it changes.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>
#include <string>

#include "kit/base/Decimal.h"

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class BudgetEditor final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static BudgetEditor& shared();
  static BudgetEditor* create(QQmlEngine*, QJSEngine*);

  // The budget id being handed over; none when nothing is pending.
  const std::optional<std::string>& categoryID() const { return categoryID_; }
  void setCategoryID(std::optional<std::string> id);
  const Decimal& amount() const { return amount_; }
  void setAmount(const Decimal& amount);
  bool monthOnly() const { return monthOnly_; }
  void setMonthOnly(bool monthOnly);

  // Sets the id, then the amount, then the month-only flag.
  void load(const std::string& categoryID, const Decimal& amount, bool monthOnly);

 signals:
  void categoryIDChanged();
  void amountChanged();
  void monthOnlyChanged();

 private:
  BudgetEditor() = default;

  std::optional<std::string> categoryID_;
  Decimal amount_;
  bool monthOnly_ = false;
};

}  // namespace vellamor
