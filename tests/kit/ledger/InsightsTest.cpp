#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Insights.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Refunds.h"
#include "kit/ledger/Search.h"
#include "tests/support/InsightFixtures.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

constexpr const char* today = "2026-12-15";

struct InsightsShape {
  const char* scenario;
  int entries;
  int merchants;
  int days;                // how many days back the entries reach
  int chosenEvery;         // one in so many is filed by hand
  int sharedIDEvery;       // one in so many takes the id of an earlier entry (0: none)
  bool refundsAndRepeats;  // money back and same-size charges, for refunds and flags
};

void PrintTo(const InsightsShape& shape, std::ostream* out) { *out << shape.scenario; }

std::shared_ptr<const Ledger> generated(const InsightsShape& shape) {
  std::mt19937_64 random(static_cast<std::uint64_t>(shape.entries * 31 + shape.merchants));
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* choices[] = {"dining", "groceries", "shopping", "gone", "other"};
  LedgerBuilder builder;
  for (int i = 0; i < shape.entries; ++i) {
    std::string id = "e" + std::to_string(i);
    if (shape.sharedIDEvery > 0 && i > 0 && pick(shape.sharedIDEvery) == 0) {
      id = "e" + std::to_string(pick(i));
    }
    const int merchant = pick(shape.merchants);
    // Corner Deli: no built-in keyword files it. Merchant keys keep letters only.
    std::string name = "Corner Deli ";
    for (int rest = merchant; rest > 0 || name.back() == ' '; rest /= 26) {
      name += static_cast<char>('a' + rest % 26);
    }
    if (pick(5) == 0) name += " #" + std::to_string(pick(20));
    std::string amount = std::to_string(1 + pick(300)) + "." + std::to_string(10 + pick(90));
    if (shape.refundsAndRepeats && merchant % 7 == 0) amount = std::to_string(20 + merchant);
    const bool back = shape.refundsAndRepeats && pick(25) == 0;
    builder.add(
        charge(id, DayKey::adding(-pick(shape.days), today), back ? amount : "-" + amount, name));
    if (pick(shape.chosenEvery) == 0) builder.edit(edit(id).category(choices[pick(5)]));
    if (pick(3) == 0) builder.edit(edit(id).reviewed(true));
    if (pick(60) == 0) builder.edit(edit(id).excluded(true));
  }
  return std::make_shared<const Ledger>(builder.build());
}

class InsightsShapes : public ::testing::TestWithParam<InsightsShape> {};

