/*
 * Turns a net worth series into a drawable chart in three stages. prepare() works out what does
 * not depend on size: dated points, stacked layers, value range, ticks and texts. layout() then
 * places the plot and its labels in a given width and height, and scene() emits shapes for a plot
 * rectangle. Points refer to the series by index, so the two must stay together in the Chart.
 * layout() and scene() share the same scales and position(), so labels and marks line up when
 * scene() is given the plot that layout() returned.
 */
#include "ui/charts/geometry/NetWorthGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/ledger/NetWorth.h"
#include "kit/model/Money.h"
#include "ui/charts/geometry/ChartCurves.h"
#include "ui/charts/geometry/ChartText.h"

namespace vellamor::charts::NetWorth {

namespace {

// A wish passed to niceTicks(), which may return more or fewer.
constexpr int kDesiredValueTicks = 3;
// A ceiling: dayTicks() takes the first step that gives no more than this.
constexpr std::size_t kDesiredDayTicks = 6;
// Series this long label their days with the month alone.
constexpr std::size_t kMonthLabelsFrom = 121;
constexpr double kValueLabelGap = 6;
constexpr double kDayLabelGap = 4;
constexpr double kDayLabelSpacing = 6;
constexpr double kAnnotationGap = 4;
// Point marks are sized by area (square points), as the symbol sizes 18 and 40.
const double kMonthDotRadius = std::sqrt(18.0) / 2;
// Half the side of the square: about 3.16 here and 2.12 for the month dots.
const double kTodayDotRadius = std::sqrt(40.0) / 2;

// 1970-01-04 was a Sunday.
constexpr std::int64_t kFirstSunday = 3;

// The % operator follows the sign of `a`, so −9 % 7 is −2; adding b makes it 5. For a positive b
// the result is 0 … b − 1, also for days before 1970.
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
  std::int64_t m = a % b;
  return m < 0 ? m + b : m;
}

// The group's amount on a point for stacking: 0 when missing or below 0.
double stackAmount(const NetWorthPoint& point, AccountGroup group) {
  auto found = point.byGroup.find(group);
  if (found == point.byGroup.end()) return 0;
  double amount = found->second.toDouble();
  return amount > 0 ? amount : 0;
}

// Adds the same amounts as layers() does, so the result equals the end of the point's topmost
// layer.
double stackTop(const NetWorthPoint& point, const std::vector<AccountGroup>& groups) {
  double top = 0;
  for (AccountGroup group : groups) top += stackAmount(point, group);
  return top;
}

LinearScale xScale(const Chart& chart, const Rect& plot) {
  if (chart.points.empty()) return {0, 1, plot.x, plot.right()};
  // Searches for the extremes, so the points need not be sorted. With a single day both ends are
  // equal and LinearScale puts it in the middle of the plot.
  auto [lo, hi] =
      std::minmax_element(chart.points.begin(), chart.points.end(),
                          [](const DatedPoint& a, const DatedPoint& b) { return a.day < b.day; });
  return {static_cast<double>(lo->day), static_cast<double>(hi->day), plot.x, plot.right()};
}

LinearScale yScale(const Chart& chart, const Rect& plot) {
  // The pixel ends are swapped because y grows downwards: the lower value sits on the plot's
  // bottom edge.
  return {chart.range.lower, chart.range.upper, plot.bottom(), plot.y};
}

// The highest and lowest y (top, bottom) of the straight-segment line between x0 and x1;
// nothing when the line does not reach into that stretch.
std::optional<std::pair<double, double>> lineExtent(const std::vector<Point>& line, double x0,
                                                    double x1) {
  std::optional<std::pair<double, double>> extent;
  auto include = [&extent](double y) {
    if (!extent) {
      extent.emplace(y, y);
    } else {
      extent->first = std::min(extent->first, y);
      extent->second = std::max(extent->second, y);
    }
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Point& a = line[i];
    // No segment starts at the last point, so it only counts for itself; this also covers a line
    // of one point.
    if (line.size() == 1 || i + 1 == line.size()) {
      if (a.x >= x0 && a.x <= x1) include(a.y);
      continue;
    }
    const Point& b = line[i + 1];
    // The part of the segment inside x0 … x1. A straight piece has its highest and lowest y at its
    // ends, so looking at lo and hi is enough.
    const double lo = std::max(x0, std::min(a.x, b.x)), hi = std::min(x1, std::max(a.x, b.x));
    if (lo > hi) continue;
    auto at = [&](double x) {
      return b.x == a.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    };
    if (b.x == a.x) {
      include(a.y);
      include(b.y);
    } else {
      include(at(lo));
      include(at(hi));
    }
  }
  return extent;
}

// Month starts (as day numbers) from the month of `first` on, every `step` months counted
// from January of year 0, up to `last`.
std::vector<std::int64_t> monthStarts(std::int64_t first, std::int64_t last, int step) {
  std::vector<std::int64_t> out;
  std::string month = MonthKey::of(dayKeyOf(first));
  // Bounds the walk to 4800 months, or 400 years, should the end not be reached earlier.
  for (int guard = 0; guard < 12 * 400; ++guard) {
    auto start = dayNumber(month + "-01");
    if (!start || *start > last) break;
    int year = std::stoi(month.substr(0, 4));
    int index = std::stoi(month.substr(5, 2)) - 1;
    // The first month usually starts before `first` and is then left out. Counting months from
    // year 0 keeps ticks on fixed months: step 3 gives January, April, July and October, and step
    // 60 gives January of years divisible by five.
    if (*start >= first && (year * 12 + index) % step == 0) out.push_back(*start);
    std::string next = MonthKey::adding(1, month);
    if (next == month) break;
    month = next;
  }
  return out;
}

std::vector<std::int64_t> alignedDays(std::int64_t first, std::int64_t last, int step) {
  std::vector<std::int64_t> out;
  // Steps of whole weeks fall on Sundays, other steps on multiples counted from the epoch, so
  // ticks stay on the same days when the range moves.
  std::int64_t anchor = step % 7 == 0 ? kFirstSunday : 0;
  // The first aligned day at or after `first`: for day 12 and step 7, floorMod(3 − 12, 7) is 5,
  // giving day 17, two weeks after the first Sunday.
  std::int64_t day = first + floorMod(anchor - first, step);
  for (; day <= last; day += step) out.push_back(day);
  return out;
}

}  // namespace

