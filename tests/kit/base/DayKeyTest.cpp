/*
 * Checks day keys such as 2024-03-05 and month keys such as 2024-03: their conversion to running
 * numbers, arithmetic on them, the link between a day and a moment in local time, and the text
 * shown to people. Text that is not a key has a fixed outcome per function: number and date give
 * no value, adding and the display functions hand the text back, between gives 0. Two pieces of
 * process-wide state matter. Two of the moment tests need TZ to be New York and are skipped
 * otherwise, and the display tests set the locale variables before they format anything.
 */
#include "kit/base/DayKey.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/kit/platform/ScopedEnvironment.h"

namespace vellamor {
namespace {

using namespace std::chrono;
using testing::ScopedEnvironment;

// The extremes serve two purposes: fromNumber has to bring them into the supported years, and
// adding has to cope with them although key number plus offset would not fit in 64 bits.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// sys_days counts from the epoch in UTC, so the result does not depend on TZ. New York
// expectations are therefore written as UTC hours: local midnight is hour 5 in winter and hour 4
// in summer.
Timestamp utc(year_month_day day, int hour, int minute = 0, int second = 0) {
  return sys_days(day) + hours(hour) + minutes(minute) + seconds(second);
}

// The zone is read once per process; the moment tests need the one the test runner pins.
bool inNewYork() {
  // getenv gives null when TZ is unset, and building a std::string from null is undefined, so the
  // pointer is tested first.
  const char* tz = std::getenv("TZ");
  return tz && std::string(tz) == "America/New_York";
}

// A day's number is its distance from 1970-01-01, negative before it. 2024-02-29 is 19782: 54
// years of 365 days make 19710, 13 leap days from 1972 to 2020 bring that to 19723 for 2024-01-01,
// and 59 more days reach the date.
TEST(DayKeyTest, NumbersOfKeys) {
  struct Case {
    // Zero is the number of a real day, 1970-01-01, so a rejected key needs nullopt rather than a
    // special number.
    const char* key;
    std::optional<std::int64_t> number;
  };
  const Case cases[] = {
      {"1970-01-01", 0},
      {"1969-12-31", -1},
      {"2024-02-29", 19782},
      {"2024-03-01", 19783},
      {"0001-01-01", -719162},
      {"9999-12-31", 2932896},
      {"2023-02-29", std::nullopt},  // no such date
      {"2026-13-01", std::nullopt},
      {"0000-01-01", std::nullopt},  // before year 1
      {"2026-3-01", std::nullopt},
      {"2026-03-01 ", std::nullopt},
      {"2026/03/01", std::nullopt},
      {"+026-03-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::number(c.key), c.number) << c.key;
    EXPECT_EQ(DayKey::isValid(c.key), c.number.has_value()) << c.key;
    // Only accepted keys have a number to turn back. For those the round trip must give the
    // identical text, which also fixes the zero padding, as in 0001-01-01.
    if (c.number) {
      EXPECT_EQ(DayKey::fromNumber(*c.number), c.key);
    }
  }
  // Numbers past the years 1 to 9999 give the ends of that range.
  EXPECT_EQ(DayKey::fromNumber(kInt64Min), "0001-01-01");
  EXPECT_EQ(DayKey::fromNumber(kInt64Max), "9999-12-31");
  // Consecutive days differ by one across month and year ends.
  EXPECT_EQ(*DayKey::number("2027-01-01") - *DayKey::number("2026-12-31"), 1);
}

// A month's number is year * 12 + (month - 1), so 2026-03 is 24314 and December to January is a
// step of one. The smallest valid number is 12, for 0001-01; year 0 is refused although the
// formula would give it 0 to 11.
TEST(MonthKeyTest, NumbersOfKeys) {
  struct Case {
    const char* month;
    std::optional<std::int64_t> number;
  };
  const Case cases[] = {
      {"2026-03", 2026 * 12 + 2},  {"0001-01", 12},
      {"9999-12", 9999 * 12 + 11}, {"0000-12", std::nullopt},
      {"2026-00", std::nullopt},   {"2026-13", std::nullopt},
      {"2026-3", std::nullopt},    {"2026-03-01", std::nullopt},
      {"2O26-03", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthKey::number(c.month), c.number) << c.month;
    EXPECT_EQ(MonthKey::isValid(c.month), c.number.has_value()) << c.month;
    if (c.number) {
      EXPECT_EQ(MonthKey::fromNumber(*c.number), c.month);
    }
  }
  EXPECT_EQ(*MonthKey::number("2027-01") - *MonthKey::number("2026-12"), 1);
  // Out-of-range numbers are clamped to the first or last month here, whereas MonthKey::adding
  // leaves its key unchanged when the result is out of range.
  EXPECT_EQ(MonthKey::fromNumber(kInt64Min), "0001-01");
  EXPECT_EQ(MonthKey::fromNumber(kInt64Max), "9999-12");
}

// A sum outside the years 1 to 9999 returns the key it was given, not the nearest end: 2024-03-05
// plus INT_MAX stays 2024-03-05. The INT64 max row also guards the addition itself, since 19787 +
// INT64 max overflows. Rows across a clock change must still move by exactly one date, which
// adding 24 hours to a local time might not do.
TEST(DayKeyTest, Adding) {
  struct Case {
    const char* name;
    std::int64_t days;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"into leap day", 1, "2024-02-28", "2024-02-29"},
      {"out of leap day", 1, "2024-02-29", "2024-03-01"},
      {"back into leap day", -1, "2024-03-01", "2024-02-29"},
      {"no leap day in 2023", 1, "2023-02-28", "2023-03-01"},
      {"zero", 0, "2024-03-05", "2024-03-05"},
      {"across the year", 1, "2024-12-31", "2025-01-01"},
      {"many days back", -366, "2024-12-31", "2023-12-31"},
      {"across DST start", 1, "2024-03-10", "2024-03-11"},
      {"across DST end", 1, "2024-11-03", "2024-11-04"},
      {"to the last day", 1, "9999-12-30", "9999-12-31"},
      {"past the last day", 1, "9999-12-31", "9999-12-31"},
      {"before the first day", -1, "0001-01-01", "0001-01-01"},
      {"INT_MAX", INT_MAX, "2024-03-05", "2024-03-05"},
      {"INT_MIN", INT_MIN, "2024-03-05", "2024-03-05"},
      {"INT64 max", kInt64Max, "2024-03-05", "2024-03-05"},
      {"INT64 min", kInt64Min, "2024-03-05", "2024-03-05"},
      {"not a key", 1, "tomorrow", "tomorrow"},
      {"empty", 1, "", ""},
      {"no such date", 1, "2023-02-29", "2023-02-29"},
      {"month 13", 1, "2024-13-01", "2024-13-01"},
      {"day 0", 1, "2024-03-00", "2024-03-00"},
      {"year 0", 1, "0000-06-01", "0000-06-01"},
      {"single-digit fields", 1, "2024-3-5", "2024-3-5"},
      {"trailing text", 1, "2024-03-05T00", "2024-03-05T00"},
      {"leading space", 1, " 2024-03-05", " 2024-03-05"},
      {"slashes", 1, "2024/03/05", "2024/03/05"},
      {"signed field", 1, "2024-+3-05", "2024-+3-05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::adding(c.days, c.key), c.expected) << c.name;
  }
}

// The result is signed, second minus first, counted in dates and not in elapsed hours. The whole
// range is 2932896 + 719162 = 3652058, the end numbers from NumbersOfKeys. A bad key on either
// side gives 0, the same answer as for equal days, so callers who must tell them apart have to
// validate first.
TEST(DayKeyTest, Between) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"over a leap February", "2024-01-31", "2024-03-01", 30},
      {"swapped", "2024-03-01", "2024-01-31", -30},
      {"same day", "2024-03-05", "2024-03-05", 0},
      {"across DST start", "2024-03-09", "2024-03-11", 2},
      {"a leap year", "2024-01-01", "2025-01-01", 366},
      {"whole range", "0001-01-01", "9999-12-31", 3652058},
      {"first is not a key", "yesterday", "2024-03-01", 0},
      {"second is not a key", "2024-03-01", "2024-02-30", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::between(c.from, c.to), c.expected) << c.name;
  }
}

