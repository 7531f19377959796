/*
 * Builds outlines and turns shapes into one flat triangle list. tessellate() visits the shapes in
 * order and appends to a single vector, which is what keeps the painting order. A band becomes two
 * triangles per pair of neighbouring columns, coloured by vertex. A stroke first loses its
 * repeated points, is then closed or cut into dashes, and each resulting piece becomes a rectangle
 * per segment plus joins and caps. Rectangles, circles and rings are built as bands and so take
 * the band path.
 */
#include "ui/charts/geometry/ChartScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellamor::charts {

namespace {

constexpr double kPi = std::numbers::pi;
// Joins sharper than this many half-widths are bevelled, as SVG's stroke-miterlimit 4.
constexpr double kMiterLimit = 4;

struct Vec {
  double x;
  double y;
};

Vec operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator+(Point p, Vec v) { return {p.x + v.x, p.y + v.y}; }
Vec operator*(double s, Vec v) { return {s * v.x, s * v.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double length(Vec v) { return std::hypot(v.x, v.y); }

// A zero vector stays zero instead of dividing by 0. join() relies on this when the line doubles
// back and its two normals cancel out.
Vec normalized(Vec v) {
  double l = length(v);
  return l > 0 ? Vec{v.x / l, v.y / l} : Vec{0, 0};
}

void pushTriangle(std::vector<Vertex>& out, Point p, Point q, Point r, Color c) {
  out.push_back({static_cast<float>(p.x), static_cast<float>(p.y), c});
  out.push_back({static_cast<float>(q.x), static_cast<float>(q.y), c});
  out.push_back({static_cast<float>(r.x), static_cast<float>(r.y), c});
}

// A fan around `centre` from angle a0 to a1 (either way round) at radius r.
void pushFan(std::vector<Vertex>& out, Point centre, double r, double a0, double a1, Color c) {
  // One triangle per 11.25° or less, so a half-turn cap takes about 16. At least one step is kept
  // because the loop divides by `steps`.
  int steps = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / (kPi / 16))));
  Point previous = centre + r * Vec{std::cos(a0), std::sin(a0)};
  for (int i = 1; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    Point next = centre + r * Vec{std::cos(a), std::sin(a)};
    pushTriangle(out, centre, previous, next, c);
    previous = next;
  }
}

// The polyline without repeated points.
std::vector<Point> distinctPoints(const std::vector<Point>& points) {
  std::vector<Point> out;
  out.reserve(points.size());
  for (const Point& p : points) {
    // A point that is not finite is dropped, so the line runs straight between its neighbours.
    // Only consecutive repeats go: they would give segments without a direction.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (out.empty() || length(p - out.back()) > 1e-9) out.push_back(p);
  }
  return out;
}

// Expects distinct neighbouring points. With `closed`, `pts` must already end with a copy of its
// first point; the flag only swaps the caps for a join there.
void tessellateOpenLine(const std::vector<Point>& pts, const Stroke& stroke, bool closed,
                        std::vector<Vertex>& out) {
  const double h = stroke.width / 2;
  const Color c = stroke.color;
  const std::size_t n = pts.size();
  if (n < 2 || h <= 0) return;

  std::vector<Vec> dirs(n - 1);
  std::vector<Vec> normals(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    dirs[i] = normalized(pts[i + 1] - pts[i]);
    normals[i] = {-dirs[i].y, dirs[i].x};
  }
  // Each segment is its own rectangle. At a turn, neighbours overlap on the inside and leave an
  // open wedge on the outside, which join() fills.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Vec off = h * normals[i];
    Point a0 = pts[i] + off, b0 = pts[i] + (-1.0) * off;
    Point a1 = pts[i + 1] + off, b1 = pts[i + 1] + (-1.0) * off;
    pushTriangle(out, a0, b0, a1, c);
    pushTriangle(out, b0, b1, a1, c);
  }

  // Fills the wedge on the outside of the turn at `p` between segments with normals n0, n1
  // and directions d0, d1.
  auto join = [&](Point p, Vec d0, Vec n0, Vec d1, Vec n1) {
    double turn = cross(d0, d1);
    // Straight on leaves no wedge. A full reversal has a cross product of 0 too, so the dot
    // product tells the two apart.
    if (std::abs(turn) < 1e-12 && dot(d0, d1) > 0) return;
    // Turning towards +n puts the outside on −n.
    double s = dot(d1, n0) > 0 ? -1.0 : 1.0;
    Vec o0 = s * n0, o1 = s * n1;
    Point p0 = p + h * o0, p1 = p + h * o1;
    if (stroke.join == Join::round) {
      double a0 = std::atan2(o0.y, o0.x);
      double a1 = std::atan2(o1.y, o1.x);
      // Wrapped to the shorter way round: from 170° to −170° the difference is −340°, which
      // becomes 20°.
      double delta = a1 - a0;
      while (delta > kPi) delta -= 2 * kPi;
      while (delta < -kPi) delta += 2 * kPi;
      pushFan(out, p, h, a0, a0 + delta, c);
      return;
    }
    Vec m = normalized(Vec{o0.x + o1.x, o0.y + o1.y});
    double cosHalf = dot(m, o1);
    // cosHalf is the cosine of half the turn and the tip lies h / cosHalf from p. A 90° turn gives
    // 0.707 and a tip at 1.41 half-widths; past 4 the corner is cut flat.
    if (cosHalf > 1.0 / kMiterLimit) {
      Point tip = p + (h / cosHalf) * m;
      pushTriangle(out, p, p0, tip, c);
      pushTriangle(out, p, tip, p1, c);
    } else {
      pushTriangle(out, p, p0, p1, c);
    }
  };
  for (std::size_t j = 1; j + 1 < n; ++j)
    join(pts[j], dirs[j - 1], normals[j - 1], dirs[j], normals[j]);
  if (closed) {
    join(pts[0], dirs[n - 2], normals[n - 2], dirs[0], normals[0]);
    return;
  }
  if (stroke.cap == Cap::round) {
    Vec n0 = normals.front(), n1 = normals.back();
    // Half a turn starting from +n passes behind the first point; the end cap starts from −n and
    // so passes ahead of the last one.
    double start = std::atan2(n0.y, n0.x);
    pushFan(out, pts.front(), h, start, start + kPi, c);
    double end = std::atan2(-n1.y, -n1.x);
    pushFan(out, pts.back(), h, end, end + kPi, c);
  }
}

}  // namespace

