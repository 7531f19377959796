/*
 * Turns months of income and spending into chart geometry in three stages: prepare fixes the value
 * range and ticks from the data alone, layout finds the plot area and label places for a given
 * size, and scene makes the shapes inside that plot. Bars, line, grid and labels all take their
 * positions from monthCentre and yOf, which keeps them aligned. Nothing is stored between calls,
 * so scene should get the plot that layout returned for the same chart.
 */
#include "app/screens/cashflow/CashFlowGeometry.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "kit/base/DayKey.h"
#include "ui/charts/geometry/ChartCurves.h"
#include "ui/charts/geometry/ChartText.h"

namespace vellamor::charts::CashFlow {

namespace {

constexpr double kBarShare = 0.36;  // of a month's band, per bar
constexpr double kLineWidth = 1.6;
constexpr double kPointRadius = 2;  // a symbol of 16 square points
constexpr double kLabelGap = 6;

}  // namespace

// "2026-03" gives "Mar", or "Mar 26" with the year. A key under four characters gets no year,
// which keeps substr within its bounds.
std::string monthLabel(std::string_view month, bool withYear) {
  // Characters, not bytes: month names are not all ASCII.
  QString label = QString::fromStdString(MonthKey::title(month)).left(3);
  if (withYear && month.size() >= 4) {
    label += QLatin1Char(' ') + QString::fromUtf8(month.substr(2, 2).data(), 2);
  }
  return label.toStdString();
}

Chart prepare(const std::vector<CashFlowMonth>& flow, ChartTheme theme) {
  Chart chart;
  chart.theme = theme;
  // From 13 months on, a month name can occur twice, so the labels need the year.
  const bool withYear = flow.size() >= 13;
  // Both bounds start at 0, so the range always contains zero, where the bars begin.
  double lower = 0;
  double upper = 0;
  for (const CashFlowMonth& month : flow) {
    Month m{monthLabel(month.month, withYear), month.income.toDouble(), month.spend.toDouble(),
            month.net().toDouble()};
    lower = std::min({lower, m.income, m.spend, m.kept});
    upper = std::max({upper, m.income, m.spend, m.kept});
    chart.months.push_back(std::move(m));
  }
  // With no months or only zeros the range would be empty; a span of 1 avoids dividing by zero
  // later.
  if (!(upper > lower)) upper = lower + 1;
  const std::vector<double> rough = niceTicks(lower, upper, 4);
  const double step = rough.size() >= 2 ? rough[1] - rough[0] : (upper - lower);
  // Widens the range to whole steps: with a step of 1000, −300 to 4200 becomes −1000 to 5000. The
  // 1e-9 keeps a bound that already lies on a step from gaining another one through rounding
  // error.
  chart.range = {std::floor(lower / step + 1e-9) * step, std::ceil(upper / step - 1e-9) * step};
  if (!(chart.range.upper > chart.range.lower)) chart.range.upper = chart.range.lower + step;
  // Each tick is multiplied out from k rather than summed, so errors don't build up, and the half
  // step of slack makes sure the top tick is kept.
  for (double k = std::round(chart.range.lower / step); k * step <= chart.range.upper + step / 2;
       ++k) {
    const double value = k * step;
    // Negative zero also equals 0, so it is replaced by plain zero and can't show a minus sign.
    chart.ticks.push_back(value == 0 ? 0.0 : value);
  }
  return chart;
}

// The value texts are measured first because the widest one decides how much width is left for the
// plot; they stand to its right.
Layout layout(const Chart& chart, double width, double height, const TextMetrics& metrics) {
  Layout out;
  double valueWidth = 0;
  std::vector<std::string> valueTexts;
  for (double tick : chart.ticks) {
    valueTexts.push_back(compactMoney(tick));
    valueWidth = std::max(valueWidth, metrics.valueWidth(valueTexts.back()));
  }
  // Half a text height is kept free so that the top tick's label, centred on its line, isn't cut
  // off.
  const double top = metrics.valueHeight / 2;
  out.plot = {0, top, std::max(0.0, width - valueWidth - kLabelGap),
              std::max(0.0, height - top - metrics.monthHeight - 4)};

  for (std::size_t i = 0; i < chart.ticks.size(); ++i) {
    const double y = yOf(chart, out.plot, chart.ticks[i]);
    out.values.push_back({valueTexts[i], out.plot.right() + kLabelGap, y - metrics.valueHeight / 2,
                          metrics.valueWidth(valueTexts[i])});
  }

  // Every month's label when they fit side by side, else every second, third …
  const std::size_t count = chart.months.size();
  if (count > 0) {
    double widest = 0;
    for (const Month& month : chart.months) {
      widest = std::max(widest, metrics.monthWidth(month.label));
    }
    const double band = out.plot.width / static_cast<double>(count);
    // With a band of 20 and a widest label of 24, 30 are needed including the gap, so every second
    // month is labelled. A plot without width gets only the first label.
    const std::size_t stride =
        band > 0 ? std::max<std::size_t>(
                       1, static_cast<std::size_t>(std::ceil((widest + kLabelGap) / band)))
                 : count;
    for (std::size_t i = 0; i < count; i += stride) {
      const double w = metrics.monthWidth(chart.months[i].label);
      out.months.push_back({chart.months[i].label, monthCentre(out.plot, count, i) - w / 2,
                            out.plot.bottom() + 4, w});
    }
  }
  return out;
}

// Each month sits in the middle of its band: three months across 300 lie at 50, 150 and 250.
double monthCentre(const Rect& plot, std::size_t count, std::size_t index) {
  if (count == 0) return plot.x;
  const double band = plot.width / static_cast<double>(count);
  return plot.x + band * (static_cast<double>(index) + 0.5);
}

// The plot's ends are swapped because y grows downwards: the lowest value lands on the bottom
// edge.
double yOf(const Chart& chart, const Rect& plot, double value) {
  return LinearScale{chart.range.lower, chart.range.upper, plot.bottom(), plot.y}(value);
}

namespace {

// The two bars meet at the month's centre: in a band of 100, income covers 14 to 50 and spending
// 50 to 86. Taking the smaller y and the absolute height lets a negative value hang below the zero
// line.
Rect bar(const Chart& chart, const Rect& plot, std::size_t index, double value, bool left) {
  const std::size_t count = chart.months.size();
  const double band = count ? plot.width / static_cast<double>(count) : 0;
  const double width = kBarShare * band;
  const double centre = monthCentre(plot, count, index);
  const double zero = yOf(chart, plot, 0);
  const double y = yOf(chart, plot, value);
  return {left ? centre - width : centre, std::min(y, zero), width, std::abs(zero - y)};
}

}  // namespace

// The index must be below the number of months; it isn't checked.
Rect incomeBar(const Chart& chart, const Rect& plot, std::size_t index) {
  return bar(chart, plot, index, chart.months[index].income, true);
}

Rect spendBar(const Chart& chart, const Rect& plot, std::size_t index) {
  return bar(chart, plot, index, chart.months[index].spend, false);
}

Scene scene(const Chart& chart, const Rect& plot, const Colors& colors) {
  Scene drawn;
  const bool almanac = chart.theme == ChartTheme::almanac;

  for (double tick : chart.ticks) {
    Stroke grid;
    const double y = yOf(chart, plot, tick);
    grid.points = {{plot.x, y}, {plot.right(), y}};
    grid.width = 0.5;
    grid.color = colors.line;
    if (almanac) {
      grid.dashOn = 2;
      grid.dashOff = 3;
    }
    drawn.add(std::move(grid));
  }

  const double radius = almanac ? 0 : 3;
  for (std::size_t i = 0; i < chart.months.size(); ++i) {
    for (const auto& [rect, color] : {std::pair{incomeBar(chart, plot, i), colors.income},
                                      std::pair{spendBar(chart, plot, i), colors.spend}}) {
      if (rect.height > 0 && rect.width > 0) {
        // A bar 4 high gets a corner radius of 2 instead of 3, so the corners never exceed its
        // height.
        drawn.add(roundedRect(rect, std::min(radius, rect.height / 2), Paint::solid(color)));
      }
    }
  }

  std::vector<Point> points;
  for (std::size_t i = 0; i < chart.months.size(); ++i) {
    points.push_back(
        {monthCentre(plot, chart.months.size(), i), yOf(chart, plot, chart.months[i].kept)});
  }
  // One month gives no line, only its point. The monotone curve doesn't overshoot between months,
  // so it suggests no peak the data lacks.
  if (points.size() >= 2) {
    Stroke line;
    line.points = curvePoints(points, almanac ? Interpolation::linear : Interpolation::monotone);
    line.width = kLineWidth;
    line.color = colors.kept;
    line.cap = Cap::round;
    drawn.add(std::move(line));
  }
  for (const Point& point : points) {
    drawn.add(circle(point, kPointRadius, Paint::solid(colors.kept)));
  }

  // Added after the bars and the kept line, and wider than the grid line at the same height, so
  // the baseline stands out.
  Stroke zero;
  const double y = yOf(chart, plot, 0);
  zero.points = {{plot.x, y}, {plot.right(), y}};
  zero.width = 1;
  zero.color = colors.line;
  drawn.add(std::move(zero));
  return drawn;
}

}  // namespace vellamor::charts::CashFlow
