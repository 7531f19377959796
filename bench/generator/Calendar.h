// The generator's calendar: proleptic Gregorian day numbers (days since 1970-01-01) and
// months counted from year 0, so that consecutive months differ by one. Integers only, so
// that the generated files do not depend on the platform's calendar or time zone.
#pragma once

#include <cstdint>
#include <string>

namespace vellamor::bench::generator {

inline constexpr std::int64_t secondsPerDay = 86'400;

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d);
Civil civilFromDays(std::int64_t z);
bool isLeap(std::int64_t y);
unsigned daysInMonth(std::int64_t y, unsigned m);
// 0 = Sunday.
int weekday(std::int64_t day);
// Months counted from year 0, so that consecutive months differ by one.
std::int64_t monthNumber(std::int64_t day);
std::int64_t dayInMonth(std::int64_t month, unsigned dayOfMonth);
std::int64_t lastDayOfMonth(std::int64_t month);
std::string monthKeyOf(std::int64_t month);

}  // namespace vellamor::bench::generator
