/*
 * Computes the spending chart's shapes from the month's rows. The slices made from the rows are
 * the input for everything else: the donut turns them into sectors, then each sector into a band,
 * while the bar turns them into segments and clips those to the capsule. Each sector band first
 * shrinks its corners until both edges have room, then traces the two edges and resamples them to
 * equal point counts. Both scenes colour by slice index, so that index has to survive when a slice
 * is not drawn.
 */
#include "ui/charts/geometry/SpendingGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/base/DayKey.h"
#include "kit/ledger/Spending.h"

namespace vellamor::charts::Spending {

namespace {

constexpr std::size_t kMaxSlices = 6;
constexpr double kPi = std::numbers::pi;
constexpr double kInnerRatio = 0.68;
constexpr double kSectorGap = 1.5;
constexpr double kSectorCorner = 3;
constexpr double kSegmentSpacing = 2;

double amountOf(const Slice& slice) { return slice.amount.toDouble(); }

Point add(Point a, double s, Point dir) { return {a.x + s * dir.x, a.y + s * dir.y}; }
Point unit(double angle) { return {std::cos(angle), std::sin(angle)}; }
double angleOf(Point from, Point to) { return std::atan2(to.y - from.y, to.x - from.x); }

// The shorter way round from a0 to a1.
double shortSweep(double a0, double a1) {
  // Going from 3 to -3 gives -6, which one full turn brings to about 0.28, the short way across
  // the half-turn seam.
  double d = a1 - a0;
  while (d > kPi) d -= 2 * kPi;
  while (d < -kPi) d += 2 * kPi;
  return d;
}

// Drops a point that coincides with the one before it, so joining a fillet to an arc leaves no
// zero-length step.
void append(std::vector<Point>& to, const std::vector<Point>& points) {
  for (const Point& p : points) {
    if (to.empty() || std::hypot(p.x - to.back().x, p.y - to.back().y) > 1e-9) to.push_back(p);
  }
}

// One side of the sector's outline along the circle of `radius`, from the start side to the
// end side, with the two corners rounded. `outer` says which way the fillets bulge.
std::vector<Point> sectorEdge(Point centre, double radius, double a0, double a1, double inset,
                              double rc, bool outer) {
  // The sides are the lines through the centre at a0 and a1, moved `inset` inwards.
  const Point u0 = unit(a0), v0 = unit(a0 + kPi / 2);
  // The normals turn opposite ways, so both point into the sector.
  const Point u1 = unit(a1), v1 = unit(a1 - kPi / 2);
  // The fillet lies within the ring and touches the circle: its centre is rc inside the outer
  // circle but rc outside the inner one.
  const double reach = outer ? radius - rc : radius + rc;  // centre of the fillet from `centre`
  // Distance along the side to the fillet centre, by Pythagoras. With radius 70, rc 3 and inset
  // 0.75, reach is 67 and the offset 3.75, so s is about 66.9.
  const double s = std::sqrt(std::max(0.0, reach * reach - (inset + rc) * (inset + rc)));
  struct Corner {
    Point centre;    // of the fillet
    Point onSide;    // where the fillet meets the side
    Point onCircle;  // where it meets the circle
    double angle;    // of `centre` around the sector's centre
  };
  auto corner = [&](Point u, Point v) {
    Point c = add(add(centre, s, u), inset + rc, v);
    double angle = angleOf(centre, c);
    return Corner{c, add(add(centre, s, u), inset, v), add(centre, radius, unit(angle)), angle};
  };
  const Corner first = corner(u0, v0);
  const Corner last = corner(u1, v1);
  std::vector<Point> out;
  if (rc > 0) {
    double from = angleOf(first.centre, first.onSide);
    double to = from + shortSweep(from, angleOf(first.centre, first.onCircle));
    append(out, arcPoints(first.centre, rc, from, to, 0.75));
  } else {
    out.push_back(first.onSide);
  }
  // atan2 starts over at half a turn, so a sector crossing that seam can end at a smaller angle
  // than it starts; whole turns are added to keep the arc running forwards.
  double end = last.angle;
  while (end < first.angle) end += 2 * kPi;
  append(out, arcPoints(centre, radius, first.angle, end, 1.5));
  // Mirrors the first corner, going from the circle back to the side, so the outline stays in one
  // direction.
  if (rc > 0) {
    double from = angleOf(last.centre, last.onCircle);
    double to = from + shortSweep(from, angleOf(last.centre, last.onSide));
    append(out, arcPoints(last.centre, rc, from, to, 0.75));
  } else {
    append(out, {last.onSide});
  }
  return out;
}

// Whether the fillet centres on the circle of `radius` stay in order (start before end).
bool fits(double radius, double span, double inset, double rc, bool outer) {
  const double reach = outer ? radius - rc : radius + rc;
  // Here the root below would be zero or of a negative number: the circle is too small to hold a
  // fillet centre that far from the side.
  if (reach <= inset + rc) return false;
  // The angle by which a fillet centre is turned in from its side. Both sides lose it, hence the
  // doubled value compared with the span.
  double pulled = std::atan2(inset + rc, std::sqrt(reach * reach - (inset + rc) * (inset + rc)));
  return 2 * pulled <= span;
}

}  // namespace

std::vector<Slice> slices(const std::vector<SpendingRow>& rows, const Workspace& workspace) {
  std::vector<Slice> out;
  const bool folds = rows.size() > kMaxSlices;
  // Folding gives one place to the remainder: seven rows become five named slices and one holding
  // the last two, while exactly six all keep their names.
  const std::size_t named = folds ? kMaxSlices - 1 : rows.size();
  for (std::size_t i = 0; i < named; ++i) {
    const Category* category = workspace.category(rows[i].categoryID);
    out.push_back({category ? category->name : rows[i].categoryID, rows[i].amount});
  }
  if (folds) {
    Decimal rest = 0;
    for (std::size_t i = named; i < rows.size(); ++i) rest += rows[i].amount;
    out.push_back({"Rest", rest});
  }
  return out;
}

Decimal total(const std::vector<SpendingRow>& rows) {
  Decimal sum = 0;
  for (const auto& row : rows) sum += row.amount;
  return sum;
}

std::string monthName(std::string_view month) {
  std::string title = MonthKey::title(month);
  std::size_t begin = title.find_first_not_of(' ');
  // A blank title must stop here, since substr would throw at npos.
  if (begin == std::string::npos) return {};
  std::size_t end = title.find(' ', begin);
  return title.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::vector<Segment> barSegments(const std::vector<Slice>& slices, const Decimal& total,
                                 double width) {
  std::vector<Segment> out;
  // A divisor of at least 1 also rules out dividing by zero.
  const Decimal divisor = total > 1 ? total : Decimal(1);
  double x = 0;
  for (const Slice& slice : slices) {
    double share = (slice.amount / divisor).toDouble();
    // For width 200 and amounts 75 and 25 of 100, the widths are 148 and 48 and the second starts
    // at 150. The content is 198 wide, so centring shifts both by 1.
    double w = std::max(2.0, width * share - 2);
    out.push_back({x, w});
    x += w + kSegmentSpacing;
  }
  if (!out.empty()) {
    double content = out.back().x + out.back().width;
    // Negative when many slices sit at the minimum width of 2 and overfill the bar; barScene cuts
    // off what sticks out.
    double offset = (width - content) / 2;
    for (Segment& s : out) s.x += offset;
  }
  return out;
}

std::vector<double> ruleWidths(const std::vector<Slice>& slices, double width) {
  std::vector<double> out;
  // Must precede the front() call below.
  if (slices.empty()) return out;
  const Decimal divisor = slices.front().amount > 1 ? slices.front().amount : Decimal(1);
  for (const Slice& slice : slices) out.push_back(width * (slice.amount / divisor).toDouble());
  return out;
}

std::vector<Sector> sectors(const std::vector<Slice>& slices) {
  std::vector<Sector> out;
  double sum = 0;
  // Leaves out the same amounts that the loop below skips, so the sweeps add up to one full turn.
  for (const Slice& slice : slices) sum += std::max(0.0, amountOf(slice));
  if (!(sum > 0) || !std::isfinite(sum)) return out;
  double angle = -kPi / 2;
  for (std::size_t i = 0; i < slices.size(); ++i) {
    double value = amountOf(slices[i]);
    if (!(value > 0)) continue;
    // Amounts 30 and 10 sweep three quarters and one quarter of the circle.
    double sweep = 2 * kPi * value / sum;
    out.push_back({i, angle, angle + sweep});
    angle += sweep;
  }
  return out;
}

Band sectorBand(Point centre, double innerRadius, double outerRadius, double startAngle,
                double endAngle, double inset, double cornerRadius, Paint paint) {
  Band band{{}, {}, paint};
  const double span = endAngle - startAngle;
  if (!(span > 0) || !(outerRadius > innerRadius)) return band;
  // Two corners share each side, so neither may exceed half the ring's thickness.
  double rc = std::clamp(cornerRadius, 0.0, (outerRadius - innerRadius) / 2);
  double inner = std::max(innerRadius, 0.0);
  // Thin sectors get smaller corners; where even square corners do not fit at the inner
  // radius the sides meet first, so the sector starts further out.
  while (rc > 0.05 &&
         !(fits(outerRadius, span, inset, rc, true) && fits(inner, span, inset, rc, false))) {
    rc /= 2;
  }
  if (rc <= 0.05) rc = 0;
  if (!fits(inner, span, inset, 0, false)) {
    // The inset sides cross at inset / sin(span / 2) from the centre. With inset 0.75 and span
    // 0.02 that is about 75, beyond an outer radius of 70, so such a sector comes back empty.
    double meet = span < kPi ? inset / std::sin(span / 2) : inner;
    inner = std::max(inner, meet + 0.01);
  }
  if (!(outerRadius > inner) || !fits(outerRadius, span, inset, rc, true)) return band;
  std::vector<Point> outerEdge =
      sectorEdge(centre, outerRadius, startAngle, endAngle, inset, rc, true);
  std::vector<Point> innerEdge = sectorEdge(centre, inner, startAngle, endAngle, inset, rc, false);
  // About one point per 1.5 of the longer edge, and the same count for both, so the points of the
  // two edges pair up.
  std::size_t count = std::max<std::size_t>(
      2, static_cast<std::size_t>(
             std::ceil(std::max(polylineLength(outerEdge), polylineLength(innerEdge)) / 1.5)) +
             1);
  band.a = resample(outerEdge, count);
  band.b = resample(innerEdge, count);
  return band;
}

Scene donutScene(const std::vector<Slice>& slices, double size, const CategoryColors& colors) {
  Scene out;
  const Point centre{size / 2, size / 2};
  const double outer = size / 2, inner = outer * kInnerRatio;
  std::vector<Sector> list = sectors(slices);
  if (list.size() == 1) {
    // A single slice is the whole ring: no gap, no corners.
    out.add(ring(centre, inner, outer, Paint::solid(colors[list.front().slice % colors.size()])));
    return out;
  }
  for (const Sector& sector : list) {
    // Each neighbour gives up half the gap.
    Band band = sectorBand(centre, inner, outer, sector.startAngle, sector.endAngle, kSectorGap / 2,
                           kSectorCorner, Paint::solid(colors[sector.slice % colors.size()]));
    if (!band.a.empty()) out.add(std::move(band));
  }
  return out;
}

Scene barScene(const std::vector<Slice>& slices, const Decimal& total, double width, double height,
               const CategoryColors& colors) {
  Scene out;
  if (!(width > 0) || !(height > 0)) return out;
  // Radius of the round ends, limited by the shorter side.
  const double r = std::min(width, height) / 2;
  // Half the capsule's height at x.
  auto halfHeight = [&](double x) {
    double d = 0;
    if (x < r) d = r - x;
    if (x > width - r) d = x - (width - r);
    // In a 200 × 20 bar this is 0 at x = 0, about 8.7 at x = 5 and 10 from x = 10 on.
    return std::sqrt(std::max(0.0, r * r - d * d)) + (height / 2 - r);
  };
  const std::vector<Segment> segments = barSegments(slices, total, width);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    double x0 = std::max(0.0, segments[i].x),
           x1 = std::min(width, segments[i].x + segments[i].width);
    // Skips a segment wholly outside the bar; i still advances, so later ones keep their colours.
    if (!(x1 > x0)) continue;
    Band band{{}, {}, Paint::solid(colors[i % colors.size()])};
    std::vector<double> xs{x0};
    for (double x = std::ceil(x0 * 2) / 2; x < x1; x += 0.5) {
      // Only the round ends need points every half unit; the straight middle is exact from its end
      // points. x0 is already in the list.
      if (x > x0 && (x < r || x > width - r)) xs.push_back(x);
    }
    xs.push_back(x1);
    for (double x : xs) {
      double hh = halfHeight(x);
      band.a.push_back({x, height / 2 - hh});
      band.b.push_back({x, height / 2 + hh});
    }
    out.add(std::move(band));
  }
  return out;
}

}  // namespace vellamor::charts::Spending
