// Offline answers: keyword questions answered from the ledger without a model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ask/AskVellamor.h"
#include "tests/kit/ask/AskFixtures.h"
#include "tests/support/InsightFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Begins with a space because it is appended straight after a finished sentence. Of the answers
// tested here, only the month overview carries it; answers to a recognised topic end without it.
const std::string kHint =
    " Turn on Apple Intelligence or add a Claude or OpenAI key in Settings for fuller answers.";

// One question with its expected answer text and transaction ids. The builder is kept rather than
// a finished ledger, and check() builds it. The ids are compared in order, so a row also pins the
// sorting, and an empty list means the answer points to no transactions.
struct Case {
  const char* scenario;
  LedgerBuilder builder;
  std::string question;
  std::string answer;
  std::vector<std::string> ids;
};

void check(const Case& c) {
  // Names the row in a failure message. The checks below are EXPECTs, so a failing row does not
  // keep the later ones from running.
  SCOPED_TRACE(c.scenario);
  const Ledger ledger = c.builder.build();
  EXPECT_EQ(AskVellamor::localAnswer(c.question, ledger, askToday), c.answer);
  EXPECT_EQ(AskVellamor::localTransactionIDs(c.question, ledger, askToday), c.ids);
}

// Assigns the whole budget list, so the household has just the budgets passed in and no others.
LedgerBuilder withBudgets(std::vector<Budget> budgets) {
  LedgerBuilder builder = household();
  builder.workspace.budgets = std::move(budgets);
  return builder;
}

// Item i is charged on day i + 1 of four months in a row, so with the fourth charge in March the
// next ones fall on April 1, April 2 and so on, in the order of the names. The count must not
// exceed five, the size of the name list.
LedgerBuilder monthlyItems(int count) {
  const char* names[] = {"Streamy", "Cloudbox", "Newsly", "Fitpass", "Musicly"};
  LedgerBuilder builder;
  builder.account("chk");
  for (int i = 0; i < count; ++i) {
    const std::string d = std::to_string(i + 1);
    builder.add(charges(names[i], names[i], i == 0 ? "-9.99" : "-20.00",
                        {"2025-12-0" + d, "2026-01-0" + d, "2026-02-0" + d, "2026-03-0" + d}));
  }
  return builder;
}

