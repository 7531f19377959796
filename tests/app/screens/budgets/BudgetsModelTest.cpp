// The budgets screen's model on the planning workspace: month stepping, row titles and
// colours, the header's figures, the row menus' writes, taking over a suggestion (counted
// as engagement even when the save fails) and the explanation of the suggested plan.
#include <QSignalSpy>
#include <QTest>

#include "app/screens/budgets/BudgetEditor.h"
#include "app/screens/budgets/BudgetsModel.h"
#include "kit/engagement/SupportPrompt.h"
#include "tests/app/screens/fixtures/PlanBench.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using testing::PlanBench;

namespace {

// The parse result is dereferenced unchecked, so pass only valid decimal text.
Decimal money(const char* text) { return *Decimal::parse(text); }

// An assistant that answers at once and records the question.
struct FakeAssistant {
  // Both values sit behind shared pointers because function() hands out a separate callable: the
  // test can still read the question or set the failure after the model has taken it.
  std::shared_ptr<std::string> asked = std::make_shared<std::string>();
  std::shared_ptr<bool> fail = std::make_shared<bool>(false);

  AskFunction function() const {
    // The pointers are captured by copy instead of through this, so the callable may outlive the
    // assistant. Page relies on that: its default argument takes the function from a temporary.
    return [asked = asked, fail = fail](const std::string& question, const Ledger&, AskProvider,
                                        const std::optional<std::string>&) {
      *asked = question;
      // The flag is read at each call, so it can be set at any time before the question is asked.
      if (*fail)
        throw VellamorError::missing("Add your Claude API key in Settings → Ask Vellamor.");
      AskVellamor::Answer answer;
      answer.text = "Looks realistic. Watch dining.";
      answer.provider = "Apple Intelligence";
      return answer;
    };
  }
};

struct Page {
  // The defaults are declared above the model, so they exist when the model is constructed and
  // outlast it.
  explicit Page(PlanBench& bench, AskFunction ask = FakeAssistant().function())
      : model(&bench.model(), std::move(ask), defaults) {}
  MemoryUserDefaults defaults;
  BudgetsModel model;

  // Gives the first row with the id, or -1. Look the index up again after each write, since rows
  // can move or vanish when the model reloads.
  int row(const std::string& id) const {
    const auto& rows = model.budgetRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }
  // Searches only the cards the model shows, so -1 can also mean that a suggestion fell outside
  // the limit.
  int suggestion(const std::string& id) const {
    const auto& cards = model.suggestionCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
      if (cards[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }
  QString engagement() const {
    return QString::fromStdString(defaults.read(SupportPrompt::engagementCountKey).value_or(""));
  }
};

// The amount is taken with its sign, and spending is negative. No category is set, so the
// description is all there is to sort the purchase by.
Transaction purchase(std::string id, std::string day, const char* amount, std::string description) {
  Transaction t;
  t.id = std::move(id);
  t.accountID = "acc-card";
  t.day = std::move(day);
  t.amount = money(amount);
  t.description = std::move(description);
  return t;
}

}  // namespace

class BudgetsModelTest : public QObject {
  Q_OBJECT

 private slots:
  void monthsStepBackAndForwardUpToTheCurrentOne() {
    PlanBench bench;
    Page screen(bench);
    QCOMPARE(screen.model.month(), QString("2026-03"));
    QCOMPARE(screen.model.monthTitle(), QString("March 2026"));
    QVERIFY(!screen.model.canGoForward());
    screen.model.stepMonth(-1);
    QCOMPARE(screen.model.month(), QString("2026-02"));
    QCOMPARE(screen.model.monthName(), QString("February"));
    QVERIFY(screen.model.canGoForward());
    // Twelve back from 2026-02 crosses the year to 2025-02; thirteen forward then lands exactly on
    // the current month, where stepping forward ends.
    screen.model.stepMonth(-12);
    QCOMPARE(screen.model.month(), QString("2025-02"));
    screen.model.stepMonth(13);
    QCOMPARE(screen.model.month(), QString("2026-03"));
    QVERIFY(!screen.model.canGoForward());
  }

  void rowTitlesAndColours_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("colorIndex");
    QTest::addColumn<bool>("monthOnly");
    // Groceries has its own amount for 2026-03, so the title says so. One month back there is
    // none, and the same budget shows its plain title.
    QTest::newRow("March-only amount") << 0 << "groceries"
                                       << "🛒  Groceries · March only" << 0 << true;
    QTest::newRow("no own amount in February") << -1 << "groceries"
                                               << "🛒  Groceries" << 0 << false;
    // A group has no emoji in its title and is marked with "(group)" instead.
    QTest::newRow("group budget") << 0 << "lifestyle"
                                  << "Lifestyle (group)" << 0 << false;
    QTest::newRow("category colour") << 0 << "dining"
                                     << "🍔  Dining" << 1 << false;
  }

