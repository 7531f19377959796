/*
 * Checks the pairing of refunds with earlier purchases and the order of the review queue. The
 * refund cases run the matching once on the ledger alone and once with merchant groups taken from
 * a FlagFinder, and expect the same pairs from both. The queue tests build on reviewPriority:
 * lower numbers come first, then newer days, then larger sizes, with ledger order settling ties.
 * The closing suite generates large ledgers and compares the queue, built with several thread
 * counts, against a plain stable sort written out in the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Refunds.h"
#include "tests/support/InsightFixtures.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

struct RefundCase {
  const char* scenario;
  std::function<void(LedgerBuilder&)> setUp;
  std::vector<std::string> expected;
  // Being last with a default value, it can be left out of a case. The refund ages in the scenario
  // names count back from this day.
  const char* today = "2025-06-30";
};

class RefundMatches : public ::testing::TestWithParam<RefundCase> {};

TEST_P(RefundMatches, ProposesTheExpectedPurchases) {
  const RefundCase& c = GetParam();
  LedgerBuilder builder;
  c.setUp(builder);
  const Ledger ledger = builder.build();
  EXPECT_EQ(describe(refundMatches(ledger, c.today)), c.expected);
  // From the flags' groups of the whole ledger, older purchases and merchants included.
  const FlagFinder finder(ledger, 1);
  // Ready-made groups must not change the answer: the matching still has to apply its own date
  // windows, as the groups hold purchases of any age.
  EXPECT_EQ(describe(refundMatches(ledger, c.today, finder.groups())), c.expected);
}

// A refund of `amount` from Big Store on `day`.
Transaction refund(std::string id, std::string day, std::string_view amount = "30.00") {
  return charge(std::move(id), std::move(day), amount, "Big Store");
}
// Callers write the minus themselves; a positive amount would make this a refund. The merchant
// name shared with refund is what lets the two pair up.
Transaction purchase(std::string id, std::string day, std::string_view amount = "-30.00") {
  return charge(std::move(id), std::move(day), amount, "Big Store");
}

const RefundCase refundCases[] = {
    {"ClosestInSizeWins",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       // 30 is exact, 50 is 20 too large, and 20 cannot cover the refund. Size goes before date,
       // so p30 wins although p50 is 30 days newer.
       b.add(purchase("p50", "2025-06-10", "-50.00"));
       b.add(purchase("p30", "2025-05-11", "-30.00"));
       b.add(purchase("p20", "2025-06-15", "-20.00"));
     },
     {"r→p30"}},
    {"LargerPurchaseForAPartialRefund",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20", "12.00"));
       b.add(purchase("p50", "2025-06-10", "-50.00"));
     },
     {"r→p50"}},
    {"AmongEquallyCloseTheLatest",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20", "45.00"));
       // 45.00 and 45 are equal in value despite their decimals, so the dates decide: 20 days back
       // loses to 5.
       b.add(purchase("p20days", "2025-05-31", "-45.00"));
       b.add(purchase("p5days", "2025-06-15", "-45"));
     },
     {"r→p5days"}},
    {"OnOneDayTheGreaterId",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p1", "2025-06-15"));
       b.add(purchase("p2", "2025-06-15"));
     },
     {"r→p2"}},
    {"SameDayPurchaseQualifies",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-20"));
     },
     {"r→p"}},
    {"PurchaseAfterTheRefundNever",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-21"));
     },
     {}},
    {"PurchaseSmallerThanTheRefundNever",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20", "30.00"));
       // One cent short is enough to rule a purchase out, as it could not have been refunded by
       // more than it cost.
       b.add(purchase("p", "2025-06-10", "-29.99"));
     },
     {}},
    {"Refund120DaysOldIsMatched",
     [](LedgerBuilder& b) {
       // From 2025-03-02 to 2025-06-30 is 29 + 30 + 31 + 30 = 120 days, the greatest age still
       // matched. The next case moves both entries back by one day and gets nothing.
       b.add(refund("r", "2025-03-02"));
       b.add(purchase("p", "2025-03-01"));
     },
     {"r→p"}},
    {"Refund121DaysOldIsNot",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-03-01"));
       b.add(purchase("p", "2025-02-28"));
     },
     {}},
    {"RefundAfterTodayQualifies",
     [](LedgerBuilder& b) {
       // The age limit works backwards from today, so a refund dated four days ahead is not ruled
       // out.
       b.add(refund("r", "2025-07-04"));
       b.add(purchase("p", "2025-06-28"));
     },
     {"r→p"}},
    {"Purchase90DaysBeforeQualifies",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       // From 2025-03-22 to 2025-06-20 is 9 + 30 + 31 + 20 = 90 days, the edge of the purchase
       // window, which counts from the refund and not from today.
       b.add(purchase("p", "2025-03-22"));
     },
     {"r→p"}},
    {"Purchase91DaysBeforeDoesNot",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-03-21"));
     },
     {}},
    {"OldestRefundReachesItsFullWindowBack",
     // 120 days before today, then 90 more: the earliest purchase any refund can match.
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-03-02"));
       // A search that stopped 120 days before today would miss this purchase; it has to reach
       // back 210 days.
       b.add(purchase("p", "2024-12-02"));
     },
     {"r→p"}},
    {"LinkedByAnEntryLongBeforeAnyWindow",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-10"));
       b.add(purchase("q", "2025-06-01", "-300"));
       b.add(charge("x", "2019-01-05", "5", "Elsewhere"));
       // The link takes p although x is over six years old and from another merchant, so links
       // have to be collected from the whole ledger. r then falls back to q, ten times its size.
       b.edit(edit("x").refundOf("p"));
     },
     {"r→q"}},
    {"LinkedPurchaseIsNeverProposedAgain",
     [](LedgerBuilder& b) {
       b.add(refund("r1", "2025-06-20"));
       b.add(refund("r2", "2025-06-21"));
       b.add(purchase("p", "2025-06-10"));
       // r1 is settled by its link and gets no proposal, and p is used up for r2.
       b.edit(edit("r1").refundOf("p"));
     },
     {}},
    {"LinkedElsewhereByAnyEntry",
     // The link on an excluded entry of another merchant still takes the purchase.
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-10"));
       b.add(purchase("q", "2025-06-01", "-300"));
       b.add(charge("x", "2025-06-02", "5", "Elsewhere"));
       b.edit(edit("x").refundOf("p").excluded(true));
     },
     {"r→q"}},
    {"OnePurchaseForTwoRefunds",
     [](LedgerBuilder& b) {
       b.add(refund("r1", "2025-06-20"));
       // A proposal does not reserve a purchase; a link does, as in the cases above. Both refunds
       // may therefore name p, and the newer one is listed first.
       b.add(refund("r2", "2025-06-22"));
       b.add(purchase("p", "2025-06-10"));
     },
     {"r2→p", "r1→p"}},
    {"RefundsInLedgerOrderEachWithItsOwnWindow",
     [](LedgerBuilder& b) {
       b.add(refund("r1", "2025-06-20", "10"));
       b.add(refund("r2", "2025-03-15", "10"));
       // 102 days before r1 and so outside its window, while new is later than r2. That splits the
       // pairs although all amounts are equal.
       b.add(purchase("old", "2025-03-10", "-10"));
       b.add(purchase("new", "2025-06-19", "-10"));
     },
     {"r1→new", "r2→old"}},
    {"RefundCategorisedByHandIsNotMatched",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-10"));
       // A category set by hand stops the matching. The next case sets the same category through a
       // rule and still matches.
       b.edit(edit("r").category("shopping"));
     },
     {}},
    {"RefundCategorisedByARuleIsMatched",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-10"));
       Rule r = rule("shop", "big store");
       r.setCategoryID = "shopping";
       b.rule(r);
     },
     {"r→p"}},
    {"RefundInATransferCategoryIsNotMatched",
     [](LedgerBuilder& b) {
       b.add(charge("r", "2025-06-20", "30.00", "XFER 123"));
       b.add(purchase("p", "2025-06-10"));
       Rule r = rule("xfer", "xfer");
       // The rename gives the refund the merchant of the purchase, so name, size and date all fit.
       // What blocks the pair is the transfer category, even when it comes from a rule.
       r.rename = "Big Store";
       r.setCategoryID = "transfer";
       b.rule(r);
     },
     {}},
    {"ExcludedRefundIsNotMatched",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-10"));
       b.edit(edit("r").excluded(true));
     },
     {}},
    {"NameWithoutLettersIsNoMerchant",
     [](LedgerBuilder& b) {
       b.add(charge("r", "2025-06-20", "30.00", "#1234"));
       // Neither name yields a merchant. Two such entries must not be taken for one shared
       // merchant, although size and dates fit.
       b.add(charge("p", "2025-06-10", "-30.00", "#5678"));
     },
     {}},
    {"OnlySpendingCandidatesArePurchases",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       // This and the next two purchases equal the refund in size and precede it, so the category
       // or the exclusion is what drops them.
       b.add(purchase("income", "2025-06-11"));
       b.add(purchase("transfer", "2025-06-12"));
       b.add(purchase("excluded", "2025-06-13"));
       b.edit(edit("income").category("income"));
       b.edit(edit("transfer").category("transfer"));
       b.edit(edit("excluded").excluded(true));
       // Money in filed by hand: neither a refund to match nor a purchase.
       b.add(charge("in", "2025-06-15", "40.00", "Big Store"));
       b.edit(edit("in").category("shopping"));
     },
     {}},
    {"OtherMerchantsPurchasesDoNotCount",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(charge("p", "2025-06-10", "-30.00", "Small Store"));
     },
     {}},
    {"UndatedRefundIsNeverInTheWindow",
     [](LedgerBuilder& b) {
       // The day lacks its second digit, so it is no valid day and has no age to measure.
       b.add(refund("r", "2025-06-2"));
       b.add(purchase("p", "2025-06-01"));
     },
     {}},
    {"UndatedPurchaseIsNeverInTheWindow",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       b.add(purchase("p", "2025-06-1"));
     },
     {}},
    {"TodayThatIsNoDayMatchesNothing",
     [](LedgerBuilder& b) {
       b.add(refund("r", "2025-06-20"));
       // Both entries would pair on a valid today. Without one the refund's age cannot be worked
       // out, and the result is empty.
       b.add(purchase("p", "2025-06-10"));
     },
     {},
     "someday"},
    {"EmptyLedger", [](LedgerBuilder&) {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefundMatches, ::testing::ValuesIn(refundCases),
                         [](const auto& info) { return std::string(info.param.scenario); });

TEST(RefundMatch, IdentityIsTheRefundAndEqualityCoversBothIds) {
  const RefundMatch match{"r", "p"};
  EXPECT_EQ(match.id(), "r");
  // The extra parentheses keep the macro from splitting the braces at the comma.
  EXPECT_EQ(match, (RefundMatch{"r", "p"}));
  // Equal matches must hash alike. Unequal ones may collide, so no hash is checked for the q
  // variant.
  EXPECT_EQ(match.hash(), (RefundMatch{"r", "p"}).hash());
  EXPECT_NE(match, (RefundMatch{"r", "q"}));
}

TEST(RefundMatchesOfOneMerchant, ManyRefundsAndPurchasesPairBySize) {
  // Refunds of 1 to 30 against purchases of 1 to 30, a day apart: each refund finds the
  // purchase of its own size, never an older or larger one.
  LedgerBuilder builder;
  for (int i = 1; i <= 30; ++i) {
    // Padded to two digits, since 2025-06-5 is not a valid day and its entries would drop out of
    // the matching.
    const std::string day = "2025-06-" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    builder.add(refund("r" + std::to_string(i), day, std::to_string(i)));
    // Refund 5 finds p5 on its own day, while p1 to p4 are too small and p6 onwards come too late.
    builder.add(purchase("p" + std::to_string(i), day, "-" + std::to_string(i)));
  }
  const auto matches = refundMatches(builder.build(), "2025-06-30");
  ASSERT_EQ(matches.size(), 30u);
  for (const RefundMatch& match : matches) {
    // substr(1) drops the leading r, so r12 has to name p12.
    EXPECT_EQ(match.purchaseID, "p" + match.refundID.substr(1));
  }
}

// --- review queue --------------------------------------------------------------------

TEST(ReviewPriority, FlaggedThenUncategorisedThenLarge) {
  // No category is set on this rule here. Matching it is enough to keep ruled from counting as
  // uncategorised, so its size of 500 gives it 2 and not 1.
  Rule leaveInOther = rule("keep", "zzz");
  const Ledger ledger = LedgerBuilder()
                            .add(charge("flagged", "2025-06-01", "-5", "Qqq Thing"))
                            .add(charge("other", "2025-06-01", "-5", "Qqq Thing"))
                            .add(charge("ruled", "2025-06-01", "-500", "ZZZ Thing"))
                            .add(charge("chosenOther", "2025-06-01", "-5", "Qqq Thing"))
                            .add(charge("hundred", "2025-06-01", "-100.00", "Qqq Thing"))
                            .add(charge("below", "2025-06-01", "-99.99", "Qqq Thing"))
                            .add(charge("moneyIn", "2025-06-01", "100", "Qqq Thing"))
                            .rule(leaveInOther)
                            .edit(edit("chosenOther").category("other"))
                            .edit(edit("hundred").category("shopping"))
                            .edit(edit("below").category("shopping"))
                            .build();
  // The flags are handed in, so nothing is detected here: other has the same name, day and size as
  // flagged and still gets 1.
  const std::unordered_set<std::string> flagged = {"flagged"};
  // 0 is flagged, 1 is uncategorised with no rule or hand choice behind it, 2 is a size of 100 or
  // more, 3 is the rest. The sign does not matter for size, so moneyIn gets 2.
  const std::pair<const char*, int> expected[] = {
      {"flagged", 0}, {"other", 1}, {"ruled", 2},   {"chosenOther", 3},
      {"hundred", 2}, {"below", 3}, {"moneyIn", 2},
  };
  for (const auto& [id, priority] : expected) {
    SCOPED_TRACE(id);
    const LedgerEntry* entry = ledger.entry(id);
    // Stops before the dereference below if the id is not in the ledger.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(reviewPriority(*entry, flagged), priority);
  }
}

TEST(PrioritizedReviewQueue, OrdersByPriorityThenDayThenSize) {
  // d2 is a double charge (flag); u is uncategorised; the rest are categorised.
  const Ledger ledger = LedgerBuilder()
                            .add(charge("d1", "2025-06-25", "-5", "Zqx Mart"))
                            .add(charge("d2", "2025-06-25", "-5", "Zqx Mart"))
                            .add(charge("u", "2025-01-01", "-500", "Qwv Stuff"))
                            .add(charge("c100", "2025-06-01", "-100.00", "Lmn Shop"))
                            .add(charge("c99", "2025-06-28", "-99.99", "Rst Shop"))
                            .add(charge("big", "2025-04-01", "-250", "Shop A"))
                            .add(charge("hundred", "2025-04-01", "-100", "Shop B"))
                            .add(charge("small", "2025-04-01", "-40", "Shop C"))
                            .add(charge("pay", "2025-04-01", "80", "Qrs Co"))
                            .add(charge("newer", "2025-04-02", "-60", "Shop D"))
                            .add(charge("reviewed", "2025-06-29", "-900", "Shop E"))
                            .add(charge("excluded", "2025-06-29", "-900", "Shop F"))
                            .edit(edit("d1").category("shopping"))
                            .edit(edit("d2").category("shopping"))
                            .edit(edit("c100").category("shopping"))
                            .edit(edit("c99").category("shopping"))
                            .edit(edit("big").category("shopping"))
                            .edit(edit("hundred").category("shopping"))
                            .edit(edit("small").category("shopping"))
                            .edit(edit("newer").category("shopping"))
                            .edit(edit("reviewed").reviewed(true))
                            .edit(edit("excluded").excluded(true))
                            .build();
  // By priority: d2 (0), u (1), then c100, big and hundred (2), then the rest (3). u leads the
  // large charges although it is the oldest entry. Within 2, the newer day puts c100 before big,
  // and size puts big before hundred on their shared day. Of the double charge only d2 carries the
  // flag. The reviewed and excluded entries are missing despite their 900.
  EXPECT_EQ(ids(prioritizedReviewQueue(ledger, "2025-06-30")),
            (std::vector<std::string>{"d2", "u", "c100", "big", "hundred", "c99", "d1", "newer",
                                      "pay", "small"}));
}

TEST(PrioritizedReviewQueue, ABusyDayIsOrderedBySizeKeepingLedgerOrderOnTies) {
  // Forty categorised charges on one day: sizes 1 to 20, each twice.
  LedgerBuilder builder;
  std::vector<std::string> expected;
  for (int size = 20; size >= 1; --size) {
    for (const char* copy : {"b", "a"}) {  // on one day the greater id comes first
      expected.push_back(std::to_string(size) + copy);
    }
  }
  for (int size = 1; size <= 20; ++size) {
    for (const char* copy : {"a", "b"}) {
      const std::string id = std::to_string(size) + copy;
      builder.add(charge(id, "2025-04-01", "-" + std::to_string(size), "Shop " + id));
      // With a category and a size under 100, and a day 90 days before today, all forty share one
      // priority, which leaves the order to size and id.
      builder.edit(edit(id).category("shopping"));
    }
  }
  // The ids are compared as text, so ledger order on that day is by id, larger first;
  // sizes decide before ids.
  EXPECT_EQ(ids(prioritizedReviewQueue(builder.build(), "2025-06-30")), expected);
}

TEST(PrioritizedReviewQueue, AlwaysUsesTheFlagsOfFortyFiveDays) {
  // A first big charge 46 days ago is outside the window: large, not flagged.
  const Ledger ledger = LedgerBuilder()
                            .add(charge("old", "2025-05-15", "-300", "Shop A"))
                            .add(charge("recent", "2025-06-29", "-5", "Shop B"))
                            .add(charge("new", "2025-05-16", "-200", "Shop C"))
                            .edit(edit("old").category("shopping"))
                            .edit(edit("recent").category("shopping"))
                            .edit(edit("new").category("shopping"))
                            .build();
  // recent is the newest entry yet comes last: a categorised charge of 5 ranks below the two large
  // ones, as priority is compared before the day.
  EXPECT_EQ(ids(prioritizedReviewQueue(ledger, "2025-06-30")),
            (std::vector<std::string>{"new", "old", "recent"}));
}

struct ReviewShape {
  const char* scenario;
  int entries;
  int days;           // how many distinct days they fall on
  int reviewedEvery;  // one in so many is reviewed
  bool mixedScales;   // some sizes written with another number of decimals
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ReviewShape. Without it a failing case would print the raw bytes of the struct.
void PrintTo(const ReviewShape& shape, std::ostream* out) { *out << shape.scenario; }

class ReviewOrderShapes : public ::testing::TestWithParam<ReviewShape> {};

// Generated ledgers against the order stated plainly: the queue in ledger order, sorted
// stably by priority, then by how many day changes precede the entry, then by size, larger
// first. Read in stretches on several threads, the order is the same.
TEST_P(ReviewOrderShapes, StretchesOnAnyThreadsGiveThePlainOrder) {
  const ReviewShape& shape = GetParam();
  // Seeded from the shape, so a failing ledger comes back on the next run.
  std::mt19937_64 random(static_cast<std::uint64_t>(shape.entries + shape.days));
  LedgerBuilder builder;
  for (int i = 0; i < shape.entries; ++i) {
    const std::string id = "r" + std::to_string(i);
    // One draw steers several choices below, which links them: 0 gives an undated entry without a
    // minus sign, filed under shopping, and 7 gives an excluded one with a minus. Adding or
    // removing a draw in this loop changes the rest of the ledger.
    const std::uint64_t dice = random() % 100;
    // Days run back from 2026-12-15 by 0 to days - 1, so 12 days reach 2026-12-04. The remainder
    // is made signed before the minus, since negating it unsigned would wrap to a huge number.
    const std::string day =
        dice == 0
            ? "someday"
            : DayKey::adding(
                  -static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(shape.days)),
                  "2026-12-15");
    // Sizes around 100, so both sides of it come up, with ties.
    std::string amount = std::to_string(random() % 160) + "." + std::to_string(random() % 2) + "0";
    // Puts 120 next to 120.00, so sizes must compare by value whatever their number of decimals.
    if (shape.mixedScales && dice % 9 == 0) amount = std::to_string(random() % 160);
    if (dice % 4 != 0) amount = "-" + amount;
    builder.add(charge(id, day, amount, "Shop " + std::to_string(random() % 50)));
    if (dice % 3 == 0) builder.edit(edit(id).category("shopping"));
    if (static_cast<int>(random() % static_cast<std::uint64_t>(shape.reviewedEvery)) == 0)
      builder.edit(edit(id).reviewed(true));
    if (dice == 7) builder.edit(edit(id).excluded(true));
  }
  const Ledger ledger = builder.build();
  // Flags as the review order takes them: any entries' ids, some twice, one unknown.
  std::vector<Flag> flagged;
  // Entries are picked without regard to being reviewed or excluded, so some flags can name
  // entries that are not in the queue.
  for (int i = 0; i < shape.entries; i += 37) {
    flagged.push_back({"r" + std::to_string(i), FlagKind::aboveUsual, "reason"});
    // Hits multiples of 185. A second flag must neither list an entry twice nor change its
    // priority.
    if (i % 5 == 0) flagged.push_back({"r" + std::to_string(i), FlagKind::duplicate, "again"});
  }
  // A flag whose id has no entry must have no effect on the order.
  flagged.push_back({"nobody", FlagKind::newMerchant, "reason"});
  std::unordered_set<std::string> flaggedIDs;
  for (const Flag& flag : flagged) flaggedIDs.insert(flag.entryID);

  struct Row {
    int priority;
    std::size_t dayChanges;
    Decimal size;
    const LedgerEntry* entry;
  };
  std::vector<Row> rows;
  // Points at the day text inside the ledger, and is null until the first kept entry, which
  // therefore counts no change.
  const std::string* previousDay = nullptr;
  std::size_t dayChanges = 0;
  for (const LedgerEntry& entry : ledger.entries()) {
    // Skipped before the day is looked at, so a day with nothing left to review adds no change of
    // its own.
    if (entry.reviewed || entry.excluded) continue;
    // Days 15, 15, 14 give 0, 0, 1. Counting changes in ledger order replaces comparing dates, so
    // the undated entries need no special case.
    if (previousDay && *previousDay != entry.transaction.day) ++dayChanges;
    previousDay = &entry.transaction.day.str();
    rows.push_back(
        {reviewPriority(entry, flaggedIDs), dayChanges, entry.amount().magnitude(), &entry});
  }
  // Stable, because entries alike in all three keys must keep ledger order; another sort could
  // swap them and spoil the comparison.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.dayChanges != b.dayChanges) return a.dayChanges < b.dayChanges;
    return a.size > b.size;
  });
  std::vector<const LedgerEntry*> expected;
  for (const Row& row : rows) expected.push_back(row.entry);
  // Guards against a run that proves little. With one in two reviewed and about one in a hundred
  // excluded, roughly 34,600 of 70,000 remain, above the 23,333 required.
  ASSERT_GT(expected.size(), static_cast<std::size_t>(shape.entries / 3));

  for (const std::size_t threads : {1, 2, 3, 8}) {
    // Compares pointers, so the queue must return the ledger's own entries and not equal copies.
    EXPECT_EQ(prioritizedReviewQueue(ledger, flagged, threads), expected) << threads << " threads";
  }
}

// 70,000 entries over 3000 days are about 23 a day, over 12 days about 5,800, and OneDay puts
// every dated entry on the same day. The shapes thus shift the work from ordering by day to
// ordering by size within a day.
INSTANTIATE_TEST_SUITE_P(Shapes, ReviewOrderShapes,
                         ::testing::Values(ReviewShape{"ManyDaysFewEntriesEach", 70'000, 3000, 3,
                                                       false},
                                           ReviewShape{"FewBusyDays", 70'000, 12, 2, false},
                                           ReviewShape{"OneDay", 40'000, 1, 4, false},
                                           ReviewShape{"MixedScales", 70'000, 400, 3, true}),
                         [](const auto& info) { return std::string(info.param.scenario); });

}  // namespace
}  // namespace vellamor
