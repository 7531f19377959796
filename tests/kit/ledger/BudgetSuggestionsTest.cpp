/*
 * Checks how past spending becomes a suggested monthly budget, one stage at a time and then as a
 * whole. A window of up to three full months before today gives an average, the average gives a
 * starting amount on a friendly step, and an existing budget decides whether a suggestion is worth
 * making. The stages are tested in that dependency: rounding, starting amount, window, average,
 * then complete suggestions with their wording. Ledgers are built from fixtures, and today is
 * passed in as text, so the results do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/Ledger.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/BudgetFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;
using testing::ScopedEnvironment;

TEST(FriendlyAmounts, StepGrowsWithTheValue) {
  struct Case {
    const char* value;
    const char* nearest;
    const char* down;
    const char* up;
  };
  // The step is 5 below 50, 10 from 50, 25 from 200 and 50 from 1000, chosen by the value before
  // rounding. So 987.5 still uses 25: it is 39.5 steps, which goes up to 40 steps or 1000, and
  // down to 39 steps or 975. Negative values give 0 in all three directions.
  const Case cases[] = {
      {"0", "0", "0", "0"},
      {"-5", "0", "0", "0"},
      {"0.01", "0", "0", "5"},
      {"2.5", "5", "0", "5"},  // a half step goes up
      {"47.5", "50", "45", "50"},
      {"49.99", "50", "45", "50"},
      {"50", "50", "50", "50"},  // from 50 the step is 10
      {"115", "120", "110", "120"},
      {"199", "200", "190", "200"},
      {"200", "200", "200", "200"},  // from 200 the step is 25
      {"640", "650", "625", "650"},
      {"987.5", "1000", "975", "1000"},
      {"1000", "1000", "1000", "1000"},  // from 1000 the step is 50
      {"1234", "1250", "1200", "1250"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(friendlyNearest(dec(c.value)), dec(c.nearest)) << c.value;
    EXPECT_EQ(friendlyDown(dec(c.value)), dec(c.down)) << c.value;
    EXPECT_EQ(friendlyUp(dec(c.value)), dec(c.up)) << c.value;
  }
}

TEST(FriendlyAmounts, StartingBudget) {
  struct Case {
    const char* scenario;
    const char* typical;
    bool fixed;
    const char* expected;
  };
  // A flexible amount starts at 92% of typical and goes to the nearest step: 150 gives 138, then
  // 140. If that is not below typical it goes down instead, and 5 is the least it can be: 3 gives
  // 2.76, nearest 5, down 0, and finally 5. A fixed bill skips all this and rounds typical itself
  // up, so that the budget covers it.
  const Case cases[] = {
      {"138 to the nearest 10", "150", false, "140"},
      {"115 rounds half up", "125", false, "120"},
      {"9.2 would round to 10, not below typical, so down to 5", "10", false, "5"},
      {"never below 5", "3", false, "5"},
      {"276 to the nearest 25", "300", false, "275"},
      {"92 to the nearest 10", "100", false, "90"},
      {"736 to the nearest 25", "800", false, "725"},
      {"a fixed bill goes up to the step", "1234", true, "1250"},
      {"a fixed bill has no lower limit", "3", true, "5"},
      {"a fixed bill on the step stays", "10", true, "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startingBudget(dec(c.typical), c.fixed), dec(c.expected)) << c.scenario;
  }
}

TEST(BudgetWindow, FullMonthsBeforeToday) {
  struct Case {
    const char* scenario;
    std::vector<std::string> days;
    std::string today;
    std::vector<std::string> expected;
  };
  // The expected months run from newest to oldest. The current month is left out because it is not
  // over, and the window ends at the month of the ledger's oldest entry or after three months,
  // whichever comes first.
  const Case cases[] = {
      {"no entries", {}, "2025-04-10", {}},
      {"oldest entry in the current month", {"2025-04-01"}, "2025-04-10", {}},
      {"oldest entry last month", {"2025-03-31", "2025-04-02"}, "2025-04-10", {"2025-03"}},
      {"two months of history", {"2025-02-15"}, "2025-04-10", {"2025-03", "2025-02"}},
      {"years of history stop at three months",
       {"2019-01-01", "2025-04-02"},
       "2025-04-10",
       {"2025-03", "2025-02", "2025-01"}},
      {"across a year end", {"2024-01-01"}, "2025-01-31", {"2024-12", "2024-11", "2024-10"}},
      {"excluded entries count for the oldest month",
       {"2025-01-05"},
       "2025-04-10",
       {"2025-03", "2025-02", "2025-01"}},
      {"today is no day key", {"2024-01-01"}, "garbage", {}},
      {"the first months of year 1 have nothing before them",
       {"0001-01-05"},
       "0001-02-10",
       {"0001-01"}},
  };
  for (const Case& c : cases) {
    BudgetBook book;
    // Every entry here is excluded from spending, yet it still sets how far back the history goes.
    for (const std::string& day : c.days)
      book.add("dining", day, "-1", "Purchase", /*excluded=*/true);
    EXPECT_EQ(recentFullMonths(book.build(), c.today), c.expected) << c.scenario;
  }
}