Color Color::fromRGB(std::uint32_t rgb, double opacity) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          static_cast<float>(opacity)};
}

Color Paint::at(double y) const noexcept {
  if (isSolid() || y1 == y0) return top;
  // Clamping holds the end colours outside the span. A y that is not a number passes through the
  // clamp and is given the top colour below.
  double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
  if (std::isnan(t)) t = 0;
  auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
}

void tessellate(const Band& band, std::vector<Vertex>& out) {
  // Surplus points of the longer side are ignored. Writing the loop test as i + 1 < n keeps an
  // empty band from wrapping below zero.
  std::size_t n = std::min(band.a.size(), band.b.size());
  auto vertex = [&](Point p) {
    return Vertex{static_cast<float>(p.x), static_cast<float>(p.y), band.paint.at(p.y)};
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    out.push_back(vertex(band.a[i]));
    out.push_back(vertex(band.b[i]));
    out.push_back(vertex(band.a[i + 1]));
    out.push_back(vertex(band.b[i]));
    out.push_back(vertex(band.b[i + 1]));
    out.push_back(vertex(band.a[i + 1]));
  }
}

void tessellate(const Stroke& stroke, std::vector<Vertex>& out) {
  std::vector<Point> pts = distinctPoints(stroke.points);
  // Fewer than three distinct points enclose nothing and are drawn as an open line. The closing
  // point is added before dashing, so dashes also run along the last side.
  bool closed = stroke.closed && pts.size() > 2;
  if (closed && length(pts.front() - pts.back()) > 1e-9) pts.push_back(pts.front());
  if (closed && stroke.dashOn <= 0) {
    tessellateOpenLine(pts, stroke, true, out);
    return;
  }
  if (stroke.dashOn <= 0 || stroke.dashOff < 0) {
    tessellateOpenLine(pts, stroke, false, out);
    return;
  }
  const double total = polylineLength(pts);
  // dashOn is above 0 and dashOff at least 0 here, so the period is positive. A line of length 10
  // with 4 on and 2 off gives dashes 0–4 and 6–10.
  const double period = stroke.dashOn + stroke.dashOff;
  for (double from = 0; from < total; from += period) {
    std::vector<Point> dash =
        distinctPoints(subPolyline(pts, from, std::min(total, from + stroke.dashOn)));
    tessellateOpenLine(dash, stroke, false, out);
  }
}

std::vector<Vertex> tessellate(const Scene& scene) {
  std::vector<Vertex> out;
  for (const Shape& shape : scene.shapes) {
    std::visit([&out](const auto& s) { tessellate(s, out); }, shape);
  }
  return out;
}

double triangleArea(const std::vector<Vertex>& triangles) {
  double area = 0;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vertex &p = triangles[i], &q = triangles[i + 1], &r = triangles[i + 2];
    // Half the cross product of two sides, taken without its sign so that the winding does not
    // matter.
    area += std::abs((double(q.x) - p.x) * (double(r.y) - p.y) -
                     (double(r.x) - p.x) * (double(q.y) - p.y)) /
            2;
  }
  return area;
}

