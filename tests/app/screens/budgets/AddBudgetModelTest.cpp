// The add-budget row: its start state, the target of a group budget, what each kind of
// save writes (a new budget, an update that keeps per-month amounts, removal by 0, a
// month's own amount), the hand-over from a budget's menu, and failures.
#include <QSignalSpy>
#include <QTest>

#include "app/screens/budgets/AddBudgetModel.h"
#include "app/screens/budgets/BudgetEditor.h"
#include "kit/engagement/SupportPrompt.h"
#include "tests/app/screens/fixtures/PlanBench.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using testing::PlanBench;

namespace {

// The parse result is dereferenced unchecked, so pass only text that is a valid decimal.
Decimal money(const char* text) { return *Decimal::parse(text); }

// The form is built with the defaults, so they have to be declared above it: members are
// constructed in order of declaration and destroyed in reverse. Each Row has its own defaults, so
// engagement counts start from nothing.
struct Row {
  explicit Row(PlanBench& bench) : form(&bench.model(), BudgetEditor::shared(), defaults) {}
  MemoryUserDefaults defaults;
  AddBudgetModel form;
  // Gives an empty string while nothing has been counted, which keeps "never counted" apart from a
  // stored number.
  QString engagement() const {
    return QString::fromStdString(defaults.read(SupportPrompt::engagementCountKey).value_or(""));
  }
};

// Returns every match instead of the first, so that a test can notice a duplicate left behind by a
// save.
std::vector<Budget> budgetsOf(const Workspace& workspace, const std::string& id) {
  std::vector<Budget> found;
  for (const Budget& budget : workspace.budgets) {
    if (budget.categoryID == id) found.push_back(budget);
  }
  return found;
}

}  // namespace

class AddBudgetModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and each data row. The editor is shared by the
  // whole process, so a hand-over left by one test would otherwise be taken up by the next form.
  void init() { BudgetEditor::shared().setCategoryID(std::nullopt); }

  void startState_data() {
    QTest::addColumn<bool>("budgets");
    QTest::addColumn<QString>("title");
    // Holds the expected value of hasExisting().
    QTest::addColumn<bool>("monthOnlyShown");
    QTest::newRow("groceries has a budget") << true << "Update" << true;
    QTest::newRow("no budgets") << false << "Add budget" << false;
  }

  void startState() {
    QFETCH(bool, budgets);
    PlanBench bench({.budgets = budgets});
    Row row(bench);
    QVERIFY(!row.form.onGroup());
    QCOMPARE(row.form.category(), QString("groceries"));
    // The row starts with 200 in both cases, even though the stored groceries budget is 400: an
    // existing budget changes the save title, not the proposed amount.
    QCOMPARE(row.form.amount(), QString("200"));
    QCOMPARE(row.form.amountText(), QString("$200"));
    QVERIFY(!row.form.rollover());
    QVERIFY(!row.form.monthOnly());
    QVERIFY(row.form.showRollover());
    QTEST(row.form.saveTitle(), "title");
    QTEST(row.form.hasExisting(), "monthOnlyShown");
    QCOMPARE(row.form.monthOnlyTitle(), QString("March only"));
    QCOMPARE(row.form.monthOnlyHelp(),
             QString("Set a different amount for March 2026 and keep the usual amount for other "
                     "months"));
    // Only expense categories are offered.
    for (const QVariant& option : row.form.categoryOptions()) {
      QVERIFY(option.toMap().value("value").toString() != "income");
    }
  }

  void aWholeGroupBudgetsTheFirstGroupUntilOneIsChosen() {
    PlanBench bench({.budgets = false});
    Row row(bench);
    row.form.setOnGroup(true);
    // No group has been chosen yet, so the target falls back to the first one.
    QCOMPARE(row.form.targetID(), QString("essentials"));
    QVERIFY(row.form.canSave());
    row.form.setGroup("lifestyle");
    QCOMPARE(row.form.targetID(), QString("lifestyle"));
    // Switching back keeps both choices.
    row.form.setOnGroup(false);
    QCOMPARE(row.form.targetID(), QString("groceries"));

    // The groups are removed before the second form is built. Without any group there is no
    // fallback, so the target is empty and saving is blocked.
    bench.model().updateWorkspace([](Workspace& w) { w.groups.clear(); });
    bench.settle();
    Row empty(bench);
    empty.form.setOnGroup(true);
    QCOMPARE(empty.form.targetID(), QString());
    QVERIFY(!empty.form.canSave());
  }

  // A refused text returns false and leaves the amount as it was, which is the starting 200 in
  // these rows.
  void typedAmounts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("amount");
    QTest::newRow("currency text") << "$1,250" << true << "1250";
    QTest::newRow("cents kept") << "212.50" << true << "212.50";
    // The typed character is U+2212, the typographic minus, not the hyphen of the keyboard; it is
    // read as a plain "-".
    QTest::newRow("minus sign") << "\u2212$40" << true << "-40";
    QTest::newRow("not an amount") << "lots" << false << "200";
    QTest::newRow("beyond any real budget") << "1e30" << false << "200";
    // Well-formed with its separators, but refused for its size.
    QTest::newRow("beyond what anyone enters") << "2,000,000,000,000,000" << false << "200";
    // With both separators present, the point groups thousands and the comma starts the cents.
    QTest::newRow("thousands point, decimal comma") << "1.250,50" << true << "1250.50";
    // 1e3 would be a modest 1000, so this row shows that the exponent form itself is refused,
    // apart from the size limit that 1e30 would also meet.
    QTest::newRow("an exponent") << "1e3" << false << "200";
    QTest::newRow("more than cents") << "12.345" << false << "200";
  }

  void typedAmounts() {
    QFETCH(QString, typed);
    PlanBench bench;
    Row row(bench);
    QTEST(row.form.setAmountText(typed), "taken");
    QTEST(row.form.amount(), "amount");
  }

  // Each case fills the form, saves, and inspects the workspace read back from storage. The bench
  // is new for every case, so no case sees another's budgets.
  void saves() {
    struct Case {
      const char* name;
      std::function<void(AddBudgetModel&)> fill;
      std::function<void(const Workspace&)> check;
    };
    const Case cases[] = {
        {"a new category budget",
         [](AddBudgetModel& f) {
           f.setCategory("health");
           f.setAmountText("80");
           f.setRollover(true);
         },
         [](const Workspace& w) {
           const auto found = budgetsOf(w, "health");
           QCOMPARE(found.size(), std::size_t(1));
           QCOMPARE(found[0].amount, money("80"));
           QVERIFY(found[0].rollover);
           QCOMPARE(found[0].startMonth, std::string("2026-03"));
           QVERIFY(!found[0].monthAmounts);
         }},
        {"a new budget of 0 stores nothing",
         [](AddBudgetModel& f) {
           f.setCategory("health");
           f.setAmountText("0");
         },
         [](const Workspace& w) { QVERIFY(budgetsOf(w, "health").empty()); }},
        {"an update keeps the per-month amounts and moves to the end",
         [](AddBudgetModel& f) {
           // The updated budget is expected last in the list with its start month moved from
           // 2026-01 to 2026-03. The March amount of 450 has to survive, although the form never
           // shows it here.
           f.setAmountText("420");
           f.setRollover(false);
         },
         [](const Workspace& w) {
           const auto found = budgetsOf(w, "groceries");
           QCOMPARE(found.size(), std::size_t(1));
           QCOMPARE(w.budgets.back().categoryID, std::string("groceries"));
           QCOMPARE(found[0].amount, money("420"));
           QVERIFY(!found[0].rollover);
           QCOMPARE(found[0].startMonth, std::string("2026-03"));
           QCOMPARE(found[0].monthAmounts->at("2026-03"), money("450"));
         }},
        {"an update with 0 removes the budget", [](AddBudgetModel& f) { f.setAmountText("0"); },
         [](const Workspace& w) { QVERIFY(budgetsOf(w, "groceries").empty()); }},
        {"a month's own amount, 0 included",
         [](AddBudgetModel& f) {
           // In month-only mode 0 is a real amount and does not remove the budget. Only February
           // gains an entry; the usual 400, the start month 2026-01 and March's 450 stay.
           f.setMonth("2026-02");
           f.setMonthOnly(true);
           f.setAmountText("0");
         },
         [](const Workspace& w) {
           const auto found = budgetsOf(w, "groceries");
           QCOMPARE(found[0].amount, money("400"));
           QCOMPARE(found[0].startMonth, std::string("2026-01"));
           QCOMPARE(found[0].monthAmounts->at("2026-02"), money("0"));
           QCOMPARE(found[0].monthAmounts->at("2026-03"), money("450"));
         }},
        {"month-only with a category without budget saves a usual budget",
         [](AddBudgetModel& f) {
           // The flag is set while groceries, which has a budget, is selected. Travel has none, so
           // there is no usual amount to differ from: the flag has no effect and 150 becomes the
           // usual amount.
           f.setMonthOnly(true);
           f.setCategory("travel");
           QVERIFY(!f.hasExisting());
           QVERIFY(f.showRollover());
           QCOMPARE(f.saveTitle(), QString("Add budget"));
           f.setRollover(true);
           f.setAmountText("150");
         },
         [](const Workspace& w) {
           const auto found = budgetsOf(w, "travel");
           QCOMPARE(found.size(), std::size_t(1));
           QCOMPARE(found[0].amount, money("150"));
           QVERIFY(found[0].rollover);
           QVERIFY(!found[0].monthAmounts);
         }},
    };
    for (const Case& c : cases) {
      PlanBench bench;
      Row row(bench);
      c.fill(row.form);
      row.form.save();
      // save() clears the month-only flag at once, without waiting for the write, so this is
      // checked before settling.
      QVERIFY2(!row.form.monthOnly(), c.name);
      bench.settle();
      QVERIFY2(bench.model().message().isEmpty(), c.name);
      c.check(bench.stored());
      // The count is written separately from the workspace and may arrive later, so it is polled
      // for.
      QTRY_COMPARE(row.engagement(), QString("1"));
    }
  }

  void theMenuHandsOverAGroupBudget() {
    PlanBench bench;
    Row row(bench);
    BudgetEditor::shared().load("lifestyle", money("300"), false);
    // The form clears the shared editor's category once it has taken the budget over. Waiting for
    // that makes sure the checks below see the filled form.
    QTRY_VERIFY(!BudgetEditor::shared().categoryID());
    QVERIFY(row.form.onGroup());
    QCOMPARE(row.form.targetID(), QString("lifestyle"));
    QCOMPARE(row.form.amount(), QString("300"));
    QVERIFY(!row.form.rollover());
    QCOMPARE(row.form.saveTitle(), QString("Update"));
  }

  void theMenuHandsOverAMonthOnlyAmount() {
    PlanBench bench;
    Row row(bench);
    // Starts on the group side, so the hand-over of a plain category has to switch the form back.
    row.form.setOnGroup(true);
    BudgetEditor::shared().load("groceries", money("450"), true);
    QTRY_VERIFY(!BudgetEditor::shared().categoryID());
    QVERIFY(!row.form.onGroup());
    QCOMPARE(row.form.category(), QString("groceries"));
    QVERIFY(row.form.monthOnly());
    // load() carries no rollover and the form started with false, so the form has to find this
    // value by itself. The switch is hidden, since a single month's amount does not set rollover.
    QVERIFY(row.form.rollover());
    QVERIFY(!row.form.showRollover());
    QCOMPARE(row.form.saveTitle(), QString("Set March"));
    QCOMPARE(row.form.amountText(), QString("$450"));
  }

  void aFailedSaveShowsItsSentenceAndStillCounts() {
    PlanBench bench;
    Row row(bench);
    row.form.setMonthOnly(true);
    // Broken only after the form was built, so the form starts from a good workspace and the save
    // is what fails.
    bench.breakWorkspaceFile();
    row.form.save();
    QVERIFY(!row.form.monthOnly());
    bench.settle();
    QVERIFY(!bench.model().message().isEmpty());
    // Engagement counts the attempt, not the stored result, so a failure still leaves 1.
    QTRY_COMPARE(row.engagement(), QString("1"));
  }
};

VELLAMOR_REGISTER_TEST(AddBudgetModelTest);

#include "AddBudgetModelTest.moc"
