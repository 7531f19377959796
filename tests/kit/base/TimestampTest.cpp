/*
 * Checks the conversion between moments and their stored text in both directions. Expected moments
 * are built with std::chrono calendar arithmetic, so the parser is measured against something
 * other than itself. Texts with an offset are read into UTC, and formatting writes UTC back with a
 * Z. Formatted moments are also parsed again, which ties the two functions to one form.
 */
#include "kit/base/Timestamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace vellamor {
namespace {

using namespace std::chrono;

// Takes the fields as UTC and checks no ranges, so callers must pass a real date and time. Moments
// before 1970 come out negative: at(1969, 12, 31, 23, 59, 59) is day -1 plus 86399 seconds, one
// second before the epoch.
Timestamp at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days(year{y} / month{mo} / day{d}) + hours(h) + minutes(mi) + seconds(s);
}

TEST(TimestampTest, ParsesTheStoredForm) {
  const struct {
    const char* name;
    const char* text;
    // Nothing when the text must be refused. An offset is taken away from the written time:
    // 14:05:09+02:30 becomes 11:35:09.
    std::optional<Timestamp> expected;
  } cases[] = {
      {"UTC", "2026-03-01T14:05:09Z", at(2026, 3, 1, 14, 5, 9)},
      {"epoch", "1970-01-01T00:00:00Z", Timestamp{}},
      {"end of a leap day", "2024-02-29T23:59:59Z", at(2024, 2, 29, 23, 59, 59)},
      {"zero offset", "2026-03-01T14:05:09+00:00", at(2026, 3, 1, 14, 5, 9)},
      {"positive offset is subtracted", "2026-03-01T14:05:09+02:30", at(2026, 3, 1, 11, 35, 9)},
      {"negative offset crosses midnight", "2026-03-01T22:00:00-05:00", at(2026, 3, 2, 3, 0, 0)},
      {"offset crosses the year", "2026-01-01T00:30:00+01:00", at(2025, 12, 31, 23, 30, 0)},
      {"fraction of a second", "2026-03-01T14:05:09.5Z", std::nullopt},
      {"fraction with offset", "2026-03-01T14:05:09.000+00:00", std::nullopt},
      {"missing zone", "2026-03-01T14:05:09", std::nullopt},
      {"lower-case zone", "2026-03-01T14:05:09z", std::nullopt},
      {"space instead of T", "2026-03-01 14:05:09Z", std::nullopt},
      {"date only", "2026-03-01", std::nullopt},
      {"month 13", "2026-13-01T14:05:09Z", std::nullopt},
      {"month 0", "2026-00-01T14:05:09Z", std::nullopt},
      {"February 30", "2026-02-30T14:05:09Z", std::nullopt},
      {"February 29 of a common year", "2025-02-29T00:00:00Z", std::nullopt},
      {"day 0", "2026-03-00T14:05:09Z", std::nullopt},
      {"hour 24", "2026-03-01T24:00:00Z", std::nullopt},
      {"minute 60", "2026-03-01T14:60:09Z", std::nullopt},
      {"second 60", "2026-03-01T14:05:60Z", std::nullopt},
      {"offset hour 24", "2026-03-01T14:05:09+24:00", std::nullopt},
      {"offset minute 60", "2026-03-01T14:05:09+01:60", std::nullopt},
      {"offset without colon", "2026-03-01T14:05:09+0100", std::nullopt},
      {"extra text", "2026-03-01T14:05:09Zx", std::nullopt},
      {"leading space", " 2026-03-01T14:05:09Z", std::nullopt},
      {"signed field", "2026-+3-01T14:05:09Z", std::nullopt},
      {"short year", "226-03-01T14:05:09Z", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseISO8601(c.text), c.expected);
  }
}

TEST(TimestampTest, FormatsInUtcWithWholeSeconds) {
  // Year 205 must be padded to 0205, since the parser refuses a year of three digits.
  const struct {
    Timestamp moment;
    const char* text;
  } cases[] = {
      {at(2026, 3, 1, 14, 5, 9), "2026-03-01T14:05:09Z"},
      {Timestamp{}, "1970-01-01T00:00:00Z"},
      {at(1969, 12, 31, 23, 59, 59), "1969-12-31T23:59:59Z"},
      {at(2024, 2, 29, 0, 0, 0), "2024-02-29T00:00:00Z"},
      {at(9999, 12, 31, 23, 59, 59), "9999-12-31T23:59:59Z"},
      {at(205, 7, 4, 1, 2, 3), "0205-07-04T01:02:03Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatISO8601(c.moment), c.text);
    EXPECT_EQ(parseISO8601(c.text), c.moment);
  }
}

TEST(TimestampTest, NowRoundTripsThroughText) {
  // Floored because now() gives whole seconds: called at 10.7 s it returns 10, which is less than
  // an unfloored start.
  const auto before = floor<seconds>(system_clock::now());
  const Timestamp moment = now();
  const auto after = system_clock::now();
  EXPECT_GE(moment, before);
  EXPECT_LE(moment, after);
  // Holds only if the moment carries no fraction, as the text has whole seconds.
  EXPECT_EQ(parseISO8601(formatISO8601(moment)), moment);
}

}  // namespace
}  // namespace vellamor
