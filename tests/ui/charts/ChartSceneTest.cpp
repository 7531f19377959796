// Shapes, curves and scales of the charts: the triangles the hardware painter gets cover the
// area each shape should have, curves pass through their points without overshooting where
// they must not, and value ranges and ticks come out as the charts need them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ui/charts/geometry/ChartCurves.h"
#include "ui/charts/geometry/ChartScale.h"
#include "ui/charts/geometry/ChartScene.h"

namespace vellamor::charts {
namespace {

constexpr double kPi = std::numbers::pi;
const Color kInk = Color::fromRGB(0x112233);

// One shape and the area its triangles should add up to. The tolerance is a share of that area:
// 0.005 lets the circle of 314.16 be off by about 1.57, as straight edges only approximate a
// curve.
struct AreaCase {
  std::string name;
  Shape shape;
  double area;
  double tolerance;  // relative
};

class TessellatedArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(TessellatedArea, CoversTheShape) {
  const AreaCase& c = GetParam();
  std::vector<Vertex> triangles;
  // Shape is a variant, so the generic lambda picks the tessellate overload for the type it holds.
  // The vertices are appended as a plain list, three to a triangle.
  std::visit([&](const auto& s) { tessellate(s, triangles); }, c.shape);
  ASSERT_EQ(triangles.size() % 3, 0u);
  EXPECT_NEAR(triangleArea(triangles), c.area, c.area * c.tolerance);
}

// The rounded rectangle loses (4 - π) × 3² at its corners. The capsule is a 30 × 10 middle plus a
// full disc of radius 5, and round caps add two half discs of radius 1, together π. Dashes of 2
// with gaps of 3 cover 0 to 2 and 5 to 7 of the line, so the area is 4.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TessellatedArea,
    ::testing::Values(
        AreaCase{"Rectangle", roundedRect({0, 0, 10, 4}, 0, Paint::solid(kInk)), 40, 1e-9},
        AreaCase{"RoundedRectangle", roundedRect({0, 0, 20, 10}, 3, Paint::solid(kInk)),
                 200 - (4 - kPi) * 9, 0.005},
        AreaCase{"Capsule", roundedRect({0, 0, 40, 10}, 5, Paint::solid(kInk)), 30 * 10 + kPi * 25,
                 0.005},
        AreaCase{"Circle", circle({0, 0}, 10, Paint::solid(kInk)), kPi * 100, 0.005},
        AreaCase{"Ring", ring({0, 0}, 19, 25, Paint::solid(kInk)), kPi*(625 - 361), 0.005},
        AreaCase{"ButtLine", Stroke{{{0, 0}, {10, 0}}, 2, kInk}, 20, 1e-9},
        AreaCase{"RoundCaps", Stroke{{{0, 0}, {10, 0}}, 2, kInk, Cap::round}, 20 + kPi, 0.01},
        AreaCase{"Dashed", Stroke{{{0, 0}, {10, 0}}, 1, kInk, Cap::butt, Join::miter, false, 2, 3},
                 4, 1e-9},
        // A right-angle corner: the two segments plus the mitre (their 1 × 1 overlap counts twice).
        AreaCase{"MitredCorner", Stroke{{{0, 0}, {10, 0}, {10, 10}}, 2, kInk}, 20 + 20 + 1, 1e-9},
        AreaCase{"RepeatedPointsIgnored", Stroke{{{0, 0}, {5, 0}, {5, 0}, {10, 0}}, 2, kInk}, 20,
                 1e-9}),
    [](const auto& info) { return info.param.name; });

// All four calls append to the same list, so a single triangle from any of them fails the test. A
// line of no length gives nothing even with round caps, not a dot.
TEST(ChartScene, DegenerateShapesGiveNoTriangles) {
  std::vector<Vertex> out;
  tessellate(roundedRect({0, 0, 0, 10}, 2, Paint::solid(kInk)), out);
  tessellate(Stroke{{{3, 3}}, 2, kInk}, out);
  tessellate(Stroke{{{3, 3}, {3, 3}}, 2, kInk, Cap::round}, out);
  tessellate(Stroke{{{0, 0}, {10, 0}}, 0, kInk}, out);
  EXPECT_TRUE(out.empty());
}

// The band spans the whole gradient, so a vertex at height y must have opacity 1 - y / 100. In the
// second paint, 15 is halfway between 10 and 20 and gives the mean of 0.5 and 0.1.
TEST(ChartScene, GradientVerticesTakeTheirHeightsColour) {
  Band band = roundedRect({0, 0, 10, 100}, 0,
                          Paint::vertical(kInk.withOpacity(1), kInk.withOpacity(0), 0, 100));
  std::vector<Vertex> out;
  tessellate(band, out);
  for (const Vertex& v : out) EXPECT_NEAR(v.color.a, 1 - v.y / 100, 1e-6);
  Paint paint = Paint::vertical(kInk.withOpacity(0.5), kInk.withOpacity(0.1), 10, 20);
  EXPECT_FLOAT_EQ(paint.at(0).a, 0.5f);  // held at the end colours outside the span
  EXPECT_FLOAT_EQ(paint.at(15).a, 0.3f);
  EXPECT_FLOAT_EQ(paint.at(40).a, 0.1f);
}

TEST(ChartScene, SubPolylineAndResampleFollowArcLength) {
  // An L of two sides of 10. The part from 5 to 15 cuts both sides in half and must keep the
  // corner between the cuts. Five even samples lie 5 apart along the path, so the third falls on
  // the corner.
  const std::vector<Point> l{{0, 0}, {10, 0}, {10, 10}};
  EXPECT_DOUBLE_EQ(polylineLength(l), 20);
  const std::vector<Point> part = subPolyline(l, 5, 15);
  ASSERT_EQ(part.size(), 3u);
  EXPECT_EQ(part.front(), (Point{5, 0}));
  EXPECT_EQ(part[1], (Point{10, 0}));
  EXPECT_EQ(part.back(), (Point{10, 5}));
  const std::vector<Point> even = resample(l, 5);
  ASSERT_EQ(even.size(), 5u);
  EXPECT_EQ(even[1], (Point{5, 0}));
  EXPECT_EQ(even[2], (Point{10, 0}));
  EXPECT_EQ(even[4], (Point{10, 10}));
}

// ---- Curves

struct CurveCase {
  std::string name;
  std::vector<Point> points;
};

class Curves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curves, PassThroughEveryPoint) {
  const auto& points = GetParam().points;
  for (Interpolation kind :
       {Interpolation::linear, Interpolation::monotone, Interpolation::catmullRom}) {
    std::vector<Point> curve = curvePoints(points, kind);
    // The curve holds extra samples between the given points, so each point is searched for along
    // the whole curve. The two ends are compared exactly below, without the tolerance.
    for (const Point& p : points) {
      bool found = false;
      for (const Point& q : curve)
        found = found || (std::abs(q.x - p.x) < 1e-9 && std::abs(q.y - p.y) < 1e-9);
      EXPECT_TRUE(found) << "kind " << int(kind) << " misses (" << p.x << ", " << p.y << ")";
    }
    EXPECT_EQ(curve.front(), points.front());
    EXPECT_EQ(curve.back(), points.back());
  }
}

