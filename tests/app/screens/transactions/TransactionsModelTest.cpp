// The transactions page's model on a small workspace: what each form lists and in which
// order, the month sections and their sums, the 800-row cap, the subtitle and empty-state
// sentences, the row actions, accepting suggestions and the export.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"

#include "app/screens/transactions/TransactionsModel.h"
#include "tests/app/screens/transactions/TransactionsWorkspace.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/components/RowData.h"

using namespace vellamor;
using namespace vellamor::testing;
using Mode = TransactionsFilter::Mode;
using Form = TransactionsModel::ListForm;

namespace {

// Runs the list model on a workspace on disk and reads back its rows, sums and sentences, and the
// edits and export files it writes. A test opens a bench, puts a Page on its app model, changes
// the filter or calls an action, and waits with QTRY_ macros, since filtering, writes and reloads
// can reach the list later. Rows are addressed by number, so their order, compared through rowIDs,
// is part of what is tested. A Page has to be declared after the app model it uses, so that it is
// destroyed first.
QStringList rowIDs(const TransactionsModel& model) {
  QStringList ids;
  for (const std::string& id : model.rowIDs()) ids.append(QString::fromStdString(id));
  return ids;
}

// Reads a role as text. A role without a value becomes an empty string, which is why the tests
// compare with QString() to say that nothing is shown.
QString role(const TransactionsModel& model, int row, int role) {
  return model.data(model.index(row), role).toString();
}

// A page model on the bench's app model with a filter of its own.
struct Page {
  // A filter of the page's own rather than the shared one, so that no test leaves its filters to
  // the next. It stands before the model because members are destroyed in reverse order, and the
  // model holds a pointer to it.
  TransactionsFilter filter{nullptr};
  TransactionsModel model;

  explicit Page(AppModel& app) {
    model.setFilter(&filter);
    model.setAppModel(&app);
  }
};

// Truncates the file and leaves text that is not valid JSON, so that the next read or update of it
// fails.
void spoil(const std::filesystem::path& file) {
  std::ofstream(file, std::ios::trunc) << "{ not json";
}

}  // namespace

class TransactionsModelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1"); }

  void monthFormGroupsByMonth() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    QCOMPARE(page.model.listForm(), Form::Months);
    QCOMPARE(rowIDs(page.model),
             (QStringList{"t-local2", "t-gadget", "t-skip", "t-groc", "t-refund", "t-pay",
                          "t-shoes", "t-rent", "t-joint", "t-local1"}));
    // Rows are newest first. The first six fall in March, and row 6 opens February.
    QCOMPARE(role(page.model, 0, TransactionsModel::SectionRole), QString("2026-03"));
    QCOMPARE(role(page.model, 6, TransactionsModel::SectionRole), QString("2026-02"));
    QCOMPARE(page.model.sectionTitle("2026-03"), QString("March 2026"));
    // Every row of the month as the bank sent it, excluded ones too.
    QCOMPARE(page.model.sectionSum("2026-03"), QString("2030.89"));
    QCOMPARE(page.model.sectionSum("2026-02"), QString("-1880.00"));
    QCOMPARE(page.model.subtitle(), QString::fromUtf8("10 shown \u00b7 4 to review"));
    QVERIFY(!page.model.showsNoMatch() && !page.model.showsConnectFirst());
    // The month form shows no flag reasons.
    QCOMPARE(role(page.model, 1, TransactionsModel::FlagReasonRole), QString());
  }

  void monthSectionsOfOddDays() {
    using namespace vellamor::fixtures;
    const Ledger ledger = LedgerBuilder()
                              .account("chk")
                              .add(tx("a", "chk", "2026-03-02", "-10.00"))
                              .add(tx("b", "chk", "2026-03-01", "10.00"))
                              .add(tx("c", "chk", "2026-0", "-3.00"))
                              .add(tx("d", "chk", "2026-01-05", "-1.25"))
                              .build();
    // Pointers into the ledger, which must outlive them, in the ledger's own order.
    std::vector<const LedgerEntry*> visible;
    for (const LedgerEntry& entry : ledger.entries()) visible.push_back(&entry);
    const auto sections = TransactionsModel::monthSections(visible);
    QCOMPARE(sections.size(), std::size_t(3));
    QCOMPARE(sections[0].key, std::string("2026-03"));
    // A month that cancels out sums to zero.
    QVERIFY(sections[0].sum.isZero());
    // January comes before the short day because days run downwards as text: "2026-01-05" is
    // greater than "2026-0", which is a prefix of it.
    QCOMPARE(sections[1].key, std::string("2026-01"));
    // A day shorter than a month is its own section, sorted as text.
    QCOMPARE(sections[2].key, std::string("2026-0"));
    QCOMPARE(sections[2].sum, dec("-3.00"));
  }

  void theListStopsAt800Rows() {
    TransactionsFiles files = transactionsFiles();
    files.transactions.clear();
    files.edits.clear();
    for (int i = 0; i < 1000; ++i) {
      Transaction t;
      // Padded to four digits, t0000 to t0999, so that the ids sort as text in the same order as
      // their numbers.
      t.id = QStringLiteral("t%1").arg(i, 4, 10, QChar('0')).toStdString();
      t.accountID = "acc-chk";
      // 1000 days back from 2026-03-09: the 800th row ends part of a month.
      t.day = DayKey::adding(-i, "2026-03-09");
      t.amount = *Decimal::parse("-1.00");
      t.description = "COFFEE";
      files.transactions.push_back(t);
    }
    TransactionsBench bench(files);
    bench.open();
    Page page(*bench.model);
    // The count covers every match, while the rows stop at the cap. The subtitle uses the count,
    // so it does not hide that there are more.
    QCOMPARE(page.model.visibleCount(), 1000);
    QCOMPARE(page.model.rowCount(), 800);
    QVERIFY(page.model.subtitle().startsWith("1000 shown"));
    // The 800th row is 2023-12-31: its month sums only that row, not the month's 31.
    const QString last = role(page.model, 799, TransactionsModel::SectionRole);
    QCOMPARE(last, QString("2023-12"));
    QCOMPARE(page.model.sectionSum(last), QString("-1.00"));
    // The cap holds in the review form too.
    page.filter.setMode(Mode::Review);
    QTRY_COMPARE(page.model.listForm(), Form::Review);
    QCOMPARE(page.model.rowCount(), 800);
  }

  void reviewFormFollowsTheAppsOrder() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    page.filter.setMode(Mode::Review);
    // The form follows the filter's mode with a delay, so the rows are read after it has changed.
    QTRY_COMPARE(page.model.listForm(), Form::Review);
    // Flagged first, then the uncategorised, then the biggest; the excluded one is left out.
    QCOMPARE(rowIDs(page.model), (QStringList{"t-gadget", "t-local2", "t-groc", "t-refund"}));
    QVERIFY(role(page.model, 0, TransactionsModel::FlagReasonRole).contains("Gadgets"));
    QCOMPARE(role(page.model, 1, TransactionsModel::FlagReasonRole), QString());
    QCOMPARE(page.model.reviewCount(), 4);
    // The filter still narrows it.
    page.filter.setAccountID("acc-chk");
    QTRY_VERIFY(rowIDs(page.model).isEmpty());
    QVERIFY(page.model.showsNoMatch());
  }

  void suggestionFormListsSuggestedEntries() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    QVERIFY(page.model.hasSuggestions());
    page.filter.setMode(Mode::Suggestions);
    QTRY_COMPARE(page.model.listForm(), Form::Suggestions);
    QCOMPARE(rowIDs(page.model), QStringList{"t-local2"});
    // One suggestion can be accepted from its row; the button for accepting all of them appears
    // with two, as a later test shows.
    QVERIFY(!page.model.showsAcceptAll());
    QVERIFY(!page.model.showsNothingLeft());
    QVERIFY(page.model.data(page.model.index(0), TransactionsModel::HasSuggestionRole).toBool());
    const auto chip = page.model.data(page.model.index(0), TransactionsModel::SuggestionChipRole)
                          .value<CategoryChip>();
    QCOMPARE(chip.name, QString("Dining"));
    QVERIFY(!role(page.model, 0, TransactionsModel::SuggestionReasonRole).isEmpty());

    // Both flags on (only by writing them one by one): suggestions, still unreviewed only.
    page.filter.setUnreviewedOnly(true);
    QCOMPARE(page.model.listForm(), Form::Suggestions);
    QCOMPARE(rowIDs(page.model), QStringList{"t-local2"});

    // Here both sentences hold: the text matches nothing, and no suggestion is left in view. After
    // the last suggestion is accepted without a filter, the second holds alone.
    page.filter.setText("no such text");
    QTRY_VERIFY(page.model.showsNoMatch());
    QVERIFY(page.model.showsNothingLeft());
  }

  void emptyStateSentences_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("no account filter") << ""
                                       << "Try a different filter or clear them all.";
    // An account id the workspace does not know is treated like no account filter, since there is
    // no name to put in a sentence.
    QTest::newRow("an id that names nothing") << "gone"
                                              << "Try a different filter or clear them all.";
    // The count is of the account's transactions before the other filters, and "transaction" is
    // singular for one.
    QTest::newRow("one transaction") << "acc-joint"
                                     << "Joint has 1 transaction, but none match the other "
                                        "filters.";
    QTest::newRow("several") << "acc-chk"
                             << "TOTAL CHECKING (...1234) has 2 transactions, but none match "
                                "the other filters.";
    QTest::newRow("an investment account without any")
        << "acc-brk"
        << "Your bank hasn't sent any transactions for Brokerage in the last 90 days. "
           "Investment accounts often have none until a dividend, trade or deposit. Its "
           "balance and holdings still update on the Investments screen.";
    QTest::newRow("any other account without any")
        << "acc-sav"
        << "Your bank hasn't sent any transactions for Online Savings yet.";
  }
  void emptyStateSentences() {
    QFETCH(QString, account);
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    // The text empties the list in each case, so that the account alone decides which sentence is
    // shown.
    page.filter.setText("zzz matches nothing");
    page.filter.setAccountID(account);
    QFETCH(QString, sentence);
    QTRY_COMPARE(page.model.emptyStateDetail(), sentence);
    QVERIFY(page.model.showsNoMatch());
  }

  void anEmptyWorkspaceInvitesToConnect() {
    // Default-made files hold no accounts and no transactions.
    TransactionsFiles files;
    TransactionsBench bench(files);
    bench.open();
    Page page(*bench.model);
    QVERIFY(page.model.showsConnectFirst());
    QVERIFY(!page.model.showsNoMatch());
    QCOMPARE(page.model.subtitle(), QString::fromUtf8("0 shown \u00b7 0 to review"));
    page.filter.setMode(Mode::Suggestions);
    QTRY_VERIFY(page.model.showsNothingLeft());
  }

  // The window's model holds a new workspace's ledger until its first read of the store
  // lands: no invitation to connect comes from that stand-in, only from what was read.
  void invitesToConnectOnlyOnceTheStoreIsRead_data() {
    QTest::addColumn<bool>("empty");
    QTest::newRow("a full workspace") << false;
    QTest::newRow("an empty workspace") << true;
  }
  void invitesToConnectOnlyOnceTheStoreIsRead() {
    QFETCH(bool, empty);
    TransactionsBench bench(empty ? TransactionsFiles() : transactionsFiles());
    // The bench is not opened here: it lends its folder to an app model made by hand, which can be
    // held back from reading.
    AppModel::Parts parts;
    // Keeps the constructor from reading the store, so that the time before the first read can be
    // looked at for as long as the test needs.
    parts.readFirstLedger = false;
    parts.onDevice.available = [] { return false; };
    AppModel app(
        bench.folder.path().toStdString(), [](std::string_view) {}, Clock(), std::move(parts));
    Page page(app);
    QVERIFY(!app.ledgerRead());
    QVERIFY(!page.model.showsConnectFirst());

    // Set up before the reload, so that the signal is counted however soon it comes. The
    // invitation is then checked against what was really read.
    QSignalSpy insights(&app, &AppModel::insightsChanged);
    app.reload(true);
    QTRY_VERIFY(insights.count() >= 1);
    QTRY_COMPARE(page.model.showsConnectFirst(), empty);
    QTRY_COMPARE(page.model.visibleCount(), empty ? 0 : 10);
  }

  void clearFiltersReturnsToAll() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    page.filter.setText("zzz");
    page.filter.setTag("home");
    page.filter.setMode(Mode::Review);
    page.model.clearFilters();
    // The filter itself is cleared at once; the list catches up later, hence the waits below.
    QCOMPARE(page.filter.mode(), Mode::All);
    QVERIFY(!page.filter.isFiltering());
    QTRY_COMPARE(page.model.listForm(), Form::Months);
    QTRY_COMPARE(page.model.rowCount(), 10);
  }

  void selectingARowReviewsItAndKeepsTheRest() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    page.filter.setMode(Mode::Review);
    QTRY_COMPARE(page.model.listForm(), Form::Review);
    // The spies start after the switch to the review form, so that its changes to the list are not
    // counted.
    QSignalSpy resets(&page.model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&page.model, &QAbstractItemModel::rowsRemoved);
    page.model.select(2);  // t-groc
    // These checks come before any wait: the selection shows at once, while the row still stands
    // at index 2. It leaves the list when the write that marks it reviewed has come back.
    QCOMPARE(page.model.selectedID(), QString("t-groc"));
    QVERIFY(page.model.hasSelection());
    QVERIFY(page.model.data(page.model.index(2), TransactionsModel::SelectedRole).toBool());
    QTRY_COMPARE(rowIDs(page.model), (QStringList{"t-gadget", "t-local2", "t-refund"}));
    // The reviewed row went on its own; the list was not rebuilt.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removals.count(), 1);
    QCOMPARE(bench.store().loadEdits().at("t-groc").reviewed, std::optional<bool>(true));
    // The detail stays while the filter hides its entry.
    QVERIFY(page.model.hasSelection());
    page.filter.setText("zzz");
    QVERIFY(page.model.hasSelection());
  }

  // Typing narrows and widens the list in place: the rows that stay keep their delegates.
  void typingUpdatesTheListInPlace() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    QSignalSpy resets(&page.model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&page.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&page.model, &QAbstractItemModel::rowsInserted);
    // Three changes without a pause, as typing makes them. The wait is for the rows of the last
    // text, whatever the list shows in between.
    page.filter.setText("q");
    page.filter.setText("qu");
    page.filter.setText("quil");
    QTRY_COMPARE(rowIDs(page.model), (QStringList{"t-local2", "t-local1"}));
    // The filter changes the number shown but not the number to review.
    QCOMPARE(page.model.subtitle(), QString::fromUtf8("2 shown \u00b7 4 to review"));
    page.filter.setText("");
    QTRY_COMPARE(page.model.rowCount(), 10);
    QCOMPARE(rowIDs(page.model).first(), QString("t-local2"));
    QCOMPARE(resets.count(), 0);
    // A lower bound, as the number of signals depends on how the changes are grouped. What matters
    // is that rows came and went without a reset.
    QVERIFY(removals.count() >= 1);
    QVERIFY(insertions.count() >= 1);
  }

  void theMenuMarksAndFiles() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    // Looked up by id, so the test does not depend on where the row stands.
    const int pay = static_cast<int>(rowIDs(page.model).indexOf("t-pay"));
    QCOMPARE(page.model.reviewActionTitle(pay), QString("Mark unreviewed"));
    QCOMPARE(page.model.reviewActionTitle(0), QString("Mark reviewed"));
    page.model.toggleReviewed(pay);
    QTRY_COMPARE(page.model.reviewCount(), 5);
    // Unmarking stores false rather than dropping the field, and the number to review goes from 4
    // to 5.
    QCOMPARE(bench.store().loadEdits().at("t-pay").reviewed, std::optional<bool>(false));

    // Filing under the category the entry already has still writes it.
    const int groceries = static_cast<int>(rowIDs(page.model).indexOf("t-groc"));
    const std::string before = bench.model->ledger().entry("t-groc")->categoryID;
    page.model.setCategory(groceries, QString::fromStdString(before));
    QTRY_VERIFY(bench.store().loadEdits().contains("t-groc"));
    QCOMPARE(bench.store().loadEdits().at("t-groc").categoryID, std::optional<std::string>(before));

    QCOMPARE(page.model.categoryMenu()->rowCount(),
             static_cast<int>(bench.model->ledger().workspace().categories.size()));
  }

  void acceptingSuggestions() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    page.filter.setMode(Mode::Suggestions);
    QTRY_COMPARE(page.model.listForm(), Form::Suggestions);
    page.model.accept(0);
    QTRY_VERIFY(rowIDs(page.model).isEmpty());
    // Read without a wait: the row left the list because its category had been written.
    QCOMPARE(bench.store().loadEdits().at("t-local2").categoryID,
             std::optional<std::string>("dining"));
    QVERIFY(page.model.showsNothingLeft());
    // No filter is set: nothing left is not a filter that matches nothing.
    QVERIFY(!page.model.showsNoMatch());
    // The chosen mode stays offered after the last suggestion is gone.
    QVERIFY(!page.model.hasSuggestions());
  }

  void acceptAllWritesEachAndReportsFailures() {
    TransactionsFiles files = transactionsFiles();
    // A second uncategorised charge at the same merchant.
    Transaction again = files.transactions.front();
    again.id = "t-local3";
    again.day = "2026-03-09";
    files.transactions.insert(files.transactions.begin(), again);
    {
      // Each block has a bench of its own, made from the same files, so the suggestions accepted
      // in the first are open again in the second.
      TransactionsBench bench(files);
      bench.open();
      Page page(*bench.model);
      page.filter.setMode(Mode::Suggestions);
      QTRY_COMPARE(rowIDs(page.model), (QStringList{"t-local3", "t-local2"}));
      QVERIFY(page.model.showsAcceptAll());
      QCOMPARE(page.model.acceptAllTitle(), QString("Accept all 2"));
      page.model.acceptAll();
      // Accepting ends when the writes are done; the list empties once their results have been
      // loaded, which takes a wait of its own.
      QTRY_VERIFY(!page.model.accepting());
      QTRY_VERIFY(rowIDs(page.model).isEmpty());
      const TransactionEdits edits = bench.store().loadEdits();
      QCOMPARE(edits.at("t-local3").categoryID, std::optional<std::string>("dining"));
      QCOMPARE(edits.at("t-local2").categoryID, std::optional<std::string>("dining"));
      QVERIFY(bench.model->message().isEmpty());
    }
    {
      TransactionsBench bench(files);
      bench.open();
      Page page(*bench.model);
      page.filter.setMode(Mode::Suggestions);
      QTRY_COMPARE(page.model.visibleCount(), 2);
      // Spoiled after the suggestions were listed, so both writes fail. They are reported in one
      // message that counts them, not in one message each.
      spoil(bench.path("edits.json"));
      page.model.acceptAll();
      QTRY_VERIFY(!page.model.accepting());
      QVERIFY(bench.model->message().startsWith("2 of 2 could not be saved: "));
    }
  }

  void exportWritesEveryTransaction() {
    TransactionsBench bench;
    bench.open();
    Page page(*bench.model);
    // Whatever the list shows.
    page.filter.setText("zzz");
    // The date in the name comes from the bench's fixed clock, not from the day the test runs.
    QCOMPARE(page.model.exportFileName(), QString("Vellamor transactions 2026-03-10.csv"));
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath("mine.csv");
    page.model.exportTo(QUrl::fromLocalFile(file));
    // The file is written in the background, so the message and the content are read after the
    // export has ended.
    QTRY_VERIFY(!page.model.exporting());
    QCOMPARE(bench.model->message(), QString("Saved 10 transactions to mine.csv."));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    // The file ends with a line feed, so splitting yields an empty last piece: 12 in all.
    QCOMPARE(lines.size(), 1 + 10 + 1);  // header, rows, and the final line feed

    bench.model->clearMessage();
    // The folder does not exist and is not made: the export ends with a message that does not
    // claim to have saved.
    page.model.exportTo(QUrl::fromLocalFile(QDir(out.path()).filePath("no/such/folder/x.csv")));
    QTRY_VERIFY(!page.model.exporting());
    QVERIFY(!bench.model->message().isEmpty());
    QVERIFY(!bench.model->message().startsWith("Saved"));

    // What a panel hands back that names no place here is said, never taken for a cancel.
    bench.model->clearMessage();
    // A URL without a scheme is not a local file. It is turned down before an export starts, so
    // the checks need no wait.
    page.model.exportTo(QUrl("mine.csv"));
    QVERIFY(!page.model.exporting());
    QCOMPARE(bench.model->message(),
             QString::fromUtf8("\u201cmine.csv\u201d is not a place on this computer. Choose a "
                               "folder on this computer and try again."));
  }
};

VELLAMOR_REGISTER_TEST(TransactionsModelTest);

#include "TransactionsModelTest.moc"