// The list ends with the given key and has count entries, or none when count is zero or negative.
// Each entry matches what adding gives for its offset, which explains the odd rows: from
// 0001-01-02 the offsets -2, -1, 0 give the key itself (out of range), 0001-01-01 and the key
// again. Text that is not a key is likewise repeated count times.
TEST(DayKeyTest, LastDays) {
  using Keys = std::vector<std::string>;
  struct Case {
    const char* name;
    std::int64_t count;
    const char* key;
    Keys expected;
  };
  const Case cases[] = {
      {"oldest first over a leap day", 3, "2024-03-01",
       Keys{"2024-02-28", "2024-02-29", "2024-03-01"}},
      {"one", 1, "2024-03-01", Keys{"2024-03-01"}},
      {"zero", 0, "2024-03-01", Keys{}},
      {"negative", -2, "2024-03-01", Keys{}},
      {"INT64 min", kInt64Min, "2024-03-01", Keys{}},
      {"not a key", 2, "someday", Keys{"someday", "someday"}},
      {"not a key, zero", 0, "someday", Keys{}},
      {"before the first day", 3, "0001-01-02", Keys{"0001-01-02", "0001-01-01", "0001-01-02"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::lastDays(c.count, c.key), c.expected) << c.name;
  }
}

TEST(DayKeyTest, MomentsMapToLocalDays) {
  if (!inNewYork()) GTEST_SKIP() << "needs TZ=America/New_York (set by the test runner)";
  struct Case {
    const char* name;
    Timestamp moment;
    const char* expected;
  };
  // New York is five hours behind UTC in winter and four in summer, so 03:00 UTC on March 5 is
  // still 22:00 on March 4. The two far rows lie well outside the supported years and must come
  // out as the first and last day.
  const Case cases[] = {
      {"UTC morning is the previous evening", utc(2024y / March / 5, 3), "2024-03-04"},
      {"local midnight, winter", utc(2024y / March / 5, 5), "2024-03-05"},
      {"a second before local midnight", utc(2024y / March / 5, 4, 59, 59), "2024-03-04"},
      {"local midnight, summer", utc(2024y / July / 4, 4), "2024-07-04"},
      {"last second of the day, summer", utc(2024y / July / 5, 3, 59, 59), "2024-07-04"},
      {"the day clocks go forward", utc(2024y / March / 10, 12), "2024-03-10"},
      {"the day clocks go back", utc(2024y / November / 3, 23), "2024-11-03"},
      {"far past", sys_seconds(seconds(std::numeric_limits<std::int64_t>::min() / 2)),
       "0001-01-01"},
      {"far future", sys_seconds(seconds(std::numeric_limits<std::int64_t>::max())), "9999-12-31"},
  };
  // The check after this loop takes one millisecond from local midnight. Its time is 23:59:59.999,
  // so rounding to the nearest second would wrongly land on March 5; the fraction has to be
  // rounded down.
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::from(c.moment), c.expected) << c.name;
  }
  // Sub-second moments belong to the second they are in.
  EXPECT_EQ(DayKey::from(system_clock::time_point(utc(2024y / March / 5, 5)) - milliseconds(1)),
            "2024-03-04");
}

