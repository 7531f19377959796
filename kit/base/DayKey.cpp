#include "kit/base/DayKey.h"

#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "kit/base/Locale.h"

namespace vellamor {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Day numbers count days since 1970-01-01; keys exist for the years 1 to 9999.
constexpr std::int64_t kFirstDay =
    sys_days(std::chrono::year{1} / std::chrono::January / 1).time_since_epoch().count();
constexpr std::int64_t kLastDay =
    sys_days(std::chrono::year{9999} / std::chrono::December / 31).time_since_epoch().count();
constexpr std::int64_t kSecondsPerDay = 86400;

// Months counted from January of year 0.
constexpr std::int64_t kFirstMonth = 1 * 12;
constexpr std::int64_t kLastMonth = 9999 * 12 + 11;

int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The value of text[at, at + count) when it is all digits, else -1.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    int d = digit(text[i]);
    if (d < 0) return -1;
    value = value * 10 + d;
  }
  return value;
}

// "yyyy-MM" as a month number; nothing unless the text is exactly that.
std::optional<std::int64_t> parseMonth(std::string_view text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  int year = digits(text, 0, 4);
  int month = digits(text, 5, 2);
  if (year < 1 || month < 1 || month > 12) return std::nullopt;
  return std::int64_t{year} * 12 + (month - 1);
}

// "yyyy-MM-dd" as a day number; nothing unless the text is exactly that and a real date.
std::optional<std::int64_t> parseDay(std::string_view text) {
  if (text.size() != 10 || text[7] != '-') return std::nullopt;
  auto month = parseMonth(text.substr(0, 7));
  int day = digits(text, 8, 2);
  if (!month || day < 0) return std::nullopt;
  year_month_day date{std::chrono::year{static_cast<int>(*month / 12)},
                      std::chrono::month{static_cast<unsigned>(*month % 12 + 1)},
                      std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return sys_days(date).time_since_epoch().count();
}

void putDigits(char* out, unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

std::string formatMonth(std::int64_t month) {
  std::string text(7, '-');
  putDigits(text.data(), static_cast<unsigned>(month / 12), 4);
  putDigits(text.data() + 5, static_cast<unsigned>(month % 12 + 1), 2);
  return text;
}

// dayNumber must lie in [kFirstDay, kLastDay].
std::string formatDay(std::int64_t dayNumber) {
  year_month_day date{sys_days{std::chrono::days{dayNumber}}};
  std::string text(10, '-');
  putDigits(text.data(), static_cast<unsigned>(static_cast<int>(date.year())), 4);
  putDigits(text.data() + 5, static_cast<unsigned>(date.month()), 2);
  putDigits(text.data() + 8, static_cast<unsigned>(date.day()), 2);
  return text;
}

// The system time zone as it was when first asked; later changes are not followed, so a
// running process never sees the same moment on two different days.
const icu::TimeZone& systemZone() {
  static const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  return *zone;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t localDayNumber(std::int64_t unixSeconds) {
  // Two days of margin keep every zone offset inside the range while avoiding overflow.
  const std::int64_t low = (kFirstDay - 2) * kSecondsPerDay;
  const std::int64_t high = (kLastDay + 2) * kSecondsPerDay;
  unixSeconds = std::clamp(unixSeconds, low, high);
  UErrorCode status = U_ZERO_ERROR;
  int32_t rawOffset = 0;
  int32_t dstOffset = 0;
  systemZone().getOffset(static_cast<UDate>(unixSeconds) * 1000.0, false, rawOffset, dstOffset,
                         status);
  if (U_FAILURE(status)) rawOffset = dstOffset = 0;
  std::int64_t local = unixSeconds + (std::int64_t{rawOffset} + dstOffset) / 1000;
  return std::clamp(floorDiv(local, kSecondsPerDay), kFirstDay, kLastDay);
}

// The moment the local day begins. Where midnight is skipped by a clock change the day
// begins at the first existing instant; where it repeats, at its first occurrence.
Timestamp startOfLocalDay(std::int64_t dayNumber) {
  const std::int64_t localSeconds = dayNumber * kSecondsPerDay;
  const UDate localMillis = static_cast<UDate>(localSeconds) * 1000.0;
  UErrorCode status = U_ZERO_ERROR;
  int32_t rawOffset = 0;
  int32_t dstOffset = 0;
  const icu::TimeZone& zone = systemZone();
  if (auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone)) {
    basic->getOffsetFromLocal(localMillis, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, rawOffset,
                              dstOffset, status);
  } else {
    zone.getOffset(localMillis, true, rawOffset, dstOffset, status);
  }
  if (U_FAILURE(status)) rawOffset = dstOffset = 0;
  return Timestamp(
      std::chrono::seconds(localSeconds - (std::int64_t{rawOffset} + dstOffset) / 1000));
}

std::string toUTF8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A civil day shown through a date skeleton in the user's LC_TIME locale. Formatters are
// made once per locale and skeleton; ICU formatters are not safe for concurrent use, so
// they are used under the lock. Nothing when ICU cannot build one.
std::optional<std::string> formatWithSkeleton(std::int64_t dayNumber, const char* skeleton) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::DateFormat>> formatters;

  const std::string localeID = userLocaleID(LocaleCategory::time);
  std::string cacheKey = std::string(skeleton) + '|' + localeID;

  std::lock_guard lock(mutex);
  auto found = formatters.find(cacheKey);
  if (found == formatters.end()) {
    if (formatters.size() >= 64) formatters.clear();  // a process sees only a few locales
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(localeID.c_str());
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createInstanceForSkeleton(
        icu::UnicodeString::fromUTF8(skeleton), locale, status));
    if (U_FAILURE(status) || !formatter) return std::nullopt;
    // The day is a civil date: show it at UTC midnight so no zone can move it, and keep
    // a Gregorian calendar proleptic so old keys show the day they name.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
    if (U_FAILURE(status) || !calendar) return std::nullopt;
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
      gregorian->setGregorianChange(-8.64e15, status);
      if (U_FAILURE(status)) return std::nullopt;
    }
    formatter->adoptCalendar(calendar.release());
    found = formatters.emplace(std::move(cacheKey), std::move(formatter)).first;
  }
  icu::UnicodeString text;
  found->second->format(static_cast<UDate>(dayNumber * kSecondsPerDay) * 1000.0, text);
  return toUTF8(text);
}

}  // namespace

