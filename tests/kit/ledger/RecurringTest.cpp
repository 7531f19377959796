/*
 * Checks how repeating charges are found in a ledger and how a month's bills are derived from
 * them. Both parameterised suites follow one path: a case's setup function fills a fresh
 * LedgerBuilder, the built ledger goes to recurring or monthBills with a fixed today, and describe
 * turns the result into text lines compared in order. The bill cases rest on the same cadences as
 * the detection cases, so a change in how the next day is computed shows up in both tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/ledger/Recurring.h"
#include "tests/support/InsightFixtures.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// The gaps are 31 and 28 days. Many cases in both tables use these dates as the plain monthly
// pattern, so changing them shifts many expected strings.
const std::vector<std::string> janFebMar = {"2025-01-05", "2025-02-05", "2025-03-05"};

struct RecurringCase {
  const char* scenario;
  std::function<void(LedgerBuilder&)> setUp;
  const char* today;
  std::vector<std::string> expected;
};

class RecurringDetection : public testing::TestWithParam<RecurringCase> {};

TEST_P(RecurringDetection, FindsTheExpectedItems) {
  const RecurringCase& c = GetParam();
  LedgerBuilder builder;
  c.setUp(builder);
  EXPECT_EQ(describe(recurring(builder.build(), c.today)), c.expected);
}

// An expected line reads: merchant key, cadence, amount, last charge→next day, number of charges,
// status. The first cases walk today past the age limit: from 2025-03-05 to 2025-05-11 is 26 + 30
// + 11 = 67 days and the item is still listed; one day later it is gone.
const RecurringCase recurringCases[] = {
    {"MonthlyOnTheFifth",
     [](LedgerBuilder& b) { b.add(charges("n", "Netflix", "-9.99", janFebMar)); },
     "2025-03-10",
     {"netflix monthly 9.99 2025-03-05→2025-04-05 ×3 detected"}},
    {"StillListed67DaysAfterTheLastCharge",
     [](LedgerBuilder& b) { b.add(charges("n", "Netflix", "-9.99", janFebMar)); },
     "2025-05-11",
     {"netflix monthly 9.99 2025-03-05→2025-04-05 ×3 detected"}},
    {"Stale68DaysAfterTheLastCharge",
     [](LedgerBuilder& b) { b.add(charges("n", "Netflix", "-9.99", janFebMar)); },
     "2025-05-12",
     {}},
    {"ConfirmedStaysWhenStale",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", janFebMar));
       // Keyed by the lower-case merchant key. The status keeps charges listed that would be stale
       // if merely detected, and the next day stays 2025-04-05: it is computed from the last
       // charge, not moved forward to today.
       b.workspace.recurring["netflix"] = RecurringStatus::confirmed;
     },
     "2026-01-01",
     {"netflix monthly 9.99 2025-03-05→2025-04-05 ×3 confirmed"}},
    {"ConfirmedStaysYearsLater",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", janFebMar));
       b.workspace.recurring["netflix"] = RecurringStatus::confirmed;
     },
     "2029-01-01",
     {"netflix monthly 9.99 2025-03-05→2025-04-05 ×3 confirmed"}},
    {"DetectedIsGoneYearsLater",
     [](LedgerBuilder& b) { b.add(charges("n", "Netflix", "-9.99", janFebMar)); },
     "2029-01-01",
     {}},
    {"DismissedIsListedWithItsStatus",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", janFebMar));
       // recurring still returns a dismissed item; leaving it out is up to the caller, as
       // monthBills does in DismissedHasNoBill.
       b.workspace.recurring["netflix"] = RecurringStatus::dismissed;
     },
     "2025-03-10",
     {"netflix monthly 9.99 2025-03-05→2025-04-05 ×3 dismissed"}},
    {"TwoChargesAreNotEnough",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-05", "2025-02-05"}));
     },
     "2025-03-10",
     {}},
    {"ConfirmedMerchantWithTwoChargesIsMonthlyFromTheLatest",
     [](LedgerBuilder& b) {
       b.add(charge("n1", "2025-01-05", "-9.99", "Netflix"));
       // The amount is the latest one, 12.345, not the mean of the two. The next day is a calendar
       // month after 2025-02-10; the 36-day gap plays no part.
       b.add(charge("n2", "2025-02-10", "-12.345", "Netflix"));
       b.workspace.recurring["netflix"] = RecurringStatus::confirmed;
     },
     "2025-03-10",
     {"netflix monthly 12.345 2025-02-10→2025-03-10 ×2 confirmed"}},
    {"ConfirmedKeyWithoutChargesAddsNothing",
     [](LedgerBuilder& b) { b.workspace.recurring["gone"] = RecurringStatus::confirmed; },
     "2025-03-10",
     {}},
    {"ChargesOnOneDayLeaveOneGap",
     [](LedgerBuilder& b) {
       // Three charges on two distinct days leave a single gap of 31 days, so counting charges
       // alone is not enough.
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-05", "2025-01-05", "2025-02-05"}));
     },
     "2025-02-10",
     {}},
    {"SpreadAboveFiveIsIrregular",
     [](LedgerBuilder& b) {
       b.add(charges("g", "City Gym", "-10", {"2025-01-05", "2025-02-05", "2025-03-05"}));
       // The gaps are monthly, but 20 - 10 = 10 is too wide a spread for one steady price.
       b.add(charge("g4", "2025-04-05", "-20", "City Gym"));
     },
     "2025-04-10",
     {}},
    {"SpreadWithinFiveAveragesTheLastFour",
     [](LedgerBuilder& b) {
       b.add(charges("g", "City Gym", "-4", {"2025-01-05", "2025-02-05", "2025-03-05"}));
       // The spread is 8 - 4 = 4, so the item passes with the mean as its amount: (4 + 4 + 4 + 8)
       // / 4 = 5.00.
       b.add(charge("g4", "2025-04-05", "-8", "City Gym"));
     },
     "2025-04-10",
     {"city gym monthly 5.00 2025-04-05→2025-05-05 ×4 detected"}},
    {"SpreadEqualToTheLimitPasses",
     [](LedgerBuilder& b) {
       b.add(charges("g", "City Gym", "-4", {"2025-01-05", "2025-02-05", "2025-03-05"}));
       // 9 - 4 = 5 lies exactly on the limit, which is inclusive; the mean is 21 / 4 = 5.25.
       b.add(charge("g4", "2025-04-05", "-9", "City Gym"));
     },
     "2025-04-10",
     {"city gym monthly 5.25 2025-04-05→2025-05-05 ×4 detected"}},
    {"OnlyTheLastFourAmountsCount",
     [](LedgerBuilder& b) {
       // The oldest of five charges. Its 50 enters neither the spread nor the mean, but it still
       // counts in ×5.
       b.add(charge("g0", "2024-12-05", "-50", "City Gym"));
       b.add(charges("g", "City Gym", "-10",
                     {"2025-01-05", "2025-02-05", "2025-03-05", "2025-04-05"}));
     },
     "2025-04-10",
     {"city gym monthly 10.00 2025-04-05→2025-05-05 ×5 detected"}},
    {"EveryNineDaysIsWeeklyAndStepsByTheMedian",
     [](LedgerBuilder& b) {
       // Gaps of 9 days still fall under weekly. The next day adds the median 9, not a nominal 7:
       // 2025-03-19 becomes 2025-03-28.
       b.add(charges("w", "Lawn Care", "-25", {"2025-03-01", "2025-03-10", "2025-03-19"}));
     },
     "2025-03-20",
     {"lawn care weekly 25.00 2025-03-19→2025-03-28 ×3 detected"}},
    {"BiweeklyPay",
     [](LedgerBuilder& b) {
       b.add(charges("d", "Daycare", "-300", {"2025-03-01", "2025-03-15", "2025-03-29"}));
     },
     "2025-04-01",
     {"daycare biweekly 300.00 2025-03-29→2025-04-12 ×3 detected"}},
    {"Quarterly",
     [](LedgerBuilder& b) {
       // Both gaps are 92 days. Quarterly steps by that median, which gives 2025-04-03 where three
       // calendar months would give 2025-04-01.
       b.add(charges("q", "Water Board", "-80", {"2024-07-01", "2024-10-01", "2025-01-01"}));
     },
     "2025-02-01",
     {"water board quarterly 80.00 2025-01-01→2025-04-03 ×3 detected"}},
    {"Yearly",
     [](LedgerBuilder& b) {
       // The gaps are 365 and 366 days because 2024 has a February 29. With an even number of gaps
       // the upper middle one is the median, so the step is 366 days and ends on 2026-02-02.
       b.add(charges("y", "Domain Host", "-15", {"2023-02-01", "2024-02-01", "2025-02-01"}));
     },
     "2025-02-10",
     {"domain host yearly 15.00 2025-02-01→2026-02-02 ×3 detected"}},
    {"MedianOfTwentyDaysHasNoCadence",
     [](LedgerBuilder& b) {
       // Both gaps are 20 days, between the biweekly and monthly ranges. Even a steady rhythm is
       // dropped there instead of being rounded to the nearest cadence.
       b.add(charges("x", "Car Wash", "-12", {"2025-01-01", "2025-01-21", "2025-02-10"}));
     },
     "2025-02-11",
     {}},
    {"MonthlyAfterTheThirtyFirstEndsTheNextMonth",
     [](LedgerBuilder& b) {
       // Monthly steps go by the calendar, and February has no 31st, so the day is cut to the
       // 28th. Adding the median of 31 days would give 2025-03-03.
       b.add(charges("r", "Rent Co", "-1500", {"2024-11-30", "2024-12-31", "2025-01-31"}));
     },
     "2025-02-01",
     {"rent co monthly 1500.00 2025-01-31→2025-02-28 ×3 detected"}},
    {"TooFewGapsNearTheMedian",
     // Gaps 20, 30, 30, 45, 45: median 30, only two of five within 6 days of it.
     [](LedgerBuilder& b) {
       b.add(charges(
           "s", "Spa Day", "-60",
           {"2025-01-01", "2025-01-21", "2025-02-20", "2025-03-22", "2025-05-06", "2025-06-20"}));
     },
     "2025-06-21",
     {}},
    {"TwoThirdsOfGapsNearTheMedianIsEnough",
     // Gaps 30, 30, 60: median 30, two of three on it (0.67).
     [](LedgerBuilder& b) {
       b.add(charges("s", "Spa Day", "-60",
                     {"2025-01-01", "2025-01-31", "2025-03-02", "2025-05-01"}));
     },
     "2025-05-02",
     {"spa day monthly 60.00 2025-05-01→2025-06-01 ×4 detected"}},
    {"ShortMediansNeedGapsWithinLessThanFiveDays",
     // Gaps 7, 12, 7, 12: median 12 (biweekly), and 7 lies exactly 5 days off.
     [](LedgerBuilder& b) {
       // Sorted, the gaps are 7, 7, 12, 12, and the upper middle one is 12. With both sevens
       // failing the strict limit, half the gaps are near the median, short of the two thirds that
       // pass above.
       b.add(charges("p", "Pet Sitter", "-40",
                     {"2025-03-01", "2025-03-08", "2025-03-20", "2025-03-27", "2025-04-08"}));
     },
     "2025-04-09",
     {}},
    {"TransferAndPendingChargesNeverFormAnItem",
     [](LedgerBuilder& b) {
       b.add(charges("t", "Savings Move", "-100", janFebMar));
       // The edits refer to the ids that charges builds from its prefix, t1 to t3. Both groups
       // have a monthly rhythm and steady amounts, so the category and the pending state are what
       // keep them out.
       for (const char* id : {"t1", "t2", "t3"}) b.edit(edit(id).category("transfer"));
       b.add(pending(charge("p1", "2025-01-06", "-5", "Pending Club")));
       b.add(pending(charge("p2", "2025-02-06", "-5", "Pending Club")));
       b.add(pending(charge("p3", "2025-03-06", "-5", "Pending Club")));
     },
     "2025-03-10",
     {}},
    {"ExcludedChargesStillCount",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", janFebMar));
       // Excluding the middle charge neither opens a 59-day gap nor lowers the count.
       b.edit(edit("n2").excluded(true));
     },
     "2025-03-10",
     {"netflix monthly 9.99 2025-03-05→2025-04-05 ×3 detected"}},
    {"MoneyInIsNoCharge",
     [](LedgerBuilder& b) { b.add(charges("n", "Netflix", "9.99", janFebMar)); },
     "2025-03-10",
     {}},
    {"NamesWithoutLettersAreNoMerchant",
     [](LedgerBuilder& b) { b.add(charges("x", "#1234", "-9.99", janFebMar)); },
     "2025-03-10",
     {}},
    {"AnUndatedChargeMakesNoGap",
     // The bad day would otherwise sit between February and March and hide their gap.
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", janFebMar));
       // February 30 has the shape of a day but does not exist. The charge is left out of the
       // count too, which stays ×3.
       b.add(charge("bad", "2025-02-30", "-9.99", "Netflix"));
     },
     "2025-03-10",
     {"netflix monthly 9.99 2025-03-05→2025-04-05 ×3 detected"}},
    {"SoonestFirstThenById",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", janFebMar));
       b.add(charges("h", "Hulu", "-7.99", janFebMar));
       // Added last but due first, on 2025-04-01. Hulu and Netflix share 2025-04-05, so their ids
       // decide.
       b.add(charges("g", "City Gym", "-30", {"2025-01-01", "2025-02-01", "2025-03-01"}));
     },
     "2025-03-10",
     {"city gym monthly 30.00 2025-03-01→2025-04-01 ×3 detected",
      "hulu monthly 7.99 2025-03-05→2025-04-05 ×3 detected",
      "netflix monthly 9.99 2025-03-05→2025-04-05 ×3 detected"}},
    {"EmptyLedger", [](LedgerBuilder&) {}, "2025-03-10", {}},
};

// The scenario becomes part of the test name, so it must be unique within the table and made of
// letters and digits, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Cases, RecurringDetection, testing::ValuesIn(recurringCases),
                         [](const auto& info) { return std::string(info.param.scenario); });

// a3 arrives as Streaming and joins the group through its edited name, so grouping runs on names
// after edits. Case folds into the key, while the shown name keeps the spelling of the latest
// charge.
TEST(Recurring, ItemTakesTheLatestNameAndCategoryAndGroupsByMerchantKey) {
  const Ledger ledger = LedgerBuilder()
                            .add(charge("a1", "2025-01-05", "-9.99", "NETFLIX COM"))
                            .add(charge("a2", "2025-02-05", "-9.99", "Netflix Com"))
                            .add(charge("a3", "2025-03-05", "-9.99", "Streaming"))
                            .edit(edit("a3").name("NetFlix COM").category("entertainment"))
                            .build();
  const auto items = recurring(ledger, "2025-03-10");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, "netflix com");
  EXPECT_EQ(items[0].name, "NetFlix COM");
  EXPECT_EQ(items[0].categoryID, "entertainment");
  EXPECT_EQ(items[0].count, 3);
}

struct BillCase {
  const char* scenario;
  std::function<void(LedgerBuilder&)> setUp;
  const char* today;
  std::vector<std::string> expected;
};

class MonthBills : public testing::TestWithParam<BillCase> {};

TEST_P(MonthBills, PlacesTheItemsOfTheMonth) {
  const BillCase& c = GetParam();
  LedgerBuilder builder;
  c.setUp(builder);
  EXPECT_EQ(describe(monthBills(builder.build(), c.today)), c.expected);
}

// An expected line reads: merchant key, day, amount paid or - for none, status. A paid bill sits
// on the day of its payment and reads due even when today is later, as in PaidThisMonth.
const BillCase billCases[] = {
    {"PaidThisMonth",
     [](LedgerBuilder& b) { b.add(charges("n", "Netflix", "-9.99", janFebMar)); },
     "2025-03-20",
     {"netflix 2025-03-05 9.99 due"}},
    {"DueLaterThisMonth",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-20", "2025-02-20", "2025-03-20"}));
     },
     "2025-04-10",
     {"netflix 2025-04-20 - due"}},
    {"DueTodayIsNotOverdue",
     [](LedgerBuilder& b) {
       // The comparison is strict: on the 20th itself the bill is due, and the next case moves
       // today by one day to make it overdue.
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-20", "2025-02-20", "2025-03-20"}));
     },
     "2025-04-20",
     {"netflix 2025-04-20 - due"}},
    {"PassedThisMonthIsOverdue",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-20", "2025-02-20", "2025-03-20"}));
     },
     "2025-04-21",
     {"netflix 2025-04-20 - overdue"}},
    {"MonthlyExpectedLastMonthIsOverdueOnItsDay",
     [](LedgerBuilder& b) {
       // The expected day lies in the month before today. An unpaid monthly item is carried over
       // with that day instead of being dropped or moved to 2025-05-28.
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-28", "2025-02-28", "2025-03-28"}));
     },
     "2025-05-03",
     {"netflix 2025-04-28 - overdue"}},
    {"QuarterlyNotDueThisMonthHasNoBill",
     [](LedgerBuilder& b) {
       // The next day is 2025-04-03, as in the Quarterly case above. Unlike the monthly item, it
       // is not carried over into May.
       b.add(charges("q", "Water Board", "-80", {"2024-07-01", "2024-10-01", "2025-01-01"}));
     },
     "2025-05-10",
     {}},
    {"DismissedHasNoBill",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", janFebMar));
       b.workspace.recurring["netflix"] = RecurringStatus::dismissed;
     },
     "2025-03-20",
     {}},
    {"TwoPaymentsAddUpOnTheLaterDay",
     [](LedgerBuilder& b) {
       b.add(charges("g", "City Gym", "-20", {"2025-01-05", "2025-02-05", "2025-03-05"}));
       b.add(charge("g4", "2025-04-03", "-15", "City Gym"));
       b.add(charge("g5", "2025-04-10", "-5", "City Gym"));
       // April holds 15 + 5 = 20, placed on the later day. The extra payments make gaps and sizes
       // uneven, so confirmation keeps the merchant listed without depending on detection.
       b.workspace.recurring["city gym"] = RecurringStatus::confirmed;
     },
     "2025-04-20",
     {"city gym 2025-04-10 20 due"}},
    {"PendingExcludedAndTransferPaymentsPay",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-05", "2025-02-05", "2025-03-05"}));
       b.add(pending(charge("p", "2025-04-02", "-9.99", "Netflix")));
       b.add(charge("x", "2025-04-03", "-1.00", "Netflix"));
       b.add(charge("t", "2025-04-04", "-2.00", "Netflix"));
       b.edit(edit("x").excluded(true));
       b.edit(edit("t").category("transfer"));
       // All three payments count: 9.99 + 1.00 + 2.00 = 12.99 on the latest day. This is wider
       // than detection, which ignores pending and transfer charges.
       b.workspace.recurring["netflix"] = RecurringStatus::confirmed;
     },
     "2025-04-20",
     {"netflix 2025-04-04 12.99 due"}},
    {"EarliestDayFirst",
     [](LedgerBuilder& b) {
       b.add(charges("n", "Netflix", "-9.99", {"2025-01-20", "2025-02-20", "2025-03-20"}));
       b.add(charges("h", "Hulu", "-7.99", {"2025-01-02", "2025-02-02", "2025-03-02"}));
       // Hulu is placed by its payment and Netflix by its expected day; paid and unpaid bills sort
       // together.
       b.add(charge("h4", "2025-04-02", "-7.99", "Hulu"));
     },
     "2025-04-10",
     {"hulu 2025-04-02 7.99 due", "netflix 2025-04-20 - due"}},
    {"EmptyLedger", [](LedgerBuilder&) {}, "2025-04-10", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MonthBills, testing::ValuesIn(billCases),
                         [](const auto& info) { return std::string(info.param.scenario); });

}  // namespace
}  // namespace vellamor
