// Budget progress texts, tones and fills, and the sparkline's columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/ledger/Budgets.h"
#include "ui/charts/geometry/BudgetGeometry.h"

namespace vellamor::charts {
namespace {

// Dereferences the parse result unchecked, so the text must be a valid decimal.
Decimal dec(const std::string& text) { return *Decimal::parse(text); }

// Builds a month of a budget that began two months earlier. Rollover is switched on by the text of
// `carried`, so "0" turns it off while "0.00" would turn it on. The budget type is written
// vellamor::Budget because plain Budget names the geometry type in this namespace.
BudgetStatus status(const std::string& amount, const std::string& spent,
                    const std::string& carried = "0", double pace = 0.5) {
  BudgetStatus s;
  s.budget = vellamor::Budget("food", dec(amount), carried != "0", "2026-01");
  s.spent = dec(spent);
  s.carried = dec(carried);
  s.pace = pace;
  s.month = "2026-03";
  return s;
}

// One budget month with all that is derived from it. The texts are given by position: what is left
// or over, the percentage, the carry-over, spent, available, the plain figures, the short money
// pair, the rollover note and the full sentence.
struct BudgetCase {
  std::string name;
  BudgetStatus status;
  Budget::Texts texts;
  Budget::BarTone tone;
  double fill;
};

class BudgetTexts : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(BudgetTexts, ShowTheMonth) {
  const BudgetCase& c = GetParam();
  EXPECT_EQ(Budget::texts(c.status), c.texts);
  EXPECT_EQ(Budget::barTone(c.status), c.tone);
  EXPECT_DOUBLE_EQ(Budget::fill(c.status), c.fill);
  // The over tone and isOver must agree for every month, including one where nothing was spent.
  EXPECT_EQ(Budget::isOver(c.status), c.tone == Budget::BarTone::over);
}

// Money texts use the true minus sign U+2212, while percentages and plain figures such as "-20%"
// and "0 of -25" keep the ASCII hyphen. The expected texts have to follow that split.
const char* kMinus = "\u2212";

// What is available is the amount plus the carry-over: 500 + 40 = 540, so 412 spent leaves $128
// and fills 412 / 540, about 76%. The percentage may leave the range 0 to 100%, as 560 of 500
// gives 112%, but the fill is held between 0 and 1. Spending exactly what is available is not yet
// over. With nothing available and nothing spent, the share is 0 and not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Months, BudgetTexts,
    ::testing::Values(
        BudgetCase{
            "OnPace",
            status("500", "200"),
            {"$300 left", "40%", "", "$200", "$500", "200 of 500", "$200/$500", "", "$200 of $500"},
            Budget::BarTone::onPace,
            0.4},
        BudgetCase{
            "ExactlySpent",
            status("500", "500", "0", 1.0),
            {"$0 left", "100%", "", "$500", "$500", "500 of 500", "$500/$500", "", "$500 of $500"},
            Budget::BarTone::onPace,
            1},
        BudgetCase{
            "Overspent",
            status("500", "560"),
            {"$60 over", "112%", "", "$560", "$500", "560 of 500", "$560/$500", "", "$560 of $500"},
            Budget::BarTone::over,
            1},
        // A negative carry-over leaves less than nothing: over, yet nothing spent.
        BudgetCase{"NegativeCarryNothingSpent",
                   status("100", "0", "-125"),
                   {"$25 over", "0%", std::string(kMinus) + "$125", "$0",
                    std::string(kMinus) + "$25", "0 of -25", std::string("$0/") + kMinus + "$25",
                    std::string("incl. ") + kMinus + "$125 rollover",
                    std::string("$0 of ") + kMinus + "$25 \u00B7 " + kMinus + "$125 rolled over"},
                   Budget::BarTone::over,
                   0},
        BudgetCase{"PositiveRollover",
                   status("500", "412", "40"),
                   {"$128 left", "76%", "+$40", "$412", "$540", "412 of 540", "$412/$540",
                    "incl. +$40 rollover", "$412 of $540 \u00B7 +$40 rolled over"},
                   Budget::BarTone::ahead,
                   412.0 / 540},
        // Pace 0.5: 0.55 stays on pace, 0.56 runs ahead.
        BudgetCase{
            "JustOnPace",
            status("100", "55"),
            {"$45 left", "55%", "", "$55", "$100", "55 of 100", "$55/$100", "", "$55 of $100"},
            Budget::BarTone::onPace,
            0.55},
        BudgetCase{
            "JustAhead",
            status("100", "56"),
            {"$44 left", "56%", "", "$56", "$100", "56 of 100", "$56/$100", "", "$56 of $100"},
            Budget::BarTone::ahead,
            0.56},
        BudgetCase{"NothingAvailableNothingSpent",
                   status("0", "0"),
                   {"$0 left", "0%", "", "$0", "$0", "0 of 0", "$0/$0", "", "$0 of $0"},
                   Budget::BarTone::onPace,
                   0},
        // Almanac figures round halves to even; the money texts round the same way.
        BudgetCase{"HalvesToEven",
                   status("1000", "412.50"),
                   {"$588 left", "41%", "", "$412", "$1,000", "412 of 1000", "$412/$1,000", "",
                    "$412 of $1,000"},
                   Budget::BarTone::onPace,
                   0.4125},
        BudgetCase{"HalvesToEvenUp",
                   status("1000", "413.50"),
                   {"$586 left", "41%", "", "$414", "$1,000", "414 of 1000", "$414/$1,000", "",
                    "$414 of $1,000"},
                   Budget::BarTone::onPace,
                   0.4135},
        // Refunds outweighing spending: nothing filled.
        BudgetCase{"NegativeSpent",
                   status("100", "-20"),
                   {"$120 left", "-20%", "", std::string(kMinus) + "$20", "$100", "-20 of 100",
                    std::string(kMinus) + "$20/$100", "", std::string(kMinus) + "$20 of $100"},
                   Budget::BarTone::onPace,
                   0}),
    [](const auto& info) { return info.param.name; });

TEST(BudgetGeometry, PercentRoundsHalvesAwayFromZeroAndSaturates) {
  struct Case {
    double fraction;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0.125, "13%"},
                                         {-0.125, "-13%"},
                                         {1.124, "112%"},
                                         {0, "0%"},
                                         {NAN, "0%"},
                                         {1e300, "9223372036854775807%"},
                                         {-INFINITY, "-9223372036854775808%"}}) {
    EXPECT_EQ(Budget::percentText(c.fraction), c.text) << c.fraction;
  }
}