  void rowTitlesAndColours() {
    QFETCH(int, step);
    QFETCH(QString, id);
    PlanBench bench;
    Page screen(bench);
    screen.model.stepMonth(step);
    const int index = screen.row(id.toStdString());
    QVERIFY(index >= 0);
    const BudgetsModel::Row& row = screen.model.budgetRows()[static_cast<std::size_t>(index)];
    QTEST(row.title, "title");
    QTEST(row.colorIndex, "colorIndex");
    QTEST(row.monthOnly, "monthOnly");
  }

  // Spending is 67 + 15.49 + 64 = 146.49, which leaves 153.51 of 300.
  void headerFigures_data() {
    QTest::addColumn<QString>("lifestyle");
    QTest::addColumn<QString>("budgeted");
    QTest::addColumn<QString>("spent");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("caption");
    // February's lifestyle spending: dining 67 (one café visit was filed under groceries),
    // subscriptions 15.49, shopping 64. The dining budget inside the group stays out.
    QTest::newRow("left") << "300"
                          << "300"
                          << "146.49"
                          << "153.51"
                          << "Left";
    // The difference is 146.49 - 100 = 46.49, given without a sign; the caption alone tells the
    // direction.
    QTest::newRow("over") << "100"
                          << "100"
                          << "146.49"
                          << "46.49"
                          << "Over";
    // Exactly on budget counts as left, and the zero keeps its two decimals.
    QTest::newRow("equal reads left with zero") << "146.49"
                                                << "146.49"
                                                << "146.49"
                                                << "0.00"
                                                << "Left";
  }

  void headerFigures() {
    QFETCH(QString, lifestyle);
    PlanBench bench({.budgets = false});
    bench.model().updateWorkspace([&](Workspace& w) {
      // Dining belongs to the lifestyle group. Adding both budgets would give 500 instead of 300
      // and count the 67 for dining twice, so the header must use the group alone.
      w.budgets = {Budget("lifestyle", money(lifestyle.toUtf8()), false, "2026-01"),
                   Budget("dining", money("200"), false, "2026-01")};
    });
    bench.settle();
    Page screen(bench);
    screen.model.stepMonth(-1);
    // Leaving dining out concerns the header's sums only; its row is still listed.
    QCOMPARE(screen.model.budgetRows().size(), std::size_t(2));
    QTEST(screen.model.budgeted(), "budgeted");
    QTEST(screen.model.spent(), "spent");
    QTEST(screen.model.difference(), "difference");
    QTEST(screen.model.differenceCaption(), "caption");
  }

  void withoutBudgetsThereIsNoHeader() {
    PlanBench bench({.budgets = false});
    Page screen(bench);
    QVERIFY(!screen.model.hasBudgets());
    QVERIFY(screen.model.budgetRows().empty());
  }

  void rowMenusWriteTheStoredBudgets() {
    PlanBench bench;
    // A second groceries budget, as another program might leave it.
    bench.model().updateWorkspace([](Workspace& w) {
      // The workspace starts with three budgets, so this one lands at index 3, with groceries also
      // at index 0. Its rollover is false, which the checks below rely on.
      w.budgets.push_back(Budget("groceries", money("999"), false, "2025-01"));
    });
    bench.settle();
    Page screen(bench);

    // Drops the shown month's own amount. March was the only entry, so the map is left present but
    // empty, and the title loses its "March only".
    screen.model.useUsualAmount(screen.row("groceries"));
    bench.settle();
    Workspace stored = bench.stored();
    QVERIFY(stored.budgets[0].monthAmounts.has_value());
    QVERIFY(stored.budgets[0].monthAmounts->empty());
    QCOMPARE(screen.model.budgetRows()[std::size_t(screen.row("groceries"))].title,
             QString("🛒  Groceries"));

    screen.model.setRollover(screen.row("groceries"), false);
    bench.settle();
    stored = bench.stored();
    QVERIFY(!stored.budgets[0].rollover);
    QVERIFY(!stored.budgets[3].rollover);
    // Index 3 had no rollover to begin with, so switching off proves nothing about it. Switching
    // on does: only the first groceries budget may change.
    screen.model.setRollover(screen.row("groceries"), true);
    bench.settle();
    QVERIFY(bench.stored().budgets[0].rollover);
    QVERIFY(!bench.stored().budgets[3].rollover);

    // Unlike the rollover, removal goes by category and takes both groceries budgets, leaving two
    // of the four.
    screen.model.removeBudget(screen.row("groceries"));
    bench.settle();
    stored = bench.stored();
    QCOMPARE(stored.budgets.size(), std::size_t(2));
    QCOMPARE(screen.row("groceries"), -1);
    // No engagement for these.
    QCOMPARE(screen.engagement(), QString());
  }

