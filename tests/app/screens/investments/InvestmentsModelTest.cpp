// The investments page: change chips, share quantities, the window's start values and
// change, the account rows, the chart's series and the holdings list.
#include <QTemporaryDir>
#include <QTest>

#include "app/screens/investments/InvestmentsModel.h"
#include "kit/base/DayKey.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

namespace {

const std::string kToday = "2026-03-15";
// Taken from kToday, so changing the day moves both. It must stay below kToday, because constants
// in one file are set up in the order they are written.
const Timestamp kNow = *DayKey::date(kToday) + std::chrono::hours(12);

// The name serves as the id too, so holdings in one test need different names. Shares and cost
// stay unset when left out, which is not the same as zero: without shares no quantity is shown,
// and without a cost no change.
Holding position(std::optional<std::string> symbol, std::string name,
                 std::optional<const char*> shares, const char* value,
                 std::optional<const char*> cost = std::nullopt) {
  Holding h;
  // Copies the name, so it has to come before the name is moved from below.
  h.id = name;
  h.symbol = std::move(symbol);
  h.name = std::move(name);
  if (shares) h.shares = dec(*shares);
  h.marketValue = dec(value);
  if (cost) h.costBasis = dec(*cost);
  return h;
}

Account invested(std::string id, AccountKind kind, const char* balance,
                 std::vector<Holding> holdings = {}) {
  Account a = account(std::move(id), kind, balance);
  // An account given no holdings keeps the field as the fixture made it, instead of getting an
  // empty list.
  if (!holdings.empty()) a.holdings = std::move(holdings);
  return a;
}

}  // namespace

class InvestmentsModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the other tests. The expected texts are in US form, such as "$1,235" and
  // "1,234.5", and should not hang on the locale of the machine.
  void initTestCase() { qputenv("LC_ALL", "en_US.UTF-8"); }

  // The amount is in whole dollars without a sign, and the percentage is the size of the change
  // over the size of the base, to one decimal. The direction shows only in the down flag and in
  // the spoken label.
  void changeChip_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("label");
    // No change is flat and not down, so its label still says "Up".
    QTest::newRow("no change") << "0"
                               << "100" << false << true << "$0"
                               << "0.0%"
                               << "Up $0";
    // Nothing can be divided by a base of zero, so the percentage is left empty while the amount
    // is still shown.
    QTest::newRow("zero base: no percentage") << "250"
                                              << "0" << false << false << "$250"
                                              << ""
                                              << "Up $250";
    // 50 over 1000 gives 5.0%. Dividing by the signed base would turn a gain into a minus.
    QTest::newRow("negative base: the magnitude's share") << "50"
                                                          << "-1000" << false << false << "$50"
                                                          << "5.0%"
                                                          << "Up $50";
    // 1234.56 over 10000 is 12.3456%, shown as 12.3%, and the amount rounds up to $1,235.
    QTest::newRow("a loss") << "-1234.56"
                            << "10000" << true << false << "$1,235"
                            << "12.3%"
                            << "Down $1,235";
    // 4 over 10000 is 0.04%, which rounds to 0.0%. The chip is still not flat, because flat goes
    // by the change itself and not by the rounded text.
    QTest::newRow("a tiny move") << "4"
                                 << "10000" << false << false << "$4"
                                 << "0.0%"
                                 << "Up $4";
    QTest::newRow("one decimal") << "1234.56"
                                 << "10000" << false << false << "$1,235"
                                 << "12.3%"
                                 << "Up $1,235";
  }
  void changeChip() {
    QFETCH(QString, change);
    QFETCH(QString, base);
    QFETCH(bool, down);
    QFETCH(bool, flat);
    QFETCH(QString, amount);
    QFETCH(QString, percent);
    QFETCH(QString, label);
    const auto chip = ChangeChipValue::make(dec(change.toStdString()), dec(base.toStdString()));
    QCOMPARE(chip.down, down);
    QCOMPARE(chip.flat, flat);
    QCOMPARE(chip.amountText, amount);
    QCOMPARE(chip.percentText, percent);
    QCOMPARE(chip.accessibleLabel, label);
  }

  void sharesText_data() {
    QTest::addColumn<QString>("shares");
    QTest::addColumn<bool>("crypto");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole shares") << "12" << false << "VTI"
                                  << "12 shares";
    QTest::newRow("grouped") << "1234.5" << false << "VTI"
                             << "1,234.5 shares";
    // The fourth decimal is rounded, not cut: 0.123456 becomes 0.1235.
    QTest::newRow("four digits at most") << "0.123456" << false << "VTI"
                                         << "0.1235 shares";
    QTest::newRow("crypto keeps eight") << "0.12345678" << true << "BTC"
                                        << "0.12345678 BTC";
    // With no symbol the number stands alone, without a unit or a space at the end.
    QTest::newRow("crypto without symbol") << "0.5" << true << ""
                                           << "0.5";
  }
  void sharesText() {
    QFETCH(QString, shares);
    QFETCH(bool, crypto);
    QFETCH(QString, symbol);
    QFETCH(QString, text);
    // An empty symbol column becomes a holding with no symbol at all. The temporary text of the
    // shares lives to the end of this statement, which is enough, as position turns it into a
    // number before it returns.
    Holding h = position(symbol.isEmpty() ? std::nullopt : std::optional(symbol.toStdString()), "X",
                         shares.toLatin1().constData(), "1");
    QCOMPARE(QString::fromStdString(investmentsPage::sharesText(
                 h, crypto ? AccountKind::crypto : AccountKind::investment)),
             text);
  }

  void rangeLabels() {
    QCOMPARE(investmentsPage::rangeLabel(30), std::string("1M"));
    QCOMPARE(investmentsPage::rangeLabel(90), std::string("3M"));
    QCOMPARE(investmentsPage::rangeLabel(365), std::string("1Y"));
    // 730 days is labelled "All", and so is a length without a label of its own, such as 14.
    QCOMPARE(investmentsPage::rangeLabel(730), std::string("All"));
    QCOMPARE(investmentsPage::rangeLabel(14), std::string("All"));
  }

  void onlyVisibleInvestmentAccountsCount() {
    // Neither account counts: the first is of the right kind but hidden, the second is visible but
    // a savings account. Its stock must stay out of the holdings list as well.
    const Ledger none =
        LedgerBuilder()
            .account(hidden(invested("brk", AccountKind::investment, "100")))
            .account(invested("sav", AccountKind::savings, "5", {position("X", "Stock", "1", "5")}))
            .build();
    const auto empty = investmentsPage::build(none, kToday, 90, kNow);
    QVERIFY(!empty.hasAccounts);
    // With no account to count, the subtitle tells what the page is for instead of saying "0
    // accounts".
    QCOMPARE(empty.subtitle, std::string("Brokerage, retirement and crypto accounts"));
    QVERIFY(empty.holdings.empty());

    const Ledger one =
        LedgerBuilder().account(invested("brk", AccountKind::investment, "100")).build();
    QCOMPARE(investmentsPage::build(one, kToday, 90, kNow).subtitle, std::string("1 account"));
    const Ledger two = LedgerBuilder()
                           .account(invested("brk", AccountKind::investment, "100"))
                           .account(invested("btc", AccountKind::crypto, "50"))
                           .build();
    QCOMPARE(investmentsPage::build(two, kToday, 90, kNow).subtitle, std::string("2 accounts"));
  }

  void theWindowMeasuresFromItsFirstBalance() {
    // The brokerage's history starts inside the window; the wallet has none at all.
    const Ledger ledger = LedgerBuilder()
                              .account(invested("brk", AccountKind::investment, "1200"))
                              .account(invested("btc", AccountKind::crypto, "300"))
                              .point("brk", "2026-02-01", "1000")
                              .point("brk", "2026-03-01", "1100")
                              .point("brk", "2026-03-15", "1200")
                              .build();
    // The 90 days run from 2025-12-16 to 2026-03-15, but the first point is from 2026-02-01. The
    // start is therefore that first balance of 1000 plus the wallet's 300, or 1300. Today it is
    // 1200 plus 300, or 1500, and the change of 200 over 1300 gives 15.4%.
    const auto view = investmentsPage::build(ledger, kToday, 90, kNow);
    QCOMPARE(view.total, dec("1500"));
    QCOMPARE(view.startTotal, dec("1300"));
    QCOMPARE(view.change.amountText, QString("$200"));
    QCOMPARE(view.change.percentText, QString("15.4%"));
    QCOMPARE(view.rows[0].change.amountText, QString("$200"));
    QCOMPARE(view.rows[0].sparklineColorIndex, 1);
    // From February 1 to March 15 there are 28 + 15 = 43 days. Taking days 0, 3, 6 and so on to 42
    // gives 15 values, with today as the last.
    QCOMPARE(view.rows[0].sparkline.size(), 15);  // 43 days: every third
    // No balance point: no change, muted, and no sparkline.
    QVERIFY(view.rows[1].change.flat);
    QVERIFY(view.rows[1].sparkline.isEmpty());
    // The chart is the investments amount of each day of the window, agreeing with the
    // figures above it: the account without balance points counts at its balance all along.
    QCOMPARE(view.series.size(), std::size_t(90));
    // The first day of the chart lies before the first balance point, so those early days have to
    // take the first known balance, not zero, for this to hold.
    QCOMPARE(view.series.front().total, view.startTotal);
    QCOMPARE(view.series.back().total, view.total);
    // The brokerage and the wallet fall into the same group.
    QCOMPARE(view.series.back().byGroup.size(), std::size_t(1));
  }

  void aFallingAccountDrawsItsSparklineInColourFour() {
    LedgerBuilder builder;
    builder.account(invested("brk", AccountKind::investment, "800"));
    for (int i = 0; i < 30; ++i) {
      // The days run backwards from today: 800 today, 810 yesterday, up to 1090 on the first day
      // of the 30-day window. Read forwards, the balance falls by 290. A rising account has colour
      // 1 in the test above.
      builder.point("brk", DayKey::adding(-i, kToday), std::to_string(800 + i * 10));
    }
    const auto view = investmentsPage::build(builder.build(), kToday, 30, kNow);
    QCOMPARE(view.rows[0].sparklineColorIndex, 4);
    QVERIFY(view.rows[0].change.down);
  }

  void holdingsAreListedLargestFirst() {
    // The balances of both accounts are 0 here, so the order and the texts below can only come
    // from the holdings.
    Account brokerage = invested("brk", AccountKind::investment, "0",
                                 {position("VTI", "Total Market", "12", "500", "400"),
                                  position(std::nullopt, "Cash", std::nullopt, "300")});
    // The nickname is what the detail text shows for this account. The crypto account has none and
    // appears as "btc".
    brokerage.nickname = "Taxable";
    const Ledger ledger = LedgerBuilder()
                              .account(brokerage)
                              .account(invested("btc", AccountKind::crypto, "0",
                                                {position("BTC", "Bitcoin", "0.5", "500", "600"),
                                                 position("ETH", "Ether", "2", "900")}))
                              .build();
    const auto view = investmentsPage::build(ledger, kToday, 90, kNow);
    QStringList names;
    for (const HoldingRow& row : view.holdings) names << row.name;
    // Equal values keep the accounts' order.
    QCOMPARE(names, (QStringList{"Ether", "Total Market", "Bitcoin", "Cash"}));
    QCOMPARE(view.holdings[1].detail, QString("12 shares · Taxable"));
    QCOMPARE(view.holdings[2].detail, QString("0.5 BTC · btc"));
    // Cash has no shares, so the detail is the account alone, with no separator in front.
    QCOMPARE(view.holdings[3].detail, QString("Taxable"));
    QCOMPARE(view.holdings[3].symbol, QString("—"));
    // Ether was given no cost to measure from. Bitcoin is worth 500 against a cost of 600, so its
    // change is down.
    QVERIFY(!view.holdings[0].hasChange);
    QVERIFY(view.holdings[2].hasChange);
    QVERIFY(view.holdings[2].change.down);
    QVERIFY(view.holdings.back().last);
    QVERIFY(!view.holdings.front().last);
  }

  void theModelFollowsItsWindow() {
    QTemporaryDir folder;
    Workspace workspace;
    workspace.accounts.push_back(invested("brk", AccountKind::investment, "100",
                                          {position("VTI", "Total Market", "1", "100")}));
    // The store is a temporary that is gone at the end of this line, so the files are written
    // before the app opens the folder.
    WorkspaceStore(folder.path().toStdString()).saveAll(workspace, {}, {}, {});
    AppModel app(
        folder.path().toStdString(), [](std::string_view) {}, Clock::fixed(kNow));
    // The folder, the app and the model are declared in this order so that they go away in
    // reverse, the model first and the folder last.
    InvestmentsModel model(&app, nullptr);
    QTRY_VERIFY(model.ready());
    // No range has been set yet, so this is the window the page opens with, 90 days.
    QCOMPARE(model.changeHeader(), QString("3M change"));
    QCOMPARE(model.positionsText(), QString("1 position"));
    QCOMPARE(model.series().count(), 90);
    model.setRange(730);
    // The header follows the new range at once. The series is built again later, which is why its
    // length is checked with a retry: 90 days until then, 730 after.
    QCOMPARE(model.changeHeader(), QString("All change"));
    QTRY_COMPARE(model.series().count(), 730);
  }
};

VELLAMOR_REGISTER_TEST(InvestmentsModelTest);

#include "InvestmentsModelTest.moc"