TEST(DayKeyTest, DateIsTheStartOfTheLocalDay) {
  if (!inNewYork()) GTEST_SKIP() << "needs TZ=America/New_York (set by the test runner)";
  struct Case {
    const char* name;
    const char* key;
    Timestamp expected;
  };
  // Clocks change at 02:00, so midnight on a change day still has the old offset: March 10 starts
  // at 05:00 UTC and November 3 at 04:00 UTC. Those days last 23 and 25 hours, so a start cannot
  // be found by adding 24 hours to the previous one.
  const Case cases[] = {
      {"winter", "2024-03-05", utc(2024y / March / 5, 5)},
      {"summer", "2024-07-04", utc(2024y / July / 4, 4)},
      {"clocks go forward that night", "2024-03-10", utc(2024y / March / 10, 5)},
      {"the first summer day", "2024-03-11", utc(2024y / March / 11, 4)},
      {"clocks go back that night", "2024-11-03", utc(2024y / November / 3, 4)},
      {"the first winter day", "2024-11-04", utc(2024y / November / 4, 5)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::date(c.key), c.expected) << c.name;
  }
}

// Holds in whatever zone the process runs, so it has no skip.
TEST(DayKeyTest, DateRoundTripsThroughFrom) {
  for (const char* key : {"2024-01-01", "2024-02-29", "2024-03-10", "2024-11-03", "1970-01-01",
                          "0001-01-01", "9999-12-31"}) {
    auto moment = DayKey::date(key);
    // An assertion that ends the test, because the optional is dereferenced just below.
    ASSERT_TRUE(moment.has_value()) << key;
    EXPECT_EQ(DayKey::from(*moment), key);
    // One second earlier must already be the previous day, which proves that date gives the first
    // second and not merely some moment of the day. For 0001-01-01 adding returns the key itself
    // and from clamps, so both sides are 0001-01-01.
    EXPECT_EQ(DayKey::from(*moment - seconds(1)), DayKey::adding(-1, key) == key
                                                      ? key  // nothing before the first day
                                                      : DayKey::adding(-1, key));
  }
  for (const char* text : {"", "2024-02-30", "24-03-05", "2024-03-05 "}) {
    EXPECT_FALSE(DayKey::date(text).has_value()) << text;
  }
}