  void theMenuHandsBudgetsToTheEditor() {
    PlanBench bench;
    Page screen(bench);
    BudgetEditor& editor = BudgetEditor::shared();
    // No form is listening here to take the hand-over, so the test clears the shared editor
    // itself: before the first, between the two, and at the end for the tests that follow.
    editor.setCategoryID(std::nullopt);
    // Changing the month hands over March's own 450, while editing the amount below hands over the
    // usual 400.
    screen.model.changeMonthOnly(screen.row("groceries"));
    QCOMPARE(editor.categoryID(), std::optional<std::string>("groceries"));
    QCOMPARE(editor.amount(), money("450"));
    QVERIFY(editor.monthOnly());
    editor.setCategoryID(std::nullopt);
    screen.model.editAmount(screen.row("groceries"));
    QCOMPARE(editor.amount(), money("400"));
    QVERIFY(!editor.monthOnly());
    editor.setCategoryID(std::nullopt);
  }

  void acceptingASuggestionReplacesTheBudget() {
    PlanBench bench;
    // Far above what groceries cost, so a suggestion offers to change it.
    bench.model().updateWorkspace([](Workspace& w) { w.budgets[0].amount = money("900"); });
    bench.settle();
    Page screen(bench);
    const int index = screen.suggestion("groceries");
    QVERIFY(index >= 0);
    // Copied, not referenced, because accepting reloads the model and may replace the cards, while
    // the card's amount is still needed for the comparison.
    const BudgetsModel::Suggestion card = screen.model.suggestionCards()[std::size_t(index)];
    QCOMPARE(card.action, QString("Update budget"));
    QCOMPARE(card.title, QString("🛒  Groceries"));
    screen.model.acceptSuggestion(index);
    bench.settle();
    const Workspace stored = bench.stored();
    const Budget& last = stored.budgets.back();
    QCOMPARE(last.categoryID, std::string("groceries"));
    QCOMPARE(QString::fromStdString(last.amount.toString()), card.amount);
    QVERIFY(last.rollover);
    // Taking over a suggestion starts the budget afresh: March's own 450 is dropped, unlike an
    // update from the add-budget row, which keeps it.
    QVERIFY(!last.monthAmounts.has_value());
    QCOMPARE(last.startMonth, std::string("2026-03"));
    // Exactly one groceries budget may remain, so the old entry has to be replaced and not joined
    // by a second.
    QCOMPARE(std::count_if(stored.budgets.begin(), stored.budgets.end(),
                           [](const Budget& b) { return b.categoryID == "groceries"; }),
             1);
    QTRY_COMPARE(screen.engagement(), QString("1"));
  }

  void aFailedSaveStillCountsTheEngagement() {
    PlanBench bench;
    Page screen(bench);
    bench.breakWorkspaceFile();
    // Which card is accepted does not matter here, as nothing gets stored.
    screen.model.acceptSuggestion(0);
    bench.settle();
    QVERIFY(!bench.model().message().isEmpty());
    QTRY_COMPARE(screen.engagement(), QString("1"));
  }

  void aShownMonthDoesNotMoveTheStartMonth() {
    PlanBench bench({.budgets = false});
    Page screen(bench);
    // Shows January, two months before the current one. The accepted budget must still start in
    // March, so the start comes from today and not from the month on screen.
    screen.model.stepMonth(-2);
    QCOMPARE(screen.model.suggestionCards().front().action, QString("Add budget"));
    screen.model.acceptSuggestion(0);
    bench.settle();
    QCOMPARE(bench.stored().budgets.back().startMonth, std::string("2026-03"));
  }

