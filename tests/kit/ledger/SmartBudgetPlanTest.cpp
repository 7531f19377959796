/*
 * Tests the budget plan from recorded spending to changed budgets. A BudgetBook builds a ledger,
 * smartBudgetPlan averages its full months before kToday into items, and the plan's totals and
 * summary text are checked against exact values. The last test skips the planning step and passes
 * handmade items to SmartBudgetPlan::apply, which rewrites a workspace's budget list. The two
 * describe overloads turn items and budgets into one-line strings, so a failed comparison shows
 * readable text.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/BudgetFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;
using testing::ScopedEnvironment;

// A day in the middle of April makes March the last full month. Spending dated 2026-04 therefore
// stays out of the averages.
constexpr const char* kToday = "2026-04-10";

// "id typical→recommended fixed|flexible [current] | reason"
std::vector<std::string> describe(const std::vector<SmartBudgetPlan::Item>& items) {
  // The items' order is kept, so comparing the strings also checks how the plan sorts its lines.
  // The bracketed amount appears only when current is set, which separates "no budget yet" from a
  // budget of 0.
  std::vector<std::string> out;
  for (const auto& i : items) {
    out.push_back(i.categoryID + " " + i.typical.toString() + "→" + i.recommended.toString() +
                  (i.fixed ? " fixed" : " flexible") +
                  (i.current ? " [" + i.current->toString() + "]" : "") + " | " + i.reason);
  }
  return out;
}

// Rent (a fixed bill), Groceries and Dining, stored in the order Dining, Groceries, Rent,
// with the same spending in each of the three full months before kToday.
BudgetBook threeMonths(const char* income, const char* rent = "1500", const char* groceries = "800",
                       const char* dining = "400") {
  // With the defaults each month costs 1500 + 800 + 400 = 2700, and since the months are alike,
  // the average equals any one of them.
  BudgetBook book;
  book.withCategories({expense("dining", "Dining", "lifestyle"), expense("groceries", "Groceries"),
                       expense("rent", "Rent", "essentials", /*fixed=*/true), incomeCategory()});
  for (const char* month : {"2026-01", "2026-02", "2026-03"}) {
    const std::string m = month;
    // An income of "0" adds no deposit at all, instead of a deposit of zero.
    if (std::string(income) != "0") book.earn(m + "-01", income);
    book.spend("rent", m + "-02", rent)
        .spend("groceries", m + "-03", groceries)
        .spend("dining", m + "-04", dining);
  }
  return book;
}

// The goal is 20% of 3000, or 600. Lines set only a little under typical, 725 and 375 as in the
// test with room to spare, would total 2600 with rent and leave 400. That misses the goal, so
// groceries and dining go down further to 650 and 325, while rent, being fixed, stays at 1500.
TEST(SmartBudgetPlan, WorkedExampleTrimsTowardTheGoal) {
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  // The ledger is a temporary that is gone after this statement, so the plan has to own everything
  // it is asked for below.
  const SmartBudgetPlan plan = smartBudgetPlan(threeMonths("3000").build(), 20, kToday);
  EXPECT_EQ(plan.months, 3);
  EXPECT_EQ(plan.income, dec("3000"));
  EXPECT_EQ(plan.typicalSpending, dec("2700"));
  EXPECT_EQ(plan.savingsRate, 20);
  // The categories are stored as Dining, Groceries, Rent, but the plan lists the largest typical
  // amount first.
  EXPECT_EQ(describe(plan.items),
            (std::vector<std::string>{"rent 1500→1500 fixed | The last 3 months averaged $1,500. "
                                      "This is a bill you can't easily "
                                      "change, so the budget matches it.",
                                      "groceries 800→650 flexible | The last 3 months averaged "
                                      "$800. Set to $650 to make room for your "
                                      "savings goal.",
                                      "dining 400→325 flexible | The last 3 months averaged $400. "
                                      "Set to $325 to make room for your "
                                      "savings goal."}));
  // 1500 + 650 + 325 = 2475, and 3000 - 2475 leaves 525. That is still short of 600, which is what
  // brings the "out of reach" sentence into the summary.
  EXPECT_EQ(plan.total(), dec("2475"));
  EXPECT_EQ(plan.leftOver(), dec("525"));
  EXPECT_EQ(plan.savingsGoal(), dec("600"));
  // Rent is the one fixed item and comes first, so fixedItems is the first element and flexible
  // the rest, both in plan order.
  EXPECT_EQ(plan.fixedItems(),
            std::vector<SmartBudgetPlan::Item>(plan.items.begin(), plan.items.begin() + 1));
  EXPECT_EQ(plan.flexible(),
            std::vector<SmartBudgetPlan::Item>(plan.items.begin() + 1, plan.items.end()));
  // The lever named is the largest flexible line, not the largest line: rent costs more but is
  // fixed.
  EXPECT_EQ(plan.summary(),
            "You bring in about $3,000 a month and have recently spent $2,700 a month across these "
            "categories. "
            "This plan budgets $2,475 a month, which leaves $525 against a 20% savings goal of "
            "$600. Even with "
            "flexible spending trimmed, the goal is out of reach. The biggest lever is Groceries. "
            "Fixed bills "
            "(Rent) are budgeted at what you spend.");
}

