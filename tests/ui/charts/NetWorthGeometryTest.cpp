// The net-worth chart's data part: which points and bands it plots, the value range (which
// must show a net worth below zero), month ends, axis ticks and texts, the layout in a
// frame and the marks of each theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/NetWorth.h"
#include "ui/charts/geometry/ChartText.h"
#include "ui/charts/geometry/NetWorthGeometry.h"

namespace vellamor::charts {
namespace {

using namespace NetWorth;

Decimal dec(const std::string& text) { return *Decimal::parse(text); }

NetWorthPoint point(std::string day, const std::string& total,
                    std::map<AccountGroup, std::string> groups = {}) {
  NetWorthPoint p;
  p.day = std::move(day);
  p.total = dec(total);
  for (const auto& [group, amount] : groups) p.byGroup[group] = dec(amount);
  return p;
}

// `count` consecutive days from `first`, each worth `total`.
NetWorthPoints days(const std::string& first, int count, const std::string& total = "1000") {
  NetWorthPoints out;
  for (int i = 0; i < count; ++i) out.push_back(point(DayKey::adding(i, first), total));
  return out;
}

std::vector<std::string> labelsOf(const std::vector<DayTick>& ticks) {
  std::vector<std::string> out;
  for (const auto& t : ticks) out.push_back(t.label);
  return out;
}

const Colors kColors{Color::fromRGB(0x8A6BFF),
                     Color::fromRGB(0xF2F2FA),
                     Color::fromRGB(0x272A3F),
                     {Color::fromRGB(0x1), Color::fromRGB(0x2), Color::fromRGB(0x3),
                      Color::fromRGB(0x4), Color::fromRGB(0x5)}};

TextMetrics sixPixelsAByte() { return {}; }

template <class T>
std::vector<const T*> shapesOf(const Scene& scene) {
  std::vector<const T*> out;
  for (const Shape& s : scene.shapes) {
    if (const T* t = std::get_if<T>(&s)) out.push_back(t);
  }
  return out;
}

TEST(NetWorthGeometry, StacksCashInvestmentsAndOtherOnlyWhenSomePointHasMoreThanZero) {
  struct Case {
    const char* name;
    NetWorthPoints series;
    std::vector<AccountGroup> groups;
  };
  const std::vector<Case> cases = {
      {"None", {}, {}},
      {"AllThree",
       {point("2026-03-01", "10", {{AccountGroup::other, "1"}, {AccountGroup::cash, "5"}}),
        point("2026-03-02", "10", {{AccountGroup::investments, "4"}})},
       {AccountGroup::cash, AccountGroup::investments, AccountGroup::other}},
      {"CreditAndLoansNeverStack",
       {point("2026-03-01", "-10", {{AccountGroup::credit, "5"}, {AccountGroup::loans, "7"}})},
       {}},
      {"ZeroOrNegativeOnly",
       {point("2026-03-01", "-3", {{AccountGroup::cash, "0"}, {AccountGroup::investments, "-3"}})},
       {}},
      {"UndatedPointsCount",
       {point("someday", "5", {{AccountGroup::other, "5"}})},
       {AccountGroup::other}},
  };
  for (const Case& c : cases) EXPECT_EQ(stackedGroups(c.series), c.groups) << c.name;
}

TEST(NetWorthGeometry, LayersStackFromZeroInGroupOrderAndZeroTheMissingOrNegative) {
  const NetWorthPoints series = {
      point("2026-03-14", "1500",
            {{AccountGroup::other, "100"},
             {AccountGroup::cash, "400"},
             {AccountGroup::investments, "1000"},
             {AccountGroup::credit, "-200"}}),
      point("2026-03-15", "300", {{AccountGroup::cash, "500"}, {AccountGroup::other, "-50"}}),
  };
  const auto points = datedPoints(series);
  const auto groups = stackedGroups(series);
  const std::vector<Layer> got = layers(series, points, groups);
  const std::int64_t d14 = *dayNumber("2026-03-14"), d15 = *dayNumber("2026-03-15");
  const std::vector<Layer> want = {
      {"cash-2026-03-14", d14, AccountGroup::cash, 0, 400},
      {"investments-2026-03-14", d14, AccountGroup::investments, 400, 1400},
      {"other-2026-03-14", d14, AccountGroup::other, 1400, 1500},
      {"cash-2026-03-15", d15, AccountGroup::cash, 0, 500},
      {"investments-2026-03-15", d15, AccountGroup::investments, 500, 500},
      {"other-2026-03-15", d15, AccountGroup::other, 500, 500},
  };
  EXPECT_EQ(got, want);
}

TEST(NetWorthGeometry, DomainValuesAddStackTopsOnlyInAfterhours) {
  // Credit below zero makes the stack top (900) exceed the total (700).
  const NetWorthPoints series = {
      point("2026-03-01", "700", {{AccountGroup::cash, "900"}, {AccountGroup::credit, "-200"}}),
      point("bad", "50"),
  };
  // Then each day's stack top and its lowest band's top.
  EXPECT_EQ(domainValues(series, ChartTheme::afterhours),
            (std::vector<double>{700, 50, 900, 0, 900, 0}));
  EXPECT_EQ(domainValues(series, ChartTheme::evergreen), (std::vector<double>{700, 50}));
  EXPECT_EQ(domainValues(series, ChartTheme::almanac), (std::vector<double>{700, 50}));
  // The undated point is drawn nowhere but still widens the range.
  const Chart chart = prepare(series, ChartTheme::evergreen);
  EXPECT_EQ(chart.points.size(), 1u);
  EXPECT_EQ(chart.range, paddedRange({700, 50}));
}

// A net worth that moves little next to its size zooms the axis onto the line; every band
// keeps a visible part above the axis's bottom.
TEST(NetWorthGeometry, AZoomedAxisKeepsEveryBandVisible) {
  NetWorthPoints series;
  for (int i = 0; i < 30; ++i) {
    const std::string investments = std::to_string(400'000 + 100 * i);
    series.push_back(point(DayKey::adding(i, "2026-03-01"), std::to_string(450'000 + 100 * i),
                           {{AccountGroup::cash, "30000"},
                            {AccountGroup::investments, investments},
                            {AccountGroup::other, "20000"}}));
  }
  const Chart chart = prepare(series, ChartTheme::afterhours);
  ASSERT_EQ(chart.groups.size(), 3u);
  for (const Layer& layer : chart.layers) {
    EXPECT_GT(layer.end, chart.range.lower) << layer.id;
  }
}

TEST(NetWorthGeometry, EmptySeriesKeepsBothAxes) {
  const Chart chart = prepare({}, ChartTheme::almanac);
  EXPECT_EQ(chart.range, (ValueRange{0, 1}));
  EXPECT_TRUE(chart.points.empty());
  EXPECT_TRUE(chart.todayText.empty());
  EXPECT_FALSE(chart.valueTicks.empty());
  // 0, 0.5 and 1 read "$0", "$1", "$1": the repeated text is shown once.
  std::vector<std::string> texts;
  for (const auto& t : chart.valueTicks) texts.push_back(t.label);
  EXPECT_EQ(texts, (std::vector<std::string>{"$0", "$1"}));
  const Layout l = layout(chart, 200, 100, sixPixelsAByte());
  EXPECT_GT(l.plot.width, 0);
  EXPECT_LT(l.plot.height, 100);  // room kept for the day labels
  // Grid lines only.
  const Scene s = scene(chart, l.plot, kColors);
  EXPECT_TRUE(shapesOf<Band>(s).empty());
  for (const Stroke* stroke : shapesOf<Stroke>(s)) EXPECT_EQ(stroke->points.size(), 2u);
}

TEST(NetWorthGeometry, MonthEndsKeepEachMonthsLatestDay) {
  const NetWorthPoints series = {
      point("2026-01-31", "1"), point("2026-01-30", "2"), point("2026-02-01", "3"),
      point("2026-02-02", "4"), point("2026-02-xx", "5"), point("2026-01-31", "6"),
  };
  const auto ends = monthEnds(series, datedPoints(series));
  ASSERT_EQ(ends.size(), 2u);
  // The first 2026-01-31 stays: a later point of the same day does not replace it.
  EXPECT_EQ(ends[0].index, 0u);
  EXPECT_EQ(ends[1].index, 3u);
}

TEST(NetWorthGeometry, DayLabelsSwitchToMonthsAt121Points) {
  struct Case {
    const char* name;
    NetWorthPoints series;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {"SixDays",
       days("2026-03-10", 6),
       {"Mar 10", "Mar 11", "Mar 12", "Mar 13", "Mar 14", "Mar 15"}},
      // Thirty days: Sundays.
      {"Month", days("2026-03-01", 30), {"Mar 1", "Mar 8", "Mar 15", "Mar 22", "Mar 29"}},
      {"120Points", days("2026-01-01", 120), {"Jan 1", "Feb 1", "Mar 1", "Apr 1"}},
      {"121Points", days("2026-01-01", 121), {"Jan", "Feb", "Mar", "Apr", "May"}},
      {"121PointsInOneYear", days("2026-06-01", 200), {"Jul", "Sep", "Nov"}},
      // Across a new year, the months carry their years.
      {"Year",
       days("2025-03-15", 365),
       {"May 2025", "Jul 2025", "Sep 2025", "Nov 2025", "Jan 2026", "Mar 2026"}},
      {"ThreeYears",
       days("2023-06-01", 3 * 365),
       {"Jul 2023", "Jan 2024", "Jul 2024", "Jan 2025", "Jul 2025", "Jan 2026"}},
      {"OneDay", days("2026-03-10", 1), {"Mar 10"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(labelsOf(dayTicks(c.series, datedPoints(c.series))), c.labels) << c.name;
  }
}

TEST(NetWorthGeometry, ValueTicksAreCompactMoney) {
  const auto ticks = valueTicks({9499, 12201});
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[0].label, "$10k");
  EXPECT_EQ(ticks[2].label, "$12k");
  const auto negative = valueTicks({-6751, 2701});
  EXPECT_EQ(negative.front().label, "\u2212$6.0k");
  // Half-thousand steps at hundreds of thousands: one digit more, so no two read alike and
  // each names its own line.
  std::vector<std::string> close;
  for (const auto& tick : valueTicks({449'000, 451'000})) close.push_back(tick.label);
  EXPECT_EQ(close,
            (std::vector<std::string>{"$449.0k", "$449.5k", "$450.0k", "$450.5k", "$451.0k"}));
  EXPECT_EQ(compactMoney(NAN), "");
}

TEST(NetWorthGeometry, NegativeNetWorthIsPlottedNotHidden) {
  const NetWorthPoints series = {
      point("2026-03-01", "1000", {{AccountGroup::cash, "1000"}}),
      point("2026-03-02", "-2000", {{AccountGroup::cash, "500"}, {AccountGroup::credit, "-2500"}}),
      point("2026-03-03", "-5000", {{AccountGroup::credit, "-5000"}}),
  };
  for (ChartTheme theme : {ChartTheme::afterhours, ChartTheme::evergreen, ChartTheme::almanac}) {
    const Chart chart = prepare(series, theme);
    EXPECT_LT(chart.range.lower, -5000) << int(theme);
    EXPECT_GT(chart.range.upper, 1000) << int(theme);
    const Layout l = layout(chart, 300, 160, sixPixelsAByte());
    const Scene s = scene(chart, l.plot, kColors);
    // The lowest point lies inside the plot, under the zero line.
    const Point lowest = position(chart, l.plot, chart.points.back());
    const double zeroY = l.plot.bottom() - (0 - chart.range.lower) /
                                               (chart.range.upper - chart.range.lower) *
                                               l.plot.height;
    EXPECT_LT(lowest.y, l.plot.bottom()) << int(theme);
    EXPECT_GT(lowest.y, zeroY + 10) << int(theme);
    // A value label below zero is shown.
    EXPECT_TRUE(std::any_of(chart.valueTicks.begin(), chart.valueTicks.end(),
                            [](const ValueTick& t) { return t.value < 0; }));
    if (theme == ChartTheme::evergreen) {
      // The area fills towards zero.
      const auto bands = shapesOf<Band>(s);
      ASSERT_EQ(bands.size(), 1u);
      for (const Point& p : bands[0]->b) EXPECT_NEAR(p.y, zeroY, 1e-9);
    }
    if (theme == ChartTheme::afterhours) {
      // The cash band stands on zero.
      const auto bands = shapesOf<Band>(s);
      ASSERT_EQ(bands.size(), 1u);
      for (const Point& p : bands[0]->b) EXPECT_NEAR(p.y, zeroY, 1e-9);
    }
  }
}

TEST(NetWorthGeometry, PositiveAreasFillToThePlotsBottom) {
  const NetWorthPoints series = {point("2026-03-01", "10000"), point("2026-03-02", "11000"),
                                 point("2026-03-03", "12000")};
  const Chart chart = prepare(series, ChartTheme::evergreen);
  EXPECT_EQ(chart.range, (ValueRange{9499, 12201}));
  const Layout l = layout(chart, 300, 160, sixPixelsAByte());
  const Scene s = scene(chart, l.plot, kColors);
  const auto bands = shapesOf<Band>(s);
  ASSERT_EQ(bands.size(), 1u);
  for (const Point& p : bands[0]->b) EXPECT_DOUBLE_EQ(p.y, l.plot.bottom());
}

TEST(NetWorthGeometry, AfterhoursWithoutStackedGroupsDrawsTheLineAlone) {
  const NetWorthPoints series = {point("2026-03-01", "-100", {{AccountGroup::credit, "-100"}}),
                                 point("2026-03-02", "-80", {{AccountGroup::credit, "-80"}})};
  const Chart chart = prepare(series, ChartTheme::afterhours);
  const Layout l = layout(chart, 300, 160, sixPixelsAByte());
  const Scene s = scene(chart, l.plot, kColors);
  EXPECT_TRUE(shapesOf<Band>(s).empty());
  const auto strokes = shapesOf<Stroke>(s);
  ASSERT_FALSE(strokes.empty());
  EXPECT_EQ(strokes.back()->color, kColors.accent);
  EXPECT_DOUBLE_EQ(strokes.back()->width, 2.25);
}

TEST(NetWorthGeometry, AlmanacMarksMonthEndsAndToday) {
  const NetWorthPoints series = {point("2026-02-27", "47000"), point("2026-02-28", "47500"),
                                 point("2026-03-01", "47800"), point("2026-03-02", "48200"),
                                 point("not a day", "1")};
  const Chart chart = prepare(series, ChartTheme::almanac);
  EXPECT_EQ(chart.todayText, "$48k today");
  EXPECT_EQ(chart.monthEnds.size(), 2u);
  const Layout l = layout(chart, 300, 160, sixPixelsAByte());
  const Scene s = scene(chart, l.plot, kColors);
  // Two month-end dots in the text colour and today's dot in the accent colour, last.
  const auto dots = shapesOf<Band>(s);
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(dots[0]->paint.top, kColors.text);
  EXPECT_EQ(dots[2]->paint.top, kColors.accent);
  // Grid lines dashed 2 on, 3 off.
  const auto strokes = shapesOf<Stroke>(s);
  EXPECT_DOUBLE_EQ(strokes.front()->dashOn, 2);
  EXPECT_DOUBLE_EQ(strokes.front()->dashOff, 3);
  // The annotation sits clear of today's point (below it here: today is the top of the
  // chart, with no room above), its trailing edge at the dot's.
  ASSERT_EQ(l.today.size(), 1u);
  const Point today = position(chart, l.plot, chart.points.back());
  const double r = std::sqrt(40.0) / 2;
  EXPECT_TRUE(l.today[0].y + 13 <= today.y - r || l.today[0].y >= today.y + r);
  EXPECT_NEAR(l.today[0].x + l.today[0].width, today.x + std::sqrt(40.0) / 2, 1e-9);
}

// Totals for `count` consecutive days from 2026-01-01 given by `total(i)`.
template <class F>
NetWorthPoints shaped(int count, F total) {
  NetWorthPoints out;
  for (int i = 0; i < count; ++i) {
    out.push_back(point(DayKey::adding(i, "2026-01-01"), std::to_string(total(i))));
  }
  return out;
}

TEST(NetWorthGeometry, AlmanacTodayLabelStaysClearOfTheLine) {
  struct Case {
    const char* name;
    NetWorthPoints series;
  };
  const Case cases[] = {
      // The line comes down from the upper left through where the label would sit.
      {"falling", shaped(90, [](int i) { return 5000 - 160 * i; })},
      // Higher just before today than today itself.
      {"peak before today",
       shaped(90, [](int i) { return i < 80 ? 40000 + 400 * i : 80000 - 900 * (i - 80); })},
      // Today is the top of the chart: no room above, the label goes below.
      {"rising to the top", shaped(90, [](int i) { return 40000 + 100 * i; })},
      {"one point", shaped(1, [](int) { return 100; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Chart chart = prepare(c.series, ChartTheme::almanac);
    const double width = 420, height = 180;
    const Layout l = layout(chart, width, height, sixPixelsAByte());
    ASSERT_EQ(l.today.size(), 1u);
    const Label& label = l.today[0];
    const double h = TextMetrics{}.annotationHeight;
    EXPECT_GE(label.y, 0);
    EXPECT_LE(label.y + h, l.plot.bottom());
    EXPECT_GE(label.x, 0);
    EXPECT_LE(label.x + label.width, width);
    std::vector<Point> line;
    for (const DatedPoint& p : chart.points) line.push_back(position(chart, l.plot, p));
    // No point of the line, sampled along its segments, falls inside the label's box.
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Point a = line[i], b = i + 1 < line.size() ? line[i + 1] : line[i];
      for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const Point q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        const bool inside =
            q.x >= label.x && q.x <= label.x + label.width && q.y >= label.y && q.y <= label.y + h;
        ASSERT_FALSE(inside) << "the line crosses the label at x " << q.x << ", y " << q.y;
      }
    }
  }
}

TEST(NetWorthGeometry, LayoutKeepsLabelsInTheFrameAndApart) {
  const NetWorthPoints series = days("2025-03-15", 365, "123456");
  const Chart chart = prepare(series, ChartTheme::evergreen);
  const double width = 320, height = 180;
  const Layout l = layout(chart, width, height, sixPixelsAByte());
  double widest = 0;
  for (const Label& label : l.values) widest = std::max(widest, label.width);
  EXPECT_DOUBLE_EQ(l.plot.width, width - widest - 6);
  for (const Label& label : l.values) {
    EXPECT_GE(label.x, l.plot.right());
    EXPECT_LE(label.x + label.width, width);
    EXPECT_GE(label.y, 0);
    EXPECT_LE(label.y + 12, height);
  }
  ASSERT_FALSE(l.days.empty());
  for (std::size_t i = 0; i < l.days.size(); ++i) {
    EXPECT_GE(l.days[i].x, 0);
    EXPECT_LE(l.days[i].x + l.days[i].width, width);
    EXPECT_GE(l.days[i].y, l.plot.bottom());
    if (i > 0) {
      EXPECT_GE(l.days[i].x, l.days[i - 1].x + l.days[i - 1].width);
    }
  }
}

}  // namespace
}  // namespace vellamor::charts
