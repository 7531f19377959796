// The balances a sparkline shows of a daily series: none under five days, each day up to
// thirteen, then every (n / 14)-th day from the first.
#include <gtest/gtest.h>

#include <vector>

#include "ui/charts/SparklineSamples.h"

namespace vellamor {
namespace {

// Day i's balance is i, so a sample's value is its position.
std::vector<DayBalance> series(std::size_t n) {
  std::vector<DayBalance> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back({"2026-01-01", Decimal(static_cast<int>(i))});
  return out;
}

TEST(SparklineSamplesTest, SpacingFollowsTheLength) {
  struct Case {
    const char* name;
    std::size_t length;
    std::size_t count;
    double last;  // position of the newest sample
  };
  const Case cases[] = {
      {"four days: none", 4, 0, 0},         {"five days: each", 5, 5, 4},
      {"thirteen: each", 13, 13, 12},       {"fourteen: step 1", 14, 14, 13},
      {"thirty: step 2", 30, 15, 28},       {"sixty: step 4", 60, 15, 56},
      {"ninety: step 6", 90, 15, 84},       {"a year: step 26", 365, 15, 364},
      {"two years: step 52", 730, 15, 728},
  };
  for (const Case& c : cases) {
    const QList<qreal> values = sparklineSamples(series(c.length));
    EXPECT_EQ(static_cast<std::size_t>(values.size()), c.count) << c.name;
    if (!values.isEmpty()) {
      EXPECT_EQ(values.front(), 0) << c.name;
      EXPECT_EQ(values.back(), c.last) << c.name;
    }
  }
}

}  // namespace
}  // namespace vellamor