// A size of 44 puts the centre at (22, 22) and the arc's centreline at radius 22. With y growing
// downwards, a quarter turn clockwise runs from (22, 0) to (44, 22).
TEST(BudgetGeometry, RingFillsClockwiseFromTwelve) {
  const Color track = Color::fromRGB(1), bar = Color::fromRGB(2), tick = Color::fromRGB(3);
  // The track and the tick alone.
  EXPECT_EQ(Budget::ringScene(0, 0.5, 44, track, bar, tick).shapes.size(), 2u);
  // A full ring is a closed band, not a stroke, so code reading the second shape has to expect
  // either type.
  const Scene full = Budget::ringScene(1, 0.5, 44, track, bar, tick);
  ASSERT_EQ(full.shapes.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<Band>(full.shapes[1]));
  const Scene quarter = Budget::ringScene(0.25, 0.5, 44, track, bar, tick);
  ASSERT_EQ(quarter.shapes.size(), 3u);
  const Stroke& arc = std::get<Stroke>(quarter.shapes[1]);
  EXPECT_EQ(arc.cap, Cap::round);
  EXPECT_DOUBLE_EQ(arc.width, 6);
  EXPECT_NEAR(arc.points.front().x, 22, 1e-9);  // twelve o'clock
  EXPECT_NEAR(arc.points.front().y, 0, 1e-9);
  EXPECT_NEAR(arc.points.back().x, 44, 1e-9);  // three o'clock
  EXPECT_NEAR(arc.points.back().y, 22, 1e-9);
}

// The pace tick crosses the ring, over the track and the fill, where spending at an even
// pace would stand: a quarter of the month at three o'clock, half at six.
TEST(BudgetGeometry, RingMarksThePace) {
  struct Case {
    const char* name;
    double pace;
    Point inner, outer;  // the tick's ends, inside and outside the ring
  };
  // The tick runs from radius 18 to radius 26, one unit past each edge of the 6 wide fill, which
  // covers 19 to 25. At pace 0 its outer end is therefore at y = -4, beyond the 44 square. A pace
  // of 1.4 is held at 1, a full turn back to twelve o'clock, and doesn't wrap round to 0.4.
  const Case cases[] = {
      {"start of the month", 0, {22, 4}, {22, -4}},
      {"a quarter", 0.25, {40, 22}, {48, 22}},
      {"half", 0.5, {22, 40}, {22, 48}},
      {"three quarters", 0.75, {4, 22}, {-4, 22}},
      {"past the month's end", 1.4, {22, 4}, {22, -4}},
  };
  const Color tick = Color::fromRGB(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tick must not move with the fill. The scene holds two shapes when the fill is 0 and
    // three otherwise, so the tick is looked up from the end.
    for (double fill : {0.0, 0.6, 1.0}) {
      const Scene scene =
          Budget::ringScene(fill, c.pace, 44, Color::fromRGB(1), Color::fromRGB(2), tick);
      // Drawn last, over the fill.
      const Stroke& mark = std::get<Stroke>(scene.shapes.back());
      EXPECT_EQ(mark.color, tick);
      EXPECT_DOUBLE_EQ(mark.width, 2);
      ASSERT_EQ(mark.points.size(), 2u);
      EXPECT_NEAR(mark.points.front().x, c.inner.x, 1e-9);
      EXPECT_NEAR(mark.points.front().y, c.inner.y, 1e-9);
      EXPECT_NEAR(mark.points.back().x, c.outer.x, 1e-9);
      EXPECT_NEAR(mark.points.back().y, c.outer.y, 1e-9);
    }
  }
}