TEST_P(Curves, MonotoneStaysBetweenNeighbouringPoints) {
  const auto& points = GetParam().points;
  const std::vector<CubicSegment> segments = curveSegments(points, Interpolation::monotone);
  // Each pair of neighbouring points gets one cubic, so segment i runs from point i to point i +
  // 1.
  ASSERT_EQ(segments.size(), points.size() - 1);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    double lo = std::min(points[i].y, points[i + 1].y), hi = std::max(points[i].y, points[i + 1].y);
    for (int k = 0; k <= 50; ++k) {
      Point p = segments[i].at(k / 50.0);
      EXPECT_GE(p.y, lo - 1e-9) << "segment " << i;
      EXPECT_LE(p.y, hi + 1e-9) << "segment " << i;
      // x moves evenly with t, so curves over the same x values sample at the same x.
      EXPECT_NEAR(p.x, points[i].x + (points[i + 1].x - points[i].x) * k / 50.0, 1e-9);
    }
  }
}

// Spike and Steps turn sharply, where a smooth curve would tend to swing past its points. On the
// level parts of Plateau both limits are equal, so the curve has to stay flat right up to the
// rise.
INSTANTIATE_TEST_SUITE_P(
    Series, Curves,
    ::testing::Values(CurveCase{"TwoPoints", {{0, 10}, {50, 30}}},
                      CurveCase{"Spike", {{0, 100}, {10, 100}, {20, 0}, {30, 100}, {40, 100}}},
                      CurveCase{"Rising", {{0, 50}, {8, 40}, {16, 38}, {24, 10}, {32, 9}}},
                      CurveCase{"Plateau", {{0, 5}, {10, 5}, {20, 5}, {30, 60}, {40, 60}}},
                      CurveCase{"Steps", {{0, 0}, {2, 90}, {4, 0}, {6, 90}}}),
    [](const auto& info) { return info.param.name; });