std::vector<DatedPoint> datedPoints(const NetWorthPoints& series) {
  std::vector<DatedPoint> out;
  out.reserve(series.size());
  for (std::size_t i = 0; i < series.size(); ++i) {
    // Entries whose day does not parse are skipped but stay in the series, so positions in the two
    // lists can differ; go through `index` to reach the entry.
    if (auto day = dayNumber(series[i].day)) out.push_back({*day, i});
  }
  return out;
}

std::vector<AccountGroup> stackedGroups(const NetWorthPoints& series) {
  std::vector<AccountGroup> out;
  for (AccountGroup group : allCases<AccountGroup>()) {
    // Credit and loans stay out of the stack even with an amount above 0. The order of allCases()
    // sets the stacking order from the bottom up.
    if (group == AccountGroup::credit || group == AccountGroup::loans) continue;
    bool positive = std::any_of(series.begin(), series.end(), [group](const NetWorthPoint& p) {
      auto found = p.byGroup.find(group);
      return found != p.byGroup.end() && found->second > 0;
    });
    if (positive) out.push_back(group);
  }
  return out;
}

std::vector<Layer> layers(const NetWorthPoints& series, const std::vector<DatedPoint>& points,
                          const std::vector<AccountGroup>& groups) {
  std::vector<Layer> out;
  out.reserve(points.size() * groups.size());
  // Point by point, with one layer for each group even when its amount is 0. scene() depends on
  // this: with 3 groups, group 1 of point 2 is at 2 * 3 + 1 = 7.
  for (const DatedPoint& point : points) {
    const NetWorthPoint& p = series[point.index];
    double running = 0;
    for (AccountGroup group : groups) {
      // Amounts 10, 0 and 5 give layers 0–10, 10–10 and 10–15.
      double amount = stackAmount(p, group);
      out.push_back({std::string(rawValue(group)) + "-" + p.day, point.day, group, running,
                     running + amount});
      running += amount;
    }
  }
  return out;
}

std::vector<double> domainValues(const NetWorthPoints& series, ChartTheme theme) {
  std::vector<double> out;
  out.reserve(series.size() * 3);
  for (const auto& point : series) out.push_back(point.total.toDouble());
  if (theme == ChartTheme::afterhours) {
    std::vector<AccountGroup> groups = stackedGroups(series);
    // The stack leaves out credit and loans, so its top can lie above the total; the range has to
    // hold both.
    for (const auto& point : series) out.push_back(stackTop(point, groups));
    // The lowest band's top: a range zoomed onto the line still shows every band.
    if (!groups.empty()) {
      for (const auto& point : series) out.push_back(stackAmount(point, groups.front()));
    }
  }
  return out;
}

