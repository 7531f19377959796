/*
 * Formats axis texts and converts between day keys and day numbers, counting from one epoch day in
 * both directions. Month texts go through formattedDay(), which keeps its ICU formatters in a
 * static map behind a mutex; when it yields nothing, the month key stands in. Amounts pass through
 * Decimal before the kit formats them.
 */
#include "ui/charts/geometry/ChartText.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "kit/base/DayKey.h"
#include "kit/base/Locale.h"
#include "kit/model/Money.h"

namespace vellamor::charts {

namespace {

constexpr std::string_view kEpochDay = "1970-01-01";

// A civil day through ICU in the fields of `skeleton` ("MMM", "MMMy"), at UTC midnight so
// no zone moves it. One formatter per locale and skeleton; ICU formatters are not safe for
// concurrent use.
std::optional<std::string> formattedDay(std::int64_t day, const char* skeleton) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::DateFormat>> formatters;
  const std::string localeID = userLocaleID(LocaleCategory::time);
  const std::string key = localeID + '/' + skeleton;

  // Held until the text is made, as the lock guards the formatter in use as well as the map.
  std::lock_guard lock(mutex);
  auto found = formatters.find(key);
  if (found == formatters.end()) {
    // Keeps the map at 16 entries or fewer by starting over when full.
    if (formatters.size() >= 16) formatters.clear();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(localeID.c_str());
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton), locale, status));
    // A failure is not stored, so the next call tries again.
    if (U_FAILURE(status) || !formatter) return std::nullopt;
    formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    found = formatters.emplace(key, std::move(formatter)).first;
  }
  icu::UnicodeString text;
  // ICU dates are milliseconds since the epoch, hence 86,400,000 per day.
  found->second->format(static_cast<UDate>(day) * 86'400'000.0, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::optional<std::int64_t> dayNumber(std::string_view dayKey) {
  if (!DayKey::date(dayKey)) return std::nullopt;
  return DayKey::between(kEpochDay, dayKey);
}

std::string dayKeyOf(std::int64_t dayNumber) { return DayKey::adding(dayNumber, kEpochDay); }

std::optional<Decimal> decimalOf(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double: 0.1
  // becomes "0.1".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return std::nullopt;
  return Decimal::parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::string compactMoney(double value, double step) {
  auto decimal = decimalOf(value);
  return decimal ? Money::shortText(*decimal, step) : std::string();
}

std::string monthAbbreviation(std::int64_t dayNumber) {
  return formattedDay(dayNumber, "MMM").value_or(MonthKey::of(dayKeyOf(dayNumber)));
}

std::string monthAndYear(std::int64_t dayNumber) {
  return formattedDay(dayNumber, "MMMy").value_or(MonthKey::of(dayKeyOf(dayNumber)));
}

std::string monthAndDay(std::int64_t dayNumber) { return DayKey::shortText(dayKeyOf(dayNumber)); }

}  // namespace vellamor::charts
