/*
 * Converts between civil dates, day numbers and month numbers with std::chrono's calendar types.
 * Callers step through months as plain integers and turn each back into a day through
 * dayInMonth().
 */
#include "bench/generator/Calendar.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "kit/base/DayKey.h"

namespace vellamor::bench::generator {

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  using namespace std::chrono;
  const year_month_day date{year{static_cast<int>(y)}, month{m}, day{d}};
  return sys_days(date).time_since_epoch().count();
}

Civil civilFromDays(std::int64_t z) {
  using namespace std::chrono;
  const year_month_day date{sys_days{days{z}}};
  return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day())};
}

bool isLeap(std::int64_t y) { return std::chrono::year{static_cast<int>(y)}.is_leap(); }

unsigned daysInMonth(std::int64_t y, unsigned m) {
  using namespace std::chrono;
  return static_cast<unsigned>((year{static_cast<int>(y)} / month{m} / last).day());
}

// Day 0 was a Thursday, hence the 4; adding 7 to the remainder keeps days before 1970 in range.
int weekday(std::int64_t day) { return static_cast<int>(((day % 7) + 7 + 4) % 7); }

std::int64_t monthNumber(std::int64_t day) {
  const Civil c = civilFromDays(day);
  // January counts as 0, so January 1970 is month 23,640.
  return c.year * 12 + (c.month - 1);
}

std::int64_t dayInMonth(std::int64_t month, unsigned dayOfMonth) {
  const std::int64_t y = month / 12;
  const auto m = static_cast<unsigned>(month % 12 + 1);
  // A day past the month's end becomes its last day: 31 in February 2023 gives the 28th, which
  // lastDayOfMonth() relies on.
  return daysFromCivil(y, m, std::min(dayOfMonth, daysInMonth(y, m)));
}

std::int64_t lastDayOfMonth(std::int64_t month) { return dayInMonth(month, 31); }

std::string monthKeyOf(std::int64_t month) { return MonthKey::fromNumber(month); }

}  // namespace vellamor::bench::generator
