/*
 * Turns points into cubic Bézier segments, and segments into polylines and bands. curvePoints()
 * chains curveSegments(), subdivisions() and flatten(), which rely on index i meaning the pair of
 * points i and i + 1. Linear segments use the same cubic form with their control points on the
 * ends, which flatten() detects by comparison. areaToBaseline() joins neighbouring points by
 * straight lines, so a curve has to be flattened before it gets there.
 */
#include "ui/charts/geometry/ChartCurves.h"

#include <algorithm>
#include <cmath>

namespace vellamor::charts {

namespace {

constexpr double kEpsilon = 1e-12;

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Slope of the segment a→b; flat when a and b share their x.
double slope(Point a, Point b) {
  double h = b.x - a.x;
  return h != 0 ? (b.y - a.y) / h : 0;
}

// The tangent at an inner point (Fritsch–Carlson, as Steffen's method bounds it): zero at
// a local extremum, otherwise never steeper than three times the smaller neighbouring slope.
double innerTangent(Point prev, Point p, Point next) {
  double h0 = p.x - prev.x, h1 = next.x - p.x;
  double s0 = slope(prev, p), s1 = slope(p, next);
  // Slopes of opposite sign, or a flat one, give a non-positive product. Points sharing an x end
  // here too, because slope() returns 0 for them.
  if (s0 * s1 <= 0 || h0 + h1 == 0) return 0;
  // Each slope is weighted by the other interval's length, so the shorter interval counts more.
  // With equal spacing and slopes 1 and 3, mid is 2 and the tangent is 2 × min(1, 3, 1) = 2.
  double mid = (s0 * h1 + s1 * h0) / (h0 + h1);
  double sign = s0 < 0 ? -1.0 : 1.0;
  return 2 * sign * std::min({std::abs(s0), std::abs(s1), 0.5 * std::abs(mid)});
}

// Needs at least two points, which curveSegments() ensures; the two-point branch writes t[1].
std::vector<CubicSegment> monotoneSegments(const std::vector<Point>& p) {
  const std::size_t n = p.size();
  std::vector<double> t(n, 0);
  // Inner tangents come first because the end tangents are derived from them. For (0,0), (1,1),
  // (2,4) the inner one is 2, and the ends become (3 × 1 − 2) / 2 = 0.5 and (3 × 3 − 2) / 2 = 3.5.
  for (std::size_t i = 1; i + 1 < n; ++i) t[i] = innerTangent(p[i - 1], p[i], p[i + 1]);
  if (n > 2) {
    // The end tangents continue the neighbouring ones (a quadratic through the end).
    t[0] = p[1].x != p[0].x ? (3 * slope(p[0], p[1]) - t[1]) / 2 : t[1];
    t[n - 1] = p[n - 1].x != p[n - 2].x ? (3 * slope(p[n - 2], p[n - 1]) - t[n - 2]) / 2 : t[n - 2];
  } else {
    t[0] = t[1] = slope(p[0], p[1]);
  }
  std::vector<CubicSegment> out;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Control points a third of the way along the tangent give the segment slope t[i] at its
    // start. Neighbouring segments share that tangent, so they join without a kink.
    double dx = (p[i + 1].x - p[i].x) / 3;
    out.push_back({p[i],
                   {p[i].x + dx, p[i].y + dx * t[i]},
                   {p[i + 1].x - dx, p[i + 1].y - dx * t[i + 1]},
                   p[i + 1]});
  }
  return out;
}

// Centripetal Catmull-Rom through p1 and p2 with neighbours p0 and p3, as a Bézier segment.
CubicSegment catmullRomSegment(Point p0, Point p1, Point p2, Point p3) {
  const double l01 = std::sqrt(distance(p0, p1)), l12 = std::sqrt(distance(p1, p2)),
               l23 = std::sqrt(distance(p2, p3));
  const double l01sq = l01 * l01, l12sq = l12 * l12, l23sq = l23 * l23;
  // When a neighbour coincides with its end point, as at both ends of the line, the divisor below
  // would be zero; the control point then stays on the end point.
  Point c0 = p1, c1 = p2;
  if (l01 > kEpsilon) {
    // For evenly spaced points a and n are in the ratio 1, and c0 becomes p1 + (p2 − p0) / 6.
    double a = 2 * l01sq + 3 * l01 * l12 + l12sq;
    double n = 3 * l01 * (l01 + l12);
    c0 = {(p1.x * a - p0.x * l12sq + p2.x * l01sq) / n,
          (p1.y * a - p0.y * l12sq + p2.y * l01sq) / n};
  }
  if (l23 > kEpsilon) {
    double b = 2 * l23sq + 3 * l23 * l12 + l12sq;
    double m = 3 * l23 * (l23 + l12);
    c1 = {(p2.x * b + p1.x * l23sq - p3.x * l12sq) / m,
          (p2.y * b + p1.y * l23sq - p3.y * l12sq) / m};
  }
  return {p1, c0, c1, p2};
}

}  // namespace

