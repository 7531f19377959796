/*
 * Keeps one budget's id, amount and month-only flag between the menu that loads them and the row
 * that takes them, with each setter staying silent when the value is unchanged.
 */
#include "app/screens/budgets/BudgetEditor.h"

#include <QJSEngine>

namespace vellamor {

BudgetEditor& BudgetEditor::shared() {
  static BudgetEditor* const editor = new BudgetEditor();
  return *editor;
}

BudgetEditor* BudgetEditor::create(QQmlEngine*, QJSEngine*) {
  BudgetEditor* editor = &shared();
  // The object lives in a static pointer shared with C++ callers, so the QML engine must not take
  // ownership and delete it.
  QJSEngine::setObjectOwnership(editor, QJSEngine::CppOwnership);
  return editor;
}

void BudgetEditor::setCategoryID(std::optional<std::string> id) {
  if (categoryID_ == id) return;
  categoryID_ = std::move(id);
  emit categoryIDChanged();
}

void BudgetEditor::setAmount(const Decimal& amount) {
  if (amount_ == amount) return;
  amount_ = amount;
  emit amountChanged();
}

void BudgetEditor::setMonthOnly(bool monthOnly) {
  if (monthOnly_ == monthOnly) return;
  monthOnly_ = monthOnly;
  emit monthOnlyChanged();
}

void BudgetEditor::load(const std::string& categoryID, const Decimal& amount, bool monthOnly) {
  setCategoryID(categoryID);
  setAmount(amount);
  setMonthOnly(monthOnly);
}

}  // namespace vellamor
