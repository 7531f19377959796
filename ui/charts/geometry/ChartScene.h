// ChartScene: what a chart draws, as plain shapes in the item's own coordinates (logical
// pixels, y down). The chart items build a scene from their inputs and hand it to one of two
// painters: the hardware scene graph gets the triangles of tessellate(), the software one
// paints the shapes themselves. Keeping the shapes free of Qt lets the tests check what a
// chart draws without a window.
//
// Plain values; every function is pure and may be called from any thread.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace vellamor::charts {

struct Point {
  double x = 0;
  double y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double right() const noexcept { return x + width; }
  double bottom() const noexcept { return y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// An sRGB colour with straight (not premultiplied) opacity.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  // A 0xRRGGBB value at `opacity`; bits above 23 are ignored.
  static Color fromRGB(std::uint32_t rgb, double opacity = 1);
  Color withOpacity(double opacity) const noexcept {
    return {r, g, b, static_cast<float>(opacity)};
  }
  friend bool operator==(const Color&, const Color&) = default;
};

// A fill: one colour, or a vertical linear gradient from `top` at y = y0 to `bottom` at
// y = y1 (held at the end colours outside that span).
struct Paint {
  Color top;
  Color bottom;
  double y0 = 0;
  double y1 = 0;

  static Paint solid(Color color) { return {color, color, 0, 0}; }
  static Paint vertical(Color top, Color bottom, double y0, double y1) {
    return {top, bottom, y0, y1};
  }
  bool isSolid() const noexcept { return top == bottom; }
  Color at(double y) const noexcept;
};

// The region swept between two polylines of equal length: the quadrilaterals
// a[i] b[i] b[i+1] a[i+1]. Areas under a curve, bands between two curves, ring sectors and
// rounded rectangles are all bands; as an outline it is a[0…n) followed by b reversed.
struct Band {
  std::vector<Point> a;
  std::vector<Point> b;
  Paint paint;
};

enum class Cap { butt, round };
enum class Join { miter, round };

// A line of a given width along a polyline (closed: back to its first point as well).
// Dashes, when dashOn > 0, are measured in logical pixels along the line.
struct Stroke {
  std::vector<Point> points;
  double width = 1;
  Color color;
  Cap cap = Cap::butt;
  Join join = Join::miter;
  bool closed = false;
  double dashOn = 0;
  double dashOff = 0;
};

using Shape = std::variant<Band, Stroke>;

// Shapes in painting order: later shapes cover earlier ones.
struct Scene {
  std::vector<Shape> shapes;

  void add(Band band) { shapes.emplace_back(std::move(band)); }
  void add(Stroke stroke) { shapes.emplace_back(std::move(stroke)); }
  bool empty() const noexcept { return shapes.empty(); }
};

// A vertex of the triangle list the hardware painter draws (three per triangle).
struct Vertex {
  float x = 0;
  float y = 0;
  Color color;
};

// Every shape of the scene as triangles in painting order. Strokes become bands along the
// line with mitred joins (limited to 4 half-widths), round joins and caps as fans; dashes
// are cut along the line.
std::vector<Vertex> tessellate(const Scene& scene);

// The triangles of one shape, appended to `out`.
void tessellate(const Band& band, std::vector<Vertex>& out);
void tessellate(const Stroke& stroke, std::vector<Vertex>& out);

// The area the triangles cover, counting overlaps twice (tests compare it with the area a
// shape should have).
double triangleArea(const std::vector<Vertex>& triangles);

// ---- Shape builders

// A rectangle with corners of radius `radius` (at most half the shorter side), as a band
// between its top and bottom outlines.
Band roundedRect(const Rect& rect, double radius, Paint paint);
// A circle.
Band circle(Point centre, double radius, Paint paint);
// A full ring between two radii.
Band ring(Point centre, double innerRadius, double outerRadius, Paint paint);
// The points of a circular arc from `startAngle` to `endAngle` (radians, clockwise on
// screen from three o'clock), at most `step` logical pixels apart and at least two.
std::vector<Point> arcPoints(Point centre, double radius, double startAngle, double endAngle,
                             double step = 2);
// The part of a polyline whose arc length lies within [from, to].
std::vector<Point> subPolyline(const std::vector<Point>& points, double from, double to);
// The polyline's length.
double polylineLength(const std::vector<Point>& points);
// `points` resampled to `count` points (count ≥ 2) spaced evenly by arc length.
std::vector<Point> resample(const std::vector<Point>& points, std::size_t count);

}  // namespace vellamor::charts
