/*
 * Builds the progress ring as two strokes, a closed track and a paid arc added after it, and
 * repaints when the fraction changes.
 */
#include "app/screens/recurring/BillsRing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellamor {

namespace billsRing {

charts::Scene scene(double size, double lineWidth, double fraction, charts::Color track,
                    charts::Color progress) {
  charts::Scene drawn;
  // The stroke straddles its path, so the radius gives up half the width: size 74 and width 10
  // give 32, and the outer edge lands at 37, inside the square.
  const double radius = (size - lineWidth) / 2;
  if (radius <= 0) return drawn;
  const charts::Point centre{size / 2, size / 2};
  constexpr double top = -std::numbers::pi / 2;

  charts::Stroke ring;
  ring.points = charts::arcPoints(centre, radius, 0, 2 * std::numbers::pi);
  ring.width = lineWidth;
  ring.color = track;
  ring.closed = true;
  drawn.add(std::move(ring));

  // The finiteness test comes first because clamping does not repair a NaN; NaN and infinities
  // count as 0.
  const double paid = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  // At zero no arc is added, as round caps could leave a dot at the top.
  if (paid > 0) {
    charts::Stroke arc;
    arc.points = charts::arcPoints(centre, radius, top, top + 2 * std::numbers::pi * paid);
    arc.width = lineWidth;
    arc.color = progress;
    arc.cap = charts::Cap::round;
    arc.join = charts::Join::round;
    drawn.add(std::move(arc));
  }
  return drawn;
}

}  // namespace billsRing

BillsRing::BillsRing(QQuickItem* parent) : ChartItem(parent) { setImplicitSize(74, 74); }

void BillsRing::setFraction(double fraction) {
  if (fraction_ == fraction) return;
  fraction_ = fraction;
  emit fractionChanged();
  update();
}

charts::Scene BillsRing::scene() const {
  const VellamorPalette palette = vellamorPalette();
  return billsRing::scene(std::min(width(), height()), lineWidth, fraction_, color(palette.line()),
                          color(palette.accent()));
}

}  // namespace vellamor
