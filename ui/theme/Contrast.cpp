#include "ui/theme/Contrast.h"

#include <algorithm>
#include <cmath>

namespace vellamor::Contrast {

namespace {

double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double worstRatio(const QColor& color, std::initializer_list<QColor> grounds) {
  double worst = 21;
  for (const QColor& ground : grounds) worst = std::min(worst, ratio(color, ground));
  return worst;
}

}  // namespace

double luminance(const QColor& color) {
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

double ratio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& color, double opacity, const QColor& ground) {
  return mix(ground, color, opacity);
}

QColor mix(const QColor& from, const QColor& to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return QColor::fromRgb(channel(from.red(), to.red()), channel(from.green(), to.green()),
                         channel(from.blue(), to.blue()));
}

QColor legible(const QColor& color, std::initializer_list<QColor> grounds, const QColor& target,
               double minimum) {
  if (worstRatio(color, grounds) >= minimum) return color;
  if (worstRatio(target, grounds) < minimum) return target;
  // Contrast grows steadily along the mix while it moves away from every ground, so the
  // least mix that reaches the minimum is found by halving.
  double low = 0, high = 1;
  for (int step = 0; step < 20; ++step) {
    const double middle = (low + high) / 2;
    if (worstRatio(mix(color, target, middle), grounds) >= minimum) {
      high = middle;
    } else {
      low = middle;
    }
  }
  // Rounding to whole channel values may land just short; step on until it holds.
  QColor result = mix(color, target, high);
  for (double t = high; worstRatio(result, grounds) < minimum && t < 1;) {
    t = std::min(1.0, t + 1.0 / 255);
    result = mix(color, target, t);
  }
  return result;
}

}  // namespace vellamor::Contrast
