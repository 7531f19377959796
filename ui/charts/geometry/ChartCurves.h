// Curves through a chart's points: straight segments, the monotone cubic that never
// overshoots its points (for stacked bands, where an overshoot would cross the band below)
// and the centripetal Catmull-Rom spline (alpha 0.5) that smooths a single line. Each curve
// is a run of cubic Bézier segments, one per pair of neighbouring points, that the painters
// flatten into polylines.
//
// Pure functions; any thread.
#pragma once

#include <vector>

#include "ui/charts/geometry/ChartScene.h"

namespace vellamor::charts {

enum class Interpolation { linear, monotone, catmullRom };

struct CubicSegment {
  Point p0;
  Point c0;
  Point c1;
  Point p1;

  Point at(double t) const noexcept;
};

// The segments of the curve through `points` in their order (one fewer than the points;
// none for fewer than two). The monotone curve is monotone in x: its segments keep x(t)
// linear in t, and points with equal x get flat tangents.
std::vector<CubicSegment> curveSegments(const std::vector<Point>& points, Interpolation kind);

// How many pieces each segment between neighbouring points is cut into, from the
// horizontal distance alone (about one piece per `step` pixels, 1 to 32): two curves over
// the same x values then sample at the same x positions.
std::vector<int> subdivisions(const std::vector<Point>& points, double step = 2);

// The curve as a polyline: segment i cut into pieces[i] pieces (straight segments stay
// whole). Starts with the first point and ends with the last.
std::vector<Point> flatten(const std::vector<CubicSegment>& segments,
                           const std::vector<int>& pieces);

// The curve through `points` as a polyline, segments cut by subdivisions().
std::vector<Point> curvePoints(const std::vector<Point>& points, Interpolation kind,
                               double step = 2);

// The region between a polyline and the horizontal line y = baseline, as a band; where the
// polyline crosses the baseline the crossing point is added, so the band's two edges meet
// there instead of folding over each other.
Band areaToBaseline(const std::vector<Point>& line, double baseline, Paint paint);

}  // namespace vellamor::charts
