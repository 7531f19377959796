// The cash-flow chart's geometry: month labels, the value range and its round values, the
// bars and kept points against the zero rule, and each theme's marks.
#include <QTest>

#include <cmath>

#include "app/screens/cashflow/CashFlowGeometry.h"
#include "app/screens/cashflow/CashFlowPlot.h"
#include "kit/base/DayKey.h"
#include "tests/support/LedgerFixtures.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace vellamor::charts;
using vellamor::fixtures::dec;

namespace {

CashFlowMonth month(std::string key, const char* income, const char* spend) {
  return {std::move(key), dec(income), dec(spend)};
}

std::vector<CashFlowMonth> run(int count) {
  std::vector<CashFlowMonth> months;
  for (int i = 0; i < count; ++i) {
    months.push_back(month(MonthKey::adding(i - count + 1, "2026-03"), "100", "50"));
  }
  return months;
}

const Rect kPlot{0, 0, 400, 200};

template <class T>
std::vector<const T*> shapes(const Scene& scene) {
  std::vector<const T*> out;
  for (const Shape& shape : scene.shapes) {
    if (const T* found = std::get_if<T>(&shape)) out.push_back(found);
  }
  return out;
}

}  // namespace

class CashFlowGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("LC_ALL", "en_US.UTF-8"); }

  void monthLabelsCarryTheYearFromThirteenMonths() {
    QCOMPARE(CashFlow::prepare(run(12), ChartTheme::afterhours).months.back().label,
             std::string("Mar"));
    const auto chart = CashFlow::prepare(run(13), ChartTheme::afterhours);
    QCOMPARE(chart.months.front().label, std::string("Mar 25"));
    QCOMPARE(chart.months.back().label, std::string("Mar 26"));
  }

  void theRangeHoldsZeroAndRoundValues() {
    const auto chart = CashFlow::prepare(
        {month("2026-02", "0", "1500"), month("2026-03", "900", "0")}, ChartTheme::afterhours);
    // Kept runs from −1,500 to +900; bars from 0 to 1,500.
    QVERIFY(chart.range.lower <= -1500);
    QVERIFY(chart.range.upper >= 1500);
    QVERIFY(std::find(chart.ticks.begin(), chart.ticks.end(), 0.0) != chart.ticks.end());
    QCOMPARE(chart.ticks.front(), chart.range.lower);
    QCOMPARE(chart.ticks.back(), chart.range.upper);
    QVERIFY(chart.ticks.size() >= 3 && chart.ticks.size() <= 7);
  }

  void anEmptyFlowDrawsOnlyTheZeroRuleOverItsGrid() {
    const auto chart = CashFlow::prepare({}, ChartTheme::afterhours);
    const Scene scene = CashFlow::scene(chart, kPlot, {});
    QVERIFY(shapes<Band>(scene).empty());
    const auto strokes = shapes<Stroke>(scene);
    QCOMPARE(strokes.size(), chart.ticks.size() + 1);
    const Stroke& zero = *strokes.back();
    QCOMPARE(zero.points.front().y, CashFlow::yOf(chart, kPlot, 0));
    QCOMPARE(zero.width, 1.0);
  }

  void barsRiseFromZeroAndKeptFallsBelowIt() {
    const auto chart =
        CashFlow::prepare({month("2026-01", "1000", "400"), month("2026-02", "0", "0"),
                           month("2026-03", "200", "700")},
                          ChartTheme::evergreen);
    const double zero = CashFlow::yOf(chart, kPlot, 0);
    const Rect income = CashFlow::incomeBar(chart, kPlot, 0);
    const Rect spend = CashFlow::spendBar(chart, kPlot, 0);
    QCOMPARE(income.bottom(), zero);
    QCOMPARE(spend.bottom(), zero);
    QVERIFY(income.height > spend.height);
    // Side by side: income left of the month's centre, spend right of it.
    const double centre = CashFlow::monthCentre(kPlot, 3, 0);
    QCOMPARE(income.right(), centre);
    QCOMPARE(spend.x, centre);
    // A month without activity: bars of no height.
    QCOMPARE(CashFlow::incomeBar(chart, kPlot, 1).height, 0.0);
    // Spend above income: the kept point lies below the zero rule.
    QVERIFY(CashFlow::yOf(chart, kPlot, chart.months[2].kept) > zero);
    // Four bars (the empty month has none), the line and three points.
    const Scene scene = CashFlow::scene(chart, kPlot, {});
    QCOMPARE(shapes<Band>(scene).size(), std::size_t(4 + 3));
  }

  void aSingleMonthHasOnePointAndNoLine() {
    const auto chart = CashFlow::prepare({month("2026-03", "10", "5")}, ChartTheme::afterhours);
    const Scene scene = CashFlow::scene(chart, kPlot, {});
    // Grid, zero rule: no kept line of one point.
    QCOMPARE(shapes<Stroke>(scene).size(), chart.ticks.size() + 1);
    QCOMPARE(shapes<Band>(scene).size(), std::size_t(2 + 1));
  }

  void themesDrawTheirOwnMarks() {
    const auto flow = run(3);
    const Scene almanac = CashFlow::scene(CashFlow::prepare(flow, ChartTheme::almanac), kPlot, {});
    const Scene afterhours =
        CashFlow::scene(CashFlow::prepare(flow, ChartTheme::afterhours), kPlot, {});
    QCOMPARE(shapes<Stroke>(almanac).front()->dashOn, 2.0);
    QCOMPARE(shapes<Stroke>(almanac).front()->dashOff, 3.0);
    QCOMPARE(shapes<Stroke>(afterhours).front()->dashOn, 0.0);
    // Square bars: a rectangle's outline has its two ends only; rounded ones their arcs.
    QCOMPARE(shapes<Band>(almanac).front()->a.size(), std::size_t(2));
    QVERIFY(shapes<Band>(afterhours).front()->a.size() > 2);
  }

  void labelsFitTheirSpace() {
    const auto chart = CashFlow::prepare(run(24), ChartTheme::afterhours);
    CashFlow::TextMetrics metrics;
    metrics.valueWidth = [](const std::string& text) { return 6.0 * text.size(); };
    metrics.monthWidth = [](const std::string& text) { return 6.0 * text.size(); };
    const auto layout = CashFlow::layout(chart, 300, 240, metrics);
    // Value labels on the trailing side, one per grid line, with compact dollars.
    QCOMPARE(layout.values.size(), chart.ticks.size());
    QVERIFY(layout.values.front().x >= layout.plot.right());
    QCOMPARE(layout.values.front().text, std::string("$0"));
    // Month labels never overlap.
    QVERIFY(layout.months.size() < 24);
    for (std::size_t i = 1; i < layout.months.size(); ++i) {
      QVERIFY(layout.months[i].x > layout.months[i - 1].x + layout.months[i - 1].width);
    }
  }

  void incomeAndSpendBarsDifferInEveryTheme() {
    // Evergreen's accent is its gain colour: the spend bars take another colour there.
    for (VellamorTheme theme : allThemes) {
      for (bool dark : {false, true}) {
        const auto colors = CashFlowPlot::colors(VellamorPalette(theme, dark));
        const double distance = std::abs(colors.income.r - colors.spend.r) +
                                std::abs(colors.income.g - colors.spend.g) +
                                std::abs(colors.income.b - colors.spend.b);
        QVERIFY2(distance > 0.2, qPrintable(QString::fromUtf8(rawValue(theme).data())));
      }
    }
  }
};

VELLAMOR_REGISTER_TEST(CashFlowGeometryTest);

#include "CashFlowGeometryTest.moc"
