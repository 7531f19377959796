// The spending chart's data part: slices from rows (names, "Rest"), the total, the month
// name, the evergreen bar's segments, the almanac rules and the donut's sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ledger/Spending.h"
#include "ui/charts/geometry/SpendingGeometry.h"

namespace vellamor::charts::Spending {
namespace {

constexpr double kPi = std::numbers::pi;

// The parse result is dereferenced unchecked, so every amount in these tables must be valid
// decimal text.
Decimal dec(const std::string& text) { return *Decimal::parse(text); }

// Keeps the list's order, which decides the slice order and which rows end up in "Rest".
std::vector<SpendingRow> rows(std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<SpendingRow> out;
  for (const auto& [id, amount] : list) out.push_back({id, dec(amount)});
  return out;
}

Workspace workspaceWith(std::initializer_list<std::pair<const char*, const char*>> categories) {
  Workspace w;
  // Emptied first so that only the listed categories can give a row its name, whatever a new
  // Workspace starts with.
  w.categories.clear();
  for (const auto& [id, name] : categories) {
    Category c;
    c.id = id;
    c.name = name;
    w.categories.push_back(c);
  }
  return w;
}

// Names slices s0, s1 and so on by position; the tests using them look only at amounts and order.
std::vector<Slice> slicesOf(std::initializer_list<const char*> amounts) {
  std::vector<Slice> out;
  int i = 0;
  for (const char* a : amounts) out.push_back({"s" + std::to_string(i++), dec(a)});
  return out;
}

// Up to six rows give one slice each. From seven on, the first five stay and the others merge:
// 2.25 + 1.10 becomes a "Rest" of 3.35. A row whose category is not in the workspace keeps its id
// as its name.
TEST(SpendingGeometry, SlicesNameRowsAndFoldTheRestBeyondSix) {
  const Workspace w = workspaceWith({{"food", "Food & Drink"}, {"rent", "Rent"}});
  struct Case {
    const char* name;
    std::vector<SpendingRow> rows;
    std::vector<Slice> slices;
    std::string total;
  };
  const std::vector<Case> cases = {
      {"NoRows", {}, {}, "0"},
      {"UnknownCategoryShowsItsID",
       rows({{"food", "12.50"}, {"gone-1", "3"}}),
       {{"Food & Drink", dec("12.50")}, {"gone-1", dec("3")}},
       "15.50"},
      {"SixRowsSixSlices",
       rows({{"a", "6"}, {"b", "5"}, {"c", "4"}, {"d", "3"}, {"e", "2"}, {"f", "1"}}),
       {{"a", dec("6")},
        {"b", dec("5")},
        {"c", dec("4")},
        {"d", dec("3")},
        {"e", dec("2")},
        {"f", dec("1")}},
       "21"},
      {"SevenRowsFoldTheLastTwo",
       rows({{"rent", "7"},
             {"b", "6"},
             {"c", "5"},
             {"d", "4"},
             {"e", "3"},
             {"f", "2.25"},
             {"g", "1.10"}}),
       {{"Rent", dec("7")},
        {"b", dec("6")},
        {"c", dec("5")},
        {"d", dec("4")},
        {"e", dec("3")},
        {"Rest", dec("3.35")}},
       "28.35"},
      // The caller's order decides, not the size.
      {"NotSorted", rows({{"a", "1"}, {"b", "9"}}), {{"a", dec("1")}, {"b", dec("9")}}, "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slices(c.rows, w), c.slices) << c.name;
    EXPECT_EQ(total(c.rows), dec(c.total)) << c.name;
    // The total covers every row: with "Rest" it equals the slices' sum.
    Decimal sum = 0;
    // Adds up the expected slices, which the first check ties to the computed ones, so a wrong
    // amount in the table shows up here too.
    for (const Slice& s : c.slices) sum += s.amount;
    EXPECT_EQ(sum, total(c.rows)) << c.name;
  }
}

TEST(SpendingGeometry, MonthNameIsTheTitlesFirstWord) {
  EXPECT_EQ(monthName("2026-03"), "March");
  EXPECT_EQ(monthName("2025-12"), "December");
  EXPECT_EQ(monthName(""), "");
}

// Each width is the slice's share of 300 less a gap of 2, and at least 2. Half gives 150 - 2 =
// 148; one thousandth gives 0.3 - 2, raised to 2. In SmallTotal 0.25 is taken as the share itself,
// 75 - 2 = 73, not divided by 0.75.
TEST(SpendingGeometry, BarSegmentsShareTheWidthAndNeverVanish) {
  struct Case {
    const char* name;
    std::vector<Slice> slices;
    std::string total;
    std::vector<double> widths;
  };
  const std::vector<Case> cases = {
      {"Halves", slicesOf({"50", "50"}), "100", {148, 148}},
      {"TinyShareKeepsTwo", slicesOf({"999", "1"}), "1000", {297.7, 2}},
      // With a total of 1 or less the shares are the raw amounts.
      {"SmallTotal", slicesOf({"0.5", "0.25"}), "0.75", {148, 73}},
  };
  for (const Case& c : cases) {
    const std::vector<Segment> segments = barSegments(c.slices, dec(c.total), 300);
    ASSERT_EQ(segments.size(), c.widths.size()) << c.name;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_NEAR(segments[i].width, c.widths[i], 1e-9) << c.name << " " << i;
      if (i > 0) {
        EXPECT_NEAR(segments[i].x, segments[i - 1].x + segments[i - 1].width + 2, 1e-9);
      }
    }
    // The row is centred in the bar.
    const double left = segments.front().x,
                 right = 300 - (segments.back().x + segments.back().width);
    // Margins may be negative: TinyShareKeepsTwo needs 297.7 + 2 + 2 = 301.7, so the row overruns
    // the bar by 0.85 at both ends.
    EXPECT_NEAR(left, right, 1e-9) << c.name;
  }
}

// By the width rule above, these slices need 138 + 38 + 17.8 + 2 and three gaps of 2, 201.8 in a
// bar of 200, so the outer shapes have to be cut to the capsule.
TEST(SpendingGeometry, BarSceneStaysInsideItsCapsule) {
  const Scene scene = barScene(slicesOf({"70", "20", "9.9", "0.1"}), dec("100"), 200, 14, {});
  ASSERT_EQ(scene.shapes.size(), 4u);
  for (const Shape& shape : scene.shapes) {
    const Band& band = std::get<Band>(shape);
    for (std::size_t i = 0; i < band.a.size(); ++i) {
      const Point top = band.a[i], bottom = band.b[i];
      ASSERT_GE(top.x, 0);
      ASSERT_LE(top.x, 200);
      // Inside the capsule of radius 7: distance from the end circles' centres at most 7.
      const double cx = std::clamp(top.x, 7.0, 193.0);
      // Between the end circles cx equals the point's x, so this checks only the height; nearer
      // the ends it checks the round cap.
      EXPECT_LE(std::hypot(top.x - cx, top.y - 7), 7 + 1e-9);
      EXPECT_LE(std::hypot(bottom.x - cx, bottom.y - 7), 7 + 1e-9);
    }
  }
}

TEST(SpendingGeometry, RulesScaleToTheFirstSliceUncapped) {
  // The first slice gets the full 100 and the others scale by it, so a larger later one runs past:
  // 300 / 200 * 100 = 150.
  EXPECT_EQ(ruleWidths(slicesOf({"200", "50", "300"}), 100), (std::vector<double>{100, 25, 150}));
  // A first slice of 1 or less divides by 1.
  EXPECT_EQ(ruleWidths(slicesOf({"0.5", "0.25"}), 100), (std::vector<double>{50, 25}));
  EXPECT_TRUE(ruleWidths({}, 100).empty());
}

// Only amounts above zero share the circle: 50 of 50 + 25 + 25 is a half turn, from -pi/2 to pi/2.
// The -5 must not lower the sum, or every angle would shift. Each sector keeps its slice's index
// in the input, here 0, 2 and 4.
TEST(SpendingGeometry, SectorsRunClockwiseFromTwelveAndSkipEmptySlices) {
  const std::vector<Sector> list = sectors(slicesOf({"50", "0", "25", "-5", "25"}));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].slice, 0u);
  EXPECT_EQ(list[1].slice, 2u);
  EXPECT_EQ(list[2].slice, 4u);
  EXPECT_DOUBLE_EQ(list[0].startAngle, -kPi / 2);
  EXPECT_NEAR(list[0].endAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(list[2].endAngle, 3 * kPi / 2, 1e-12);
  EXPECT_TRUE(sectors(slicesOf({"0", "-1"})).empty());
}

TEST(SpendingGeometry, SectorBandsStayInTheRingAndLeaveGaps) {
  const Point centre{70, 70};
  const double outer = 70, inner = 70 * 0.68;
  for (double sweep : {2 * kPi * 0.9, kPi, kPi / 3, 0.08, 0.03}) {
    const Band band = sectorBand(centre, inner, outer, -kPi / 2, -kPi / 2 + sweep, 0.75, 3,
                                 Paint::solid(Color{}));
    ASSERT_EQ(band.a.size(), band.b.size());
    // An empty band is accepted: at a sweep of 0.03 the inner arc is 47.6 * 0.03 = 1.43 long, less
    // than the 1.5 that the two sides lose.
    if (band.a.empty()) continue;
    std::vector<Vertex> triangles;
    tessellate(band, triangles);
    const double ideal = sweep / 2 * (outer * outer - inner * inner);
    EXPECT_LT(triangleArea(triangles), ideal) << sweep;
    // The sides may take a strip of 0.75 each, 22.4 * 1.5 = 33.6 in area, with 40 more as slack.
    // For the narrowest sweep the bound is below zero and proves nothing.
    EXPECT_GT(triangleArea(triangles), ideal - (outer - inner) * 1.5 - 40) << sweep;
    for (const auto* edge : {&band.a, &band.b}) {
      for (const Point& p : *edge) {
        const double r = std::hypot(p.x - centre.x, p.y - centre.y);
        // Arcs are cut into chords at most 1.5 long: they dip that little inside.
        EXPECT_LE(r, outer + 1e-6);
        // A chord of 1.5 at radius 47.6 dips 1.5 * 1.5 / (8 * 47.6), about 0.006, within the 0.01
        // allowed.
        EXPECT_GE(r, inner - 0.01);
        // The sides are pulled in: nothing lies on the start side's line.
        const double angle = std::atan2(p.y - centre.y, p.x - centre.x);
        // Pulling in by 0.75 at radius 70 turns a point about 0.011 radians off the line, far
        // above this limit.
        EXPECT_GT(std::abs(angle - (-kPi / 2)), 1e-4);
      }
    }
  }
}

TEST(SpendingGeometry, DonutDrawsOneBandPerSliceOrAWholeRing) {
  const CategoryColors colors{Color::fromRGB(1), Color::fromRGB(2), Color::fromRGB(3),
                              Color::fromRGB(4), Color::fromRGB(5), Color::fromRGB(6)};
  const Scene three = donutScene(slicesOf({"50", "30", "20"}), 140, colors);
  ASSERT_EQ(three.shapes.size(), 3u);
  EXPECT_EQ(std::get<Band>(three.shapes[1]).paint.top, colors[1]);
  const Scene one = donutScene(slicesOf({"50"}), 110, colors);
  ASSERT_EQ(one.shapes.size(), 1u);
  std::vector<Vertex> triangles;
  tessellate(std::get<Band>(one.shapes[0]), triangles);
  // The radii are 55 and 55 * 0.68 = 37.4. The tolerance of 20 covers the chords but not a gap:
  // one 1.5 wide across the ring would cost 17.6 * 1.5 = 26.4.
  EXPECT_NEAR(triangleArea(triangles), kPi * (55 * 55 - 37.4 * 37.4), 20);
  EXPECT_TRUE(donutScene({}, 140, colors).empty());
}

}  // namespace
}  // namespace vellamor::charts::Spending