// The clock may pass midnight while the test runs, so today is read between two other readings and
// must equal one of them. The order matters: with both readings on the same side, a correct result
// could fail.
TEST(DayKeyTest, TodayAgreesWithTheClock) {
  const std::string before = DayKey::from(system_clock::now());
  const std::string today = DayKey::today();
  const std::string month = MonthKey::current();
  const std::string after = DayKey::from(system_clock::now());
  EXPECT_TRUE(today == before || today == after) << today;
  // Each reads the clock: a month may end between the two readings.
  EXPECT_TRUE(month == before.substr(0, 7) || month == after.substr(0, 7)) << month;
}

TEST(DayKeyTest, ShortText) {
  // Held in a named variable so that it lasts until the test ends; a discarded temporary would be
  // gone before the first row is formatted.
  auto env = testing::plainLocale();
  struct Case {
    const char* name;
    const char* key;
    const char* expected;
  };
  // The row for 1500 guards against a calendar that turns Julian for dates before 1582, which
  // would print Feb 24.
  const Case cases[] = {
      {"March", "2024-03-05", "Mar 5"},
      {"year end", "2024-12-31", "Dec 31"},
      {"before the Julian switch stays Gregorian", "1500-03-05", "Mar 5"},
      {"not a key", "2024-03-32", "2024-03-32"},
      {"text", "today", "today"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::shortText(c.key), c.expected) << c.name;
  }
}

TEST(DayKeyTest, Formatted) {
  auto env = testing::plainLocale();
  struct Case {
    const char* name;
    const char* key;
    const char* skeleton;
    const char* expected;
  };
  // A skeleton names the fields wanted, while their order and punctuation come from the locale:
  // yMMMd puts the year first, yet the result is "Mar 3, 2026".
  const Case cases[] = {
      {"weekday, month and day", "2026-12-15", "EEEEMMMMd", "Tuesday, December 15"},
      {"month name alone", "2026-03-01", "MMMM", "March"},
      {"abbreviated date with year", "2026-03-03", "yMMMd", "Mar 3, 2026"},
      {"not a key", "2026-02-30", "MMMM", "2026-02-30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayKey::formatted(c.key, c.skeleton), c.expected) << c.name;
  }
}

// Takes the first seven characters without checking that they form a month key, and shorter text
// comes back whole. In UTF-8 the ä takes two bytes, so a cut after seven bytes would lose the
// final 3 of "März-03".
TEST(MonthKeyTest, Of) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"day key", "2024-03-05", "2024-03"},
      {"month key", "2024-03", "2024-03"},
      {"four characters", "2024", "2024"},
      {"empty", "", ""},
      {"characters, not bytes", "März-03-05", "März-03"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthKey::of(c.text), c.expected) << c.name;
  }
}

