/*
 * Converts between whole-second UTC moments and ISO-8601 text. Formatting splits the moment into a
 * calendar day and a time of day, then writes each field at its fixed position. Parsing goes the
 * other way: it checks length and separators, then digits, ranges and the calendar, and finally
 * subtracts the zone offset, giving nothing at the first check that fails.
 */
#include "kit/base/Timestamp.h"

#include <fmt/format.h>

namespace vellamor {
namespace {

// Reads `count` ASCII digits at `text[at]`; -1 when any of them is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  // There is no bounds check here: callers first make sure the text is 20 or 25 characters long.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

void putTwo(char* out, unsigned value) {
  // Two digits are enough only for values below 100.
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

Timestamp now() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::string formatISO8601(Timestamp t) {
  using namespace std::chrono;
  // floor rounds towards the earlier day, so the time of day is never negative: one second before
  // 1970 gives 1969-12-31 and 23:59:59.
  const sys_days day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{t - day};
  const int year = static_cast<int>(date.year());
  const auto month = static_cast<unsigned>(date.month());
  const auto dayOfMonth = static_cast<unsigned>(date.day());
  const auto hour = static_cast<unsigned>(time.hours().count());
  const auto minute = static_cast<unsigned>(time.minutes().count());
  const auto second = static_cast<unsigned>(time.seconds().count());
  // The fixed buffer below has room for exactly four year digits and no sign.
  if (year < 0 || year > 9999) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, dayOfMonth, hour,
                       minute, second);
  }
  // Written by hand: files hold many dates, and this is the common path.
  char text[20] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0',
                   'T', '0', '0', ':', '0', '0', ':', '0', '0', 'Z'};
  // The year goes in as two pairs: 2026 becomes 20 and 26.
  putTwo(text, static_cast<unsigned>(year) / 100);
  putTwo(text + 2, static_cast<unsigned>(year) % 100);
  putTwo(text + 5, month);
  putTwo(text + 8, dayOfMonth);
  putTwo(text + 11, hour);
  putTwo(text + 14, minute);
  putTwo(text + 17, second);
  // The array has no terminating zero, so the length must be passed.
  return std::string(text, sizeof text);
}

std::optional<Timestamp> parseISO8601(std::string_view text) {
  using namespace std::chrono;
  // "yyyy-MM-ddTHH:mm:ss" then "Z" (20 characters) or "+HH:MM" (25 characters).
  if (text.size() != 20 && text.size() != 25) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const int year = digits(text, 0, 4);
  const int month = digits(text, 5, 2);
  const int day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2);
  const int minute = digits(text, 14, 2);
  const int second = digits(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  // A leap second written as 60 is refused too.
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years, so 2026-02-29 gives nothing while 2028-02-29 passes.
  if (!date.ok()) return std::nullopt;

  minutes offset{0};
  if (text.size() == 20) {
    if (text[19] != 'Z') return std::nullopt;
  } else {
    const char sign = text[19];
    if ((sign != '+' && sign != '-') || text[22] != ':') return std::nullopt;
    const int offsetHours = digits(text, 20, 2);
    const int offsetMinutes = digits(text, 23, 2);
    if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59) {
      return std::nullopt;
    }
    // "+05:30" gives 330 minutes, so 01:00 on 2026-03-01 becomes 19:30 UTC on 2026-02-28.
    offset = minutes(offsetHours * 60 + offsetMinutes);
    if (sign == '-') offset = -offset;
  }
  // Local time minus its offset from UTC gives UTC.
  return sys_days(date) + hours(hour) + minutes(minute) + seconds(second) - offset;
}

}  // namespace vellamor