  void atMostEightSuggestionsAndTheirQuestion() {
    PlanBench bench({.budgets = false});
    // Four more categories with spending in each full month: eleven suggestions.
    bench.store().modifyTransactions({}, [](std::vector<Transaction>& transactions) {
      // Each description recurs in all three full months, and the month in the id keeps the twelve
      // purchases distinct.
      for (const char* month : {"2025-12", "2026-01", "2026-02"}) {
        const std::string m = month;
        transactions.push_back(purchase("t-gas-" + m, m + "-03", "-48", "SHELL FUEL"));
        transactions.push_back(purchase("t-cvs-" + m, m + "-09", "-31", "CVS PHARMACY"));
        transactions.push_back(purchase("t-movie-" + m, m + "-12", "-27", "CINEMA CITY MOVIE"));
        transactions.push_back(purchase("t-lyft-" + m, m + "-19", "-22", "LYFT RIDE"));
      }
    });
    // The purchases went straight into the store, past the model, so the model has to reload
    // before the page is built on it.
    bench.model().reload(true);
    bench.settle();
    FakeAssistant assistant;
    Page screen(bench, assistant.function());
    // Eleven suggestions are cut to eight.
    QCOMPARE(screen.model.suggestionCards().size(), std::size_t(8));
    QCOMPARE(screen.model.suggestionsNote(),
             QString("From your last 3 months of spending. Nothing is set until you add it."));

    QSignalSpy explained(&screen.model, &BudgetsModel::explanationChanged);
    screen.model.startExplanation();
    // The busy state is set before startExplanation() returns, so the button changes at once, even
    // though the fake assistant answers without delay.
    QVERIFY(screen.model.explaining());
    QCOMPARE(screen.model.explainTitle(), QString("Thinking…"));
    // A second click while it runs is ignored.
    screen.model.startExplanation();
    QTRY_VERIFY(!screen.model.explaining());
    // The answer is followed by a blank line and then a dash with the name of the provider.
    QCOMPARE(screen.model.explanation(),
             QString("Looks realistic. Watch dining.\n\n\u2014 Apple Intelligence"));
    const std::string question = *assistant.asked;
    QVERIFY(question.starts_with("Here is a suggested monthly budget plan based on my spending: "));
    QVERIFY(question.ends_with(
        ". In 3 or 4 short sentences, explain whether it looks realistic, which category I "
        "should watch most, and one practical way to stay under it."));
    // Plan lines are joined by semicolons, so seven of them mean that all eight shown cards, and
    // none of the hidden ones, are in the question.
    QCOMPARE(std::count(question.begin(), question.end(), ';'), 7);
    QVERIFY(question.find("Home: $1,800 (typical $1,800)") != std::string::npos);
  }

  void aFailedExplanationShowsItsSentence() {
    PlanBench bench;
    FakeAssistant assistant;
    *assistant.fail = true;
    // The function shares the flag set above, so the first question already throws. The error's
    // sentence then takes the place of the explanation, and the busy state must end as it does
    // after an answer.
    Page screen(bench, assistant.function());
    screen.model.startExplanation();
    QTRY_VERIFY(!screen.model.explaining());
    QCOMPARE(screen.model.explanation(),
             QString("Add your Claude API key in Settings → Ask Vellamor."));
  }

  void planLines() {
    // A default workspace is enough here: it knows groceries by name but has no category "pets".
    Workspace workspace;
    BudgetSuggestion known{"groceries", money("400"), money("433"), 3, "…"};
    BudgetSuggestion unknown{"pets", money("1234.5"), money("1300"), 1, "…"};
    QCOMPARE(BudgetsModel::planLine(known, workspace),
             std::string("Groceries: $400 (typical $433)"));
    // An unknown id is printed as it stands. Amounts are cut to whole dollars for display, and
    // 1234.5 gives $1,234, not $1,235.
    QCOMPARE(BudgetsModel::planLine(unknown, workspace),
             std::string("pets: $1,234 (typical $1,300)"));
  }

  void withoutHistoryThereAreNoSuggestions() {
    PlanBench bench({.budgets = false});
    // Emptying the store leaves no month to average, so no card is offered.
    bench.store().modifyTransactions({}, [](std::vector<Transaction>& t) { t.clear(); });
    bench.model().reload(true);
    bench.settle();
    Page screen(bench);
    QVERIFY(!screen.model.hasSuggestions());
    // Without any history the note speaks of 6 months, where the test with three full months gets
    // 3.
    QCOMPARE(screen.model.suggestionsNote(),
             QString("From your last 6 months of spending. Nothing is set until you add it."));
  }
};

VELLAMOR_REGISTER_TEST(BudgetsModelTest);

#include "BudgetsModelTest.moc"
