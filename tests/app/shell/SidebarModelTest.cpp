// The sidebar's model without drawing: the accounts by group with their totals, folding and
// the stored text of the folded groups, the review badge, the footer's sentence and the
// Ask row's title, over the shell's test workspace.
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/shell/AppModel.h"
#include "app/shell/SidebarModel.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/shell/ShellWorkspace.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using vellamor::testing::shellLastSync;

namespace {

// A model on a folder (the shell workspace unless told otherwise) with its own
// preferences file and a clock fixed at `now`.
struct Bench {
  // Members are built in this order and destroyed in reverse: the preferences need the path of
  // config, and the sidebar is given the app and the preferences, so it has to go before both of
  // them.
  QTemporaryDir folder;
  QTemporaryDir config;
  QSettings preferences{config.filePath("prefs.ini"), QSettings::IniFormat};
  std::unique_ptr<AppModel> app;
  std::unique_ptr<SidebarModel> sidebar;
  // What the provider callback answers. The callback holds a pointer to this Bench, so a test can
  // change the value later and call refresh().
  AskProvider provider = AskProvider::apple;

  // The default clock stands two hours after the last sync, which is where the footer's "2 hours
  // ago" comes from.
  explicit Bench(bool withWorkspace = true, QString collapsed = {},
                 Timestamp now = shellLastSync() + std::chrono::hours(2)) {
    // Has to happen before AppModel is made: the tests read the rows right after construction,
    // without a reload or a wait.
    if (withWorkspace) testing::writeShellWorkspace(folder.path().toStdString());
    // A null string stores no key at all, while an empty one is stored as an empty value. Either
    // way the preference has to be in place before the SidebarModel is built, since the tests
    // expect it to start with these folds.
    if (!collapsed.isNull()) preferences.setValue(SidebarModel::collapsedGroupsKey, collapsed);
    // The callback does nothing, and the fixed clock keeps relative times the same however long a
    // test runs.
    app = std::make_unique<AppModel>(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(now));
    sidebar = std::make_unique<SidebarModel>(app.get(), preferences,
                                             [this](const Settings&) { return provider; });
  }

  // "header:Cash 11320.40" / "account:Total Checking 3120.40", in order.
  QStringList rows() const {
    QStringList out;
    for (int i = 0; i < sidebar->rowCount(); ++i) {
      const QModelIndex index = sidebar->index(i);
      const bool header = index.data(SidebarModel::KindRole).toInt() ==
                          static_cast<int>(SidebarModel::RowKind::Header);
      // The form of arg() with several strings fills all the places in one pass, so a title that
      // itself held "%2" would not be filled in again.
      out << QStringLiteral("%1:%2 %3")
                 .arg(header ? "header" : "account", index.data(SidebarModel::TitleRole).toString(),
                      index.data(SidebarModel::AmountRole).toString());
    }
    return out;
  }
};

}  // namespace

// Each slot that needs a model builds its own Bench, with new folders and preferences, so no case
// depends on another's folds or edits. Qt Test runs a slot once for each row of the slot with the
// same name and "_data".
class SidebarModelTest : public QObject {
  Q_OBJECT

 private slots:
  void accountsByGroupInGroupOrder() {
    // The totals show what is counted: Cash is 3120.40 + 8200 = 11320.40, without the 12.00 of the
    // hidden account, and Investments is 48210.55 + 1530.00 = 49740.55, with the crypto account
    // included.
    Bench bench;
    QVERIFY(bench.sidebar->hasAccounts());
    // Cash, Credit, Investments (crypto with investment), Loans, Other (property); the
    // hidden account left out; the nickname shown; stored order within a group.
    QCOMPARE(bench.rows(),
             QStringList({"header:Cash 11320.40", "account:Total Checking 3120.40",
                          "account:Rainy day 8200", "header:Credit -642.18",
                          "account:Blue Cash Everyday -642.18", "header:Investments 49740.55",
                          "account:Brokerage 48210.55", "account:Bitcoin 1530.00",
                          "header:Loans -286400", "account:Mortgage -286400", "header:Other 410000",
                          "account:Home 410000"}));
    // The nickname's account keeps its institution and kind in the tooltip, and its own
    // name for the brand colour.
    const QModelIndex rainy = bench.sidebar->index(2);
    QCOMPARE(rainy.data(SidebarModel::TooltipRole).toString(), QString("Ally Bank \u00B7 Savings"));
    QCOMPARE(rainy.data(SidebarModel::AccountNameRole).toString(), QString("Online Savings"));
    QCOMPARE(bench.sidebar->index(0).data(SidebarModel::GroupKeyRole).toString(), QString("cash"));
    QVERIFY(bench.sidebar->index(0).data(SidebarModel::FirstInGroupRole).toBool());
    // Row 3 is the header of Credit, after the Cash header and its two accounts. The role is
    // therefore not simply true for every header: row 0 has it and this one does not.
    QVERIFY(!bench.sidebar->index(3).data(SidebarModel::FirstInGroupRole).toBool());
  }