TEST(OfflineAnswers, CategoryQuestions) {
  LedgerBuilder foods;
  foods.account("chk").withCategories({category("", CategoryKind::expense, "x"),
                                       category("food", CategoryKind::expense, "Food"),
                                       category("fastfood", CategoryKind::expense, "Fast Food")});
  // Every text contains the empty string, so a plain search would let this first category win any
  // question. The blank name has to be passed over for Food to be found.
  foods.workspace.categories[0].name = "";
  // The only charge is in Fast Food. "Food" comes earlier in the list and is also contained in
  // "fast food", so the answer is about Food and shows $0.00 with no ids.
  foods.add(tx("f1", "chk", "2026-03-02", "-8.00", "Burger Stand"))
      .edit(edit("f1").category("fastfood"));

  // Shopping has no March purchases in the household, so this refund alone makes the month
  // −$40.00. February's 24.99 remains as the comparison.
  LedgerBuilder refunds = household();
  refunds.add(tx("s4", "card", "2026-03-03", "40.00", "Book Shop"))
      .edit(edit("s4").category("shopping"));

  LedgerBuilder busy;
  busy.account("chk");
  // The ids run from d11 to d24, and the days wrap after nine, so several days hold two entries.
  // On a shared day the higher id is expected first, as with d24 before d15 on March 15.
  for (int i = 1; i <= 14; ++i) {
    const std::string id = "d" + std::to_string(10 + i);
    busy.add(tx(id, "chk", "2026-03-" + std::to_string(10 + i % 9), "-1.00", "Bistro"));
    // The excluded charge does not count as spending: 13 charges of $1.00 less the $5.00 refund
    // below make the $8.00 in the answer.
    busy.edit(i == 1 ? edit(id).category("dining").excluded(true) : edit(id).category("dining"));
  }
  busy.add(tx("d99", "chk", "2026-03-19", "5.00", "Bistro Refund"))
      .edit(edit("d99").category("dining"));
  // A February entry feeds the "last month" figure of $3.00 but must stay out of the ids, which
  // cover March alone.
  busy.add(tx("d00", "chk", "2026-02-27", "-3.00", "Bistro")).edit(edit("d00").category("dining"));

  // The percentage is spending over budget, rounded to a whole number. 18.50 / 148 is exactly
  // 12.5% and must give 13, where rounding halves to even would give 12; 18.50 / 149.20 is about
  // 12.4% and gives 12. The budget of 12.333 is shown as $12.33 and gives 150%. A budget on a
  // category's group adds no budget sentence to an answer about the category itself.
  const Case cases[] = {
      {"a category named in the question, with its own budget",
       withBudgets({Budget("groceries", dec("100"), false, "2026-01")}),
       "How much on GROCERIES lately?",
       "You've spent $64.10 on Groceries so far in March 2026, compared with $0.00 last month. "
       "That's 64% of your $100.00 budget.",
       {"g1", "r1"}},
      {"a budget on the group only says nothing of a budget",
       withBudgets({Budget("essentials", dec("100"), false, "2026-01")}),
       "groceries?",
       "You've spent $64.10 on Groceries so far in March 2026, compared with $0.00 last month.",
       {"g1", "r1"}},
      {"one and a half times the budget",
       withBudgets({Budget("dining", dec("12.333"), false, "2026-01")}),
       "dining",
       "You've spent $18.50 on Dining so far in March 2026, compared with $0.00 last month. "
       "That's 150% of your $12.33 budget.",
       {"c1", "c2"}},
      {"an eighth rounds half away from zero",
       withBudgets({Budget("dining", dec("148"), false, "2026-01")}),
       "dining",
       "You've spent $18.50 on Dining so far in March 2026, compared with $0.00 last month. "
       "That's 13% of your $148.00 budget.",
       {"c1", "c2"}},
      {"just under an eighth",
       withBudgets({Budget("dining", dec("149.20"), false, "2026-01")}),
       "dining",
       "You've spent $18.50 on Dining so far in March 2026, compared with $0.00 last month. "
       "That's 12% of your $149.20 budget.",
       {"c1", "c2"}},
      {"the first category contained wins, an empty name never matches",
       foods,
       "what about fast food",
       "You've spent $0.00 on Food so far in March 2026, compared with $0.00 last month.",
       {}},
      {"refunds larger than purchases show the minus sign",
       refunds,
       "shopping",
       "You've spent \u2212$40.00 on Shopping so far in March 2026, compared with $24.99 last "
       "month.",
       {"s4"}},
      {"twelve of the month's entries, income and excluded ones included",
       busy,
       "Dining out",
       "You've spent $8.00 on Dining so far in March 2026, compared with $3.00 last month.",
       {"d99", "d18", "d17", "d16", "d24", "d15", "d23", "d14", "d22", "d13", "d21", "d12"}},
  };
  for (const Case& c : cases) check(c);
}

TEST(OfflineAnswers, ABudgetWithNothingToSpendGetsNoPercentage) {
  // January's overspending carried into a rolling budget of $10 a month: (10 − 150) +
  // (10 − 0) carried leaves −$120.00 to spend in March.
  const auto overspent = [](const char* januaryAmount) {
    // The true argument makes the budget roll over, and it starts in January so that month's
    // overspending can be carried into March.
    LedgerBuilder builder = withBudgets({Budget("dining", dec("10"), true, "2026-01")});
    builder.add(tx("jan", "chk", "2026-01-15", januaryAmount, "Bistro"))
        .edit(edit("jan").category("dining"));
    return builder;
  };
  // The $200.00 refund turns March's 18.50 into −181.50, which is below even the −$120.00 left to
  // spend. The budget is then not exceeded, and the "over it" part has to disappear.
  LedgerBuilder refunded = overspent("-150.00");
  refunded.add(tx("back", "chk", "2026-03-12", "200.00", "Bistro Refund"))
      .edit(edit("back").category("dining"));
  // The amount over is spending minus what is left to spend: 18.50 − (−120.00) = 138.50 in the
  // first row. With January at $30.00 the carry is (10 − 30) + (10 − 0) = −10, which cancels
  // March's own $10 to exactly zero, so the amount over is the full 18.50. A zero budget without
  // roll-over reaches the same point but uses different wording, since nothing was carried.
  const Case cases[] = {
      {"a roll-over that more than used the budget up",
       overspent("-150.00"),
       "dining",
       "You've spent $18.50 on Dining so far in March 2026, compared with $0.00 last month. "
       "Your budget's roll-over left nothing to spend this month, so you're $138.50 over it.",
       {"c1", "c2"}},
      {"a roll-over that used it up exactly",
       overspent("-30.00"),
       "dining",
       "You've spent $18.50 on Dining so far in March 2026, compared with $0.00 last month. "
       "Your budget's roll-over left nothing to spend this month, so you're $18.50 over it.",
       {"c1", "c2"}},
      {"refunds larger than the roll-over's debt",
       refunded,
       "dining",
       "You've spent \u2212$181.50 on Dining so far in March 2026, compared with $0.00 last "
       "month. Your budget's roll-over left nothing to spend this month.",
       {"c1", "back", "c2"}},
      {"a budget of nothing",
       withBudgets({Budget("dining", dec("0"), false, "2026-01")}),
       "dining",
       "You've spent $18.50 on Dining so far in March 2026, compared with $0.00 last month. "
       "Your budget leaves nothing to spend this month, so you're $18.50 over it.",
       {"c1", "c2"}},
  };
  for (const Case& c : cases) check(c);
}