// The spending is the same as in the trimmed example and only income changes. 5000 - 2600 leaves
// 2400, well over the goal of 1000, so the flexible lines stop at 725 and 375 and their reasons
// mention a nudge instead of the savings goal.
TEST(SmartBudgetPlan, WorkedExampleWithRoomToSpare) {
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  const SmartBudgetPlan plan = smartBudgetPlan(threeMonths("5000").build(), 20, kToday);
  EXPECT_EQ(describe(plan.items),
            (std::vector<std::string>{"rent 1500→1500 fixed | The last 3 months averaged $1,500. "
                                      "This is a bill you can't easily "
                                      "change, so the budget matches it.",
                                      "groceries 800→725 flexible | The last 3 months averaged "
                                      "$800. Set a little under that so it "
                                      "nudges you to spend less.",
                                      "dining 400→375 flexible | The last 3 months averaged $400. "
                                      "Set a little under that so it nudges "
                                      "you to spend less."}));
  // With the goal met, the summary drops both the "out of reach" and the "biggest lever"
  // sentences.
  EXPECT_EQ(plan.summary(),
            "You bring in about $5,000 a month and have recently spent $2,700 a month across these "
            "categories. "
            "This plan budgets $2,600 a month, which leaves $2,400 against a 20% savings goal of "
            "$1,000. Fixed "
            "bills (Rent) are budgeted at what you spend.");
}

