// Day keys ("yyyy-MM-dd") and month keys ("yyyy-MM"): the locale-independent form of every
// calendar day and month the model stores or compares. Both sort chronologically as text.
//
// Moments map to days in the system time zone, read once on first use and then kept for
// the life of the process. Arithmetic on keys is Gregorian civil-date arithmetic, so it
// neither depends on the user's calendar nor on daylight-saving changes. Keys are read
// strictly: exactly four, two and two digits naming a real date in the years 1 to 9999;
// other text "does not parse" and each operation says what it gives then. A result that
// would leave the years 1 to 9999 also leaves the key unchanged.
//
// Display texts (MonthKey::title, DayKey::shortText) follow the user's locale (LC_TIME).
// Every function may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Timestamp.h"

namespace vellamor {

namespace DayKey {

// The key of the current moment.
std::string today();

// Whether the text is exactly a day key naming a real date.
bool isValid(std::string_view key) noexcept;

// Days since 1970-01-01 (negative before it); nothing when the key does not parse.
// Consecutive days differ by one, so windows and gaps are plain subtraction.
std::optional<std::int64_t> number(std::string_view key) noexcept;

// The key of a day number; numbers outside the years 1 to 9999 give the first or last
// day of that range.
std::string fromNumber(std::int64_t number);

// The local calendar day of a moment. Moments outside the years 1 to 9999 give the first or
// last day of that range.
std::string from(Timestamp moment);
std::string from(std::chrono::system_clock::time_point moment);

// The start of the key's local day; nothing when the key does not parse.
std::optional<Timestamp> date(std::string_view key);

// The key `days` days later (earlier when negative); the key itself when it does not parse.
std::string adding(std::int64_t days, std::string_view key);

// Whole days from `from` to `to`, negative when `to` is earlier; 0 when either does not parse.
std::int64_t between(std::string_view from, std::string_view to);

// The `count` days ending with `key`, oldest first; empty for a count of 0 or below. When
// the key does not parse, every element is the key itself.
std::vector<std::string> lastDays(std::int64_t count, std::string_view key);

// Abbreviated month and day in the user's locale ("Mar 5"); the key itself when it does
// not parse.
std::string shortText(std::string_view key);

// The day through an ICU date skeleton in the user's locale ("EEEEMMMMd" gives "Tuesday,
// December 15", "MMMM" gives "December"); the key itself when it does not parse or ICU
// cannot use the skeleton.
std::string formatted(std::string_view key, const char* skeleton);

}  // namespace DayKey

namespace MonthKey {

// The month of DayKey::today().
std::string current();

// Whether the text is exactly a month key ("yyyy-MM", years 1 to 9999).
bool isValid(std::string_view month) noexcept;

// Months counted from January of year 0, so that consecutive months differ by one;
// nothing when the text is not a month key.
std::optional<std::int64_t> number(std::string_view month) noexcept;

// The month key of a month number; numbers outside the years 1 to 9999 give the first or
// last month of that range.
std::string fromNumber(std::int64_t number);

// The first seven characters of a day key (the whole text when shorter).
std::string of(std::string_view dayKey);

// Full month name and year in the user's locale ("March 2026"); the text itself when it is
// not a month key.
std::string title(std::string_view month);

// The month `months` months later (earlier when negative); the text itself when it is not a
// month key.
std::string adding(std::int64_t months, std::string_view month);

// The number of days of the month; 30 when the text is not a month key.
int days(std::string_view month);

}  // namespace MonthKey

}  // namespace vellamor
