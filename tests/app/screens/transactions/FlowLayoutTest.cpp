// The wrapping row of the filter bar: where lines break, the size it reports, and where the
// item puts its children.
#include <QQuickItem>
#include <QTest>

#include <limits>

#include "app/screens/transactions/FlowLayout.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// Checks the wrapping in two layers. The free functions get plain sizes and a width, and lines()
// reduces their rows to child indexes, so that a case reads as a list of lists. The item test then
// gives real child items to a FlowLayout and runs its layout by hand, to check positions and the
// implicit size. Both use a spacing of 6.
constexpr double unlimited = std::numeric_limits<double>::infinity();

std::vector<std::vector<int>> lines(const std::vector<FlowRow>& rows) {
  std::vector<std::vector<int>> result;
  for (const FlowRow& row : rows) result.push_back(row.items);
  return result;
}

// Lays out on demand, as a polish pass would.
struct TestFlow : FlowLayout {
  using FlowLayout::updatePolish;
};

// A child of a fixed implicit size.
struct Box : QQuickItem {
  Box(QQuickItem* parent, qreal width, qreal height) : QQuickItem(parent) {
    setImplicitSize(width, height);
  }
};

}  // namespace

class FlowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void lineBreaking_data() {
    QTest::addColumn<std::vector<QSizeF>>("sizes");
    QTest::addColumn<double>("maxWidth");
    QTest::addColumn<std::vector<std::vector<int>>>("lines");
    QTest::addColumn<QSizeF>("size");
    using Lines = std::vector<std::vector<int>>;
    // No sizes still give one line, with nothing in it, rather than an empty list of lines.
    QTest::newRow("no children") << std::vector<QSizeF>{} << 100.0 << Lines{{}} << QSizeF(0, 0);
    // 50 + 6 + 50 = 106 fits in 156, while a third child would need 162. The reported width is
    // that of the widest line, 106, not the 156 on offer.
    QTest::newRow("three of 50 in 156 wrap the third")
        << std::vector<QSizeF>{{50, 20}, {50, 20}, {50, 24}} << 156.0 << Lines{{0, 1}, {2}}
        << QSizeF(106, 20 + 6 + 24);
    QTest::newRow("exactly the room left stays on the line")
        << std::vector<QSizeF>{{50, 20}, {50, 20}, {50, 20}} << 162.0 << Lines{{0, 1, 2}}
        << QSizeF(162, 20);
    QTest::newRow("a point more starts a new line")
        << std::vector<QSizeF>{{50, 20}, {50, 20}, {51, 20}} << 162.0 << Lines{{0, 1}, {2}}
        << QSizeF(106, 46);
    // 40 + 6 + 300 passes 100, so the wide child starts a line and nothing can follow it there.
    // The reported width grows past the maximum to 300, and the height is 3 × 20 + 2 × 6 = 72.
    QTest::newRow("a child wider than the width sits alone")
        << std::vector<QSizeF>{{40, 20}, {300, 20}, {40, 20}} << 100.0 << Lines{{0}, {1}, {2}}
        << QSizeF(300, 72);
    QTest::newRow("no width: one line") << std::vector<QSizeF>{{50, 20}, {300, 30}, {40, 10}}
                                        << unlimited << Lines{{0, 1, 2}} << QSizeF(402, 30);
  }
  void lineBreaking() {
    QFETCH(std::vector<QSizeF>, sizes);
    QFETCH(double, maxWidth);
    const std::vector<FlowRow> rows = flowRows(sizes, maxWidth, 6);
    QTEST(lines(rows), "lines");
    QTEST(flowSize(rows), "size");
  }

  void theItemCentresChildrenInTheirLine() {
    // Declared before its boxes: locals are destroyed in reverse order, so each box is gone before
    // the parent that would otherwise delete it.
    TestFlow flow;
    flow.setSpacing(6);
    Box small(&flow, 50, 20);
    Box tall(&flow, 50, 30);
    Box hidden(&flow, 500, 500);
    hidden.setVisible(false);
    Box wide(&flow, 60, 20);
    // The first two boxes take 106 of the 120; the third would need 172 and wraps. The first line
    // is 30 high, so the small box sits (30 - 20) / 2 = 5 down and the second line starts at 30 +
    // 6 = 36.
    flow.setWidth(120);
    flow.updatePolish();

    QCOMPARE(small.position(), QPointF(0, 5));
    QCOMPARE(tall.position(), QPointF(56, 0));
    QCOMPARE(wide.position(), QPointF(0, 36));
    QCOMPARE(small.size(), QSizeF(50, 20));
    // Hidden children take no room; the implicit width is everything on one line.
    QCOMPARE(flow.implicitWidth(), 50.0 + 6 + 50 + 6 + 60);
    // Unlike the implicit width, the implicit height follows the lines as they wrap at the current
    // width.
    QCOMPARE(flow.implicitHeight(), 30.0 + 6 + 20);
  }
};

VELLAMOR_REGISTER_TEST(FlowLayoutTest);

#include "FlowLayoutTest.moc"
