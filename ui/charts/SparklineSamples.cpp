/*
 * Thins a daily series by a whole-number stride: 28 days step by 2 and give 14 values.
 */
#include "ui/charts/SparklineSamples.h"

namespace vellamor {

QList<qreal> sparklineSamples(const std::vector<DayBalance>& series) {
  QList<qreal> values;
  const std::size_t n = series.size();
  if (n < 5) return values;
  const std::size_t step = n < 14 ? 1 : n / 14;
  for (std::size_t i = 0; i < n; i += step) values.append(series[i].balance.toDouble());
  return values;
}

}  // namespace vellamor