std::vector<DatedPoint> monthEnds(const NetWorthPoints& series,
                                  const std::vector<DatedPoint>& points) {
  std::map<std::string, DatedPoint> kept;
  for (const DatedPoint& point : points) {
    auto [it, inserted] = kept.emplace(MonthKey::of(series[point.index].day), point);
    // The latest day of a month wins whatever the order of the points; of two entries for the same
    // day the first stays.
    if (!inserted && point.day > it->second.day) it->second = point;
  }
  std::vector<DatedPoint> out;
  for (const auto& [month, point] : kept) out.push_back(point);
  std::stable_sort(out.begin(), out.end(),
                   [](const DatedPoint& a, const DatedPoint& b) { return a.day < b.day; });
  return out;
}

std::vector<ValueTick> valueTicks(const ValueRange& range) {
  std::vector<ValueTick> out;
  const std::vector<double> values = niceTicks(range.lower, range.upper, kDesiredValueTicks);
  // The distance between ticks lets the label carry enough digits to tell neighbours apart; a
  // single tick has no neighbour and passes 0.
  const double step = values.size() > 1 ? values[1] - values[0] : 0;
  for (double value : values) {
    std::string label = compactMoney(value, step);
    // Ranges of a few dollars give ticks that the compact form cannot tell apart ($0.5 and
    // $1 are both "$1"); one label each.
    if (!out.empty() && out.back().label == label) continue;
    out.push_back({value, std::move(label)});
  }
  return out;
}

std::vector<DayTick> dayTicks(const NetWorthPoints& series, const std::vector<DatedPoint>& points) {
  std::vector<DayTick> out;
  if (points.empty()) return out;
  auto [lo, hi] =
      std::minmax_element(points.begin(), points.end(),
                          [](const DatedPoint& a, const DatedPoint& b) { return a.day < b.day; });
  const std::int64_t first = lo->day, last = hi->day;
  // Decided by the number of entries in the series, not by the days they span.
  const bool monthsOnly = series.size() >= kMonthLabelsFrom;
  // Months of more than one year would repeat without it ("Jan Jul Jan Jul").
  const bool withYears = monthsOnly && dayKeyOf(first).substr(0, 4) != dayKeyOf(last).substr(0, 4);

  std::vector<std::int64_t> days;
  if (!monthsOnly) {
    // Tries finer steps first. Thirty consecutive days give 30, 15 and 10 ticks, then 4 or 5 at
    // step 7, which is taken.
    for (int step : {1, 2, 3, 7, 14}) {
      days = alignedDays(first, last, step);
      if (days.size() <= kDesiredDayTicks) break;
      // An empty list afterwards means that no day step was coarse enough, and month starts take
      // over.
      days.clear();
    }
  }
  if (days.empty()) {
    // Unlike above, the list is not cleared, so the result of the last step is kept even if it
    // exceeds the ceiling.
    for (int step : {1, 2, 3, 6, 12, 24, 60, 120}) {
      days = monthStarts(first, last, step);
      if (days.size() <= kDesiredDayTicks) break;
    }
  }
  for (std::int64_t day : days) {
    out.push_back({day, withYears    ? monthAndYear(day)
                        : monthsOnly ? monthAbbreviation(day)
                                     : monthAndDay(day)});
  }
  return out;
}

Chart prepare(NetWorthPoints series, ChartTheme theme) {
  Chart chart;
  chart.theme = theme;
  // The series moves in first: the points index into it, and the layers and month ends need those
  // points.
  chart.series = std::move(series);
  chart.points = datedPoints(chart.series);
  chart.groups = stackedGroups(chart.series);
  if (theme == ChartTheme::afterhours)
    chart.layers = layers(chart.series, chart.points, chart.groups);
  chart.range = paddedRange(domainValues(chart.series, theme));
  if (theme == ChartTheme::almanac) {
    chart.monthEnds = monthEnds(chart.series, chart.points);
    if (!chart.points.empty()) {
      // The last dated point in series order counts as today. layout() places the text by the same
      // point and scene() puts the accent dot on it.
      chart.todayText = Money::shortText(chart.series[chart.points.back().index].total) + " today";
    }
  }
  chart.valueTicks = valueTicks(chart.range);
  chart.dayTicks = dayTicks(chart.series, chart.points);
  return chart;
}

