/*
 * Turns a savings rate and the ledger into a budget plan and keeps the user's edits beside it,
 * never inside it. Every edit changes amounts_ or skipped_, both keyed by category id, and then
 * runs rebuildRows, which merges them with plan_ into the three lists and the figures. A ledger
 * change or a new rate goes through refresh, which replaces plan_ first. Both ways of accepting
 * the plan end in apply, which copies what it needs into one workspace write and closes the flow
 * afterwards.
 */
#include "app/screens/budgets/WalkthroughModel.h"

#include <QVariantMap>

#include "app/screens/common/TypedAmount.h"
#include "app/shell/SmartBudgetFlow.h"
#include "kit/base/DayKey.h"
#include "kit/engagement/SupportPrompt.h"
#include "kit/model/Money.h"
#include "ui/theme/StandardDefaults.h"

namespace vellamor {

namespace {

using Rows = RowListModel<WalkthroughModel::Item>;

// Builds an empty list with the role names the rows are read by; the final function gives each
// row's category id. All three lists share this set, so a new Item field that a page should show
// needs a role here.
std::unique_ptr<Rows> makeRows() {
  using Item = WalkthroughModel::Item;
  return std::make_unique<Rows>(
      std::vector<Rows::Role>{
          {"categoryID", [](const Item& i) { return QVariant(QString::fromStdString(i.id)); }},
          {"title", [](const Item& i) { return QVariant(i.title); }},
          {"name", [](const Item& i) { return QVariant(i.name); }},
          {"reason", [](const Item& i) { return QVariant(i.reason); }},
          {"fixed", [](const Item& i) { return QVariant(i.fixed); }},
          {"moveTitle", [](const Item& i) { return QVariant(i.moveTitle); }},
          {"currentText", [](const Item& i) { return QVariant(i.currentText); }},
          {"amount", [](const Item& i) { return QVariant(i.amount); }},
          {"amountText", [](const Item& i) { return QVariant(i.amountText); }},
          {"included", [](const Item& i) { return QVariant(i.included); }},
          {"includeLabel", [](const Item& i) { return QVariant(i.includeLabel); }},
      },
      [](const Item& i) { return i.id; });
}

}  // namespace

WalkthroughModel::WalkthroughModel(QObject* parent)
    : WalkthroughModel(AppModel::shared(), SmartBudgetFlow::shared(), standardUserDefaults(),
                       parent) {}

// Flow and preferences are held by reference and must outlive this model.
WalkthroughModel::WalkthroughModel(AppModel* appModel, SmartBudgetFlow& flow,
                                   UserDefaults& defaults, QObject* parent)
    : PageModel(parent),
      flow_(flow),
      defaults_(defaults),
      fixed_(makeRows()),
      flexible_(makeRows()),
      review_(makeRows()) {
  // Signal to signal: the step lives in the flow, so a change made there by anyone reaches this
  // model's listeners too.
  connect(&flow_, &SmartBudgetFlow::stepChanged, this, &WalkthroughModel::stepChanged);
  // Comes last because refresh writes into the three lists, which must exist by then.
  setAppModel(appModel);
}

WalkthroughModel::~WalkthroughModel() = default;

int WalkthroughModel::step() const { return flow_.step(); }

QStringList WalkthroughModel::stepTitles() const {
  return {QStringLiteral("Your money"), QStringLiteral("Fixed bills"),
          QStringLiteral("Flexible spending"), QStringLiteral("Review")};
}

QVariantList WalkthroughModel::savingsOptions() const {
  QVariantList options;
  for (const int rate : {10, 15, 20, 25, 30}) {
    options.append(
        QVariantMap{{QStringLiteral("value"), rate},
                    {QStringLiteral("title"), QString::number(rate) + QLatin1Char('%')}});
  }
  return options;
}

// The early return matters: choosing the current rate again must not wipe the edited amounts.
void WalkthroughModel::setSavingsRate(int rate) {
  if (rate == savingsRate_) return;
  savingsRate_ = rate;
  // A new goal rebuilds the plan; edited amounts no longer fit it. Left-out stays out.
  amounts_.clear();
  refresh();
}

QString WalkthroughModel::income() const { return decimalText(plan_.income); }
QString WalkthroughModel::typicalSpending() const { return decimalText(plan_.typicalSpending); }
QString WalkthroughModel::savingsGoal() const { return decimalText(plan_.savingsGoal()); }
QString WalkthroughModel::summary() const { return QString::fromStdString(plan_.summary()); }

QString WalkthroughModel::spendingDetail() const {
  return QStringLiteral("a month, ") + QString::number(plan_.items.size()) +
         QStringLiteral(" categories");
}

// Reads the rate stored in the plan, not savingsRate_, so the line matches the goal figure built
// from the same plan.
QString WalkthroughModel::goalDetail() const {
  return QString::number(plan_.savingsRate) + QStringLiteral("% of income");
}

Decimal WalkthroughModel::amount(const SmartBudgetPlan::Item& item) const {
  const auto found = amounts_.find(item.categoryID);
  return found != amounts_.end() ? found->second : item.recommended;
}

// Counts by skipped_ alone, so an included category with a typed amount of 0 still counts.
std::size_t WalkthroughModel::includedCount() const {
  std::size_t count = 0;
  for (const auto& item : plan_.items) count += skipped_.contains(item.categoryID) ? 0 : 1;
  return count;
}

Decimal WalkthroughModel::includedTotal() const {
  Decimal sum;
  for (const auto& item : plan_.items) {
    if (!skipped_.contains(item.categoryID)) sum += amount(item);
  }
  return sum;
}

QString WalkthroughModel::total() const { return decimalText(includedTotal()); }

QString WalkthroughModel::totalDetail() const {
  return QString::number(includedCount()) + QStringLiteral(" categories");
}

QString WalkthroughModel::left() const { return decimalText(plan_.income - includedTotal()); }

// With 800 left against a goal of 1000 the text names the missing 200; exactly 1000 left already
// meets the goal.
QString WalkthroughModel::leftDetail() const {
  const Decimal left = plan_.income - includedTotal();
  const Decimal goal = plan_.savingsGoal();
  if (left < goal) return moneyText(goal - left) + QStringLiteral(" short of your goal");
  return QStringLiteral("meets your ") + QString::number(plan_.savingsRate) +
         QStringLiteral("% goal");
}

QString WalkthroughModel::createTitle(std::size_t count) {
  return QStringLiteral("Create ") + QString::number(count) +
         (count == 1 ? QStringLiteral(" budget") : QStringLiteral(" budgets"));
}

QString WalkthroughModel::createTitle() const { return createTitle(includedCount()); }

// The step depends on the starting amount, so Less and More need not undo each other: 200 goes
// down by 25 to 175, but 175 goes up by 10 to 185. From 3, Less would give −2, which is under the
// step of 5, so the result is 5. A direction of 0 counts as More.
Decimal WalkthroughModel::nudged(const Decimal& amount, int direction) {
  const Decimal step = amount < 50     ? Decimal(5)
                       : amount < 200  ? Decimal(10)
                       : amount < 1000 ? Decimal(25)
                                       : Decimal(50);
  const Decimal next = direction < 0 ? amount - step : amount + step;
  return next >= step ? next : step;
}

// The pointer leads into plan_.items and is good only until refresh replaces the plan; null means
// the id is not in the plan.
const SmartBudgetPlan::Item* WalkthroughModel::item(const std::string& id) const {
  for (const auto& candidate : plan_.items) {
    if (candidate.categoryID == id) return &candidate;
  }
  return nullptr;
}

// Edits survive a ledger change because they are stored by id; an entry whose category has left
// the plan simply has no effect. Without an app model the previous plan stays and only the rows
// are rebuilt.
void WalkthroughModel::refresh() {
  if (appModel()) plan_ = smartBudgetPlan(appModel()->ledger(), savingsRate_, today());
  rebuildRows();
}

void WalkthroughModel::rebuildRows() {
  std::vector<Item> fixed;
  std::vector<Item> flexible;
  std::vector<Item> review;
  const Workspace* workspace = appModel() ? &appModel()->ledger().workspace() : nullptr;
  for (const SmartBudgetPlan::Item& planned : plan_.items) {
    Item row;
    row.id = planned.categoryID;
    row.name = QString::fromStdString(planned.name);
    // The name comes from the plan but the icon from the workspace, so a category that can't be
    // found there still gets a row, titled by its bare name.
    const Category* category = workspace ? workspace->category(planned.categoryID) : nullptr;
    row.title = category ? QString::fromStdString(category->icon() + "  ") + row.name : row.name;
    row.reason = QString::fromStdString(planned.reason);
    row.fixed = planned.fixed;
    row.moveTitle =
        planned.fixed ? QStringLiteral("Move to flexible") : QStringLiteral("Mark as fixed");
    if (planned.current)
      row.currentText = QStringLiteral("Your budget now: ") + moneyText(*planned.current);
    const Decimal value = amount(planned);
    row.amount = decimalText(value);
    row.amountText = moneyText(value);
    row.included = !skipped_.contains(planned.categoryID);
    row.includeLabel =
        (row.included ? QStringLiteral("Leave out ") : QStringLiteral("Include ")) + row.name;
    // The review list takes a copy first, since the next line moves the row away. An included item
    // therefore stands in two lists, a left-out one only in its fixed or flexible list.
    if (row.included) review.push_back(row);
    (planned.fixed ? fixed : flexible).push_back(std::move(row));
  }
  fixed_->setRows(std::move(fixed));
  flexible_->setRows(std::move(flexible));
  review_->setRows(std::move(review));
  // One signal serves all the plan's properties, so this list has to cover each of them, the rate
  // and the two yes/no values included. A property missing here could change without a
  // notification. showLeft is covered by the income text.
  QStringList figures = {income(),
                         typicalSpending(),
                         spendingDetail(),
                         savingsGoal(),
                         goalDetail(),
                         summary(),
                         total(),
                         totalDetail(),
                         left(),
                         leftDetail(),
                         createTitle(),
                         QString::number(savingsRate_),
                         hasItems() ? QStringLiteral("items") : QString(),
                         canCreate() ? QStringLiteral("create") : QString()};
  if (figures == figures_) return;
  figures_ = std::move(figures);
  emit planChanged();
}

void WalkthroughModel::setStep(int step) { flow_.setStep(step); }
// Only back clamps here, so going back from step 0 stays at 0; next hands step + 1 to the flow as
// it is.
void WalkthroughModel::next() { flow_.setStep(flow_.step() + 1); }
void WalkthroughModel::back() { flow_.setStep(std::max(0, flow_.step() - 1)); }
void WalkthroughModel::cancel() { flow_.setPresented(false); }

// Includes the categories that were left out, while amounts the user edited still replace the
// recommended ones.
void WalkthroughModel::useWholePlan() { apply(plan_.items); }

void WalkthroughModel::create() {
  std::vector<SmartBudgetPlan::Item> included;
  for (const auto& planned : plan_.items) {
    if (!skipped_.contains(planned.categoryID)) included.push_back(planned);
  }
  apply(std::move(included));
}

void WalkthroughModel::apply(std::vector<SmartBudgetPlan::Item> items) {
  // A second press while a write is running is dropped, so the same plan isn't written twice.
  if (applying_ || !appModel()) return;
  applying_ = true;
  std::map<std::string, Decimal, std::less<>> chosen;
  // Amounts are settled here, before items is moved into the write, so later edits can't alter a
  // write under way and the write reads no member of this model.
  for (const auto& planned : items) chosen.emplace(planned.categoryID, amount(planned));
  // The model may be destroyed before the write ends, so the callback holds it weakly; the flow
  // and the preferences are plain pointers and must still exist then.
  QPointer<WalkthroughModel> self(this);
  SmartBudgetFlow* flow = &flow_;
  UserDefaults* defaults = &defaults_;
  appModel()->updateWorkspace(
      [items = std::move(items), chosen = std::move(chosen), start = MonthKey::of(today())](
          Workspace& workspace) { SmartBudgetPlan::apply(items, chosen, workspace, start); },
      [self, flow, defaults](bool) {
        // Counted and closed whether or not the write worked.
        SupportPrompt::noteEngagement(*defaults);
        flow->setPresented(false);
        // Tested after closing the flow, so a model destroyed by the closing itself is covered as
        // well.
        if (self) self->applying_ = false;
      });
}

// An id outside the plan is ignored. A left-out category keeps its edited amount, which returns
// when it is included again.
void WalkthroughModel::toggleIncluded(const QString& id) {
  const std::string key = id.toStdString();
  if (!item(key)) return;
  // erase returns 0 when the id wasn't there, and only then is it inserted; one line flips the
  // state both ways.
  if (!skipped_.erase(key)) skipped_.insert(key);
  rebuildRows();
}

// Flips the category's fixed flag, whatever it was. The edited amount is dropped, so the row shows
// the recommended one at once, but it stays in its present list until a refreshed plan carries the
// new flag. rebuildRows leaves plan_ alone, so planned is still valid when the write copies its
// values.
void WalkthroughModel::setFixed(const QString& id) {
  const SmartBudgetPlan::Item* planned = item(id.toStdString());
  if (!planned || !appModel()) return;
  amounts_.erase(planned->categoryID);
  rebuildRows();
  appModel()->updateWorkspace(
      [categoryID = planned->categoryID, fixed = !planned->fixed](Workspace& workspace) {
        for (Category& category : workspace.categories) {
          if (category.id != categoryID) continue;
          category.fixed = fixed;
          return;
        }
      });
}

void WalkthroughModel::nudge(const QString& id, int direction) {
  const SmartBudgetPlan::Item* planned = item(id.toStdString());
  if (!planned || skipped_.contains(planned->categoryID)) return;
  // insert_or_assign is needed because a repeated press must replace the earlier amount; each
  // press starts from the amount now in force.
  amounts_.insert_or_assign(planned->categoryID, nudged(amount(*planned), direction));
  rebuildRows();
}

void WalkthroughModel::setAmountText(const QString& id, const QString& text) {
  const SmartBudgetPlan::Item* planned = item(id.toStdString());
  if (!planned || skipped_.contains(planned->categoryID)) return;
  const std::optional<Decimal> typed = typedAmount(text);
  // Unlike nudge, typing can set an amount of 0; a negative entry becomes 0 too.
  if (typed) amounts_.insert_or_assign(planned->categoryID, *typed > 0 ? *typed : Decimal(0));
  rebuildRows();
}

}  // namespace vellamor
