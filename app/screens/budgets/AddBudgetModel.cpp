/*
 * Holds the form for one budget and turns it into a workspace change. The setters store a field
 * and emit stateChanged, and everything derived (target, existing budget, titles) is worked out
 * from the fields and the ledger when read. save() copies the form into an update that runs
 * applySave() on the store's workspace, which may have moved on from the ledger the form was drawn
 * from. takeFromEditor() is the other way in: it fills the same fields from the shared editor and
 * then empties it.
 */
#include "app/screens/budgets/AddBudgetModel.h"

#include "app/screens/budgets/BudgetEditor.h"
#include "app/screens/budgets/BudgetsModel.h"
#include "app/screens/common/TypedAmount.h"
#include "kit/base/DayKey.h"
#include "kit/engagement/SupportPrompt.h"
#include "ui/components/CategoryOptions.h"
#include "ui/theme/StandardDefaults.h"

namespace vellamor {

namespace {

// The first match wins if an id occurs twice; null when there is none. The pointer leads into
// workspace.budgets, so it must not be used after that vector changes.
const Budget* firstBudget(const Workspace& workspace, const std::string& id) {
  for (const Budget& budget : workspace.budgets) {
    if (budget.categoryID == id) return &budget;
  }
  return nullptr;
}

}  // namespace

AddBudgetModel::AddBudgetModel(QObject* parent)
    : AddBudgetModel(AppModel::shared(), BudgetEditor::shared(), standardUserDefaults(), parent) {}

AddBudgetModel::AddBudgetModel(AppModel* appModel, BudgetEditor& editor, UserDefaults& defaults,
                               QObject* parent)
    : PageModel(parent), editor_(editor), defaults_(defaults) {
  // Queued: the menu sets the id before the amount and the month-only flag.
  connect(&editor_, &BudgetEditor::categoryIDChanged, this, &AddBudgetModel::takeFromEditor,
          Qt::QueuedConnection);
  setAppModel(appModel);
  month_ = currentMonth();
}

// Sent without comparing, because the options, hasExisting and the fallback group are read from
// the ledger on demand and no old copy exists to compare with.
void AddBudgetModel::refresh() {
  emit optionsChanged();
  emit stateChanged();
}

const Workspace* AddBudgetModel::workspace() const {
  return appModel() ? &appModel()->ledger().workspace() : nullptr;
}

void AddBudgetModel::setMonth(const QString& month) {
  const std::string value = month.toStdString();
  if (value == month_) return;
  month_ = value;
  emit stateChanged();
}

void AddBudgetModel::setOnGroup(bool onGroup) {
  if (onGroup_ == onGroup) return;
  onGroup_ = onGroup;
  emit stateChanged();
}

void AddBudgetModel::setCategory(const QString& id) {
  const std::string value = id.toStdString();
  if (value == category_) return;
  category_ = value;
  emit stateChanged();
}

void AddBudgetModel::setGroup(const QString& id) {
  const std::string value = id.toStdString();
  if (value == group_) return;
  group_ = value;
  emit stateChanged();
}

QString AddBudgetModel::amountText() const { return moneyText(amount_); }

bool AddBudgetModel::setAmountText(const QString& text) {
  const std::optional<Decimal> amount = typedAmount(text);
  if (!amount) {
    // The field shows the last good amount again.
    emit stateChanged();
    return false;
  }
  setAmount(*amount);
  return true;
}

void AddBudgetModel::setAmount(const Decimal& amount) {
  // Equal values with other digits ("200" and "200.00") are kept as typed.
  if (amount_ == amount && amount_.toString() == amount.toString()) return;
  amount_ = amount;
  emit stateChanged();
}

void AddBudgetModel::setRollover(bool rollover) {
  if (rollover_ == rollover) return;
  rollover_ = rollover;
  emit stateChanged();
}

void AddBudgetModel::setMonthOnly(bool monthOnly) {
  if (monthOnly_ == monthOnly) return;
  monthOnly_ = monthOnly;
  emit stateChanged();
}

// The fallback to the first group is not stored in group_, so it follows the ledger if the groups
// change. An empty result means there is nothing to save to: canSave() is false and save() returns
// early.
std::string AddBudgetModel::target() const {
  if (!onGroup_) return category_;
  if (!group_.empty()) return group_;
  const Workspace* current = workspace();
  if (current && !current->groups.empty()) return current->groups.front().id;
  return {};
}

bool AddBudgetModel::hasExisting() const {
  const Workspace* current = workspace();
  return current && firstBudget(*current, target()) != nullptr;
}

QString AddBudgetModel::monthOnlyTitle() const {
  return BudgetsModel::monthName(month_) + QStringLiteral(" only");
}

QString AddBudgetModel::monthOnlyHelp() const {
  return QStringLiteral("Set a different amount for ") +
         QString::fromStdString(MonthKey::title(month_)) +
         QStringLiteral(" and keep the usual amount for other months");
}

// For "2026-03" with month-only on, an existing budget gives "Set March" and a target without a
// budget still gives "Add budget", matching save(), which drops the flag in that case.
QString AddBudgetModel::saveTitle() const {
  if (!hasExisting()) return QStringLiteral("Add budget");
  if (!monthOnly_) return QStringLiteral("Update");
  return QStringLiteral("Set ") + BudgetsModel::monthName(month_);
}

QVariantList AddBudgetModel::groupOptions() const {
  const Workspace* current = workspace();
  return current ? optionList(vellamor::groupOptions(*current)) : QVariantList();
}

QVariantList AddBudgetModel::categoryOptions() const {
  const Workspace* current = workspace();
  return current ? optionList(expenseCategoryOptionGroups(*current)) : QVariantList();
}

void AddBudgetModel::applySave(Workspace& workspace, const std::string& target,
                               const Decimal& amount, bool rollover, bool monthOnly,
                               bool existedAtDraw, const std::string& month,
                               const std::string& currentMonth) {
  // Only the month's entry changes here: the usual amount and roll-over stay, and an amount of 0
  // is stored like any other. If the budget has gone from the store since the form was drawn, the
  // loop finds nothing and the code below runs instead.
  if (monthOnly && existedAtDraw) {
    for (Budget& budget : workspace.budgets) {
      if (budget.categoryID != target) continue;
      if (!budget.monthAmounts) budget.monthAmounts.emplace();
      budget.monthAmounts->insert_or_assign(month, amount);
      return;
    }
  }
  // The month amounts must be copied before the erase destroys the budget that holds them. A
  // budget of 200 with 350 for "2026-03", saved as 250, comes back as 250 and still has 350 for
  // March.
  std::optional<std::map<std::string, Decimal>> monthAmounts;
  if (const Budget* first = firstBudget(workspace, target)) monthAmounts = first->monthAmounts;
  std::erase_if(workspace.budgets,
                [&](const Budget& budget) { return budget.categoryID == target; });
  // At 0 or less nothing is put back, so the erase above is the removal and the month amounts go
  // with it. Otherwise the rebuilt budget moves to the end of the list.
  if (amount > 0) {
    Budget budget(target, amount, rollover, currentMonth);
    budget.monthAmounts = std::move(monthAmounts);
    workspace.budgets.push_back(std::move(budget));
  }
}

void AddBudgetModel::save() {
  const std::string id = target();
  if (id.empty() || !appModel()) return;
  // Taken from the ledger the user sees, not from the workspace the update will get, so the save
  // does what the button's title promised.
  const bool existed = hasExisting();
  // A new budget shows "Rollover" whatever the toggle says, so month-only applies only to
  // a budget that exists.
  appModel()->updateWorkspace(
      [id, amount = amount_, rollover = rollover_, monthOnly = monthOnly_ && existed, existed,
       month = month_, current = currentMonth()](Workspace& workspace) {
        applySave(workspace, id, amount, rollover, monthOnly, existed, month, current);
      },
      [defaults = &defaults_](bool) { SupportPrompt::noteEngagement(*defaults); });
  // Does not wait for the update, which holds its own copies of the form's values.
  setMonthOnly(false);
}

void AddBudgetModel::takeFromEditor() {
  const std::optional<std::string> id = editor_.categoryID();
  // Clearing the editor at the end queues one more call of this slot; it finds no id and stops
  // here, leaving the form as filled.
  if (!id) return;
  const Workspace* current = workspace();
  // An id that is no known category is taken as a group's, and so is every id while there is no
  // workspace.
  const bool group = !current || current->category(*id) == nullptr;
  setOnGroup(group);
  if (group) {
    setGroup(QString::fromStdString(*id));
  } else {
    setCategory(QString::fromStdString(*id));
  }
  setAmount(editor_.amount());
  setMonthOnly(editor_.monthOnly());
  // The editor carries no roll-over value, so it is read from the stored budget; off when that
  // budget is not found.
  const Budget* budget = current ? firstBudget(*current, *id) : nullptr;
  setRollover(budget && budget->rollover);
  // Needed for the next handover too: the editor ignores an id equal to the one it holds, so
  // picking the same budget twice would otherwise go unnoticed.
  editor_.setCategoryID(std::nullopt);
}

}  // namespace vellamor
