/*
 * Converts a budget's status into texts, a fill fraction and a tone, and builds the shapes of the
 * budget ring, the budget bars and the sparkline. The scene functions take plain numbers and
 * colours instead of a status, so fill() and barTone() can be evaluated before drawing. The bars
 * multiply their width by fill and pace as given, while the ring holds pace to one turn itself.
 */
#include "ui/charts/geometry/BudgetGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "kit/ledger/Budgets.h"
#include "kit/model/Money.h"

namespace vellamor::charts::Budget {

namespace {

constexpr double kPi = std::numbers::pi;

std::string money(const Decimal& amount) { return Money::format(amount, false, false); }

// Whole units, halves to even, as plain integer text.
std::string wholeUnits(const Decimal& amount) {
  try {
    return Money::rounded(amount, 0).toString();
  } catch (const std::exception&) {
    return amount.toString();  // too many digits to round: shown as it is
  }
}

}  // namespace

std::string percentText(double fraction) {
  double percent = std::round(fraction * 100);  // std::round takes halves away from zero
  long long whole = 0;
  // The cast below is undefined for NaN and for values outside the integer's range, so these are
  // sorted out first. 9.2e18 lies just under the limit of about 9.223e18. An ordinary 0.125
  // becomes 12.5 and then "13%".
  if (std::isnan(percent)) {
    whole = 0;
  } else if (percent >= 9.2e18) {
    whole = std::numeric_limits<long long>::max();
  } else if (percent <= -9.2e18) {
    whole = std::numeric_limits<long long>::min();
  } else {
    whole = static_cast<long long>(percent);
  }
  return std::to_string(whole) + "%";
}

bool isOver(const BudgetStatus& status) { return status.remaining() < 0; }

double fill(const BudgetStatus& status) {
  double fraction = status.progress();
  // std::clamp would pass NaN through, since its comparisons are false, so NaN is turned into an
  // empty bar first. A progress of 1.12 gives 1.
  return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

BarTone barTone(const BudgetStatus& status) {
  // Overspending wins over being ahead of pace. Otherwise, at a pace of 0.5, a progress of 0.56 is
  // ahead and 0.54 is on pace; a NaN progress compares false and counts as on pace.
  if (isOver(status)) return BarTone::over;
  return status.progress() > status.pace + 0.05 ? BarTone::ahead : BarTone::onPace;
}

Texts texts(const BudgetStatus& status) {
  Texts out;
  const Decimal remaining = status.remaining();
  // The amount is negated because the word "over" carries the sign. Exactly zero remaining reads
  // as "left".
  out.remaining = remaining < 0 ? money(-remaining) + " over" : money(remaining) + " left";
  out.percent = percentText(status.progress());
  if (!status.carried.isZero()) out.rollover = Money::format(status.carried, false, true);
  out.spent = money(status.spent);
  out.available = money(status.available());
  out.figures = wholeUnits(status.spent) + " of " + wholeUnits(status.available());
  out.spentSlashAvailable = out.spent + "/" + out.available;
  out.spentOfAvailable = out.spent + " of " + out.available;
  if (!out.rollover.empty()) {
    out.rolloverNote = "incl. " + out.rollover + " rollover";
    out.spentOfAvailable += " \u00B7 " + out.rollover + " rolled over";
  }
  return out;
}

Scene ringScene(double fill, double pace, double size, Color track, Color bar, Color tick) {
  Scene out;
  const Point centre{size / 2, size / 2};
  // For a size of 44 the radius is 22, the ring spans radii 19 to 25 and the tick 18 to 26.
  const double radius = size / 2, half = 3;
  out.add(ring(centre, radius - half, radius + half, Paint::solid(track)));
  // A full turn is a closed ring, so no round ends overlap at the top. A fill of 0 adds nothing,
  // as round caps could leave a dot.
  if (fill >= 1) {
    out.add(ring(centre, radius - half, radius + half, Paint::solid(bar)));
  } else if (fill > 0) {
    // With y growing downwards, increasing angles run clockwise from −π/2 at the top; a fill of
    // 0.25 ends at angle 0, three o'clock.
    out.add(Stroke{arcPoints(centre, radius, -kPi / 2, -kPi / 2 + 2 * kPi * fill, 1), 2 * half, bar,
                   Cap::round, Join::round});
  }
  const double angle = -kPi / 2 + 2 * kPi * std::clamp(pace, 0.0, 1.0);
  const Point direction{std::cos(angle), std::sin(angle)};
  auto at = [&](double r) { return Point{centre.x + r * direction.x, centre.y + r * direction.y}; };
  out.add(Stroke{{at(radius - half - 1), at(radius + half + 1)}, 2, tick, Cap::butt, Join::miter});
  return out;
}

Scene evergreenBarScene(double fill, double pace, double width, Color track, Color bar,
                        Color tick) {
  Scene out;
  const double top = 2, height = 10;
  out.add(roundedRect({0, top, width, height}, height / 2, Paint::solid(track)));
  const double filled = width * fill;
  // The corner radius is half the shorter side, so a fill only 4 wide gets radius 2 instead of 5.
  if (filled > 0)
    out.add(roundedRect({0, top, filled, height}, std::min(filled, height) / 2, Paint::solid(bar)));
  out.add(roundedRect({width * pace - 1, 0, 2, 14}, 0, Paint::solid(tick)));
  return out;
}

Scene almanacBarScene(double fill, double pace, double width, Color track, Color bar, Color tick) {
  Scene out;
  out.add(roundedRect({0, 4, width, 1}, 0, Paint::solid(track)));
  const double filled = width * fill;
  // The fill spans y 3.5 to 5.5, centred on the hairline at 4 to 5.
  if (filled > 0) out.add(roundedRect({0, 3.5, filled, 2}, 0, Paint::solid(bar)));
  out.add(roundedRect({width * pace, 0, 1.5, 9}, 0, Paint::solid(tick)));
  return out;
}

}  // namespace vellamor::charts::Budget

namespace vellamor::charts::Sparkline {

std::vector<double> barHeights(const std::vector<double>& values) {
  bool any = false;
  double lo = 0, hi = 0;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    // The first finite value seeds both bounds; starting from 0 would stretch the range for values
    // far from zero.
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
  // The floor of 1 avoids dividing by zero when all values are equal and keeps tiny changes from
  // filling the height. Values 100, 109 and 118 have span 18 and heights 4, 13 and 22; 10 and 10.5
  // give 4 and 13.
  const double span = std::max(1.0, hi - lo);
  std::vector<double> out;
  out.reserve(values.size());
  for (double v : values) {
    double h = (v - lo) / span * 18 + 4;
    out.push_back(std::isfinite(h) ? h : 4.0);
  }
  return out;
}

double width(std::size_t count) {
  // Zero is handled apart because count − 1 would wrap around in an unsigned type. Four columns
  // take 4 × 3 + 3 × 2 = 18.
  return count == 0
             ? 0
             : static_cast<double>(count) * kBarWidth + static_cast<double>(count - 1) * kSpacing;
}

Scene scene(const std::vector<double>& values, Color color) {
  Scene out;
  const std::vector<double> heights = barHeights(values);
  for (std::size_t i = 0; i < heights.size(); ++i) {
    double opacity = i + 1 == heights.size() ? 1.0 : 0.55;
    Rect rect{static_cast<double>(i) * (kBarWidth + kSpacing), kHeight - heights[i], kBarWidth,
              heights[i]};
    out.add(roundedRect(rect, 1, Paint::solid(color.withOpacity(opacity))));
  }
  return out;
}

}  // namespace vellamor::charts::Sparkline
