/*
 * Works out an axis in two separate steps: a padded range around the finite values, then round
 * ticks inside a range, each a whole multiple of one step so that rounding errors do not add up.
 */
#include "ui/charts/geometry/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace vellamor::charts {

ValueRange paddedRange(const std::vector<double>& values) {
  bool any = false;
  double lo = 0, hi = 0;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
  if (!any) return {0, 1};
  const double spread = hi - lo;
  double lower = lo - spread * 0.25 - 1;
  // Positive amounts keep a plot that starts at or above 0; negative ones must show.
  if (lo >= 0 && lower < 0) lower = 0;
  if (!std::isfinite(lower)) lower = 0;
  double upper = hi + spread * 0.1 + 1;
  if (!std::isfinite(upper) || upper < lower + 1) upper = lower + 1;
  return {lower, upper};
}

std::vector<double> niceTicks(double lower, double upper, int desired) {
  std::vector<double> out;
  if (!std::isfinite(lower) || !std::isfinite(upper) || !(upper > lower) || desired < 1) return out;
  const double rough = (upper - lower) / desired;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double error = rough / power;
  double step = power;
  // The cuts are geometric means of neighbouring steps. 74 … 211 with 3 desired gives rough 45.7
  // and error 4.57, so step 50 and ticks 100, 150, 200.
  if (error >= std::sqrt(50.0)) {
    step = 10 * power;
  } else if (error >= std::sqrt(10.0)) {
    step = 5 * power;
  } else if (error >= std::sqrt(2.0)) {
    step = 2 * power;
  }
  if (!(step > 0) || !std::isfinite(step)) return out;
  // The slack keeps a tick that lies on an end when the division lands just past it.
  const double first = std::ceil(lower / step - 1e-9);
  const double last = std::floor(upper / step + 1e-9);
  if (last - first > 1000) return out;
  for (double k = first; k <= last; ++k) {
    double v = k * step;
    out.push_back(v == 0 ? 0.0 : v);  // no "-0"
  }
  return out;
}

}  // namespace vellamor::charts