// Each case keeps its own book, because the ledger, the rate and the expected text belong
// together. Most books record a single month, which changes the wording of the reasons from "The
// last 3 months averaged" to "Last month".
TEST(SmartBudgetPlan, Scenarios) {
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  struct Case {
    const char* scenario;
    BudgetBook book;
    std::int64_t rate;
    std::vector<std::string> items;
    std::string summary;
  };
  // Only March has entries, so the average covers one month: the 10 for groceries is not divided
  // by three. Dining at 9 falls below the minimum typical of 10 and gets no line.
  BudgetBook small;
  small.category(expense("rent", "Rent", "essentials", true))
      .spend("dining", "2026-03-02", "9")
      .spend("groceries", "2026-03-02", "10")
      .spend("rent", "2026-03-02", "10");
  // The bill alone exceeds income: 1234 is raised to 1250, and 100 - 1250 gives -1150. With no
  // flexible line available, the summary says "your largest category" where it would otherwise
  // give a name.
  BudgetBook bigBill;
  bigBill.category(expense("rent", "Rent", "essentials", true))
      .earn("2026-03-01", "100")
      .spend("rent", "2026-03-02", "1234");
  // At a 60% rate the goal is 60, and a budget of 180 leaves -80. Although the goal is missed, the
  // line stays at 180, because trimming starts only at a typical of 200.
  BudgetBook under200;
  under200.earn("2026-03-01", "100").spend("groceries", "2026-03-02", "199");
  // Groceries at 800 gets 725, the same as in the example with room to spare, so missing income
  // does not count as a missed goal.
  BudgetBook noIncome;
  noIncome.category(expense("rent", "Rent", "essentials", true))
      .spend("groceries", "2026-03-02", "800")
      .spend("rent", "2026-03-02", "1500");
  // Dining belongs to the lifestyle group, whose budget already covers it, so its 300 is also left
  // out of the recent spending in the summary. Groceries has a separate amount of 900 for April,
  // the month of kToday, yet current reports the base amount of 280.
  BudgetBook groupBudget;
  groupBudget.earn("2026-03-01", "5000")
      .spend("groceries", "2026-03-02", "300")
      .spend("dining", "2026-03-02", "300")
      .budget(budget("lifestyle", "400"))
      .budget(budget("groceries", "280", false, "2025-01", {{"2026-04", "900"}}));
  // Spending is entered as travel, groceries, dining, but the lines come out as groceries, dining,
  // travel. The tie is thus settled by the category list, not by when the money was spent. Three
  // lines of 275 make the 825 in the summary.
  BudgetBook equalTypical;
  equalTypical.earn("2026-03-01", "5000")
      .spend("travel", "2026-03-02", "300")
      .spend("groceries", "2026-03-02", "300")
      .spend("dining", "2026-03-02", "300");
  // The only spending is in April, which is not over on kToday, so there is no month to average.
  BudgetBook none;
  none.spend("dining", "2026-04-02", "300");
  const Case cases[] = {
      {"a typical of 9 stays out; a flexible 10 gets 5, a fixed 10 gets 10",
       small,
       20,
       {"rent 10→10 fixed | Last month $10. This is a bill you can't easily change, so the budget "
        "matches it.",
        "groceries 10→5 flexible | Last month $10. Set a little under that so it nudges you to "
        "spend less."},
       "There's no income on record yet, so the plan follows your recent spending without a "
       "savings goal. Fixed "
       "bills (Rent) are budgeted at what you spend."},
      {"a fixed bill goes up to the step and is never trimmed; no flexible line to name",
       bigBill,
       20,
       {"rent 1234→1250 fixed | Last month $1,234. This is a bill you can't easily change, so the "
        "budget matches "
        "it."},
       "You bring in about $100 a month and have recently spent $1,234 a month across these "
       "categories. This plan "
       "budgets $1,250 a month, which leaves \u2212$1,150 against a 20% savings goal of $20. Even "
       "with flexible "
       "spending trimmed, the goal is out of reach. The biggest lever is your largest category. "
       "Fixed bills "
       "(Rent) are budgeted at what you spend."},
      {"a flexible line under 200 is never trimmed",
       under200,
       60,
       {"groceries 199→180 flexible | Last month $199. Set a little under that so it nudges you to "
        "spend less."},
       "You bring in about $100 a month and have recently spent $199 a month across these "
       "categories. This plan "
       "budgets $180 a month, which leaves \u2212$80 against a 60% savings goal of $60. Even with "
       "flexible "
       "spending trimmed, the goal is out of reach. The biggest lever is Groceries."},
      {"without income nothing is trimmed",
       noIncome,
       20,
       {"rent 1500→1500 fixed | Last month $1,500. This is a bill you can't easily change, so the "
        "budget matches "
        "it.",
        "groceries 800→725 flexible | Last month $800. Set a little under that so it nudges you to "
        "spend less."},
       "There's no income on record yet, so the plan follows your recent spending without a "
       "savings goal. Fixed "
       "bills (Rent) are budgeted at what you spend."},
      {"a category under a group budget stays out; current is the base amount",
       groupBudget,
       20,
       {"groceries 300→275 flexible [280] | Last month $300. Set a little under that so it nudges "
        "you to spend "
        "less."},
       "You bring in about $5,000 a month and have recently spent $300 a month across these "
       "categories. This plan "
       "budgets $275 a month, which leaves $4,725 against a 20% savings goal of $1,000."},
      {"equal typical amounts keep the categories' order",
       equalTypical,
       20,
       {"groceries 300→275 flexible | Last month $300. Set a little under that so it nudges you to "
        "spend less.",
        "dining 300→275 flexible | Last month $300. Set a little under that so it nudges you to "
        "spend less.",
        "travel 300→275 flexible | Last month $300. Set a little under that so it nudges you to "
        "spend less."},
       "You bring in about $5,000 a month and have recently spent $900 a month across these "
       "categories. This plan "
       "budgets $825 a month, which leaves $4,175 against a 20% savings goal of $1,000."},
      {"no full month yet",
       none,
       20,
       {},
       "There isn't a full month of spending yet, so there's nothing to base budgets on."},
  };
  for (const Case& c : cases) {
    // The rate goes in as the case gives it, and the summary must quote the percentage that the
    // plan worked with.
    const SmartBudgetPlan plan = smartBudgetPlan(c.book.build(), c.rate, kToday);
    EXPECT_EQ(describe(plan.items), c.items) << c.scenario;
    EXPECT_EQ(plan.summary(), c.summary) << c.scenario;
  }
}

