// The screens' catalogue and the page frame's scroll identity.
#include <QPointF>
#include <QTest>

#include "app/shell/PageFrame.h"
#include "app/shell/Screen.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/icons/Symbols.h"

using namespace vellamor;

class ScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // `screen` is both the enumerator's number and its position in `allScreens`. Adding a screen in
  // the middle shifts the number in each row after it.
  void catalogue_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("colorIndex");
    QTest::newRow("overview") << 0 << "Overview"
                              << "chart.line.uptrend.xyaxis" << 0;
    QTest::newRow("accounts") << 1 << "Accounts"
                              << "building.columns" << 2;
    QTest::newRow("investments") << 2 << "Investments"
                                 << "chart.bar.xaxis" << 1;
    QTest::newRow("transactions") << 3 << "Transactions"
                                  << "list.bullet.rectangle" << 3;
    QTest::newRow("cash flow") << 4 << "Cash Flow"
                               << "arrow.left.arrow.right.circle" << 1;
    QTest::newRow("categories") << 5 << "Categories & Rules"
                                << "square.grid.2x2" << 4;
    QTest::newRow("budgets") << 6 << "Budgets"
                             << "chart.pie" << 1;
    QTest::newRow("recurring") << 7 << "Recurring"
                               << "repeat" << 2;
    QTest::newRow("ask") << 8 << "Ask Vellamor"
                         << "sparkles" << 0;
    // This row and the next expect -1, outside the 0 to 4 that the other screens use.
    QTest::newRow("agents") << 9 << "Agents"
                            << "terminal" << -1;
    QTest::newRow("settings") << 10 << "Settings"
                              << "gearshape" << -1;
  }
  void catalogue() {
    QFETCH(int, screen);
    QFETCH(QString, symbol);
    const ScreenCatalog catalog;
    const auto value = static_cast<Screen>(screen);
    // The list's order must match the enumerators' values, or a position would lead to another
    // screen.
    QCOMPARE(allScreens[static_cast<std::size_t>(screen)], value);
    QTEST(catalog.title(value), "title");
    QCOMPARE(catalog.systemImage(value), symbol);
    QTEST(catalog.colorIndex(value), "colorIndex");
    // Each symbol name must also be known to the icon table; on failure the message prints the
    // name that is missing.
    QVERIFY2(Symbols::codePoint(symbol.toStdString()).has_value(), qPrintable(symbol));
  }

  // The identity is `toEnd` as text, followed by the anchor's y. The x is left out, and without an
  // anchor nothing is added: y 0.4 gives "false0.4".
  void scrollIdentity_data() {
    QTest::addColumn<bool>("toEnd");
    QTest::addColumn<QVariant>("anchor");
    QTest::addColumn<QString>("identity");
    QTest::newRow("top") << false << QVariant() << "false";
    QTest::newRow("end") << true << QVariant() << "true";
    QTest::newRow("anchor") << false << QVariant(QPointF(0.5, 0.4)) << "false0.4";
    // A whole number keeps one decimal, so 1 becomes "1.0".
    QTest::newRow("whole number") << true << QVariant(QPointF(0, 1)) << "true1.0";
    QTest::newRow("zero") << false << QVariant(QPointF(1, 0)) << "false0.0";
    // As doubles, 0.1 + 0.2 is not quite 0.3. Rounding the text to "0.3" would give two different
    // anchors the same identity.
    QTest::newRow("shortest digits")
        << false << QVariant(QPointF(0, 0.1 + 0.2)) << "false0.30000000000000004";
    // Small values are written out in plain decimals, never with an exponent such as 1e-05.
    QTest::newRow("small") << false << QVariant(QPointF(0, 0.00001)) << "false0.00001";
    QTest::newRow("negative") << false << QVariant(QPointF(0, -0.25)) << "false-0.25";
  }
  void scrollIdentity() {
    QFETCH(bool, toEnd);
    QFETCH(QVariant, anchor);
    QTEST(PageFrame().scrollIdentity(toEnd, anchor), "identity");
  }
};

VELLAMOR_REGISTER_TEST(ScreenTest);
#include "ScreenTest.moc"