// 0 when the range contains it, otherwise the nearer end: 74 … 211 gives 74, so the area stands on
// the plot's bottom edge.
double baselineValue(const ValueRange& range) { return std::clamp(0.0, range.lower, range.upper); }

Point position(const Chart& chart, const Rect& plot, const DatedPoint& point) {
  return {xScale(chart, plot)(static_cast<double>(point.day)),
          yScale(chart, plot)(chart.series[point.index].total.toDouble())};
}

Layout layout(const Chart& chart, double width, double height, const TextMetrics& metrics) {
  Layout out;
  auto measure = [](const std::function<double(const std::string&)>& f, const std::string& text) {
    // Without a measuring function a label counts as 6 pixels per byte of its text.
    return f ? f(text) : 6.0 * static_cast<double>(text.size());
  };
  double labelColumn = 0;
  for (const ValueTick& tick : chart.valueTicks) {
    labelColumn = std::max(labelColumn, measure(metrics.valueWidth, tick.label));
  }
  // The value labels stand to the right of the plot in a column as wide as the widest one: width
  // 300 with a 30-pixel label leaves 264. Without labels the gap goes too.
  const double plotWidth =
      std::max(0.0, width - (labelColumn > 0 ? labelColumn + kValueLabelGap : 0));
  const double plotHeight = std::max(0.0, height - metrics.dayHeight - kDayLabelGap);
  out.plot = {0, 0, plotWidth, plotHeight};

  const LinearScale ys = yScale(chart, out.plot);
  for (const ValueTick& tick : chart.valueTicks) {
    // Centred on its grid line, then pushed into the frame. The inner max keeps the upper limit
    // from falling below 0, which std::clamp does not allow.
    double y = std::clamp(ys(tick.value) - metrics.valueHeight / 2, 0.0,
                          std::max(0.0, height - metrics.valueHeight));
    out.values.push_back({tick.label, out.plot.right() + kValueLabelGap, y,
                          measure(metrics.valueWidth, tick.label)});
  }

  const LinearScale xs = xScale(chart, out.plot);
  // Far enough left that the first label is always placed.
  double previousRight = -1e9;
  for (const DayTick& tick : chart.dayTicks) {
    double w = measure(metrics.dayWidth, tick.label);
    double x = std::clamp(xs(static_cast<double>(tick.day)) - w / 2, 0.0, std::max(0.0, width - w));
    if (x < previousRight + kDayLabelSpacing) continue;  // would overlap its left neighbour
    out.days.push_back({tick.label, x, out.plot.bottom() + kDayLabelGap, w});
    // Moves on only for a placed label, so a skipped one does not push out the next.
    previousRight = x + w;
  }

  if (!chart.todayText.empty() && !chart.points.empty()) {
    Point p = position(chart, out.plot, chart.points.back());
    const double w = measure(metrics.annotationWidth, chart.todayText);
    const double h = metrics.annotationHeight;
    // The text ends at the right edge of today's dot unless the frame forces it inwards.
    const double x = std::clamp(p.x + kTodayDotRadius - w, 0.0, std::max(0.0, width - w));
    // Above today's dot and above the line (with its month dots) wherever the label spans
    // it; when that leaves the frame, below both instead, so the text never sits on the line.
    std::vector<Point> line;
    line.reserve(chart.points.size());
    for (const DatedPoint& point : chart.points) line.push_back(position(chart, out.plot, point));
    const double clearance = kAnnotationGap + kMonthDotRadius;
    double top = p.y - kTodayDotRadius - kAnnotationGap - h;
    double below = p.y + kTodayDotRadius + kAnnotationGap;
    if (auto extent = lineExtent(line, x, x + w)) {
      top = std::min(top, extent->first - clearance - h);
      below = std::max(below, extent->second + clearance);
    }
    double y = top;
    // With p.y = 10, h = 12 and no closer line, top is −9.2 and below is 17.2; the text goes below
    // if the plot reaches 29.2. If it does not, the text is held at the top edge.
    if (top < 0) y = below + h <= out.plot.bottom() ? below : std::max(0.0, top);
    out.today.push_back({chart.todayText, x, y, w});
  }
  return out;
}