  void noVisibleAccountsShowNoHeader() {
    // Nothing is written to the folder, so there are no accounts, and the model must give zero
    // rows instead of group headers with empty totals.
    Bench bench(false);
    QVERIFY(!bench.sidebar->hasAccounts());
    QCOMPARE(bench.sidebar->rowCount(), 0);
  }

  // Each row gives the stored text, the group to toggle and the text expected afterwards. Groups
  // are numbered in display order: 0 is cash, 3 is loans and 4 is other.
  void storedFoldsAreReadAndToggled_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("after");
    // Cash is in the list, so toggling takes it out and leaves "credit". The next row is the
    // opposite case: loans is absent, so it is added at the end.
    QTest::newRow("unfold cash of credit,cash") << "credit,cash" << 0 << "credit";
    QTest::newRow("fold loans beside credit") << "credit" << 3 << "credit,loans";
    // Splitting at the commas gives three empty pieces and "cash". Toggling removes cash, and the
    // empty pieces must not come back as stray commas.
    QTest::newRow("empty pieces are dropped") << ",,cash," << 0 << "";
    // A name that matches no group keeps its place when the list is written back, so toggling one
    // group does not lose it.
    QTest::newRow("unknown pieces are kept") << "bogus" << 0 << "bogus,cash";
    QTest::newRow("nothing stored") << "" << 4 << "other";
  }
  void storedFoldsAreReadAndToggled() {
    QFETCH(QString, stored);
    QFETCH(int, group);
    QFETCH(QString, after);
    Bench bench(true, stored);
    // Attached after the model has read its stored folds, so the count of one belongs to the
    // toggle alone.
    QSignalSpy changed(bench.sidebar.get(), &SidebarModel::collapsedGroupsChanged);
    bench.sidebar->toggleGroup(group);
    // The preference is compared as well as the property, so a fold kept only in memory would fail
    // here.
    QCOMPARE(bench.preferences.value(SidebarModel::collapsedGroupsKey).toString(), after);
    QCOMPARE(bench.sidebar->collapsedGroups(), after);
    QCOMPARE(changed.count(), 1);
  }

  void aFoldedGroupKeepsItsHeaderAndTotal() {
    // The stored order differs from the group order on purpose: the rows must still come with Cash
    // first. With both groups folded, three headers stand next to each other.
    Bench bench(true, "credit,cash");
    QCOMPARE(bench.rows().mid(0, 3), QStringList({"header:Cash 11320.40", "header:Credit -642.18",
                                                  "header:Investments 49740.55"}));
    QVERIFY(bench.sidebar->index(0).data(SidebarModel::FoldedRole).toBool());
    // Row 2 is Investments, because each folded group above it takes up a single row.
    QVERIFY(!bench.sidebar->index(2).data(SidebarModel::FoldedRole).toBool());
    // Unfolding brings the accounts back.
    bench.sidebar->toggleGroup(0);
    QCOMPARE(bench.rows().mid(0, 3),
             QStringList({"header:Cash 11320.40", "account:Total Checking 3120.40",
                          "account:Rainy day 8200"}));
  }

  // Folding a group and a reload change the rows they touch; the list is never reset, so
  // the view keeps its scroll position and the chevron turns instead of being made anew.
  void foldsAndReloadsChangeTheRowsInPlace() {
    Bench bench;
    // The spies start after the first fill of the model, so they see only what the folds and the
    // reload do.
    QSignalSpy reset(bench.sidebar.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(bench.sidebar.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(bench.sidebar.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(bench.sidebar.get(), &QAbstractItemModel::dataChanged);
    // Spreads each dataChanged signal, which names a first and a last index, into single row
    // numbers, in the order they were sent. A row signalled twice appears twice, so needless
    // repeats fail the comparison.
    const auto changedRows = [&changed] {
      QList<int> rows;
      for (const QList<QVariant>& signal : changed) {
        for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row();
             ++row) {
          rows << row;
        }
      }
      // Emptied here so that the next call reports only the changes made after this one.
      changed.clear();
      return rows;
    };

    bench.sidebar->toggleGroup(0);  // cash: its header and two accounts
    QCOMPARE(removed.count(), 1);
    // rowsRemoved carries the parent, the first row and the last row. Rows 1 and 2 are the two
    // cash accounts; the header in row 0 stays and is reported as changed, because its fold state
    // is different.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(removed.first().at(2).toInt(), 2);
    QCOMPARE(changedRows(), QList<int>{0});
    bench.sidebar->toggleGroup(0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changedRows(), QList<int>{0});

    // A new balance changes its account's row and its group's total.
    WorkspaceStore store(bench.folder.path().toStdString());
    // Written through a second store on the same folder, behind the model's back, so the new
    // balance can reach the rows only through the reload.
    store.update([](Workspace& workspace) {
      for (Account& account : workspace.accounts) {
        if (account.id == "acc-amex") account.balance = *Decimal::parse("-700");
      }
    });
    bench.app->reload(true);
    // Row 4 is the card: the unfolded Cash group fills rows 0 to 2, and the Credit header is row
    // 3. The check is repeated until it holds, as the reload need not be finished when the call
    // returns.
    QTRY_COMPARE(bench.rows().at(4), QString("account:Blue Cash Everyday -700"));
    // The list has to match exactly, so a reload that reported unchanged rows too would fail. The
    // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(changedRows(), (QList<int>{3, 4}));
    QCOMPARE(reset.count(), 0);
    // Both counts still stand at one from the folding above, so the reload itself removed and
    // inserted nothing.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.count(), 1);
  }

  void reviewBadgeCountsUnreviewedEntries() {
    Bench bench;
    // Two of the three transactions are unreviewed.
    QCOMPARE(bench.sidebar->reviewBadge(), QString("2"));

    // 1,234 unreviewed entries give the digits alone.
    WorkspaceStore store(bench.folder.path().toStdString());
    store.modifyTransactions({}, [](std::vector<Transaction>& transactions) {
      transactions.clear();
      for (int i = 0; i < 1234; ++i) {
        Transaction t;
        // The ids run from t-0 to t-1233, and the loop that reviews everything below builds the
        // same ones.
        t.id = "t-" + std::to_string(i);
        t.accountID = "acc-chase";
        t.day = "2026-03-01";
        t.amount = *Decimal::parse("-1");
        t.description = "SHOP";
        transactions.push_back(t);
      }
    });
    // The edit for t-payroll goes with its transaction. With no edits left, every entry counts as
    // unreviewed.
    store.modifyEdits({}, [](TransactionEdits& edits) { edits.clear(); });
    bench.app->reload(true);
    QTRY_COMPARE(bench.sidebar->reviewBadge(), QString("1234"));

    // Reviewing everything takes the badge away.
    store.modifyEdits({}, [](TransactionEdits& edits) {
      for (int i = 0; i < 1234; ++i) {
        TransactionEdit edit("t-" + std::to_string(i), shellLastSync(), "Test");
        edit.reviewed = true;
        edits.emplace(edit.transactionID, edit);
      }
    });
    bench.app->reload(true);
    QTRY_COMPARE(bench.sidebar->reviewBadge(), QString());
  }

  void footerSaysWhenTheBanksLastSynced_data() {
    QTest::addColumn<bool>("synced");
    QTest::addColumn<qint64>("secondsLater");
    QTest::addColumn<QString>("text");
    QTest::newRow("never synced") << false << qint64(0) << "Read-only. Vellamor never moves money.";
    QTest::newRow("just now") << true << qint64(0) << "Read-only. Synced now.";
    // 320 seconds is 5 minutes and 20 seconds; the rest is dropped, not rounded up.
    QTest::newRow("minutes") << true << qint64(5 * 60 + 20) << "Read-only. Synced 5 minutes ago.";
    QTest::newRow("hours") << true << qint64(2 * 3600) << "Read-only. Synced 2 hours ago.";
    // 26 hours is past one full day but short of two, and is worded as "yesterday" instead of as a
    // number of days.
    QTest::newRow("a day") << true << qint64(26 * 3600) << "Read-only. Synced yesterday.";
    QTest::newRow("days") << true << qint64(3 * 86400) << "Read-only. Synced 3 days ago.";
    // The clock reads two hours before the sync, which would give a negative age; it counts as
    // now.
    QTest::newRow("clock set back") << true << qint64(-2 * 3600) << "Read-only. Synced now.";
  }
  void footerSaysWhenTheBanksLastSynced() {
    QFETCH(bool, synced);
    QFETCH(qint64, secondsLater);
    QFETCH(QString, text);
    const auto now = shellLastSync() + std::chrono::seconds(secondsLater);
    // The static overload takes both moments as arguments, so no model or workspace is needed. An
    // empty optional stands for a workspace that never synced.
    QCOMPARE(SidebarModel::footerText(synced ? std::optional(shellLastSync()) : std::nullopt, now),
             text);
  }

  // Moments after the clock (another computer's clock ahead, a balance stamped later today)
  // are the present: never "in …".
  void relativeTimeNeverLooksAhead_data() {
    // Negative values lie in the past and positive ones ahead of the clock.
    QTest::addColumn<qint64>("secondsAfterNow");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds ago") << qint64(-5) << "5 seconds ago";
    QTest::newRow("a minute and more ago") << qint64(-75) << "1 minute ago";
    QTest::newRow("now") << qint64(0) << "now";
    QTest::newRow("skew of seconds") << qint64(3) << "now";
    QTest::newRow("later today") << qint64(4 * 3600) << "now";
    QTest::newRow("days ahead") << qint64(3 * 86400) << "now";
  }
  void relativeTimeNeverLooksAhead() {
    QFETCH(qint64, secondsAfterNow);
    QFETCH(QString, text);
    const Timestamp now = shellLastSync();
    QCOMPARE(SidebarModel::relativeTime(now + std::chrono::seconds(secondsAfterNow), now), text);
  }

  void footerFollowsTheWorkspace() {
    Bench bench;
    QCOMPARE(bench.sidebar->footerText(), QString("Read-only. Synced 2 hours ago."));
    WorkspaceStore store(bench.folder.path().toStdString());
    // Clears the stored sync time, so after the reload the footer must drop "2 hours ago" for the
    // sentence of a workspace that never synced.
    store.update([](Workspace& workspace) { workspace.settings.lastSyncAt.reset(); });
    bench.app->reload(true);
    QTRY_COMPARE(bench.sidebar->footerText(), QString("Read-only. Vellamor never moves money."));
  }

  void askRowNamesTheAnsweringProvider_data() {
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("title");
    QTest::newRow("apple") << int(AskProvider::apple) << "Ask Apple Intelligence";
    QTest::newRow("claude") << int(AskProvider::claude) << "Ask Claude";
    QTest::newRow("openai") << int(AskProvider::openai) << "Ask OpenAI";
    // Shares its title with the claude row, so the title alone cannot tell the two apart; the test
    // also compares askProvider().
    QTest::newRow("claude code") << int(AskProvider::claudeCode) << "Ask Claude";
    QTest::newRow("codex") << int(AskProvider::codex) << "Ask Codex";
    QTest::newRow("gemini") << int(AskProvider::gemini) << "Ask Gemini";
  }
  void askRowNamesTheAnsweringProvider() {
    QFETCH(int, provider);
    QFETCH(QString, title);
    Bench bench;
    // The callback reads this field when it is called, so the value has to be set before refresh()
    // asks again.
    bench.provider = static_cast<AskProvider>(provider);
    bench.sidebar->refresh();
    // Looked up off the main thread.
    QTRY_COMPARE(bench.sidebar->askTitle(), title);
    QCOMPARE(bench.sidebar->askProvider(), static_cast<AskProvider>(provider));
  }
};

VELLAMOR_REGISTER_TEST(SidebarModelTest);
#include "SidebarModelTest.moc"
