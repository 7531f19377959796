// The hint under the overview's ask card.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/ask/AskVellamor.h"
#include "tests/kit/ask/AskFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Dining spending in April 2026 against a dining budget; everything reviewed.
LedgerBuilder aprilDining(std::string_view spent, std::string_view budget) {
  LedgerBuilder builder;
  // A minus sign is put in front of the amount, so callers pass it unsigned. Marking the charge as
  // reviewed keeps the hint about waiting transactions from showing up in the rows that expect no
  // hint.
  builder.account("chk")
      .add(tx("d1", "chk", "2026-04-01", "-" + std::string(spent), "Bistro"))
      .edit(edit("d1").category("dining").reviewed(true));
  builder.workspace.budgets = {Budget("dining", dec(budget), false, "2026-04")};
  return builder;
}

TEST(OverviewHint, BudgetAheadOfTheMonth) {
  // Dining stands at 10% of its budget by mid-month and is not ahead, so the search has to move on
  // to Groceries, at 260 / 400 = 65%.
  LedgerBuilder first = aprilDining("10", "100");
  first.workspace.budgets.push_back(Budget("groceries", dec("400"), false, "2026-04"));
  first.add(tx("g1", "chk", "2026-04-02", "-260", "Market"))
      .edit(edit("g1").category("groceries").reviewed(true));
  // The share of the budget used must be more than five points above the share of the month gone.
  // On April 15 half the month is gone, so 260 / 400 = 65% hints, while 220 / 400 = 55% is exactly
  // on the limit and does not. On April 3, 62.5% shows as 63% with 90% of the month left. On April
  // 30 nothing is left of the month, so even 900% gives no hint. An empty optional stands for no
  // hint.
  struct Case {
    const char* scenario;
    LedgerBuilder builder;
    const char* today;
    std::optional<std::string> hint;
  } cases[] = {
      {"ahead of pace", aprilDining("260", "400"), "2026-04-15",
       "Dining is at 65% of its budget with 50% of the month left. $140 to go."},
      {"exactly pace plus five points is not ahead", aprilDining("220", "400"), "2026-04-15",
       std::nullopt},
      {"over already", aprilDining("130", "100"), "2026-04-18",
       "Dining is at 130% of its budget with 40% of the month left. $30 over already."},
      {"the last day of the month never hints", aprilDining("900", "100"), "2026-04-30",
       std::nullopt},
      {"halves round away from zero", aprilDining("250", "400"), "2026-04-03",
       "Dining is at 63% of its budget with 90% of the month left. $150 to go."},
      {"nothing available but spending counts as all of it", aprilDining("20", "0"), "2026-04-15",
       "Dining is at 100% of its budget with 50% of the month left. $20 over already."},
      {"the first status ahead of pace, in the ledger's order", first, "2026-04-15",
       "Groceries is at 65% of its budget with 50% of the month left. $140 to go."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(AskVellamor::overviewHint(c.builder.build(), c.today), c.hint);
  }
}

// Dining spending in the full months before April, reviewed.
LedgerBuilder diningHistory(int months) {
  LedgerBuilder builder;
  builder.account("chk");
  // Counts back from March, one charge on the 10th of each month. Use at most three months: a
  // fourth would produce month 00.
  for (int i = 0; i < months; ++i) {
    const std::string id = "h" + std::to_string(i);
    builder.add(tx(id, "chk", "2026-0" + std::to_string(3 - i) + "-10", "-300", "Bistro"))
        .edit(edit(id).category("dining").reviewed(true));
  }
  return builder;
}

TEST(OverviewHint, SpendingWithoutABudget) {
  LedgerBuilder zeroBudget = diningHistory(3);
  // The budget is zero and starts in May, after the day asked about, yet it is still enough to
  // hold back the suggestion.
  zeroBudget.workspace.budgets = {Budget("dining", dec("0"), false, "2026-05")};
  LedgerBuilder renamed = diningHistory(1);
  // Only the displayed name changes; the charges are tied to the id. The category is picked by
  // position, so the ASSERT below stops the test if another category ever takes that place.
  renamed.workspace.categories[7].name = "Eating Out";
  ASSERT_EQ(renamed.workspace.categories[7].id, "dining");
  // Every month holds the same $300 of spending, so the suggested $275 does not depend on how many
  // months there are. The rows differ only in the number of months, its plural and the category
  // name.
  struct Case {
    const char* scenario;
    LedgerBuilder builder;
    std::optional<std::string> hint;
  } cases[] = {
      {"one month", diningHistory(1),
       "You don't have a budget for Dining yet. Based on your last 1 month, $275 a month would "
       "fit."},
      {"three months", diningHistory(3),
       "You don't have a budget for Dining yet. Based on your last 3 months, $275 a month would "
       "fit."},
      {"the category's own name", renamed,
       "You don't have a budget for Eating Out yet. Based on your last 1 month, $275 a month "
       "would fit."},
      {"any budget on the category, even of zero, skips it", zeroBudget, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(AskVellamor::overviewHint(c.builder.build(), "2026-04-15"), c.hint);
  }
}

TEST(OverviewHint, TransactionsWaitingForReview) {
  LedgerBuilder one;
  one.account("chk").add(tx("u1", "chk", "2026-04-02", "-5", "Kiosk"));
  // Copied before more entries are added, so the first builder keeps its single transaction and
  // still tests the singular wording.
  LedgerBuilder two = one;
  two.add(tx("u2", "chk", "2026-04-03", "-5", "Kiosk"));
  // Excluded entries do not wait for review, so the count stays at two although three are
  // unreviewed.
  two.add(tx("u3", "chk", "2026-04-03", "-5", "Kiosk")).edit(edit("u3").excluded(true));
  EXPECT_EQ(AskVellamor::overviewHint(one.build(), "2026-04-15"),
            "1 transaction waiting for review. Swipe through them on your iPhone.");
  EXPECT_EQ(AskVellamor::overviewHint(two.build(), "2026-04-15"),
            "2 transactions waiting for review. Swipe through them on your iPhone.");
  EXPECT_EQ(AskVellamor::overviewHint(LedgerBuilder().build(), "2026-04-15"), std::nullopt);
}

}  // namespace
}  // namespace vellamor