Scene scene(const Chart& chart, const Rect& plot, const Colors& colors) {
  Scene out;
  const LinearScale xs = xScale(chart, plot);
  const LinearScale ys = yScale(chart, plot);

  // The grid goes in first so that the data is painted over it.
  for (const ValueTick& tick : chart.valueTicks) {
    double y = ys(tick.value);
    Stroke grid{{{plot.x, y}, {plot.right(), y}}, 0.5, colors.line};
    if (chart.theme == ChartTheme::almanac) {
      grid.dashOn = 2;
      grid.dashOff = 3;
    }
    out.add(std::move(grid));
  }

  std::vector<Point> line;
  line.reserve(chart.points.size());
  // One position per dated point, in the same order; the almanac branch uses line.back() as
  // today's place.
  for (const DatedPoint& point : chart.points) line.push_back(position(chart, plot, point));

  switch (chart.theme) {
    case ChartTheme::afterhours: {
      const std::size_t groupCount = chart.groups.size();
      for (std::size_t g = 0; g < groupCount && chart.points.size() > 1; ++g) {
        std::vector<Point> top, bottom;
        for (std::size_t i = 0; i < chart.points.size(); ++i) {
          const Layer& layer = chart.layers[i * groupCount + g];
          double x = xs(static_cast<double>(layer.day));
          // The stack starts at 0, which may be below a range zoomed onto the line; limiting both
          // edges to the range's lower end keeps the band's points from falling below the plot.
          top.push_back({x, ys(std::max(chart.range.lower, layer.end))});
          bottom.push_back({x, ys(std::max(chart.range.lower, layer.start))});
        }
        // Taken from the top edge and used for both, so that the two outlines are cut alike and
        // their points pair up in the Band.
        std::vector<int> pieces = subdivisions(top);
        Band band{flatten(curveSegments(top, Interpolation::monotone), pieces),
                  flatten(curveSegments(bottom, Interpolation::monotone), pieces),
                  {}};
        // Starting from the opposite plot edges, the loops find the band's own highest and lowest
        // y, so the fade spans this band and not the whole plot.
        double y0 = plot.bottom(), y1 = plot.y;
        for (const Point& p : band.a) y0 = std::min(y0, p.y);
        for (const Point& p : band.b) y1 = std::max(y1, p.y);
        // Indexed by the enum's numeric value, so the colours must be in the order of
        // AccountGroup.
        const Color color = colors.groups[static_cast<std::size_t>(chart.groups[g])];
        band.paint = Paint::vertical(color.withOpacity(0.55), color.withOpacity(0.06), y0, y1);
        out.add(std::move(band));
      }
      if (line.size() > 1) {
        out.add(Stroke{curvePoints(line, Interpolation::monotone), 2.25, colors.accent, Cap::round,
                       Join::round});
      }
      break;
    }
    case ChartTheme::evergreen: {
      std::vector<Point> curve = curvePoints(line, Interpolation::catmullRom);
      const double base = ys(baselineValue(chart.range));
      if (curve.size() > 1) {
        // Starting at the baseline makes the fade include it, whether the curve runs above it,
        // below it or across it.
        double y0 = base, y1 = base;
        for (const Point& p : curve) {
          y0 = std::min(y0, p.y);
          y1 = std::max(y1, p.y);
        }
        out.add(areaToBaseline(curve, base,
                               Paint::vertical(colors.accent.withOpacity(0.28),
                                               colors.accent.withOpacity(0), y0, y1)));
      }
      // The area has to be added first: it is painted under the line, and the curve is moved away
      // here.
      if (curve.size() > 1)
        out.add(Stroke{std::move(curve), 2.5, colors.accent, Cap::round, Join::miter});
      break;
    }
    case ChartTheme::almanac: {
      if (line.size() > 1) out.add(Stroke{line, 1.2, colors.text, Cap::butt, Join::miter});
      for (const DatedPoint& point : chart.monthEnds) {
        out.add(circle(position(chart, plot, point), kMonthDotRadius, Paint::solid(colors.text)));
      }
      if (!chart.points.empty()) {
        // Added last, so it covers the smaller month dot that falls on the same point.
        out.add(circle(line.back(), kTodayDotRadius, Paint::solid(colors.accent)));
      }
      break;
    }
  }
  return out;
}

}  // namespace vellamor::charts::NetWorth
