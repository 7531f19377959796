// The smart-budget walkthrough's model on the planning workspace: the Less and More steps
// in exact decimals, the pages' figures and sentences, leaving categories out, the savings
// goal that empties edited amounts, moving a category between fixed and flexible, and what
// creating the budgets writes.
#include <QSignalSpy>
#include <QTest>

#include "app/screens/budgets/WalkthroughModel.h"
#include "app/shell/SmartBudgetFlow.h"
#include "kit/engagement/SupportPrompt.h"
#include "tests/app/screens/fixtures/PlanBench.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using testing::PlanBench;

namespace {

// Runs the walkthrough's model against a planning bench and checks both what its pages show and
// what it leaves in the stored workspace. A Walk ties a model to the process-wide flow and starts
// that flow, so successive walks share the flow's state but not their defaults. Tests drive the
// model by category id, look rows up again after a change, and call settle() on the bench before
// reading the store back. The amounts used here are literals that must parse, because the parsed
// result is dereferenced unchecked.
Decimal money(const char* text) { return *Decimal::parse(text); }

struct Walk {
  explicit Walk(PlanBench& bench) : model(&bench.model(), SmartBudgetFlow::shared(), defaults) {
    // The flow is shared by the tests, so it is started anew for each Walk; an earlier test may
    // have ended it through create() or cancel().
    SmartBudgetFlow::shared().start();
  }
  // Declared before the model because members are built in this order and the model's constructor
  // is handed these defaults. It is also destroyed after the model.
  MemoryUserDefaults defaults;
  WalkthroughModel model;

  QString engagement() const {
    // A count that was never written reads as an empty string, so a first engagement shows up as a
    // change from "" to "1".
    return QString::fromStdString(defaults.read(SupportPrompt::engagementCountKey).value_or(""));
  }
  // Searches the fixed rows, then the flexible ones, and gives null for a category the plan does
  // not hold. The pointer leads into the model's own list, so fetch it again after a call that may
  // rebuild the rows.
  const WalkthroughModel::Item* row(const std::string& id) const {
    for (const auto* list : {&model.fixedRows(), &model.flexibleRows()}) {
      for (const auto& item : *list) {
        if (item.id == id) return &item;
      }
    }
    return nullptr;
  }
  // Leaves out every category but `keep`.
  void keepOnly(const std::string& keep) {
    for (const auto& item : model.plan().items) {
      // This flips the state rather than clearing it, so the helper is right only while every
      // category is still included, as in a new Walk.
      if (item.categoryID != keep) model.toggleIncluded(QString::fromStdString(item.categoryID));
    }
  }
};

// Collects copies in stored order. Callers check the size as well as the contents, so an old
// budget left beside its replacement would be noticed.
std::vector<Budget> budgetsOf(const Workspace& workspace, const std::string& id) {
  std::vector<Budget> found;
  for (const Budget& budget : workspace.budgets) {
    if (budget.categoryID == id) found.push_back(budget);
  }
  return found;
}

}  // namespace

class WalkthroughModelTest : public QObject {
  Q_OBJECT