TEST(BudgetGeometry, BarsPlaceFillAndPaceTick) {
  const Color c = Color::fromRGB(1);
  // Takes the smallest rectangle around both edges of a band, which lets the checks below compare
  // plain positions and sizes. It throws if the shape isn't a band.
  auto boundsOf = [](const Shape& shape) {
    const Band& band = std::get<Band>(shape);
    Rect r{1e9, 1e9, 0, 0};
    double right = -1e9, bottom = -1e9;
    for (const auto* edge : {&band.a, &band.b}) {
      for (const Point& p : *edge) {
        r.x = std::min(r.x, p.x);
        r.y = std::min(r.y, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
      }
    }
    r.width = right - r.x;
    r.height = bottom - r.y;
    return r;
  };
  // The pace 0.5 of 200 lies at x = 100, so the 2 wide tick starts at 99. It stands 2 above and 2
  // below the 10 high track.
  const Scene evergreen = Budget::evergreenBarScene(0.4, 0.5, 200, c, c, c);
  ASSERT_EQ(evergreen.shapes.size(), 3u);
  EXPECT_EQ(boundsOf(evergreen.shapes[0]), (Rect{0, 2, 200, 10}));
  EXPECT_NEAR(boundsOf(evergreen.shapes[1]).width, 80, 1e-9);
  EXPECT_EQ(boundsOf(evergreen.shapes[2]), (Rect{99, 0, 2, 14}));  // centred on the pace
  // Empty: no fill shape.
  EXPECT_EQ(Budget::evergreenBarScene(0, 0.5, 200, c, c, c).shapes.size(), 2u);

  // Track, fill and tick have different heights but share the centre line y = 4.5: 4 to 5, 3.5 to
  // 5.5 and 0 to 9.
  const Scene almanac = Budget::almanacBarScene(1, 0.25, 200, c, c, c);
  ASSERT_EQ(almanac.shapes.size(), 3u);
  EXPECT_EQ(boundsOf(almanac.shapes[0]), (Rect{0, 4, 200, 1}));
  EXPECT_EQ(boundsOf(almanac.shapes[1]), (Rect{0, 3.5, 200, 2}));
  EXPECT_EQ(boundsOf(almanac.shapes[2]), (Rect{50, 0, 1.5, 9}));  // leading edge on the pace
}

struct SparkCase {
  std::string name;
  std::vector<double> values;
  std::vector<double> heights;
};

class SparklineHeights : public ::testing::TestWithParam<SparkCase> {};

TEST_P(SparklineHeights, RunFromFourToTwentyTwo) {
  const SparkCase& c = GetParam();
  const std::vector<double> got = Sparkline::barHeights(c.values);
  ASSERT_EQ(got.size(), c.heights.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.heights[i], 1e-9) << i;
}

// A height is 4 + 18 × (value - lowest) / spread, with the spread taken as at least 1. The 5 in
// ZeroToTen gives 4 + 9 = 13, and so does the 0.5 in SmallSpread. Equal values all stay at 4.
// Values that aren't finite get 4 as well and don't count towards the spread, so 10 still reaches
// 22.
INSTANTIATE_TEST_SUITE_P(
    Values, SparklineHeights,
    ::testing::Values(SparkCase{"Empty", {}, {}}, SparkCase{"Equal", {7, 7, 7}, {4, 4, 4}},
                      SparkCase{"ZeroToTen", {0, 5, 10}, {4, 13, 22}},
                      // A spread below 1 is not stretched to the full height.
                      SparkCase{"SmallSpread", {0, 0.5}, {4, 13}},
                      SparkCase{"Negative", {-10, 0}, {4, 22}},
                      SparkCase{"NotFiniteStaysLow", {0, NAN, 10, INFINITY}, {4, 4, 22, 4}}),
    [](const auto& info) { return info.param.name; });

TEST(Sparkline, ColumnsStandOnTheBottomAndTheLastStandsOut) {
  const Color c = Color::fromRGB(0xABCDEF);
  const Scene scene = Sparkline::scene({1, 2, 3}, c);
  ASSERT_EQ(scene.shapes.size(), 3u);
  // Columns start every 5 units, and the last one is opaque while the others are drawn at 0.55.
  for (std::size_t i = 0; i < 3; ++i) {
    const Band& band = std::get<Band>(scene.shapes[i]);
    double left = 1e9, bottom = -1e9;
    for (const Point& p : band.b) bottom = std::max(bottom, p.y);
    for (const Point& p : band.a) left = std::min(left, p.x);
    EXPECT_NEAR(bottom, 22, 1e-9);
    EXPECT_NEAR(left, 5.0 * i, 1e-9);
    EXPECT_FLOAT_EQ(band.paint.top.a, i == 2 ? 1.0f : 0.55f);
  }
  // Three columns take two steps of 5 plus a last column of 3, with no gap after it. No columns
  // means width 0, not the -2 this sum would give.
  EXPECT_DOUBLE_EQ(Sparkline::width(3), 13);
  EXPECT_DOUBLE_EQ(Sparkline::width(0), 0);
  EXPECT_TRUE(Sparkline::scene({}, c).empty());
}

}  // namespace
}  // namespace vellamor::charts
