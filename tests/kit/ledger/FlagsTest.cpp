/*
 * Checks which ledger entries get flagged, with what reason, and in what order. The table-driven
 * tests fill a LedgerBuilder through a callback, build the ledger, call flags() with a window
 * length and a day, and compare short texts of entry id and kind. Other tests pin the wording of
 * reasons, the JSON form of a kind and the identity of a Flag. The last two groups use seeded
 * random ledgers: one compares work split into pieces with a single call, the other compares the
 * result with the size rules written out again in plain form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/JsonCoding.h"
#include "kit/model/Money.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/InsightFixtures.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;
using testing::ScopedEnvironment;

// A monthly merchant at 10.00 (January to March) and its April charge.
void netflixRisingTo(LedgerBuilder& b, const char* april) {
  // The three charges a month apart at one price make the merchant recurring, which the price
  // change cases rely on; the April amount is the only thing that varies.
  b.add(charges("n", "Netflix", "-10.00", {"2025-01-05", "2025-02-05", "2025-03-05"}));
  b.add(charge("n4", "2025-04-05", april, "Netflix"));
}

// Four old charges of 10, 20, 30 and 40 (median 30), outside any recent window.
void cafeHistory(LedgerBuilder& b) {
  // With an even count the median is the upper of the middle two: index 4 / 2 = 2 of the sorted
  // 10, 20, 30, 40 is 30. The amounts all differ, so no pair can be a twin.
  b.add(charge("h1", "2024-10-02", "-10", "Corner Cafe"));
  b.add(charge("h2", "2024-11-17", "-20", "Corner Cafe"));
  b.add(charge("h3", "2024-12-01", "-30", "Corner Cafe"));
  b.add(charge("h4", "2025-01-09", "-40", "Corner Cafe"));
}

// One row of the table. The expected texts are "id kind" and are compared as a vector, so their
// order matters as well as their content.
struct FlagCase {
  const char* scenario;
  std::function<void(LedgerBuilder&)> setUp;
  const char* today;
  std::vector<std::string> expected;
  // Last with a default, so that a row can leave it out; only the negative window case sets it.
  std::int64_t days = 45;
};

class Flags : public ::testing::TestWithParam<FlagCase> {};

// The ledger is built afresh for each row, so edits and workspace settings made by one callback
// can't reach another row.
TEST_P(Flags, FlagsTheExpectedEntries) {
  const FlagCase& c = GetParam();
  LedgerBuilder builder;
  c.setUp(builder);
  EXPECT_EQ(describe(flags(builder.build(), c.days, c.today)), c.expected);
}

// Each near miss sits beside the case it narrowly fails. Amounts in the twin cases stay below 150,
// so that a first charge isn't also reported as a new merchant.
const FlagCase flagCases[] = {
    // Duplicates.
    {"TwinTwoDaysApartFlagsTheGreaterId",
     [](LedgerBuilder& b) {
       // The amounts are written with different scales on purpose: 42.50 and 42.5 must compare as
       // equal values, not as text. Two days is the widest gap that still makes a twin.
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-03-12", "-42.5", "Corner Cafe"));
     },
     "2025-03-20",
     {"d2 duplicate"}},
    {"TwinOnTheSameDayFlagsTheGreaterId",
     [](LedgerBuilder& b) {
       // Added with the greater id first, to show that the id decides and not the order in which
       // charges were added.
       b.add(charge("d2", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
     },
     "2025-03-20",
     {"d2 duplicate"}},
    {"ReviewedTwinFlagsTheOtherWhateverTheIds",
     [](LedgerBuilder& b) {
       // A reviewed entry is never flagged itself but still serves as a twin, so the flag falls on
       // d1 although its id is the smaller one.
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-03-11", "-42.50", "Corner Cafe"));
       b.edit(edit("d2").reviewed(true));
     },
     "2025-03-20",
     {"d1 duplicate"}},
    {"TwinOlderThanTheWindowStillCounts",
     [](LedgerBuilder& b) {
       // 45 days before 20 March is 3 February, so d1 is one day outside the window. It can't be
       // flagged, but d2 inside the window must still find it.
       b.add(charge("d1", "2025-02-02", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-02-04", "-42.50", "Corner Cafe"));
     },
     "2025-03-20",
     {"d2 duplicate"}},
    {"TwinTwoDaysBeforeTheCutoffCounts",
     // The window starts on 3 February; the twin lies two days before it.
     [](LedgerBuilder& b) {
       b.add(charge("d1", "2025-02-01", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-02-03", "-42.50", "Corner Cafe"));
     },
     "2025-03-20",
     {"d2 duplicate"}},
    {"TodayThatIsNoDayExaminesNothingDated",
     [](LedgerBuilder& b) {
       // These two would be twins on any valid day; with no valid day to count back from, the
       // result is empty rather than an error.
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-03-10", "-42.50", "Corner Cafe"));
     },
     "someday",
     {}},
    {"NoTwinOnAnotherAccount",
     [](LedgerBuilder& b) {
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe", "chk"));
       b.add(charge("d2", "2025-03-10", "-42.50", "Corner Cafe", "card"));
     },
     "2025-03-20",
     {}},
    {"NoTwinThreeDaysApart",
     [](LedgerBuilder& b) {
       // One day past the widest gap: 10 to 13 March is three days.
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-03-13", "-42.50", "Corner Cafe"));
     },
     "2025-03-20",
     {}},
    {"NoTwinOfAnotherAmount",
     [](LedgerBuilder& b) {
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-03-10", "-42.51", "Corner Cafe"));
     },
     "2025-03-20",
     {}},
    {"PendingChargesAreNeverTwins",
     [](LedgerBuilder& b) {
       // Neither pending charge is flagged, not even against the other, and d1 gets no flag from
       // them either.
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(pending(charge("d2", "2025-03-10", "-42.50", "Corner Cafe")));
       b.add(pending(charge("d3", "2025-03-10", "-42.50", "Corner Cafe")));
     },
     "2025-03-20",
     {}},
    {"PendingChargeCanStillBeANewMerchant",
     [](LedgerBuilder& b) { b.add(pending(charge("p", "2025-03-10", "-150", "Big Store"))); },
     "2025-03-20",
     {"p newMerchant"}},
    {"UndatedChargeIsNeverATwin",
     [](LedgerBuilder& b) {
       // The day lacks its leading zero, so it is no day key and has no distance to 10 March.
       b.add(charge("d1", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d2", "2025-03-1", "-42.50", "Corner Cafe"));
     },
     "2025-03-20",
     {}},
    {"TheFirstTwinInLedgerOrderDecides",
     // d3's first twin is d5 (newer, greater id): no duplicate flag for d3 even though
     // the older twin d1 has a smaller id.
     [](LedgerBuilder& b) {
       // Ledger order is newest first, so d3 meets d5 before d1. For d5 the first twin is d3,
       // whose id is smaller, and so d5 takes the flag.
       b.add(charge("d1", "2025-03-09", "-42.50", "Corner Cafe"));
       b.add(charge("d3", "2025-03-10", "-42.50", "Corner Cafe"));
       b.add(charge("d5", "2025-03-11", "-42.50", "Corner Cafe"));
     },
     "2025-03-20",
     {"d5 duplicate"}},

    // Price changes.
    {"RiseOfOneAndFivePercent",
     [](LedgerBuilder& b) { netflixRisingTo(b, "-11.00"); },
     "2025-04-06",
     {"n4 priceChange"}},
    {"RiseOfOneBelowFivePercent",
     [](LedgerBuilder& b) {
       // A rise from 30 to 31 reaches one dollar but is only about 3.3 percent; both limits have
       // to be met.
       b.add(charges("g", "City Gym", "-30.00", {"2025-01-05", "2025-02-05", "2025-03-05"}));
       b.add(charge("g4", "2025-04-05", "-31.00", "City Gym"));
     },
     "2025-04-06",
     {}},
    {"RiseOfFivePercentBelowOneDollarAway",
     [](LedgerBuilder& b) {
       // The rise of 4.99 is far more than a dollar, yet at 4.99 percent of 100 it stays just
       // under five percent.
       b.add(charges("r", "Rent Co", "-100.00", {"2025-01-05", "2025-02-05", "2025-03-05"}));
       b.add(charge("r4", "2025-04-05", "-104.99", "Rent Co"));
     },
     "2025-04-06",
     {}},
    {"ConfirmedMerchantRiseIsAPriceChange",
     [](LedgerBuilder& b) {
       // 40 against a usual 10 also meets the above-usual test (at least double, and 30 more). The
       // single expected flag shows that the price change takes precedence.
       netflixRisingTo(b, "-40.00");
       b.workspace.recurring["netflix"] = RecurringStatus::confirmed;
     },
     "2025-04-06",
     {"n4 priceChange"}},
    {"DismissedMerchantRiseIsOnlyAboveUsual",
     [](LedgerBuilder& b) {
       netflixRisingTo(b, "-40.00");
       // The workspace is keyed by the merchant key, here the name in lower case. Dismissing the
       // merchant turns off the price test, and the same charge then falls through to the
       // above-usual test.
       b.workspace.recurring["netflix"] = RecurringStatus::dismissed;
     },
     "2025-04-06",
     {"n4 aboveUsual"}},

    // Above the usual amount.
    {"AboveUsualNeedsTwiceTheMedian",
     [](LedgerBuilder& b) {
       cafeHistory(b);
       // Exactly on the limit: 60 is twice the median of 30, and the difference of 30 is more than
       // the 25 also required.
       b.add(charge("e", "2025-03-10", "-60.00", "Corner Cafe"));
     },
     "2025-03-20",
     {"e aboveUsual"}},
    {"JustBelowTwiceTheMedian",
     [](LedgerBuilder& b) {
       cafeHistory(b);
       b.add(charge("e", "2025-03-10", "-59.99", "Corner Cafe"));
     },
     "2025-03-20",
     {}},
    {"SmallMedianNeedsTwentyFiveMore",
     [](LedgerBuilder& b) {
       // Twice the median of 10 would be only 20, so the fixed margin decides: 35.00 is exactly 25
       // more and is flagged. For f the earlier sizes are 10, 10, 10 and 35, the median is still
       // 10, and 24.99 more is too little.
       b.add(charges("c", "Corner Cafe", "-10", {"2024-10-02", "2024-11-17", "2024-12-01"}));
       b.add(charge("e", "2025-03-10", "-35.00", "Corner Cafe"));
       b.add(charge("f", "2025-03-12", "-34.99", "Corner Cafe"));
     },
     "2025-03-20",
     {"e aboveUsual"}},
    {"ReviewedHistoryCountsButIsNotFlagged",
     [](LedgerBuilder& b) {
       // The equal charges lie three days apart so that they aren't twins of each other.
       b.add(charges("c", "Corner Cafe", "-10", {"2025-03-01", "2025-03-04", "2025-03-07"}));
       b.add(charge("big", "2025-03-08", "-500", "Corner Cafe"));
       b.add(charge("bigger", "2025-03-10", "-900", "Corner Cafe"));
       // Without this edit, "big" would be flagged too: it has three earlier charges with a median
       // of 10.
       b.edit(edit("big").reviewed(true));
     },
     "2025-03-20",
     {"bigger aboveUsual"}},

    // New merchants.
    {"NewMerchantAt150",
     [](LedgerBuilder& b) {
       // Two different merchants, so each charge is a first one and only the amount tells them
       // apart; 150 itself counts as big.
       b.add(charge("a", "2025-03-10", "-150.00", "Big Store"));
       b.add(charge("b", "2025-03-10", "-149.99", "Small Store"));
     },
     "2025-03-20",
     {"a newMerchant"}},
    {"OneOrTwoEarlierChargesGiveNothing",
     [](LedgerBuilder& b) {
       // a2 has one earlier charge and a3 has two: too many for a first charge, too few for a
       // median, which needs three. The 900 and 950 differ so that they aren't twins.
       b.add(charge("a1", "2025-03-01", "-1", "Big Store"));
       b.add(charge("a2", "2025-03-05", "-900", "Big Store"));
       b.add(charge("a3", "2025-03-07", "-950", "Big Store"));
     },
     "2025-03-20",
     {}},
    {"TwoBigChargesOnTheFirstDayAreBothNew",
     [](LedgerBuilder& b) {
       // Only charges of earlier days count as history, so neither charge is history for the
       // other. Within one day the greater id comes first, hence b before a.
       b.add(charge("a", "2025-03-10", "-300", "Big Store"));
       b.add(charge("b", "2025-03-10", "-200", "Big Store"));
     },
     "2025-03-20",
     {"b newMerchant", "a newMerchant"}},
    {"NamesWithoutLettersAreOneMerchant",
     [](LedgerBuilder& b) {
       // Names with no letters share one merchant key, so x is an earlier charge for y and y is no
       // longer a first charge.
       b.add(charge("x", "2025-03-01", "-200", "#1234"));
       b.add(charge("y", "2025-03-05", "-300", "*5678*"));
     },
     "2025-03-20",
     {"x newMerchant"}},

    // Who is a spending candidate.
    {"RefundsExcludedIncomeAndTransfersAreNeitherFlaggedNorHistory",
     [](LedgerBuilder& b) {
       // Four entries that must be left out come before "new", at the same merchant and size. If
       // any one counted as history, "new" would not be a first charge; the transfer, a day
       // earlier, would even be its twin.
       b.add(charge("refund", "2025-03-01", "500", "Big Store"));
       b.add(charge("excluded", "2025-03-02", "-500", "Big Store"));
       b.add(charge("income", "2025-03-03", "-500", "Big Store"));
       b.add(charge("transfer", "2025-03-04", "-500", "Big Store"));
       b.add(charge("new", "2025-03-05", "-500", "Big Store"));
       b.edit(edit("excluded").excluded(true));
       b.edit(edit("income").category("income"));
       b.edit(edit("transfer").category("transfer"));
     },
     "2025-03-20",
     {"new newMerchant"}},
    {"UnknownCategoryIsSpending",
     [](LedgerBuilder& b) {
       // An entry whose category id isn't known is treated as an expense, so it isn't silently
       // dropped from the checks.
       b.add(charge("a", "2025-03-10", "-200", "Big Store"));
       b.edit(edit("a").category("gone"));
     },
     "2025-03-20",
     {"a newMerchant"}},

    // The window.
    {"TheCutoffDayIsInsideTheWindow",
     [](LedgerBuilder& b) {
       // 45 days before 15 April is 1 March, which is still inside; 28 February is not. The window
       // has no upper end, so a charge dated after today is examined as well.
       b.add(charge("in", "2025-03-01", "-200", "Big Store"));
       b.add(charge("out", "2025-02-28", "-200", "Other Store"));
       b.add(charge("future", "2025-05-01", "-200", "Future Store"));
     },
     "2025-04-15",
     {"future newMerchant", "in newMerchant"}},
    {"NegativeWindowIsToday",
     [](LedgerBuilder& b) {
       // A negative length acts as zero: the cutoff is today itself and yesterday is already
       // outside.
       b.add(charge("today", "2025-04-15", "-200", "Big Store"));
       b.add(charge("yesterday", "2025-04-14", "-200", "Other Store"));
     },
     "2025-04-15",
     {"today newMerchant"},
     -5},
    {"NewestFirst",
     [](LedgerBuilder& b) {
       // Days run from newest to oldest, and b and c on the same day come with the greater id
       // first.
       b.add(charge("a", "2025-03-01", "-200", "Store A"));
       b.add(charge("c", "2025-03-09", "-200", "Store C"));
       b.add(charge("b", "2025-03-09", "-200", "Store B"));
     },
     "2025-03-20",
     {"c newMerchant", "b newMerchant", "a newMerchant"}},
    {"EmptyLedger", [](LedgerBuilder&) {}, "2025-03-20", {}},
};

// The scenario becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Flags, ::testing::ValuesIn(flagCases),
                         [](const auto& info) { return std::string(info.param.scenario); });

TEST(FlagReasons, ReadAsSentencesWithDollarAmounts) {
  // Holds the locale for the length of the test, because the expected texts use the US form of
  // dollar amounts, such as $1,500.00.
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  // The scenario is also compared with the raw value of the flag's kind, so it must be spelled
  // exactly like that value.
  struct Case {
    const char* scenario;
    std::function<void(LedgerBuilder&)> setUp;
    const char* today;
    std::string reason;
  };
  const Case cases[] = {
      {"duplicate",
       [](LedgerBuilder& b) {
         // The flag falls on d2, but the reason names the day of its twin, 10 March, not its own.
         b.add(charge("d1", "2025-03-10", "-42.5", "Corner Cafe"));
         b.add(charge("d2", "2025-03-11", "-42.5", "Corner Cafe"));
       },
       "2025-03-20", "Same $42.50 charge from Corner Cafe on Mar 10. It might be a double charge."},
      {"priceChange", [](LedgerBuilder& b) { netflixRisingTo(b, "-11"); }, "2025-04-06",
       "Netflix went up from $10.00 to $11.00."},
      {"aboveUsual",
       [](LedgerBuilder& b) {
         // "About $30.00" is the median of the four old charges, not their mean of 25.
         cafeHistory(b);
         b.add(charge("e", "2025-03-10", "-60", "Corner Cafe"));
       },
       "2025-03-20", "$60.00 at Corner Cafe, where you usually spend about $30.00."},
      {"newMerchant",
       [](LedgerBuilder& b) { b.add(charge("a", "2025-03-10", "-1500", "Big Store")); },
       "2025-03-20", "First charge from Big Store, and a big one: $1,500.00."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    LedgerBuilder builder;
    c.setUp(builder);
    // The qualified name is needed: the variable is already in scope in its own initializer and
    // would hide the function.
    const auto flags = vellamor::flags(builder.build(), 45, c.today);
    // Stops here when the count is wrong, since reading flags[0] from an empty vector would be
    // undefined.
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(rawValue(flags[0].kind), c.scenario);
    EXPECT_EQ(flags[0].reason, c.reason);
  }
}

// The reason must use the name the user gave in an edit, not the raw text of the transaction.
TEST(FlagReasons, NameTheEntrysDisplayName) {
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  const Ledger ledger = LedgerBuilder()
                            .add(charge("a", "2025-03-10", "-200", "SQ *BIG STORE #12"))
                            .edit(edit("a").name("The Big Store"))
                            .build();
  const auto flags = vellamor::flags(ledger, 45, "2025-03-20");
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].reason, "First charge from The Big Store, and a big one: $200.00.");
}

TEST(FlagKind, RawValuesReadAndWriteAsJsonStrings) {
  const std::pair<FlagKind, const char*> kinds[] = {
      {FlagKind::duplicate, "duplicate"},
      {FlagKind::aboveUsual, "aboveUsual"},
      {FlagKind::newMerchant, "newMerchant"},
      {FlagKind::priceChange, "priceChange"},
  };
  const JsonField at{"kind", "a flag"};
  for (const auto& [kind, raw] : kinds) {
    EXPECT_EQ(rawValue(kind), raw);
    EXPECT_EQ(JsonCoder<FlagKind>::encode(kind), Json(std::string(raw)));
    EXPECT_EQ(JsonCoder<FlagKind>::decode(Json(std::string(raw)), at), kind);
  }
  // Matching is case-sensitive. An unknown text gives an empty result from fromRaw, while the JSON
  // decoder turns it into a thrown error.
  EXPECT_FALSE(fromRaw<FlagKind>("Duplicate"));
  EXPECT_THROW(JsonCoder<FlagKind>::decode(Json(std::string("double")), at), VellamorError);
}

// The id is the entry id and the raw kind with nothing between them. The reason isn't part of it,
// so two flags can share an id and still be unequal.
TEST(Flag, IdJoinsEntryAndKindAndEqualityCoversEveryField) {
  const Flag flag{"t-42", FlagKind::duplicate, "Same."};
  EXPECT_EQ(flag.id(), "t-42duplicate");
  EXPECT_EQ((Flag{"t-42", FlagKind::aboveUsual, "x"}.id()), "t-42aboveUsual");

  const Flag same = flag;
  EXPECT_EQ(flag, same);
  EXPECT_EQ(flag.hash(), same.hash());
  // Each of these three differs from the flag in exactly one field, so a comparison that skipped a
  // field would fail here.
  EXPECT_NE(flag, (Flag{"t-42", FlagKind::duplicate, "Other."}));
  EXPECT_NE(flag, (Flag{"t-42", FlagKind::newMerchant, "Same."}));
  EXPECT_NE(flag, (Flag{"t-43", FlagKind::duplicate, "Same."}));
}

TEST(FlagEdgeCases, AnEntryCarriesAtMostOneFlag) {
  // Big, new-looking and a twin at once: only the duplicate test's flag is given.
  const Ledger ledger = LedgerBuilder()
                            .add(charge("a", "2025-03-10", "-900", "Big Store"))
                            .add(charge("b", "2025-03-10", "-900", "Big Store"))
                            .build();
  // For a, the first twin is b with the greater id, so the duplicate test gives nothing and a goes
  // on to the new merchant test. For b the duplicate test fires first, although b would pass as a
  // new merchant too.
  EXPECT_EQ(describe(flags(ledger, 45, "2025-03-20")),
            (std::vector<std::string>{"b duplicate", "a newMerchant"}));
}

TEST(FlagEdgeCases, SharedTransactionIdsAreNotTheirOwnHistory) {
  // Two transactions share the id "s": neither counts the other as an earlier charge or as
  // a twin, so the later one is still a first charge.
  const Ledger ledger = LedgerBuilder()
                            .add(charge("s", "2025-03-01", "-200", "Big Store"))
                            .add(charge("s", "2025-03-05", "-200", "Big Store"))
                            .build();
  // With two different ids the charge of 5 March would have one earlier charge and get no flag.
  EXPECT_EQ(describe(flags(ledger, 45, "2025-03-20")),
            (std::vector<std::string>{"s newMerchant", "s newMerchant"}));
}

TEST(FlagEdgeCases, ManyChargesOfOneMerchantAgreeWithTheirMedians) {
  // A busy merchant: every charge in the window is compared with the median of all
  // earlier-day charges, not only nearby ones.
  LedgerBuilder builder;
  // 10, 20 and 30 in turn, so equal amounts lie 3 days apart and are never twins.
  const char* amounts[] = {"-30", "-10", "-20"};
  // 27 days give nine charges of each amount, so the middle of the sorted sizes, index 13, is 20.
  for (int day = 1; day <= 27; ++day) {
    // The zero in front is needed for days 1 to 9, since a day key has two digits for the day.
    const std::string key = "2025-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    builder.add(charge("a" + std::to_string(100 + day), key, amounts[day % 3], "Cafe Row"));
  }
  builder.add(charge("z1", "2025-03-01", "-44.99", "Cafe Row"));  // median 20: needs 45
  // The history now includes z1, 28 charges in all, and index 14 is still 20. So 45.00 is exactly
  // 25 more and is flagged, where 44.99 was not.
  builder.add(charge("z2", "2025-03-02", "-45.00", "Cafe Row"));
  const auto flags = vellamor::flags(builder.build(), 45, "2025-03-10");
  EXPECT_EQ(describe(flags), (std::vector<std::string>{"z2 aboveUsual"}));
}

// Merchants cut into shares that run in any order give the flags of one pass: price
// changes of recurring merchants, twins, big first charges and charges above the usual.
TEST(FlagPieces, AnyCutGivesTheFlagsOfOnePass) {
  const std::string today = "2025-06-30";
  // A fixed seed gives the same ledger on every run, so a failure can be repeated.
  std::mt19937_64 random(77);
  LedgerBuilder builder;
  // Merchants differ by letters, "Shop Aa" to "Shop Nb", because digits would not keep their
  // merchant keys apart.
  for (int m = 0; m < 40; ++m) {
    const std::string name = "Shop " + std::string(1, static_cast<char>('A' + m % 26)) +
                             std::string(1, static_cast<char>('a' + m / 26));
    const int charges = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < charges; ++i) {
      // Monthly at first, then a rise; some merchants also get a twin or a big charge.
      std::string amount = m % 3 == 0 ? (i == 0 ? "-12.99" : "-11.99")
                                      : "-" + std::to_string(5 + random() % 60) + ".50";
      // Index 0 is the newest charge, so this puts the big amount after whatever history the
      // merchant has. It also replaces the 12.99 of merchants divisible by 21.
      if (m % 7 == 0 && i == 0) amount = "-480.00";
      // Steps of 30 days back from today, shifted by up to four days per merchant, so charges 0
      // and 1 both lie within the 45 days.
      const std::string day = DayKey::adding(-30 * i - m % 5, today);
      const std::string id = "m" + std::to_string(m) + "-" + std::to_string(i);
      builder.add(charge(id, day, amount, name));
      // A copy one day earlier with the same amount. Its id is the longer and so the greater one,
      // which makes the copy the one to be flagged.
      if (m % 5 == 1 && i == 0)
        builder.add(charge(id + "b", DayKey::adding(-1, day), amount, name));
    }
  }
  // A merchant with a single charge of 300 makes sure that at least one new merchant flag is
  // expected.
  builder.add(charge("new", DayKey::adding(-3, today), "-300.00", "Grand Opening"));
  const Ledger ledger = builder.build();
  const std::vector<Flag> expected = flags(ledger, 45, today);
  std::set<FlagKind> kinds;
  for (const Flag& flag : expected) kinds.insert(flag.kind);
  // Requires all four kinds in the expected flags; otherwise the comparison below could pass
  // without touching one of the rules.
  EXPECT_EQ(kinds.size(), 4u) << ::testing::PrintToString(describe(expected));

  for (const std::size_t threads : {1, 3}) {
    // One finder serves every cut, so making and running pieces must leave it fit for the next
    // count.
    const FlagFinder finder(ledger, threads);
    for (const std::size_t count : {1, 2, 3, 7, 64}) {
      FlagFinder::Pieces pieces = finder.pieces(45, today, count);
      // A cut may give fewer pieces than asked for, but not more.
      EXPECT_LE(pieces.size(), count);
      // Runs the pieces from last to first, each exactly once, before the flags are collected. The
      // test and decrement in one step keep the unsigned counter from passing zero inside the
      // loop.
      for (std::size_t piece = pieces.size(); piece-- > 0;) pieces.run(piece);
      EXPECT_EQ(pieces.flags(), expected) << count << " pieces";
    }
  }
}

struct BusyMerchantCase {
  const char* scenario;
  std::uint64_t seed;
  int charges;
  int spanDays;      // how far back the history reaches
  bool mixedScales;  // some amounts written with one decimal, some with none
};

// GoogleTest finds this by the type's namespace and prints the scenario in messages; without it,
// it would fall back to dumping the bytes of the struct.
void PrintTo(const BusyMerchantCase& c, std::ostream* out) { *out << c.scenario; }

class BusyMerchant : public ::testing::TestWithParam<BusyMerchantCase> {};

// One merchant's many charges against the rules applied charge by charge: its earlier-day
// charges sorted for the median. Every amount differs (no twins) and the merchant is
// dismissed (no price change), so only the size tests fire.
TEST_P(BusyMerchant, FlagsAgreeWithEachChargesOwnMedian) {
  const BusyMerchantCase& c = GetParam();
  const std::string today = "2025-06-30";
  std::mt19937_64 random(c.seed);
  LedgerBuilder builder;
  // Must match the merchant key of "Cafe Row", or the dismissal would not apply to these charges.
  builder.workspace.recurring["cafe row"] = RecurringStatus::dismissed;
  // A plain copy of what goes into the ledger, for working out the expected flags without it. The
  // size is positive here, while the ledger gets it with a minus sign.
  struct Charge {
    std::string id;
    std::string day;
    Decimal size;
    bool reviewed;
  };
  std::vector<Charge> charges;
  for (int i = 0; i < c.charges; ++i) {
    // Mostly 1 to 60, now and then up to 300; the last three digits keep amounts apart.
    const std::uint64_t dollars = random() % 10 == 0 ? 60 + random() % 240 : 1 + random() % 60;
    // The loop index fills the last three digits: 12 dollars at index 7 gives 12007, or 12.007.
    // Amounts stay distinct only up to 1000 charges per case; the largest case has 600.
    const long long millis = static_cast<long long>(dollars * 1000 + static_cast<std::uint64_t>(i));
    Decimal size = Decimal::fromParts(millis, -3);
    std::string text = size.toString();
    // Ten times the number at one exponent lower is the same value (12007 at -3 equals 120070 at
    // -4), so the size kept for the expected flags needs no change.
    if (c.mixedScales && i % 7 == 0) text = Decimal::fromParts(millis * 10, -4).toString();
    const std::string day = DayKey::adding(
        -static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(c.spanDays)), today);
    const std::string id = "c" + std::to_string(1000 + i);
    // About one charge in eight is reviewed: it gets no flag of its own but stays in the history
    // of later ones.
    const bool reviewed = random() % 8 == 0;
    builder.add(charge(id, day, "-" + text, "Cafe Row"));
    if (reviewed) builder.edit(edit(id).reviewed(true));
    charges.push_back({id, day, size, reviewed});
  }

  const std::string cutoff = DayKey::adding(-45, today);
  const auto text = [](const Decimal& amount) { return Money::format(amount, true, false, "USD"); };
  std::vector<std::string> expected;
  for (const Charge& charge : charges) {
    // Days can be compared as text because year, month and day stand in that order with fixed
    // widths.
    if (charge.reviewed || charge.day < cutoff) continue;
    std::vector<Decimal> earlier;
    for (const Charge& other : charges) {
      // Strictly earlier days only, which leaves out the charge itself and others of its day.
      // Reviewed charges and those before the cutoff are kept on purpose.
      if (other.day < charge.day) earlier.push_back(other.size);
    }
    std::sort(earlier.begin(), earlier.end());
    const Decimal& m = charge.size;
    if (earlier.size() >= 3) {
      const Decimal usual = earlier[earlier.size() / 2];
      // Which limit decides depends on the median: at 20 a charge needs 45 because of the margin,
      // at 30 it needs 60 because of the doubling. The two meet at 25.
      if (m >= usual * 2 && m - usual >= 25) {
        expected.push_back(charge.id + " " + text(m) +
                           " at Cafe Row, where you usually spend about " + text(usual) + ".");
      }
    } else if (earlier.empty() && m >= 150) {
      expected.push_back(charge.id + " First charge from Cafe Row, and a big one: " + text(m) +
                         ".");
    }
  }
  std::vector<std::string> got;
  // Compares the full reason and not just the kind, because the reason shows the median that was
  // used; a wrong median could otherwise still give the right kind.
  for (const Flag& flag : flags(builder.build(), 45, today))
    got.push_back(flag.entryID + " " + flag.reason);
  // Expected texts come in the order the charges were made and the others in ledger order, so both
  // are sorted; this test says nothing about order.
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(expected.empty()) << "the case shows nothing";
}

// The cases vary how dense the history is and how much of it falls in the window; the last repeats
// the first case's size and span with mixed scales.
INSTANTIATE_TEST_SUITE_P(
    Cases, BusyMerchant,
    ::testing::Values(BusyMerchantCase{"OneScaleDailyCharges", 1, 600, 400, false},
                      BusyMerchantCase{"OneScaleSparseHistory", 2, 300, 900, false},
                      BusyMerchantCase{"OneScaleMostlyRecent", 3, 200, 60, false},
                      BusyMerchantCase{"MixedScales", 4, 600, 400, true}),
    [](const auto& info) { return std::string(info.param.scenario); });

}  // namespace
}  // namespace vellamor
