#include "bench/generator/Calendar.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vellamor::bench::generator {

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2 ? 1 : 0), m, d};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m) {
  static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
}

int weekday(std::int64_t day) { return static_cast<int>(((day % 7) + 7 + 4) % 7); }

std::int64_t monthNumber(std::int64_t day) {
  const Civil c = civilFromDays(day);
  return c.year * 12 + (c.month - 1);
}

std::int64_t dayInMonth(std::int64_t month, unsigned dayOfMonth) {
  const std::int64_t y = month / 12;
  const auto m = static_cast<unsigned>(month % 12 + 1);
  return daysFromCivil(y, m, std::min(dayOfMonth, daysInMonth(y, m)));
}

std::int64_t lastDayOfMonth(std::int64_t month) { return dayInMonth(month, 31); }

std::string monthKeyOf(std::int64_t month) {
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02lld", static_cast<long long>(month / 12),
                static_cast<long long>(month % 12 + 1));
  return text;
}

}  // namespace vellamor::bench::generator