// The rate is limited to 0 through 60. The 64-bit extremes check that this happens before any
// narrowing: INT64_MAX cut to 32 bits would be -1 and end up as 0 instead of 60.
TEST(SmartBudgetPlan, EmptyPlanAndRateClamp) {
  struct Case {
    std::int64_t rate;
    int expected;
  };
  const Case cases[] = {{-5, 0},  {0, 0},          {35, 35},      {60, 60},
                        {75, 60}, {INT64_MAX, 60}, {INT64_MIN, 0}};
  for (const Case& c : cases) {
    const SmartBudgetPlan plan = smartBudgetPlan(Ledger(), c.rate, kToday);
    // The whole plan is compared, so an empty ledger must give zero months, zero amounts and no
    // items while still carrying the limited rate.
    EXPECT_EQ(plan, (SmartBudgetPlan{0, dec("0"), dec("0"), c.expected, {}})) << c.rate;
  }
  // Months were averaged but nothing reached a typical of 10.
  const SmartBudgetPlan tiny = smartBudgetPlan(
      BudgetBook().earn("2026-03-01", "10").spend("dining", "2026-03-02", "9").build(), 20, kToday);
  // One month was counted, yet the summary reads as if there were none. The wording depends on
  // having no items, not on months being 0.
  EXPECT_EQ(tiny.months, 1);
  EXPECT_EQ(tiny.income, dec("10"));
  EXPECT_TRUE(tiny.items.empty());
  EXPECT_EQ(tiny.summary(),
            "There isn't a full month of spending yet, so there's nothing to base budgets on.");
}

// Exact halves go to the even neighbour, in the averaged income and again in the goal. Rounding
// halves up would give 101 for an average of 100.5 and 127 for a goal of 126.5. The goal for an
// income of 102 at 10% is 10.2 and rounds to 10.
TEST(SmartBudgetPlan, IncomeAndGoalRoundHalfToEven) {
  struct Case {
    const char* scenario;
    std::vector<const char*> incomes;  // one per full month
    int rate;
    const char* income;
    const char* goal;
  };
  const Case cases[] = {
      {"average 100.5 rounds to 100", {"100", "101"}, 10, "100", "10"},
      {"average 101.5 rounds to 102", {"101", "102"}, 10, "102", "10"},
      {"goal 125.5 rounds to 126", {"2510"}, 5, "2510", "126"},
      {"goal 126.5 rounds to 126", {"2530"}, 5, "2530", "126"},
  };
  for (const Case& c : cases) {
    BudgetBook book;
    // Counting back from April makes the last income fall in March: two incomes land in February
    // and March, one in March alone. An earlier gap-free start matters because the average runs
    // over the months on record. The "2026-0" prefix only works for one-digit months.
    int month = 4 - static_cast<int>(c.incomes.size());
    for (const char* income : c.incomes)
      book.earn("2026-0" + std::to_string(month++) + "-01", income);
    const SmartBudgetPlan plan = smartBudgetPlan(book.build(), c.rate, kToday);
    EXPECT_EQ(plan.income, dec(c.income)) << c.scenario;
    EXPECT_EQ(plan.savingsGoal(), dec(c.goal)) << c.scenario;
  }
}

// "id amount rollover start {month:amount …}"
std::vector<std::string> describe(const std::vector<Budget>& budgets) {
  std::vector<std::string> out;
  for (const Budget& b : budgets) {
    std::string text =
        b.categoryID + " " + b.amount.toString() + (b.rollover ? " rollover " : " ") + b.startMonth;
    // Per-month amounts are optional. An absent map prints nothing and an empty one prints "{}",
    // so the two can be told apart. The blank after each amount is part of the expected strings.
    if (b.monthAmounts) {
      text += " {";
      for (const auto& [month, amount] : *b.monthAmounts)
        text += month + ":" + amount.toString() + " ";
      text += "}";
    }
    out.push_back(text);
  }
  return out;
}