// Generated ledgers against each query asked on its own, in ledger order and one thread
// (the suggestions by id filled one after another, a later entry of an id replacing an
// earlier one's): on any number of threads the insights are the same.
TEST_P(InsightsShapes, OnAnyThreadsMatchTheQueriesAskedOneByOne) {
  const std::shared_ptr<const Ledger> ledger = generated(GetParam());
  const std::vector<Flag> flagged = flags(*ledger, 45, today);
  const std::vector<RefundMatch> refunds = refundMatches(*ledger, today);
  std::unordered_map<std::string, CategorySuggestion> suggestions;
  for (CategorySuggestion& suggestion : historySuggestions(*ledger)) {
    std::string id = suggestion.entryID;
    suggestions.insert_or_assign(std::move(id), std::move(suggestion));
  }
  const std::vector<const LedgerEntry*> order = prioritizedReviewQueue(*ledger, today);
  ASSERT_GT(suggestions.size(), 100u);
  ASSERT_GT(order.size(), 100u);
  if (GetParam().refundsAndRepeats) {
    ASSERT_FALSE(flagged.empty());
    ASSERT_FALSE(refunds.empty());
  }

  for (const std::size_t threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const LedgerInsights insights = deriveInsights(ledger, today, threads);
    EXPECT_EQ(insights.ledger, ledger);
    EXPECT_EQ(insights.flags, flagged);
    EXPECT_EQ(insights.refunds, refunds);
    EXPECT_EQ(insights.reviewOrder, order);
    // The window takes its count of entries awaiting review from the order's length.
    EXPECT_EQ(insights.reviewOrder.size(), reviewCount(*ledger));
    for (const Flag& flag : flagged) {
      EXPECT_EQ(insights.flagByEntry.at(flag.entryID),
                *std::find_if(flagged.begin(), flagged.end(),
                              [&](const Flag& first) { return first.entryID == flag.entryID; }));
    }
    for (const RefundMatch& match : refunds) {
      EXPECT_TRUE(insights.refundByEntry.contains(match.refundID));
    }
    EXPECT_EQ(insights.suggestions.size(), suggestions.size());
    EXPECT_EQ(insights.suggestions.withCategory(), suggestions.size());
    std::size_t mismatched = 0;
    for (const auto& [id, suggestion] : suggestions) {
      if (insights.suggestions.find(id) != suggestion) ++mismatched;
    }
    EXPECT_EQ(mismatched, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, InsightsShapes,
                         ::testing::Values(
                             // Long enough for stretches, with few names that every stretch shares.
                             InsightsShape{"FewNamesManyEntries", 60'000, 40, 900, 4, 0, false},
                             // Names mostly seen in one stretch and filed in another.
                             InsightsShape{"ManyNamesRarelyFiled", 50'000, 6000, 2000, 9, 0, false},
                             // Ids that several entries share, across stretches.
                             InsightsShape{"SharedIDs", 50'000, 300, 600, 5, 40, false},
                             // Recent days with repeats and money back, for flags and refunds.
                             InsightsShape{"RecentRepeatsAndRefunds", 40'000, 200, 120, 6, 0, true},
                             // Too short to be cut.
                             InsightsShape{"Short", 3'000, 50, 200, 3, 50, true}),
                         [](const auto& info) { return std::string(info.param.scenario); });

TEST(EntrySuggestions, TheHistoryWinsOverAddedSuggestionsAndPlaceholdersAreNotCounted) {
  const Ledger ledger = LedgerBuilder()
                            .add(charge("a", "2025-03-01", "-12.00", "Corner Deli"))
                            .add(charge("b", "2025-03-02", "-12.00", "Corner Deli"))
                            .add(charge("c", "2025-03-03", "-12.00", "Corner Deli"))
                            .edit(edit("a").category("dining"))
                            .build();
  EntrySuggestions table = historySuggestionsByEntry(ledger);
  ASSERT_EQ(table.size(), 2u);
  const CategorySuggestion expected{"b", "dining", "You put Corner Deli in Dining before."};
  EXPECT_EQ(table.at("b"), expected);
  EXPECT_EQ(table.find("c")->entryID, "c");
  EXPECT_FALSE(table.contains("a"));

  EXPECT_FALSE(table.emplace("b", {"b", "groceries", "another source"}));
  EXPECT_EQ(table.at("b"), expected);
  EXPECT_TRUE(table.emplace("x", {"x", "", ""}));
  EXPECT_TRUE(table.emplace("y", {"y", "groceries", "another source"}));
  EXPECT_FALSE(table.emplace("y", {"y", "dining", "again"}));
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(table.withCategory(), 3u);
  EXPECT_EQ(table.at("y").categoryID, "groceries");
  EXPECT_TRUE(table.contains("x"));
  EXPECT_EQ(table.find("z"), std::nullopt);
  EXPECT_THROW(table.at("z"), std::out_of_range);

  std::unordered_map<std::string, std::string> seen;
  table.forEach([&](std::string_view id, const std::string& categoryID) {
    EXPECT_TRUE(seen.emplace(std::string(id), categoryID).second) << id;
  });
  EXPECT_EQ(seen, (std::unordered_map<std::string, std::string>{
                      {"b", "dining"}, {"c", "dining"}, {"x", ""}, {"y", "groceries"}}));
}

}  // namespace
}  // namespace vellamor