// Thirteen back from 2024-01 is 24288 - 13 = 24275, which is 2022 * 12 + 11, hence 2022-12. As
// with days, a result out of range or a bad key returns the text unchanged.
TEST(MonthKeyTest, Adding) {
  struct Case {
    const char* name;
    std::int64_t months;
    const char* month;
    const char* expected;
  };
  const Case cases[] = {
      {"into the next year", 1, "2024-12", "2025-01"},
      {"thirteen back", -13, "2024-01", "2022-12"},
      {"zero", 0, "2024-05", "2024-05"},
      {"a year ahead", 12, "2024-02", "2025-02"},
      {"to the last month", 11, "9999-01", "9999-12"},
      {"past the last month", 1, "9999-12", "9999-12"},
      {"before the first month", -1, "0001-01", "0001-01"},
      {"INT_MAX", INT_MAX, "2024-05", "2024-05"},
      {"INT64 max", kInt64Max, "2024-05", "2024-05"},
      {"INT64 min", kInt64Min, "2024-05", "2024-05"},
      {"not a month key", 1, "2024-13", "2024-13"},
      {"a day key is not a month key", 1, "2024-05-01", "2024-05-01"},
      {"text", 1, "May", "May"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthKey::adding(c.months, c.month), c.expected) << c.name;
  }
}

// Century years are leap only when divisible by 400, so 1900 and 2000 differ. Text that is not a
// month key gives 30, a usable length that cannot be told from April's.
TEST(MonthKeyTest, Days) {
  struct Case {
    const char* name;
    const char* month;
    int expected;
  };
  const Case cases[] = {
      {"leap February", "2024-02", 29},
      {"February", "2023-02", 28},
      {"century February", "1900-02", 28},
      {"400-year February", "2000-02", 29},
      {"April", "2024-04", 30},
      {"December", "2024-12", 31},
      {"not a month key", "2024-00", 30},
      {"text", "Feb", 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthKey::days(c.month), c.expected) << c.name;
  }
}

// The check is as strict as in number: a missing zero or an added day makes the text come back as
// it is, not as a title.
TEST(MonthKeyTest, Title) {
  auto env = testing::plainLocale();
  struct Case {
    const char* name;
    const char* month;
    const char* expected;
  };
  const Case cases[] = {
      {"March", "2026-03", "March 2026"},
      {"January", "2025-01", "January 2025"},
      {"not a month key", "2026-3", "2026-3"},
      {"a day key is not a month key", "2026-03-01", "2026-03-01"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthKey::title(c.month), c.expected) << c.name;
  }
}

TEST(MonthKeyTest, DisplayTextsFollowTheLocale) {
  {
    // LC_ALL outranks LC_TIME, which outranks LANG, so German applies only with LC_ALL out of the
    // way. The inner block ends this setting before the plain locale is set up below.
    ScopedEnvironment env{{"LC_ALL", std::nullopt}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "C"}};
    EXPECT_EQ(MonthKey::title("2026-03"), "März 2026");
    EXPECT_EQ(DayKey::shortText("2024-03-05"), "5. März");
  }
  // Back to the default after the change: the cached German formatter is not reused.
  auto env = testing::plainLocale();
  EXPECT_EQ(MonthKey::title("2026-03"), "March 2026");
}

}  // namespace
}  // namespace vellamor
