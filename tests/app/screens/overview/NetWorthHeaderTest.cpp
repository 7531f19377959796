// The overview's net-worth header: change texts and their colour, period labels, the
// afterhours group row and the almanac's sentence.
#include <QTest>

#include "app/screens/overview/NetWorthHeader.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::fixtures;

// Feeds hand-picked amounts, day counts and small ledgers to functions of the `overview` namespace
// and compares the results, so no window or app model takes part. A function ending in `_data`
// fills a table, and Qt Test runs the function of the same name once per row, where QFETCH reads
// the columns by name and type. The change texts start from two decimals, while the group totals
// and the sentence need a built ledger. The US English locale is set once, before any of them run.
class NetWorthHeaderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("LC_ALL", "en_US.UTF-8"); }

  // The percentage is measured against the worth before the change, which is worth minus change:
  // 55140 - 1240 = 53900, and 1240 / 53900 gives 2.3%. The money part carries a typographic minus
  // and the percentage a plain hyphen, so keep both characters when editing the expected texts.
  void changeText_data() {
    QTest::addColumn<QString>("worth");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("down");
    QTest::newRow("rise") << "55140"
                          << "1240"
                          << "+$1,240 · 2.3%" << false;
    QTest::newRow("fall, money minus and plain hyphen") << "51390"
                                                        << "-310"
                                                        << "−$310 · -0.6%" << true;
    QTest::newRow("nothing at all") << "0"
                                    << "0"
                                    << "$0 · 0.0%" << false;
    // The worth before the change is 250 - 250 = 0. There is nothing to divide by, and the
    // percentage reads 0.0%.
    QTest::newRow("base of exactly zero") << "250"
                                          << "250"
                                          << "+$250 · 0.0%" << false;
    // The worth before was -12500, and its size is the divisor: -500 / 12500 = -4.0%. Dividing by
    // the signed value would make a deeper debt look like a rise.
    QTest::newRow("debts outweigh assets and fall further") << "-13000"
                                                            << "-500"
                                                            << "−$500 · -4.0%" << true;
    QTest::newRow("debts shrink") << "-12000"
                                  << "500"
                                  << "+$500 · 4.0%" << false;
  }
  void changeText() {
    QFETCH(QString, worth);
    QFETCH(QString, change);
    const auto figures =
        overview::netWorthFigures(dec(worth.toStdString()), dec(change.toStdString()));
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(overview::changeText(figures)), text);
    QFETCH(bool, down);
    QCOMPARE(figures.change.isNegative(), down);
  }

  void periodLabel_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("label");
    QTest::newRow("1M") << 30 << "past month";
    QTest::newRow("3M") << 90 << "past 3 months";
    QTest::newRow("1Y") << 365 << "past year";
    QTest::newRow("All") << 730 << "all time";
    // Labels go by exact day counts, so 7 does not slide to the nearest known period.
    QTest::newRow("anything else") << 7 << "all time";
  }
  void periodLabel() {
    QFETCH(int, days);
    QFETCH(QString, label);
    QCOMPARE(QString::fromStdString(overview::periodLabel(days)), label);
  }

  void groupRowLeavesZeroTotalsOut() {
    // Out of group order, with a credit group that sums to exactly zero and a hidden loan.
    const Ledger ledger = LedgerBuilder()
                              .account("card", AccountKind::credit, "-50")
                              .account("chk", AccountKind::checking, "4300")
                              .account("card2", AccountKind::credit, "50")
                              .account(hidden(account("loan", AccountKind::loan, "-12300")))
                              .account("house", AccountKind::property, "1")
                              .build();
    // The two cards cancel out, -50 + 50 = 0, so credit gets no row. Cash comes first although a
    // card was added before it.
    const auto groups = overview::groupTotals(ledger);
    QCOMPARE(groups.size(), std::size_t(2));
    QCOMPARE(groups[0].group, AccountGroup::cash);
    QCOMPARE(groups[0].total, dec("4300"));
    QCOMPARE(groups[1].group, AccountGroup::other);
  }

  // The month part says up or down and leaves the amount unsigned, while the year part shows a
  // sign. Cents are rounded away: 18410 - 19222.40 = -812.40 reads "down $812".
  void sentence_data() {
    QTest::addColumn<QString>("today");
    QTest::addColumn<bool>("withEntries");
    QTest::addColumn<QStringList>("points");  // "day=balance"
    QTest::addColumn<QString>("sentence");
    // The month part runs from the last day of February; the year part from a year ago.
    QTest::newRow("down this month, up on the year")
        << "2026-03-15" << false
        << QStringList{"2024-01-01=10000", "2026-02-28=19222.40", "2026-03-15=18410"}
        << "Net worth is down $812 this month, and +$8,410 on the year.";
    // February 28 has no point of its own, so the 100 from 2024 still stands there and both parts
    // give 150 - 100 = 50.
    QTest::newRow("the first of the month covers one day")
        << "2026-03-01" << false << QStringList{"2024-01-01=100", "2026-03-01=150"}
        << "Net worth is up $50 this month, and +$50 on the year.";
    // The 900 of March 1 is passed over: the month compares 260 with the 200 of February 28.
    QTest::newRow("the seventh covers seven days")
        << "2026-03-07" << false
        << QStringList{"2024-01-01=100", "2026-02-28=200", "2026-03-01=900", "2026-03-07=260"}
        << "Net worth is up $60 this month, and +$160 on the year.";
    QTest::newRow("no change reads up $0 and $0 without sign")
        << "2026-03-15" << false << QStringList{"2024-01-01=100"}
        << "Net worth is up $0 this month, and $0 on the year.";
    // The balances begin on August 27, 200 days before today. The second part therefore counts
    // from that first balance, 1500 - 1000 = 500, and names August although the ledger's entry is
    // from September.
    QTest::newRow("history of 200 days names its first month")
        << "2026-03-15" << true
        << QStringList{"2025-08-27=1000", "2026-02-01=1500", "2026-03-15=1500"}
        << "Net worth is up $0 this month, and +$500 since August.";
    QTest::newRow("falling year keeps its minus")
        << "2026-03-15" << false << QStringList{"2024-01-01=1000", "2026-02-01=400"}
        << "Net worth is up $0 this month, and −$600 on the year.";
  }
  void sentence() {
    QFETCH(QString, today);
    QFETCH(QStringList, points);
    LedgerBuilder builder;
    builder.account("chk", AccountKind::checking);
    for (const QString& point : points) {
      // Both halves are read by index, so a point needs its equals sign.
      const QStringList parts = point.split(u'=');
      builder.point("chk", parts[0].toStdString(), parts[1].toStdString());
    }
    QFETCH(bool, withEntries);
    if (withEntries) builder.add(tx("t1", "chk", "2025-09-01", "-5.00"));
    const Ledger ledger = builder.build();
    QFETCH(QString, sentence);
    QCOMPARE(QString::fromStdString(overview::netWorthSentence(ledger, today.toStdString())),
             sentence);
  }
};

VELLAMOR_REGISTER_TEST(NetWorthHeaderTest);

#include "NetWorthHeaderTest.moc"