 private slots:
  void nudges_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("to");
    // The result never goes below 5 here: 5 less its step stays at 5, and 8 stops at 5 instead of
    // reaching 3.
    QTest::newRow("less from 5 stays one step") << "5" << -1 << "5";
    QTest::newRow("less from 8") << "8" << -1 << "5";
    QTest::newRow("more from 45") << "45" << 1 << "50";
    // The step follows the amount before the move: 45 goes up by 5, 50 by 10, 990 by 25, and 1000
    // comes down by 50.
    QTest::newRow("more from 50") << "50" << 1 << "60";
    QTest::newRow("more from 990") << "990" << 1 << "1015";
    QTest::newRow("less from 1000") << "1000" << -1 << "950";
    // The lower bound also applies when the start is below it, so Less on 0 ends at 5, higher than
    // it began.
    QTest::newRow("less from 0") << "0" << -1 << "5";
    QTest::newRow("cents stay exact") << "12.34" << 1 << "17.34";
    QTest::newRow("cents stay exact at the top") << "1000.10" << -1 << "950.10";
  }

  void nudges() {
    QFETCH(QString, from);
    QFETCH(int, direction);
    const Decimal result = WalkthroughModel::nudged(money(from.toUtf8()), direction);
    // Comparing text rather than numbers also pins the decimal's written form, such as 950.10 with
    // its last zero.
    QTEST(QString::fromStdString(result.toString()), "to");
  }

  void createTitles() {
    QCOMPARE(WalkthroughModel::createTitle(0), QString("Create 0 budgets"));
    QCOMPARE(WalkthroughModel::createTitle(1), QString("Create 1 budget"));
    QCOMPARE(WalkthroughModel::createTitle(7), QString("Create 7 budgets"));
  }

  void theFirstPage() {
    PlanBench bench;
    Walk walk(bench);
    QCOMPARE(walk.model.step(), 0);
    QCOMPARE(walk.model.savingsRate(), 20);
    QVERIFY(walk.model.hasItems());
    QCOMPARE(walk.model.income(), QString("5200"));
    // 20% of the 5,200 income is 1,040.
    QCOMPARE(walk.model.savingsGoal(), QString("1040"));
    QCOMPARE(walk.model.goalDetail(), QString("20% of income"));
    QCOMPARE(walk.model.spendingDetail(),
             QString("a month, %1 categories").arg(walk.model.plan().items.size()));
    QVERIFY(!walk.model.summary().isEmpty());
    // Fixed bills and flexible spending part the plan between them.
    QCOMPARE(walk.model.fixedRows().size() + walk.model.flexibleRows().size(),
             walk.model.plan().items.size());
    const auto* home = walk.row("home");
    QVERIFY(home && home->fixed);
    QCOMPARE(home->title, QString("🏠  Home"));
    // The move button names the side the category would go to, not the one it is on.
    QCOMPARE(home->moveTitle, QString("Move to flexible"));
    const auto* groceries = walk.row("groceries");
    QVERIFY(groceries && !groceries->fixed);
    QCOMPARE(groceries->moveTitle, QString("Mark as fixed"));
    QCOMPARE(groceries->currentText, QString("Your budget now: $400"));
    QCOMPARE(groceries->includeLabel, QString("Leave out Groceries"));
  }

  void theLeftFigure_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("detail");
    // Income 5,200 a month, savings goal 20 % = 1,040.
    QTest::newRow("short of the goal") << "4300"
                                       << "900"
                                       << "$140 short of your goal";
    // The exact boundary: 5,200 − 4,160 leaves 1,040, equal to the goal, and equality counts as
    // meeting it. In the row above, 900 is left and 1,040 − 900 = 140 is missing.
    QTest::newRow("meets the goal") << "4160"
                                    << "1040"
                                    << "meets your 20% goal";
  }

  void theLeftFigure() {
    QFETCH(QString, amount);
    PlanBench bench;
    Walk walk(bench);
    // With home as the only included category, the total equals the amount typed for it, so the
    // left figure depends on nothing else.
    walk.keepOnly("home");
    walk.model.setAmountText("home", amount);
    QVERIFY(walk.model.showLeft());
    QCOMPARE(walk.model.total(), amount);
    QCOMPARE(walk.model.totalDetail(), QString("1 categories"));
    QTEST(walk.model.left(), "left");
    QTEST(walk.model.leftDetail(), "detail");
    QCOMPARE(walk.model.createTitle(), QString("Create 1 budget"));
  }

  void leavingOutAndAmounts() {
    PlanBench bench;
    // Dining, subscriptions and shopping sit under the lifestyle group's budget and are
    // not planned; insurance has a budget of its own.
    bench.model().updateWorkspace([](Workspace& w) {
      w.budgets.push_back(Budget("insurance", money("150"), true, "2025-06"));
    });
    // The insurance budget has to be in place before the Walk is built, since its plan is what the
    // following counts rest on.
    bench.settle();
    Walk walk(bench);
    const std::size_t all = walk.model.plan().items.size();
    // The four are home, utilities, groceries and insurance.
    QCOMPARE(all, std::size_t(4));
    QVERIFY(!walk.row("dining"));
    walk.model.toggleIncluded("groceries");
    QCOMPARE(walk.model.reviewRows().size(), all - 1);
    QCOMPARE(walk.row("groceries")->includeLabel, QString("Include Groceries"));
    // A left-out row's controls do nothing.
    const QString before = walk.row("groceries")->amount;
    walk.model.nudge("groceries", 1);
    walk.model.setAmountText("groceries", "500");
    QCOMPARE(walk.row("groceries")->amount, before);

    // A negative amount is stored as 0, still counts in the button, but writes nothing.
    walk.model.setAmountText("insurance", "-20");
    QCOMPARE(walk.row("insurance")->amount, QString("0"));
    // Taken before any edit, so it is the planned amount that the row has to return to later.
    const QString recommended = walk.row("utilities")->amount;
    walk.model.nudge("utilities", 1);
    QVERIFY(walk.row("utilities")->amount != recommended);

    // A new savings goal rebuilds the plan, drops edited amounts, keeps the left-out.
    walk.model.setSavingsRate(25);
    QCOMPARE(walk.model.goalDetail(), QString("25% of income"));
    // The planned amount for utilities is the same at 25% as at 20%, which is why the earlier text
    // can be compared again here.
    QCOMPARE(walk.row("utilities")->amount, recommended);
    QVERIFY(walk.row("insurance")->amount != QString("0"));
    QVERIFY(!walk.row("groceries")->included);

    // Entered a second time because the new savings goal has just dropped the first edit.
    walk.model.setAmountText("insurance", "-20");
    // Four planned less groceries gives three; insurance at 0 is one of them, though only home and
    // utilities get a new budget.
    QCOMPARE(walk.model.createTitle(), QString("Create 3 budgets"));
    walk.model.create();
    bench.settle();
    const Workspace stored = bench.stored();
    // Insurance at 0: its budget stays as it was.
    const auto insurance = budgetsOf(stored, "insurance");
    QCOMPARE(insurance.size(), std::size_t(1));
    QCOMPARE(insurance[0].amount, money("150"));
    QCOMPARE(insurance[0].startMonth, std::string("2025-06"));
    // Groceries was left out: untouched, month-only amount and all. Budgets outside the
    // plan: untouched.
    const auto groceries = budgetsOf(stored, "groceries");
    QCOMPARE(groceries.size(), std::size_t(1));
    QCOMPARE(groceries[0].startMonth, std::string("2026-01"));
    QVERIFY(groceries[0].monthAmounts.has_value());
    QCOMPARE(budgetsOf(stored, "dining")[0].amount, money("120"));
    QCOMPARE(budgetsOf(stored, "lifestyle")[0].amount, money("300"));
    // The rest: one new budget each, starting this month.
    for (const char* id : {"home", "utilities"}) {
      const auto found = budgetsOf(stored, id);
      QCOMPARE(found.size(), std::size_t(1));
      QCOMPARE(found[0].startMonth, std::string("2026-03"));
      QVERIFY(!found[0].rollover);
    }
    QVERIFY(!SmartBudgetFlow::shared().presented());
    // Polled rather than compared at once, so the count may arrive after create() has returned.
    QTRY_COMPARE(walk.engagement(), QString("1"));
  }

  void theWholePlanTakesLeftOutCategoriesToo() {
    PlanBench bench;
    Walk walk(bench);
    walk.model.toggleIncluded("groceries");
    walk.model.nudge("groceries", 1);  // ignored: left out
    // Unlike create(), this ignores the left-out marks, so groceries is written although it was
    // toggled off above.
    walk.model.useWholePlan();
    bench.settle();
    const auto groceries = budgetsOf(bench.stored(), "groceries");
    // One budget starting in 2026-03 means the older groceries budget, which began in 2026-01, was
    // replaced and not joined by a second.
    QCOMPARE(groceries.size(), std::size_t(1));
    // The old roll-over is kept, the month-only amounts go.
    QVERIFY(groceries[0].rollover);
    QVERIFY(!groceries[0].monthAmounts);
    QCOMPARE(groceries[0].startMonth, std::string("2026-03"));
  }

  void cancelWritesNothingAndReopeningStartsAfresh() {
    PlanBench bench;
    // The whole workspace is kept as text, so a change to any field that is serialised would fail
    // the later comparison.
    const std::string before = bench.store().loadWorkspace().toJson().dump();
    {
      // The block destroys the first model before another is built; only the shared flow and the
      // bench carry over.
      Walk walk(bench);
      walk.model.setStep(2);
      walk.model.cancel();
      QVERIFY(!SmartBudgetFlow::shared().presented());
    }
    // Lets a pending write land first; without it the comparison could pass merely because it came
    // too early.
    bench.settle();
    QCOMPARE(bench.store().loadWorkspace().toJson().dump(), before);
    Walk again(bench);
    QCOMPARE(again.model.step(), 0);
    QCOMPARE(again.model.savingsRate(), 20);
  }

  void markingFixedMovesTheCategory() {
    PlanBench bench;
    Walk walk(bench);
    walk.model.nudge("groceries", 1);
    walk.model.setFixed("groceries");
    bench.settle();
    const Workspace stored = bench.stored();
    QCOMPARE(stored.category("groceries")->fixed, std::optional<bool>(true));
    // The flag is already stored, but the rows may follow later, so the test waits for groceries
    // to appear among the fixed ones.
    QTRY_VERIFY(walk.row("groceries") && walk.row("groceries")->fixed);
    // Its edited amount went with the move.
    QCOMPARE(walk.row("groceries")->amount, QString::fromStdString([&] {
               for (const auto& item : walk.model.plan().items) {
                 if (item.categoryID == "groceries") return item.recommended.toString();
               }
               // Reached only if groceries has left the plan; the empty text then fails the
               // comparison with the row's amount.
               return std::string();
             }()));
  }

  void withoutHistoryThereIsNothingToCreate() {
    PlanBench bench({.budgets = false});
    // This edits the store directly rather than through the app model, so the forced reload below
    // is needed before the model sees an empty history.
    bench.store().modifyTransactions({}, [](std::vector<Transaction>& t) { t.clear(); });
    bench.model().reload(true);
    bench.settle();
    Walk walk(bench);
    QVERIFY(!walk.model.hasItems());
    QVERIFY(walk.model.fixedRows().empty());
    QCOMPARE(walk.model.createTitle(), QString("Create 0 budgets"));
    // The title still reads normally with a count of 0, so it is canCreate() that tells the page
    // nothing can be written.
    QVERIFY(!walk.model.canCreate());
  }
};

VELLAMOR_REGISTER_TEST(WalkthroughModelTest);

#include "WalkthroughModelTest.moc"
