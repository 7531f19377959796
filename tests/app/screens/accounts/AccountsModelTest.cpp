// The accounts page: kind colours, detail lines, sections and totals, sparklines and the
// details' chart, typed balances, and the settings written to the workspace.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/screens/accounts/AccountsModel.h"
#include "app/shell/TransactionsFilter.h"
#include "kit/base/DayKey.h"
#include "kit/base/MoneyText.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

const std::string kToday = "2026-03-15";
// Bench fixes the app's clock at this moment, so today's balance point falls on kToday whenever
// the tests run. It is computed from kToday, which must therefore be defined first.
const Timestamp kNow = *DayKey::date(kToday) + std::chrono::hours(12);

// The name is just the id. The detail lines expect "SimpleFIN Bridge" from a connection named "c",
// which shows that the text comes from the kind and not from the name.
Connection connection(std::string id, SourceKind kind) {
  Connection c;
  c.id = std::move(id);
  c.kind = kind;
  c.name = c.id;
  return c;
}

Account at(Account a, std::string connectionID, std::string institution = "Bank") {
  a.connectionID = std::move(connectionID);
  a.institution = std::move(institution);
  return a;
}

// The pointer leads into the view's own rows, so the view must outlive it. It is null when the
// account has no row.
const AccountRowData* row(const accountsPage::View& view, const char* id) {
  for (const AccountRowData& r : view.rows) {
    if (r.accountID == id) return &r;
  }
  return nullptr;
}

// A page model on a real app model and a real folder, for the tests that write. The workspace is
// saved before the app model is created, so that it opens on those files. Members are destroyed in
// reverse order: the page model first, then the app it points to, and last the folder, which
// deletes itself from disk.
struct Bench {
  QTemporaryDir folder;
  std::unique_ptr<AppModel> app;
  std::unique_ptr<AccountsModel> model;

  explicit Bench(const Workspace& workspace, const std::vector<Transaction>& transactions = {}) {
    store().saveAll(workspace, transactions, {}, {});
    app = std::make_unique<AppModel>(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(kNow));
    model = std::make_unique<AccountsModel>(app.get(), nullptr);
  }
  WorkspaceStore store() const { return WorkspaceStore(folder.path().toStdString()); }
  // Reads the files anew at each call, so a test sees what reached the disk and not what the app
  // holds in memory. The account must exist, since the result is used without a check.
  Account stored(const std::string& id) const { return *store().loadWorkspace().account(id); }
};