TEST(BudgetWindow, RecentSpending) {
  // The window depends on the oldest entry of the whole ledger, here in January, and not on the
  // category asked for. That is why travel, first used in February, is still divided by three
  // months: 60 / 3 = 20.
  const Ledger ledger = BudgetBook()
                            .spend("dining", "2025-01-10", "100")
                            .spend("dining", "2025-02-10", "101")
                            .spend("dining", "2025-03-10", "102")
                            .spend("dining", "2025-04-02", "900")  // the current month never counts
                            .spend("travel", "2025-02-10", "60")
                            .refund("groceries", "2025-03-01", "50")
                            .build();
  struct Case {
    const char* scenario;
    std::string id;
    std::string today;
    std::string average;
    std::int64_t months;
  };
  // Averages are rounded to whole units. Groceries has -50 over three months, -16.67, which gives
  // -17; dining in January and February has 201 over two, 100.5, which goes to the even 100. The
  // lifestyle group adds dining's 303 and travel's 60, and 363 / 3 = 121.
  const Case cases[] = {
      {"three months", "dining", "2025-04-10", "101", 3},
      {"the window starts at the oldest entry; 100.5 rounds to even", "dining", "2025-03-10", "100",
       2},
      {"one month", "dining", "2025-02-28", "100", 1},
      {"months without spending count as 0", "travel", "2025-04-10", "20", 3},
      {"refunds can make it negative", "groceries", "2025-04-10", "-17", 3},
      {"a group covers its categories", "lifestyle", "2025-04-10", "121", 3},
      {"no window", "dining", "2025-01-20", "0", 0},
  };
  for (const Case& c : cases) {
    // The current month's 900 would stand out in any average it reached, so a window that is one
    // month off fails clearly.
    const auto recent = recentSpending(ledger, c.id, c.today);
    EXPECT_EQ(recent.average, dec(c.average)) << c.scenario;
    EXPECT_EQ(recent.months, c.months) << c.scenario;
  }
}

// Puts a suggestion on one line, so that a scenario can state amount, typical value, month count
// and wording together, and a failure prints them readably. The order of the list is kept, because
// the ranking is tested too.
std::vector<std::string> describe(const std::vector<BudgetSuggestion>& suggestions) {
  std::vector<std::string> out;
  for (const auto& s : suggestions) {
    out.push_back(s.categoryID + " " + s.amount.toString() + " typical " + s.typical.toString() +
                  " ×" + std::to_string(s.months) + " | " + s.reason);
  }
  return out;
}