namespace DayKey {

std::string today() { return from(std::chrono::system_clock::now()); }

bool isValid(std::string_view key) noexcept { return parseDay(key).has_value(); }

std::optional<std::int64_t> number(std::string_view key) noexcept { return parseDay(key); }

std::string fromNumber(std::int64_t number) {
  return formatDay(std::clamp(number, kFirstDay, kLastDay));
}

std::string from(Timestamp moment) {
  return formatDay(localDayNumber(moment.time_since_epoch().count()));
}

std::string from(std::chrono::system_clock::time_point moment) {
  return from(std::chrono::floor<std::chrono::seconds>(moment));
}

std::optional<Timestamp> date(std::string_view key) {
  auto day = parseDay(key);
  if (!day) return std::nullopt;
  return startOfLocalDay(*day);
}

std::string adding(std::int64_t days, std::string_view key) {
  auto day = parseDay(key);
  // Compared as distances from the day so that no count can overflow.
  if (!day || days < kFirstDay - *day || days > kLastDay - *day) return std::string(key);
  return formatDay(*day + days);
}

std::int64_t between(std::string_view from, std::string_view to) {
  auto a = parseDay(from);
  auto b = parseDay(to);
  if (!a || !b) return 0;
  return *b - *a;
}

std::vector<std::string> lastDays(std::int64_t count, std::string_view key) {
  if (count <= 0) return {};
  auto day = parseDay(key);
  if (!day) return std::vector<std::string>(static_cast<std::size_t>(count), std::string(key));
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t offset = i - (count - 1);  // never overflows: count - 1 >= 0
    keys.push_back(offset < kFirstDay - *day ? std::string(key) : formatDay(*day + offset));
  }
  return keys;
}

std::string shortText(std::string_view key) {
  auto day = parseDay(key);
  if (!day) return std::string(key);
  return formatWithSkeleton(*day, "MMMd").value_or(std::string(key));
}

std::string formatted(std::string_view key, const char* skeleton) {
  auto day = parseDay(key);
  if (!day) return std::string(key);
  return formatWithSkeleton(*day, skeleton).value_or(std::string(key));
}

}  // namespace DayKey

namespace MonthKey {

std::string current() { return DayKey::today().substr(0, 7); }

bool isValid(std::string_view month) noexcept { return parseMonth(month).has_value(); }

std::optional<std::int64_t> number(std::string_view month) noexcept { return parseMonth(month); }

std::string fromNumber(std::int64_t number) {
  return formatMonth(std::clamp(number, kFirstMonth, kLastMonth));
}

std::string of(std::string_view dayKey) {
  // Seven characters, not bytes, so that other text is never cut inside a UTF-8 sequence.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < dayKey.size(); ++i) {
    const bool startsCharacter = (static_cast<unsigned char>(dayKey[i]) & 0xC0) != 0x80;
    if (startsCharacter && ++characters > 7) return std::string(dayKey.substr(0, i));
  }
  return std::string(dayKey);
}

std::string title(std::string_view month) {
  auto number = parseMonth(month);
  if (!number) return std::string(month);
  year_month_day first{std::chrono::year{static_cast<int>(*number / 12)},
                       std::chrono::month{static_cast<unsigned>(*number % 12 + 1)},
                       std::chrono::day{1}};
  return formatWithSkeleton(sys_days(first).time_since_epoch().count(), "MMMMy")
      .value_or(std::string(month));
}

std::string adding(std::int64_t months, std::string_view month) {
  auto number = parseMonth(month);
  if (!number || months < kFirstMonth - *number || months > kLastMonth - *number) {
    return std::string(month);
  }
  return formatMonth(*number + months);
}

int days(std::string_view month) {
  auto number = parseMonth(month);
  if (!number) return 30;
  std::chrono::year_month_day_last last{
      std::chrono::year{static_cast<int>(*number / 12)},
      std::chrono::month_day_last{std::chrono::month{static_cast<unsigned>(*number % 12 + 1)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace MonthKey

}  // namespace vellamor