// The card hangs on a CSV connection, the checking account on a bridge, so only the card's balance
// is one that the page lets a person type. Together they are worth 100 - 40 = 60.
Workspace twoAccounts() {
  Workspace w;
  w.connections = {connection("bridge", SourceKind::simplefin),
                   connection("file", SourceKind::csv)};
  w.accounts = {at(account("chk", AccountKind::checking, "100"), "bridge", "Chase"),
                at(account("card", AccountKind::credit, "-40"), "file", "Card export")};
  return w;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests up to typedBalances call the functions of accountsPage directly
// on a built ledger; those that write settings or balances go through a Bench, where results
// arrive later and have to be waited for.
class AccountsModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the first test, so that the expected texts can rely on American formatting such as
  // "$4,190".
  void initTestCase() { qputenv("LC_ALL", "en_US.UTF-8"); }

  void kindColours() {
    QCOMPARE(accountsPage::colorIndex(AccountKind::checking), 1);
    QCOMPARE(accountsPage::colorIndex(AccountKind::savings), 1);
    QCOMPARE(accountsPage::colorIndex(AccountKind::credit), 4);
    QCOMPARE(accountsPage::colorIndex(AccountKind::investment), 0);
    QCOMPARE(accountsPage::colorIndex(AccountKind::loan), 1);
    QCOMPARE(accountsPage::colorIndex(AccountKind::crypto), 0);
    QCOMPARE(accountsPage::colorIndex(AccountKind::property), 2);
    QCOMPARE(accountsPage::colorIndex(AccountKind::other), 2);
  }

  // The line joins institution, kind and source, and leaves out a part that repeats an earlier
  // one. "Checking" as institution swallows the kind, and "Manual" swallows the source, leaving
  // "Manual · Checking".
  void detailLine_data() {
    QTest::addColumn<QString>("institution");
    QTest::addColumn<int>("source");  // -1: the connection is gone
    QTest::addColumn<QString>("line");
    QTest::newRow("all three") << "Chase" << int(SourceKind::simplefin)
                               << "Chase · Checking · SimpleFIN Bridge";
    QTest::newRow("connection removed") << "Chase" << -1 << "Chase · Checking";
    QTest::newRow("institution is the kind")
        << "Checking" << int(SourceKind::plaid) << "Checking · Plaid (your keys)";
    QTest::newRow("institution is the source")
        << "Manual" << int(SourceKind::manual) << "Manual · Checking";
  }
  void detailLine() {
    QFETCH(QString, institution);
    QFETCH(int, source);
    QFETCH(QString, line);
    Account a = at(account("chk"), "c", institution.toStdString());
    // The -1 of a removed connection is raised to 0 only to keep the cast to a source kind valid.
    // That connection is then not used, because the next line passes null instead.
    Connection c = connection("c", static_cast<SourceKind>(std::max(source, 0)));
    QCOMPARE(QString::fromStdString(accountsPage::detailLine(a, source < 0 ? nullptr : &c)), line);
  }

  void sectionsAndTotals() {
    // The accounts are added in a jumbled order of groups, so that the order checked below has to
    // come from the page.
    LedgerBuilder builder;
    builder.workspace.connections = {connection("conn", SourceKind::simplefin)};
    builder.account("loan", AccountKind::loan, "-900")
        .account("house", AccountKind::property, "5000")
        .account("btc", AccountKind::crypto, "30")
        .account("card", AccountKind::credit, "-40")
        .account(hidden(account("old", AccountKind::checking, "12")))
        .account("chk", AccountKind::checking, "100");
    const auto view = accountsPage::build(builder.build(), kToday);
    QStringList order;
    for (const AccountRowData& r : view.rows) order << r.accountID;
    // Cash (the hidden account too), Credit, Investments, Loans, Other.
    QCOMPARE(order, (QStringList{"old", "chk", "card", "btc", "loan", "house"}));
    // firstInGroup marks the row that opens a section, and firstGroup the section at the top of
    // the page. Row 2, the card, opens a section that is not the top one.
    QVERIFY(view.rows[0].firstInGroup && view.rows[0].firstGroup);
    QVERIFY(!view.rows[1].firstInGroup);
    QVERIFY(view.rows[2].firstInGroup && !view.rows[2].firstGroup);
    QCOMPARE(view.rows[0].groupTitle, QString("Cash"));
    // A hidden account is listed but counts nowhere.
    QVERIFY(view.rows[0].hidden);
    // The cash total is 100 and not 112, as the hidden 12 is left out. Likewise the assets are 100
    // + 30 + 5000 = 5130, the debts -900 - 40 = -940, and the net worth is 4190 over five
    // accounts, not six.
    QCOMPARE(view.rows[0].groupTotal, QString("100"));
    QCOMPARE(view.subtitle, std::string("5 accounts · net worth $4,190"));
    QCOMPARE(view.assets, dec("5130"));
    QCOMPARE(view.debts, dec("-940"));
    QVERIFY(!view.connectFirst);
  }

  // connectFirst depends on whether there is any account at all, hidden ones included, while the
  // subtitle counts only the visible ones. A single hidden account therefore gives one row, "0
  // accounts" and no connectFirst. The last case shows the net worth rounded to whole dollars:
  // 1234.56 becomes $1,235.
  void fewOrNoAccounts() {
    const auto none = accountsPage::build(LedgerBuilder().build(), kToday);
    QVERIFY(none.connectFirst);
    QCOMPARE(none.subtitle, std::string("0 accounts · net worth $0"));
    const auto hiddenOnly = accountsPage::build(
        LedgerBuilder().account(hidden(account("old", AccountKind::checking, "12"))).build(),
        kToday);
    QVERIFY(!hiddenOnly.connectFirst);
    QCOMPARE(hiddenOnly.subtitle, std::string("0 accounts · net worth $0"));
    QCOMPARE(hiddenOnly.rows.size(), std::size_t(1));
    const auto one = accountsPage::build(
        LedgerBuilder().account("chk", AccountKind::checking, "1234.56").build(), kToday);
    QCOMPARE(one.subtitle, std::string("1 accounts · net worth $1,235"));
  }

  void historyAndChart() {
    LedgerBuilder builder;
    builder.account("card", AccountKind::credit, "-40").account("chk", AccountKind::checking, "9");
    // The amount of history decides what is drawn. Four points are too few for a sparkline but
    // enough for a chart, sixty give a sparkline of 15 values, and the single point further down
    // gives no chart.
    for (int i = 0; i < 4; ++i) builder.point("chk", DayKey::adding(-i, kToday), "9");
    for (int i = 0; i < 60; ++i) builder.point("card", DayKey::adding(-i, kToday), "-40");
    const auto view = accountsPage::build(builder.build(), kToday);
    const AccountRowData* card = row(view, "card");
    QCOMPARE(card->sparkline.size(), 15);
    QVERIFY(card->hasChart);
    // A debt puts nothing in its group's band; the total keeps the balance.
    const NetWorthPoint& last = card->chart.points().back();
    QCOMPARE(last.total, dec("-40"));
    QCOMPARE(last.byGroup.at(AccountGroup::credit), Decimal());
    QVERIFY(row(view, "chk")->sparkline.isEmpty());
    QVERIFY(row(view, "chk")->hasChart);

    const auto single = accountsPage::build(
        LedgerBuilder().account("chk").point("chk", kToday, "5").build(), kToday);
    QVERIFY(!single.rows[0].hasChart);
  }

  // Only accounts from a CSV file or kept by hand take a typed balance. The bridge and the wallet
  // do not, and neither does "e", whose connection is not in the workspace.
  void balanceFieldOnlyForTypedBalances() {
    LedgerBuilder builder;
    builder.workspace.connections = {
        connection("bridge", SourceKind::simplefin), connection("file", SourceKind::csv),
        connection("hand", SourceKind::manual), connection("wallet", SourceKind::financekit)};
    builder.account(at(account("a"), "bridge"))
        .account(at(account("b"), "file"))
        .account(at(account("c"), "hand"))
        .account(at(account("d"), "wallet"))
        .account(at(account("e"), "gone"));
    const auto view = accountsPage::build(builder.build(), kToday);
    QStringList editable;
    for (const AccountRowData& r : view.rows) {
      if (r.balanceEditable) editable << r.accountID;
    }
    QCOMPARE(editable, (QStringList{"b", "c"}));
  }

  // Text that could mean two amounts is refused, not guessed at: "1.234" may be a thousand or a
  // fraction. With both separators present, as in "1.234,50", the later one marks the decimals and
  // the result is 1234.50.
  void typedBalances_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");  // empty: not an amount
    QTest::newRow("currency text") << "$1,234.50"
                                   << "1234.50";
    QTest::newRow("plain number") << "1234.5"
                                  << "1234.5";
    QTest::newRow("a debt") << "-$120.00"
                            << "-120";
    QTest::newRow("spaces around") << " 80 "
                                   << "80";
    QTest::newRow("words") << "about ten"
                           << "";
    QTest::newRow("trailing rubbish") << "12abc"
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("thousands point, decimal comma") << "1.234,50"
                                                    << "1234.50";
    QTest::newRow("an exponent") << "1e3"
                                 << "";
    QTest::newRow("more than cents") << "12.345"
                                     << "";
    QTest::newRow("a lone point before three digits") << "1.234"
                                                      << "";
  }
  void typedBalances() {
    QFETCH(QString, typed);
    QFETCH(QString, value);
    const auto parsed = accountsPage::parseBalance(typed.toStdString(), "USD");
    QCOMPARE(parsed.has_value(), !value.isEmpty());
    if (parsed) QCOMPARE(*parsed, dec(value.toStdString()));
    // The opposite direction, the same for every row: a debt is shown with its sign before the
    // currency symbol, a form that the "a debt" row above reads back.
    QCOMPARE(QString::fromStdString(accountsPage::balanceText(dec("-120"), "USD")),
             QString("-$120.00"));
  }

  // Toggling a closed row opens it and closes the other, and toggling the open row leaves the
  // selection empty.
  void oneRowIsOpenAtATime() {
    Bench bench(twoAccounts());
    AccountsModel& model = *bench.model;
    model.toggle("chk");
    QCOMPARE(model.selected(), QString("chk"));
    model.toggle("card");
    QCOMPARE(model.selected(), QString("card"));
    model.toggle("card");
    QCOMPARE(model.selected(), QString());
  }

  void settingsAreWrittenAsTheyChange() {
    Bench bench(twoAccounts());
    AccountsModel& model = *bench.model;
    // The page is filled asynchronously, so the test waits for it before changing anything. The
    // QTRY macros keep the event loop running until the condition holds or a timeout passes; a
    // plain QCOMPARE after a write could look too early.
    QTRY_VERIFY(model.ready());

    // Every keystroke is a write; the last one stays.
    for (const char* typed : {"E", "Ev", "Eve", "Ever", "Every"}) model.setNickname("chk", typed);
    // Five writes were started without waiting in between, so this also checks that they take
    // effect in order. The file is checked first, then the app's own ledger, which has to catch up
    // with it.
    QTRY_COMPARE(bench.stored("chk").nickname, std::optional<std::string>("Every"));
    QTRY_COMPARE(bench.app->ledger().workspace().account("chk")->displayName(),
                 std::string("Every"));
    // Spaces are kept; an empty text removes the nickname.
    model.setNickname("chk", "  ");
    QTRY_COMPARE(bench.stored("chk").nickname, std::optional<std::string>("  "));
    model.setNickname("chk", "");
    QTRY_VERIFY(!bench.stored("chk").nickname.has_value());

    // A new kind moves the row to its group; it stays open.
    model.toggle("chk");
    // Investments come after credit, so the row moves from index 0 to index 1, below the card. The
    // role is looked up by its name because data() takes a number.
    model.setKind("chk", int(AccountKind::investment));
    QTRY_COMPARE(bench.stored("chk").kind, AccountKind::investment);
    QCOMPARE(bench.stored("chk").kindChosen, std::optional(true));
    QTRY_COMPARE(model.accounts()->data(model.accounts()->index(1, 0),
                                        model.accounts()->roleNames().key("accountID")),
                 QVariant(QString("chk")));
    // The selection is an account id and not a row number, which is why it survives the move.
    QCOMPARE(model.selected(), QString("chk"));

    model.setHidden("card", true);
    QTRY_VERIFY(bench.stored("card").hidden);
    // Hiding the card takes both its row from the count and its debt of 40 from the net worth,
    // leaving 100.
    QTRY_COMPARE(model.subtitle(), QString("1 accounts · net worth $100"));
  }

  void aTypedBalanceRebuildsTheHistory() {
    std::vector<Transaction> spending = {tx("t1", "card", "2026-03-10", "-25", "Hotel"),
                                         tx("t2", "card", "2026-03-12", "-15", "Taxi")};
    Bench bench(twoAccounts(), spending);
    AccountsModel& model = *bench.model;
    QTRY_VERIFY(model.ready());

    QVERIFY(!model.setBalance("card", "lots"));
    // A refused text must leave the stored balance alone. Waiting for pending writes first makes
    // the check below meaningful, since a write still under way could otherwise change the file
    // after it was read.
    bench.app->waitForWrites();
    QCOMPARE(bench.stored("card").balance, dec("-40"));
    // Removes the message left by the refused text, so that the empty message checked at the end
    // speaks for the accepted balance alone.
    bench.app->clearMessage();  // how to type an amount

    QVERIFY(model.setBalance("card", "-$300.00"));
    QTRY_COMPARE(bench.stored("card").balance, dec("-300"));
    QTRY_COMPARE(bench.app->ledger().workspace().account("card")->balance, dec("-300"));
    // Today's point at the new balance, and older days rebuilt from the transactions.
    const auto balances = bench.store().loadBalances();
    std::map<std::string, Decimal> card;
    for (const BalancePoint& point : balances) {
      if (point.accountID == "card") card[point.day] = point.balance;
    }
    QCOMPARE(card.at(kToday), dec("-300"));
    // Going back from today's -300, the 15 spent on the 12th had not yet been charged on the 11th:
    // -300 + 15 = -285. Both at() calls throw if the day has no point.
    QCOMPARE(card.at("2026-03-11"), dec("-285"));
    QVERIFY(bench.app->message().isEmpty());
  }

  // The row shows a typed balance before the write has run, and keeps showing it until a
  // page computed after the write holds what the store kept; a failed write shows the
  // stored balance again at once.
  void aTypedBalanceShowsInItsRowAtOnce_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("written") << false;
    QTest::newRow("the write fails") << true;
  }
  void aTypedBalanceShowsInItsRowAtOnce() {
    QFETCH(bool, fails);
    Bench bench(twoAccounts());
    AccountsModel& model = *bench.model;
    QTRY_VERIFY(model.ready());
    // Looks the row up anew and returns a copy each time, because a reload may replace the model's
    // rows. A missing card gives an empty row, which fails the comparison instead of crashing. The
    // cast relies on accounts() really being this type of list model.
    const auto shown = [&model] {
      for (const AccountRowData& row :
           static_cast<RowListModel<AccountRowData>*>(model.accounts())->rows()) {
        if (row.accountID == "card") return row;
      }
      return AccountRowData();
    };
    // A folder in place of balances.json makes the write fail, as no file can be written under
    // that name. It is put there only once the page is ready, so that loading is not disturbed.
    if (fails) {
      const QString balances = QDir(bench.folder.path()).filePath("balances.json");
      QFile::remove(balances);
      QVERIFY(QDir().mkdir(balances));
    }

    QVERIFY(model.setBalance("card", "-$300.00"));
    // A plain QCOMPARE on purpose: the event loop has not run since setBalance, so the row must
    // already show the typed amount. The row keeps the two typed decimals, while the field shows
    // the amount as currency.
    QCOMPARE(shown().balance, QString("-300.00"));
    QCOMPARE(shown().balanceField, QString("-$300.00"));
    if (fails) {
      QTRY_COMPARE(shown().balance, QString("-40"));
      QVERIFY(!bench.app->message().isEmpty());
      return;
    }
    // First the write, then the reload, then the ledger: only after all three is the row checked
    // against a page computed from the stored balance.
    bench.app->waitForWrites();
    QTRY_VERIFY(!bench.app->loading());
    QTRY_COMPARE(bench.app->ledger().workspace().account("card")->balance, dec("-300"));
    QCOMPARE(shown().balance, QString("-300.00"));
    // What the store says from then on: a balance set behind the page's back.
    bench.store().update([](Workspace& w) {
      for (Account& account : w.accounts) {
        if (account.id == "card") account.balance = dec("-55");
      }
    });
    // The typed amount must not cover the row for good: after this reload the row has to follow
    // the store to -55.
    bench.app->reload(true);
    QTRY_COMPARE(shown().balance, QString("-55"));
  }

  void transactionsOpenNarrowedToTheAccount() {
    Bench bench(twoAccounts());
    // The filter is shared by the whole process, so it is cleared at the start and again at the
    // end to keep this test's values away from others. A failed check leaves the function early
    // and skips the second clearing, which is one more reason for the first.
    TransactionsFilter& filter = TransactionsFilter::shared();
    filter.clearAll();
    filter.setText("taxi");
    filter.setAccountID("card");
    bench.model->openTransactions("chk");
    QCOMPARE(bench.app->navigation().selection(), Screen::Transactions);
    QCOMPARE(filter.accountID(), QString("chk"));
    // The search typed there earlier stays.
    QCOMPARE(filter.text(), QString("taxi"));
    filter.clearAll();
  }

  void theFieldsOwnTextReadsBackInOtherLocales_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("currency");
    QTest::newRow("German euros") << "de_DE.UTF-8"
                                  << "EUR";
    QTest::newRow("French dollars") << "fr_FR.UTF-8"
                                    << "USD";
    QTest::newRow("Swiss francs") << "de_CH.UTF-8"
                                  << "CHF";
    QTest::newRow("American euros") << "en_US.UTF-8"
                                    << "EUR";
  }
  void theFieldsOwnTextReadsBackInOtherLocales() {
    QFETCH(QString, locale);
    QFETCH(QString, currency);
    // The old value is put back before the checks, because a failing QVERIFY2 returns at once and
    // would leave the changed locale to the tests that follow.
    const QByteArray before = qgetenv("LC_MONETARY");
    qputenv("LC_MONETARY", locale.toUtf8());
    const std::string shown = accountsPage::balanceText(dec("-1234567.5"), currency.toStdString());
    const auto parsed = accountsPage::parseBalance(shown, currency.toStdString());
    qputenv("LC_MONETARY", before);
    QVERIFY2(parsed.has_value(), shown.c_str());
    QCOMPARE(*parsed, dec("-1234567.50"));
  }

  void balancesThatAreNoAmountSaySo_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("an exponent") << "1e3";
    QTest::newRow("more than cents") << "12.345";
    QTest::newRow("a lone point before three digits") << "1.234";
    QTest::newRow("words") << "lots";
    QTest::newRow("beyond what anyone enters") << "$2,000,000,000,000,000";
  }
  void balancesThatAreNoAmountSaySo() {
    QFETCH(QString, typed);
    Bench bench(twoAccounts());
    QTRY_VERIFY(bench.model->ready());
    // False means that the text was refused on the spot, so the message is there without waiting.
    // An accepted text returns true even if its write fails later.
    QVERIFY(!bench.model->setBalance("card", typed));
    QCOMPARE(bench.app->message(), QString::fromUtf8(MoneyText::notAnAmount.data()));
    // Nothing was started that could still write: a good balance after it is the one kept.
    QVERIFY(bench.model->setBalance("card", "12.50"));
    QTRY_COMPARE(bench.stored("card").balance, dec("12.50"));
  }

  void aBalanceForAVanishedAccountSaysSo() {
    Bench bench(twoAccounts());
    QTRY_VERIFY(bench.model->ready());
    // The text is a valid amount, so the call returns true. That the account is missing turns up
    // only afterwards, as a message, which is why the next line waits for it.
    QVERIFY(bench.model->setBalance("gone", "10"));
    QTRY_COMPARE(bench.app->message(), QString("No account gone."));
  }
};

VELLAMOR_REGISTER_TEST(AccountsModelTest);

#include "AccountsModelTest.moc"
