// The overview's view model: the cards it fills from a ledger, the question handed to the
// Ask screen, and how it follows the app model's period.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "app/screens/overview/OverviewModel.h"
#include "kit/base/DayKey.h"
#include "kit/platform/Keychain.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

// Tests the overview page at two levels. `overview::build` is called directly with a ledger, a
// day, a period and a title function, and its plain result is inspected at once. `OverviewModel`
// is run on a real `AppModel` over a temporary store, where results arrive later through the event
// loop, so those tests wait with the QTRY macros. `Bench` sets up that second case and must write
// the store before the app model is created. Both levels use this fixed day, which keeps month
// names, series and titles independent of the real date.
const std::string kToday = "2026-03-15";

// Passed wherever a title function is wanted but the provider is not under test, so those results
// depend neither on the settings nor on a stored key.
std::string plainTitle(const Settings&) { return "Ask Apple Intelligence"; }

// The id may name a category or a group; "essentials" below is a group stored in the same
// `categoryID` field.
Budget budget(std::string id, const char* amount) {
  Budget b;
  b.categoryID = std::move(id);
  b.amount = dec(amount);
  return b;
}

// An app model on a private folder holding `workspace` and `transactions`, whose clock
// reads noon of kToday.
struct Bench {
  // Declared before `model` because members are destroyed in reverse order: the app model goes
  // first, while its folder still exists.
  QTemporaryDir folder;
  std::unique_ptr<AppModel> model;

  // With `readFirstLedger` off the model starts as the window's does: on a new workspace's
  // ledger until a reload reads the store.
  explicit Bench(const Workspace& workspace = {}, const std::vector<Transaction>& transactions = {},
                 bool readFirstLedger = true) {
    // Saved before the app model exists, so a model that reads its first ledger at once finds
    // these accounts and transactions.
    WorkspaceStore(folder.path().toStdString()).saveAll(workspace, transactions, {}, {});
    const auto noon = *DayKey::date(kToday) + std::chrono::hours(12);
    AppModel::Parts parts;
    parts.readFirstLedger = readFirstLedger;
    model = std::make_unique<AppModel>(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(noon), std::move(parts));
  }
};

}  // namespace

class OverviewModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the other slots. The second variable has to be in place before
  // placeholderNamesWhoAnswers writes to and removes from the shared keychain.
  void initTestCase() {
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
  }

  // A hidden account counts as none, so a ledger holding only hidden ones looks the same as an
  // empty one. With a visible account the series has one value for each day of the period, here
  // 90.
  void accountsDecideWhetherThereIsAnythingToShow() {
    const auto empty = overview::build(LedgerBuilder().build(), kToday, 90, plainTitle);
    QVERIFY(!empty.hasAccounts);
    const auto onlyHidden = overview::build(
        LedgerBuilder().account(hidden(account("chk", AccountKind::checking, "10"))).build(),
        kToday, 90, plainTitle);
    QVERIFY(!onlyHidden.hasAccounts);
    const auto one =
        overview::build(LedgerBuilder().account("chk", AccountKind::checking, "10").build(), kToday,
                        90, plainTitle);
    QVERIFY(one.hasAccounts);
    QCOMPARE(one.series.size(), std::size_t(90));
    QCOMPARE(one.periodLabel, std::string("past 3 months"));
  }

  void budgetsCardShowsTheFourMostUsed() {
    LedgerBuilder builder;
    builder.account("chk");
    // Six budgets; spending makes dining the most used and the group budget second.
    const char* ids[] = {"groceries", "dining", "shopping", "travel", "health", "essentials"};
    // All limits are 100, so the amount spent decides the ranking: dining at 90 must lead although
    // groceries, at 60, was added before it.
    for (const char* id : ids) builder.workspace.budgets.push_back(budget(id, "100"));
    builder.add(tx("t1", "chk", "2026-03-02", "-90", "Dinner"))
        .edit(edit("t1").category("dining"))
        .add(tx("t2", "chk", "2026-03-03", "-60", "Market"))
        .edit(edit("t2").category("groceries"))
        .add(tx("t3", "chk", "2026-03-04", "-10", "Shoes"))
        .edit(edit("t3").category("shopping"));
    const Ledger ledger = builder.build();
    const auto view = overview::build(ledger, kToday, 90, plainTitle);
    QVERIFY(view.hasBudgets);
    QCOMPARE(view.budgets.size(), std::size_t(4));
    QCOMPARE(view.budgets[0].budgetID, QString("dining"));
    // "essentials" is a group: its name comes from the group and its colour index is 1.
    const auto group = std::find_if(view.budgets.begin(), view.budgets.end(),
                                    [](const auto& row) { return row.budgetID == "essentials"; });
    QVERIFY(group != view.budgets.end());
    QCOMPARE(group->name, QString::fromStdString(ledger.group("essentials")->name));
    QCOMPARE(group->colorIndex, 1);
    // A category budget takes its colour from the category, whereas the group row above takes name
    // and colour from the group.
    QCOMPARE(view.budgets[0].colorIndex, int(ledger.category("dining")->colorIndex));
  }

  void noBudgetsLeavesTheCardEmpty() {
    const auto view =
        overview::build(LedgerBuilder().account("chk").build(), kToday, 90, plainTitle);
    QVERIFY(!view.hasBudgets);
    QVERIFY(view.budgets.empty());
  }

  // Entries are added as March 1, 3, 2 and must come out newest first: b, c, a.
  void recentCardAndSpendingTitle() {
    const Ledger three = LedgerBuilder()
                             .account("chk")
                             .add(tx("a", "chk", "2026-03-01", "-5"))
                             .add(tx("b", "chk", "2026-03-03", "-5"))
                             .add(tx("c", "chk", "2026-03-02", "-5"))
                             .build();
    const auto view = overview::build(three, kToday, 90, plainTitle);
    QCOMPARE(view.recent.size(), std::size_t(3));
    QCOMPARE(view.recent[0].entryID, QString("b"));
    QCOMPARE(view.recent[2].entryID, QString("a"));
    QCOMPARE(view.spendingTitle, std::string("Spending in March"));

    LedgerBuilder many;
    many.account("chk");
    for (int i = 0; i < 10; ++i) {
      // `i % 9 + 1` keeps the day to one digit, as the text before it already ends in 0. The days
      // run from 1 to 9 and then back to 1, giving ten entries of which the card keeps seven.
      many.add(tx("t" + std::to_string(i), "chk", "2026-03-0" + std::to_string(i % 9 + 1), "-1"));
    }
    QCOMPARE(overview::build(many.build(), kToday, 90, plainTitle).recent.size(), std::size_t(7));
  }

  // A provider that cannot answer is replaced by Apple Intelligence in the text: "claude" is named
  // only while its key is stored.
  void placeholderNamesWhoAnswers_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("claudeKey");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("apple") << "apple" << false << "Ask Apple Intelligence about your money…";
    QTest::newRow("claude with its key") << "claude" << true << "Ask Claude about your money…";
    QTest::newRow("claude without a key")
        << "claude" << false << "Ask Apple Intelligence about your money…";
    QTest::newRow("codex not installed")
        << "codex" << false << "Ask Apple Intelligence about your money…";
  }
  void placeholderNamesWhoAnswers() {
    QFETCH(QString, provider);
    Keychain& keychain = Keychain::shared();
    QFETCH(bool, claudeKey);
    // The keychain outlives a single row, so the key is removed as well as written. Otherwise the
    // key from "claude with its key" would still be there for the row after it.
    if (claudeKey) {
      keychain.write("sk-test", Keychain::Item::claudeKey());
    } else {
      keychain.remove(Keychain::Item::claudeKey());
    }
    LedgerBuilder builder;
    builder.account("chk");
    builder.workspace.settings.askProvider = *fromRaw<AskProvider>(provider.toStdString());
    // The real `askTitle` is used here because the choice of provider is what this test checks.
    const auto view = overview::build(builder.build(), kToday, 90, &overview::askTitle);
    QFETCH(QString, placeholder);
    QCOMPARE(QString::fromStdString(view.placeholder), placeholder);
  }

  void trimming_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("handed");
    QTest::newRow("spaces around") << "  where did it go  "
                                   << "where did it go";
    QTest::newRow("tabs") << "\twhy\t"
                          << "why";
    QTest::newRow("blank") << "   "
                           << "";
    // Only spaces and tabs are stripped. A line break at the end stays and would be lost with
    // `QString::trimmed`, which removes all whitespace at both ends.
    QTest::newRow("line breaks stay") << " why\n"
                                      << "why\n";
  }
  void trimming() {
    QFETCH(QString, typed);
    QFETCH(QString, handed);
    QCOMPARE(overview::trimmedQuestion(typed), handed);
  }

  void askHandsTheQuestionToAskScreen() {
    Bench bench;
    OverviewModel model(bench.model.get(), plainTitle);
    Navigation& navigation = bench.model->navigation();

    // A blank question must change nothing: the typed spaces stay, the page stays and no question
    // is pending. The second half relies on this, as it starts from the same model.
    model.setQuestion("   ");
    model.ask();
    QCOMPARE(model.question(), QString("   "));
    QCOMPARE(navigation.selection(), Screen::Overview);
    QCOMPARE(navigation.pendingQuestion(), QString());

    model.setQuestion("  What did I spend on coffee?  ");
    model.ask();
    // Asking hands over the trimmed text, empties the field and switches the screen before `ask`
    // returns, so plain comparisons are enough.
    QCOMPARE(navigation.pendingQuestion(), QString("What did I spend on coffee?"));
    QCOMPARE(model.question(), QString());
    QCOMPARE(navigation.selection(), Screen::Ask);
  }

  void followsThePeriodAndTheLedger() {
    Workspace workspace;
    Account chk = account("chk", AccountKind::checking, "100");
    workspace.accounts.push_back(chk);
    Bench bench(workspace, {tx("t1", "chk", "2026-03-10", "-20", "CORNER CAFE")});
    OverviewModel model(bench.model.get(), plainTitle);
    // The page's result is delivered through the event loop. QTRY keeps that loop running until
    // the model is ready, and the fields after it can then be read directly.
    QTRY_VERIFY(model.ready());
    QCOMPARE(model.subtitle(), QString("Sunday, March 15"));
    QCOMPARE(model.periodLabel(), QString("past 3 months"));
    QCOMPARE(model.recent()->rowCount(), 1);

    QSignalSpy header(&model, &OverviewModel::headerChanged);
    bench.model->setRange(730);
    QTRY_COMPARE(model.periodLabel(), QString("all time"));
    QCOMPARE(model.series().count(), 730);

    // Written through a second store on the same folder, behind the app model's back. The new
    // entry reaches the page only after the reload below.
    WorkspaceStore(bench.folder.path().toStdString())
        .modifyTransactions({}, [](std::vector<Transaction>& transactions) {
          transactions.push_back(tx("t2", "chk", "2026-03-12", "-8", "BAKERY"));
        });
    bench.model->reload(true);
    QTRY_COMPARE(model.recent()->rowCount(), 2);
  }

  // Until the store is read the page has no result, so it never shows the invitation to
  // connect over a workspace that is still being read.
  void firstResultIsTheStoresLedger() {
    Workspace workspace;
    workspace.accounts.push_back(account("chk", AccountKind::checking, "100"));
    Bench bench(workspace, {tx("t1", "chk", "2026-03-10", "-20", "CORNER CAFE")}, false);
    OverviewModel model(bench.model.get(), plainTitle);
    // Whatever the page started has ended and delivered.
    QVERIFY(testing::finishPoolJobs());
    QVERIFY(!model.ready());

    bench.model->reload(true);
    QTRY_VERIFY(model.ready());
    QVERIFY(model.hasAccounts());
    QCOMPARE(model.recent()->rowCount(), 1);
  }

  void openingARecentEntryReviewsIt() {
    Workspace workspace;
    workspace.accounts.push_back(account("chk"));
    Bench bench(workspace, {tx("t1", "chk", "2026-03-10", "-20", "CORNER CAFE")});
    OverviewModel model(bench.model.get(), plainTitle);
    // Navigation changes during the call and is compared at once. The reviewed mark shows up in
    // the ledger later, hence the waiting check at the end.
    model.openEntry("t1");
    QCOMPARE(bench.model->navigation().selection(), Screen::Transactions);
    QCOMPARE(bench.model->navigation().selectedTransactionID(), QString("t1"));
    QTRY_VERIFY(bench.model->ledger().entry("t1")->reviewed);
  }
};

VELLAMOR_REGISTER_TEST(OverviewModelTest);

#include "OverviewModelTest.moc"