Point CubicSegment::at(double t) const noexcept {
  double u = 1 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * c0.x + c * c1.x + d * p1.x, a * p0.y + b * c0.y + c * c1.y + d * p1.y};
}

std::vector<CubicSegment> curveSegments(const std::vector<Point>& points, Interpolation kind) {
  std::vector<CubicSegment> out;
  const std::size_t n = points.size();
  if (n < 2) return out;
  switch (kind) {
    case Interpolation::monotone:
      return monotoneSegments(points);
    case Interpolation::catmullRom:
      for (std::size_t i = 0; i + 1 < n; ++i) {
        // The first and last segments lack an outer neighbour, so their own end point stands in
        // for it.
        Point p0 = i > 0 ? points[i - 1] : points[i];
        Point p3 = i + 2 < n ? points[i + 2] : points[i + 1];
        out.push_back(catmullRomSegment(p0, points[i], points[i + 1], p3));
      }
      return out;
    case Interpolation::linear:
      break;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Point a = points[i], b = points[i + 1];
    out.push_back({a, a, b, b});
  }
  return out;
}

std::vector<int> subdivisions(const std::vector<Point>& points, double step) {
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    double dx = std::abs(points[i + 1].x - points[i].x);
    // A distance of 7 with step 2 gives 4 pieces. A distance of 0 is raised to 1 and 100 is capped
    // at 32; clamping before the cast keeps huge values within int.
    double pieces = step > 0 && std::isfinite(dx) ? std::ceil(dx / step) : 1;
    out.push_back(static_cast<int>(std::clamp(pieces, 1.0, 32.0)));
  }
  return out;
}

std::vector<Point> flatten(const std::vector<CubicSegment>& segments,
                           const std::vector<int>& pieces) {
  std::vector<Point> out;
  if (segments.empty()) return out;
  out.push_back(segments.front().p0);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const CubicSegment& s = segments[i];
    bool straight = s.c0 == s.p0 && s.c1 == s.p1;
    int count = straight ? 1 : std::max(1, i < pieces.size() ? pieces[i] : 1);
    // Starting at k = 1 keeps shared points from appearing twice, and the last piece takes s.p1
    // itself, so rounding can't move the end.
    for (int k = 1; k <= count; ++k) out.push_back(k == count ? s.p1 : s.at(double(k) / count));
  }
  return out;
}

std::vector<Point> curvePoints(const std::vector<Point>& points, Interpolation kind, double step) {
  // A lone point is returned as it is, whereas flatten() would yield nothing for it.
  if (points.size() < 2) return points;
  return flatten(curveSegments(points, kind), subdivisions(points, step));
}

Band areaToBaseline(const std::vector<Point>& line, double baseline, Paint paint) {
  Band band{{}, {}, paint};
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Point p = line[i];
    if (i > 0) {
      const Point q = line[i - 1];
      double dq = q.y - baseline, dp = p.y - baseline;
      // Strict comparisons leave out points lying on the baseline, where the edges already meet.
      // Opposite signs also keep the divisor below from being zero: dq = −2 and dp = 6 give t =
      // 0.25.
      if ((dq < 0 && dp > 0) || (dq > 0 && dp < 0)) {
        double t = dq / (dq - dp);
        Point crossing{q.x + (p.x - q.x) * t, baseline};
        // The crossing goes into both edges, and before p, so a and b stay equally long and
        // ordered along the line.
        band.a.push_back(crossing);
        band.b.push_back(crossing);
      }
    }
    band.a.push_back(p);
    band.b.push_back({p.x, baseline});
  }
  return band;
}

}  // namespace vellamor::charts