TEST(OfflineAnswers, NetWorthAndRecurring) {
  // February 1 totals 1304.50 − 350.00 = 954.50, and that value still holds 30 days before March
  // 20. Against 854.50 now, the change is −$100.00.
  LedgerBuilder moved = household();
  moved.point("chk", "2026-02-01", "1304.50")
      .point("card", "2026-02-01", "-350.00")
      .point("chk", "2026-03-20", "1204.50")
      .point("card", "2026-03-20", "-350.00");
  // These topics give no transaction ids. Monthly costs are summed before rounding: 9.99 + 4 ×
  // 20.00 = 89.99 becomes $90, and a single 9.99 becomes $10, while the items named keep their
  // cents. The count covers all five items even though three are named.
  const Case cases[] = {
      {"net worth with no change",
       household(),
       "What's my net worth?",
       "Your net worth is $854.50, $0.00 over the last 30 days.",
       {}},
      {"worth alone is enough",
       moved,
       "how much am I worth",
       "Your net worth is $854.50, \u2212$100.00 over the last 30 days.",
       {}},
      {"no recurring charges",
       household(),
       "Any upcoming bills?",
       "I haven't found any recurring charges yet. They show up after three on a steady "
       "schedule.",
       {}},
      {"one item keeps the plural and rounds to whole dollars",
       monthlyItems(1),
       "Any subscription left?",
       "You have 1 recurring charges, about $10 a month. Next up: Streamy $9.99 on 2026-04-01.",
       {}},
      {"only the three soonest are named",
       monthlyItems(5),
       "my recurring stuff",
       "You have 5 recurring charges, about $90 a month. Next up: Streamy $9.99 on 2026-04-01, "
       "Cloudbox $20.00 on 2026-04-02, Newsly $20.00 on 2026-04-03.",
       {}},
  };
  for (const Case& c : cases) check(c);
}

TEST(OfflineAnswers, MonthOverview) {
  LedgerBuilder outflows;
  outflows.account("chk");
  // Amounts run from 10 to 100 and add up to 550. The remainder keeps the day to one digit, as the
  // "2026-03-0" prefix requires: i = 9 gives day 1 and i = 10 gives day 2.
  for (int i = 1; i <= 10; ++i) {
    const std::string id = "o" + std::to_string(i);
    outflows.add(tx(id, "chk", "2026-03-0" + std::to_string(1 + i % 9),
                    "-" + std::to_string(i * 10), "Store"));
    outflows.edit(edit(id).category("shopping"));
  }
  // Far larger than the rest, so it would lead the ids and swell the total if transfers were
  // counted.
  outflows.add(tx("big", "chk", "2026-03-09", "-5000", "To Savings"))
      .edit(edit("big").category("transfer"));
  // An unknown category still counts as spending, bringing the total to 595, and is named by its
  // raw id. At $45 it ranks between o5 and o4.
  outflows.add(tx("odd", "chk", "2026-03-09", "-45", "Mystery")).edit(edit("odd").category("nope"));
  // Category amounts here round halves to even, so 18.50 becomes $18, unlike the budget
  // percentages, which round halves away from zero. The ids hold outflows only, largest first, so
  // the household's grocery refund r1 is missing. With nothing spent, the sentence about the
  // biggest categories is dropped.
  const Case cases[] = {
      {"spending with the three biggest categories in whole dollars, halves to even",
       household(),
       "hello?",
       "So far in March 2026 you've spent $82.60 and earned $2,500.00. The biggest categories "
       "are Groceries $64, Dining $18." +
           kHint,
       {"g1", "c2", "c1"}},
      {"nothing spent this month",
       LedgerBuilder(),
       "hello?",
       "So far in March 2026 you've spent $0.00 and earned $0.00." + kHint,
       {}},
      {"the eight largest outflows, never a transfer",
       outflows,
       "what happened",
       "So far in March 2026 you've spent $595.00 and earned $0.00. The biggest categories are "
       "Shopping $550, nope $45." +
           kHint,
       {"o10", "o9", "o8", "o7", "o6", "o5", "odd", "o4"}},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace vellamor