Band roundedRect(const Rect& rect, double radius, Paint paint) {
  Band band{{}, {}, paint};
  // Written as negated tests so that a NaN size also yields a band without points.
  if (!(rect.width > 0) || !(rect.height > 0)) return band;
  const double r = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
  auto add = [&](double x, double inset) {
    band.a.push_back({x, rect.y + inset});
    band.b.push_back({x, rect.bottom() - inset});
  };
  if (r <= 0) {
    add(rect.x, 0);
    add(rect.right(), 0);
    return band;
  }
  // Pieces of about 1.5 pixels along a quarter arc: r = 18 has an arc of 28.3 and gets 19 steps.
  const int steps = std::max(4, static_cast<int>(std::ceil(r * kPi / 2 / 1.5)));
  // Left corners: from the left edge to the end of the arcs; then the right ones.
  for (int i = 0; i <= steps; ++i) {
    double angle = kPi - kPi / 2 * i / steps;  // 180° to 90°
    add(rect.x + r + r * std::cos(angle), r - r * std::sin(angle));
  }
  for (int i = 0; i <= steps; ++i) {
    double angle = kPi / 2 - kPi / 2 * i / steps;  // 90° to 0°
    double x = rect.right() - r + r * std::cos(angle);
    // When the corners take up the whole width, as in a circle, the right arcs start where the
    // left ones ended; the repeated column is skipped.
    if (i == 0 && x <= band.a.back().x) continue;
    add(x, r - r * std::sin(angle));
  }
  return band;
}

Band circle(Point centre, double radius, Paint paint) {
  return roundedRect({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, radius, paint);
}

Band ring(Point centre, double innerRadius, double outerRadius, Paint paint) {
  Band band{arcPoints(centre, outerRadius, 0, 2 * kPi), {}, paint};
  const std::size_t n = band.a.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Same count and angles as arcPoints() used for the outer circle, so a[i] and b[i] lie on one
    // ray.
    double angle = 2 * kPi * static_cast<double>(i) / static_cast<double>(n - 1);
    band.b.push_back(centre + innerRadius * Vec{std::cos(angle), std::sin(angle)});
  }
  return band;
}

std::vector<Point> arcPoints(Point centre, double radius, double startAngle, double endAngle,
                             double step) {
  double sweep = endAngle - startAngle;
  int segments = 1;
  if (radius > 0 && step > 0 && std::isfinite(sweep)) {
    // A full turn at radius 50 is 314.2 long and, at step 2, gets 158 segments and 159 points.
    segments = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) * radius / step)), 1, 4096);
  }
  std::vector<Point> out;
  out.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    double angle = startAngle + sweep * i / segments;
    out.push_back(centre + radius * Vec{std::cos(angle), std::sin(angle)});
  }
  return out;
}

double polylineLength(const std::vector<Point>& points) {
  double total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) total += length(points[i] - points[i - 1]);
  return total;
}

std::vector<Point> subPolyline(const std::vector<Point>& points, double from, double to) {
  std::vector<Point> out;
  if (points.size() < 2 || !(to > from)) return out;
  double walked = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    Point p = points[i - 1], q = points[i];
    double l = length(q - p);
    double s0 = walked, s1 = walked + l;
    walked = s1;
    if (s1 < from || l <= 0) continue;
    if (s0 > to) break;
    auto at = [&](double s) { return p + ((s - s0) / l) * (q - p); };
    // The first point is cut at `from`; after that only segment ends or `to` are added. (0,0)
    // (10,0) (10,10) from 5 to 12 gives (5,0) (10,0) (10,2). A segment that merely touches a limit
    // can add a repeated point, which tessellate() removes.
    if (out.empty()) out.push_back(at(std::max(from, s0)));
    out.push_back(at(std::min(to, s1)));
  }
  return out;
}

std::vector<Point> resample(const std::vector<Point>& points, std::size_t count) {
  std::vector<Point> out;
  if (points.empty() || count < 2) return points;
  const double total = polylineLength(points);
  if (total <= 0) return std::vector<Point>(count, points.front());
  out.reserve(count);
  std::size_t segment = 1;
  double walked = 0;
  for (std::size_t k = 0; k < count; ++k) {
    double target = total * static_cast<double>(k) / static_cast<double>(count - 1);
    // Targets only grow, so `segment` and `walked` carry over and the line is walked once. The
    // walk stops at the last segment, where clamping t absorbs rounding.
    while (segment + 1 < points.size() &&
           walked + length(points[segment] - points[segment - 1]) < target) {
      walked += length(points[segment] - points[segment - 1]);
      ++segment;
    }
    Point p = points[segment - 1], q = points[segment];
    double l = length(q - p);
    double t = l > 0 ? std::clamp((target - walked) / l, 0.0, 1.0) : 0.0;
    out.push_back(p + t * (q - p));
  }
  return out;
}

}  // namespace vellamor::charts
