// Scales and ticks of the charts' axes: the value range a plot shows, the round values it
// marks, and the map from values to pixels.
//
// Pure functions; any thread.
#pragma once

#include <vector>

namespace vellamor::charts {

// A closed range of values lower … upper, lower < upper.
struct ValueRange {
  double lower = 0;
  double upper = 1;

  friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

// The range a plot shows for `values`: padded a quarter of the spread (plus 1) below and a
// tenth (plus 1) above, at least 1 tall. The lower end stops at 0 when every value is 0 or
// more, so a plot of positive amounts does not reach into negatives; when a value is below
// 0 the range goes below it by the same padding. Values that are not finite are left out;
// with none left the range is 0 … 1.
ValueRange paddedRange(const std::vector<double>& values);

// Round values (1, 2 or 5 times a power of ten apart) inside lower … upper, about
// `desired` of them, ascending. Empty for a range that is not finite or not ascending.
std::vector<double> niceTicks(double lower, double upper, int desired);

// A linear map from a value range to a pixel range (either may be descending). A range of
// zero width maps every value to the middle of the pixel range.
struct LinearScale {
  double d0 = 0;
  double d1 = 1;
  double r0 = 0;
  double r1 = 1;

  double operator()(double value) const noexcept {
    if (d1 == d0) return (r0 + r1) / 2;
    return r0 + (value - d0) / (d1 - d0) * (r1 - r0);
  }
};

}  // namespace vellamor::charts