TEST(BudgetSuggestions, Scenarios) {
  // The expected sentences contain dollar signs and a thousands comma, as in $1,234, so the locale
  // is set before any reason is written and held for the whole test.
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  struct Spend {
    const char* category;
    const char* day;
    // A leading minus marks a refund.
    const char* size;
  };
  struct Case {
    const char* scenario;
    std::vector<Spend> spending;
    std::vector<Budget> budgets;
    std::vector<std::string> expected;
  };
  // The amounts follow the starting-budget rule: an average of 420 gives 386.4, and the nearest
  // step of 25 is 375. An existing budget is compared with that suggestion, not with the spending:
  // 300 spent suggests 275, which is too close to a budget of 300 to mention, while 100 spent
  // suggests 90, far enough from 300. For equal amounts groceries comes before dining although
  // dining was spent first, so the tie follows the categories and not the entries.
  const Case cases[] = {
      {"over an existing budget",
       {{"dining", "2025-03-05", "150"}},
       {budget("dining", "100")},
       {"dining 140 typical 150 ×1 | You've spent about $150 on Dining last month, above your $100 "
        "budget."}},
      {"a budget close enough to the suggestion: gap 25 below threshold 60",
       {{"dining", "2025-03-05", "300"}},
       {budget("dining", "300")},
       {}},
      {"well under an existing budget",
       {{"dining", "2025-03-05", "100"}},
       {budget("dining", "300")},
       {"dining 90 typical 100 ×1 | You've spent about $100 on Dining last month, well under your "
        "$300 budget."}},
      {"per-month amounts of the budget are not consulted",
       {{"dining", "2025-03-05", "150"}},
       {budget("dining", "100", false, "2025-01", {{"2025-03", "150"}, {"2025-04", "150"}})},
       {"dining 140 typical 150 ×1 | You've spent about $150 on Dining last month, above your $100 "
        "budget."}},
      {"a fixed bill without a budget",
       {{"rent", "2025-03-01", "1234"}},
       {},
       {"rent 1250 typical 1234 ×1 | You've spent about $1,234 on Rent last month. It's a fixed "
        "bill, so the "
        "budget matches it."}},
      {"a small flexible category",
       {{"dining", "2025-03-05", "3"}},
       {},
       {"dining 5 typical 3 ×1 | You've spent about $3 on Dining last month. Set a little under "
        "that to nudge "
        "it down."}},
      {"three months averaged",
       {{"groceries", "2025-01-05", "400"},
        {"groceries", "2025-02-05", "420"},
        {"groceries", "2025-03-05", "440"}},
       {},
       {"groceries 375 typical 420 ×3 | You've spent about $420 on Groceries a month over the last "
        "3 months. Set "
        "a little under that to nudge it down."}},
      {"two months averaged",
       {{"groceries", "2025-02-05", "50"}, {"groceries", "2025-03-05", "60"}},
       {},
       {"groceries 50 typical 55 ×2 | You've spent about $55 on Groceries a month over the last 2 "
        "months. Set a "
        "little under that to nudge it down."}},
      {"refunds as large as the purchases",
       {{"dining", "2025-03-05", "80"}, {"dining", "2025-03-06", "-80"}},
       {},
       {}},
      {"a group budget covers the category",
       {{"dining", "2025-03-05", "150"}},
       {budget("lifestyle", "500")},
       {}},
      {"income and transfer categories get nothing",
       {{"income", "2025-03-05", "150"}, {"transfer", "2025-03-05", "150"}},
       {},
       {}},
      {"spending of the current month does not count",
       {{"dining", "2025-04-02", "150"}, {"travel", "2025-03-01", "1"}},
       {},
       {"travel 5 typical 1 ×1 | You've spent about $1 on Travel last month. Set a little under "
        "that to "
        "nudge it down."}},
      {"largest first; equal amounts keep the categories' order",
       {{"dining", "2025-03-05", "150"},
        {"travel", "2025-03-05", "500"},
        {"groceries", "2025-03-05", "150"}},
       {},
       {"travel 450 typical 500 ×1 | You've spent about $500 on Travel last month. Set a little "
        "under that to "
        "nudge it down.",
        "groceries 140 typical 150 ×1 | You've spent about $150 on Groceries last month. Set a "
        "little under that "
        "to nudge it down.",
        "dining 140 typical 150 ×1 | You've spent about $150 on Dining last month. Set a little "
        "under that to "
        "nudge it down."}},
  };
  for (const Case& c : cases) {
    BudgetBook book;
    // Present in every scenario, so the ones without rent spending also show that an unused
    // category gets no suggestion.
    book.category(expense("rent", "Rent", "essentials", /*fixed=*/true));
    for (const Spend& s : c.spending) {
      const std::string size = s.size;
      // The sign is removed because the refund call already says the direction: "-80" becomes a
      // refund of 80, which cancels the purchase of 80 and leaves nothing to base a budget on.
      if (size.front() == '-') {
        book.refund(s.category, s.day, size.substr(1));
      } else {
        book.spend(s.category, s.day, size);
      }
    }
    for (const Budget& b : c.budgets) book.budget(b);
    const Ledger ledger = book.build();
    const auto suggestions = budgetSuggestions(ledger, "2025-04-10");
    EXPECT_EQ(describe(suggestions), c.expected) << c.scenario;

    // The per-category step gives the same answer on its own.
    const auto window = recentFullMonths(ledger, "2025-04-10");
    // The caller supplies this phrase and the month count, so both must be derived from the same
    // window as in the full run, or the reasons would differ.
    const std::string period =
        window.size() == 1 ? "last month"
                           : "a month over the last " + std::to_string(window.size()) + " months";
    for (const auto& s : suggestions) {
      // The category is dereferenced directly, which relies on suggestions naming categories that
      // the ledger holds.
      const auto single = suggestionReason(ledger, *ledger.category(s.categoryID), "2025-04-10",
                                           period, static_cast<std::int64_t>(window.size()));
      // Stops the test here when there is no value, since the next line dereferences it.
      ASSERT_TRUE(single.has_value()) << c.scenario;
      EXPECT_EQ(*single, s) << c.scenario;
    }
  }
}

TEST(BudgetSuggestions, NoneWithoutAFullMonth) {
  // The oldest entry lies in the current month, so there is no full month to average, however much
  // was spent.
  const Ledger ledger = BudgetBook().spend("dining", "2025-04-02", "150").build();
  EXPECT_TRUE(budgetSuggestions(ledger, "2025-04-10").empty());
  // An empty ledger has no oldest entry at all and must also end in an empty list.
  EXPECT_TRUE(budgetSuggestions(Ledger(), "2025-04-10").empty());
}

}  // namespace
}  // namespace vellamor