// Two points at x = 10 make a step of width 0, where a slope computed as rise over run would
// divide by zero.
TEST(Curves, MonotoneToleratesRepeatedX) {
  std::vector<Point> curve =
      curvePoints({{0, 0}, {10, 5}, {10, 8}, {20, 2}}, Interpolation::monotone);
  for (const Point& p : curve) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST(Curves, AreaMeetsTheBaselineWhereTheLineCrossesIt) {
  // The line crosses y = 20 at x = 5 and x = 15. Both crossings are added to both edges, making
  // five points out of three, so that the edges meet at a point and don't cross in the middle of a
  // piece.
  Band band = areaToBaseline({{0, 10}, {10, 30}, {20, 10}}, 20, Paint::solid(kInk));
  ASSERT_EQ(band.a.size(), 5u);
  ASSERT_EQ(band.b.size(), 5u);
  EXPECT_EQ(band.a[1], (Point{5, 20}));
  EXPECT_EQ(band.b[1], (Point{5, 20}));
  EXPECT_EQ(band.a[3], (Point{15, 20}));
  for (const Point& p : band.b) EXPECT_EQ(p.y, 20);
  // The two lobes cover 2 × ½ × 10 × 10 between them, without folding over.
  std::vector<Vertex> out;
  tessellate(band, out);
  EXPECT_NEAR(triangleArea(out), 100, 1e-9);
}

// ---- Scales

struct RangeCase {
  std::string name;
  std::vector<double> values;
  ValueRange expected;
};

class PaddedRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PaddedRange, Covers) {
  const RangeCase& c = GetParam();
  ValueRange r = paddedRange(c.values);
  EXPECT_NEAR(r.lower, c.expected.lower, 1e-9);
  EXPECT_NEAR(r.upper, c.expected.upper, 1e-9);
}

// The range reaches a quarter of the spread plus 1 below the lowest value and a tenth plus 1 above
// the highest. For 10000 to 12000 that is 10000 - 501 = 9499 and 12000 + 201 = 12201. If no value
// is negative, the lower end stops at 0: {0, 1000} would otherwise begin at -251. Without any
// finite value the range is 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Values, PaddedRange,
    ::testing::Values(RangeCase{"None", {}, {0, 1}},
                      RangeCase{"TenToTwelveThousand", {10000, 11000, 12000}, {9499, 12201}},
                      RangeCase{"SinglePoint", {100}, {99, 101}},
                      RangeCase{"PositiveStopsAtZero", {0, 1000}, {0, 1101}},
                      RangeCase{"AllZero", {0, 0}, {0, 1}},
                      // Below zero the range reaches under the lowest value instead of hiding it.
                      RangeCase{"CrossingZero", {-5000, 2000}, {-6751, 2701}},
                      RangeCase{"AllNegative", {-50000, -48000}, {-50501, -47799}},
                      RangeCase{"NotFiniteLeftOut", {NAN, 100, INFINITY}, {99, 101}},
                      RangeCase{"OnlyNotFinite", {NAN, -INFINITY}, {0, 1}}),
    [](const auto& info) { return info.param.name; });

struct TickCase {
  std::string name;
  double lower;
  double upper;
  std::vector<double> ticks;
};

class NiceTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(NiceTicks, AreRoundValuesInside) {
  const TickCase& c = GetParam();
  // The 3 is a target, not a limit: -6751 to 2701 gets five ticks, 2000 apart.
  std::vector<double> ticks = niceTicks(c.lower, c.upper, 3);
  ASSERT_EQ(ticks.size(), c.ticks.size());
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
  // -0.0 equals 0, so the comparison above can't tell them apart; only the sign bit shows it.
  for (double t : ticks) EXPECT_FALSE(std::signbit(t) && t == 0) << "negative zero";
}

// Ticks are multiples of a round step and may lie on the ends of the range, as 0 and 1 do in
// UnitRange. A reversed or infinite range has none.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceTicks,
    ::testing::Values(TickCase{"UnitRange", 0, 1, {0, 0.5, 1}},
                      TickCase{"Thousands", 9499, 12201, {10000, 11000, 12000}},
                      TickCase{"AcrossZero", -6751, 2701, {-6000, -4000, -2000, 0, 2000}},
                      TickCase{"Negative", -50501, -47799, {-50000, -49000, -48000}},
                      TickCase{"Reversed", 5, 1, {}}, TickCase{"NotFinite", 0, INFINITY, {}}),
    [](const auto& info) { return info.param.name; });

TEST(LinearScale, MapsAndCentresAnEmptyDomain) {
  // The output runs backwards, from 200 down to 0, as for a y axis: 25 is a quarter of the way and
  // gives 150. Values outside the domain aren't held at the ends, so -50 gives 300.
  LinearScale y{0, 100, 200, 0};
  EXPECT_DOUBLE_EQ(y(25), 150);
  EXPECT_DOUBLE_EQ(y(-50), 300);
  // A domain of width 0 gives no share to compute, so the value goes to the middle of 0 to 80.
  LinearScale flat{7, 7, 0, 80};
  EXPECT_DOUBLE_EQ(flat(7), 40);
}

}  // namespace
}  // namespace vellamor::charts