// Applying an item removes the category's old budgets and appends one new budget starting in the
// given month. Untouched budgets keep their place, so the expected lists check both the removal
// and the position.
TEST(SmartBudgetPlan, Apply) {
  // The three amounts are typical, recommended and current, in that order. Apply uses the
  // recommended 650 unless the case supplies another amount for the category.
  const SmartBudgetPlan::Item groceries{"groceries", "Groceries", false, dec("800"),
                                        dec("650"),  dec("300"),  ""};
  const SmartBudgetPlan::Item dining{"dining",   "Dining",   false, dec("400"),
                                     dec("325"), dec("100"), ""};
  // Health has no current amount and no budget in the workspace, so it covers adding a budget
  // where there was none to replace.
  const SmartBudgetPlan::Item health{"health",   "Health",     true, dec("120"),
                                     dec("120"), std::nullopt, ""};
  // A recommended 0 must not create or replace a budget; the existing 40 for gas has to survive.
  const SmartBudgetPlan::Item nothing{"gas", "Gas", true, dec("0"), dec("0"), std::nullopt, ""};
  struct Case {
    const char* scenario;
    std::vector<SmartBudgetPlan::Item> items;
    std::map<std::string, Decimal, std::less<>> amounts;
    std::vector<std::string> expected;
  };
  // A supplied amount wins even when it is 0 or negative. It then skips the item and does not fall
  // back to the recommended 325, so the old dining budget stays. Supplied amounts are looked up
  // per item, so one for travel has no effect when travel is not among the items.
  const Case cases[] = {
      {"replaces every budget of the category at the end; rollover stays, per-month amounts go",
       {groceries},
       {},
       {"dining 100 2025-01", "travel 80 2025-01", "gas 40 2025-01",
        "groceries 650 rollover 2026-04"}},
      {"the user's amount wins",
       {groceries},
       {{"groceries", dec("700")}},
       {"dining 100 2025-01", "travel 80 2025-01", "gas 40 2025-01",
        "groceries 700 rollover 2026-04"}},
      {"an amount of 0 leaves the budget as it was",
       {dining},
       {{"dining", dec("0")}},
       {"groceries 300 rollover 2025-01 {2025-02:50 }", "dining 100 2025-01",
        "groceries 999 2024-06", "travel 80 2025-01", "gas 40 2025-01"}},
      {"a negative amount too",
       {dining},
       {{"dining", dec("-5")}},
       {"groceries 300 rollover 2025-01 {2025-02:50 }", "dining 100 2025-01",
        "groceries 999 2024-06", "travel 80 2025-01", "gas 40 2025-01"}},
      {"a recommended 0 is skipped",
       {nothing},
       {},
       {"groceries 300 rollover 2025-01 {2025-02:50 }", "dining 100 2025-01",
        "groceries 999 2024-06", "travel 80 2025-01", "gas 40 2025-01"}},
      {"a category without a budget gets one without rollover",
       {health},
       {},
       {"groceries 300 rollover 2025-01 {2025-02:50 }", "dining 100 2025-01",
        "groceries 999 2024-06", "travel 80 2025-01", "gas 40 2025-01", "health 120 2026-04"}},
      {"amounts for categories not given are ignored",
       {dining},
       {{"travel", dec("5")}},
       {"groceries 300 rollover 2025-01 {2025-02:50 }", "groceries 999 2024-06",
        "travel 80 2025-01", "gas 40 2025-01", "dining 325 2026-04"}},
      {"items apply in the given order",
       {dining, groceries},
       {},
       {"travel 80 2025-01", "gas 40 2025-01", "dining 325 2026-04",
        "groceries 650 rollover 2026-04"}},
  };
  for (const Case& c : cases) {
    // Apply changes the workspace in place, so each case starts from a new one.
    Workspace workspace;
    // Groceries has two budgets on purpose of the first case: both must go, and the single
    // replacement keeps rollover although the second one has none.
    workspace.budgets = {budget("groceries", "300", true, "2025-01", {{"2025-02", "50"}}),
                         budget("dining", "100"), budget("groceries", "999", false, "2024-06"),
                         budget("travel", "80"), budget("gas", "40")};
    SmartBudgetPlan::apply(c.items, c.amounts, workspace, "2026-04");
    EXPECT_EQ(describe(workspace.budgets), c.expected) << c.scenario;
  }
}

}  // namespace
}  // namespace vellamor
