// The summary tools and the dispatcher that runs a tool by the name a model sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ask/AskTools.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "tests/kit/ask/AskFixtures.h"
#include "tests/support/InsightFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// The refund r1 lowers spending and is not income: 84.10 − 20.00 + 12.00 + 6.50 = 82.60. The two
// sides of the card payment, t1 and t2, appear in neither figure; the 2,500.00 is the pay p1
// alone.
const std::string kMarchHeader =
    "Spending in March 2026: $82.60, income $2,500.00. Transfers between your own accounts "
    "aren't counted.\n";
// Category totals are net of refunds while the charges below them are shown in full, so Groceries
// reads $64.10 above a single charge of $84.10. The refund itself gets no line. Amounts carry the
// true minus sign U+2212, not a hyphen, and the fields are parted by U+00B7.
const std::string kMarchSpending =
    kMarchHeader +
    "Groceries: $64.10\nDining: $18.50\nLargest charges:\n"
    "2026-03-12 \u00B7 Trader Joes \u00B7 \u2212$84.10 \u00B7 Groceries \u00B7 Everyday Checking\n"
    "2026-03-10 \u00B7 Corner Cafe \u00B7 \u2212$12.00 \u00B7 Dining \u00B7 Everyday Checking\n"
    "2026-03-14 \u00B7 Corner Cafe \u00B7 \u2212$6.50 \u00B7 Dining \u00B7 Everyday Checking";

// A month that cannot be read from the arguments means the month of askToday, March 2026, not an
// error. The model sends these arguments, so their shape cannot be relied on.
TEST(AskToolsRun, SpendingByCategoryFallsBackToThisMonth) {
  const Ledger ledger = household().build();
  // The ways a month can be missing: no key, an empty string, a number, and arguments that are no
  // object at all. The number 202602 must not be taken for February, which would give $24.99
  // instead of $82.60.
  const Json cases[] = {
      Json::object(),
      Json(Json::Object{{"month", ""}}),
      Json(Json::Object{{"month", 202602}}),
      Json("not an object"),
  };
  for (const Json& arguments : cases) {
    SCOPED_TRACE(arguments.dump());
    // Built anew for each case, so foundIDs() can hold nothing but what this one call found.
    AskTools tools(ledger, askToday);
    EXPECT_EQ(tools.run("spending_by_category", arguments), kMarchSpending);
    // The IDs follow the order of the charge lines, largest first, and the refund r1 is not among
    // them.
    EXPECT_EQ(tools.foundIDs(), (std::vector<std::string>{"g1", "c2", "c1"}));
  }
}

// A month given as a non-empty string is used as it stands, with no fallback. "March" is no year
// and month, so it is repeated in the heading and matches no transaction. Without charges the
// "Largest charges" heading is left out too, and the text ends with the heading's line break.
TEST(AskToolsRun, SpendingByCategoryOfAMonth) {
  const Ledger ledger = household().build();
  struct Case {
    const char* month;
    std::string text;
    // The expected foundIDs(), in the order of the charge lines. In February the 75.00 credit s3
    // brings Shopping down to 50.00 + 49.99 − 75.00 = 24.99 but is not remembered, as it is no
    // charge.
    std::vector<std::string> remembered;
  } cases[] = {
      {"2026-02",
       "Spending in February 2026: $24.99, income $0.00. Transfers between your own accounts "
       "aren't counted.\nShopping: $24.99\nLargest charges:\n"
       "2026-02-18 \u00B7 Book Shop \u00B7 \u2212$50.00 \u00B7 Shopping \u00B7 Sapphire\n"
       "2026-02-20 \u00B7 Hardware Store \u00B7 \u2212$49.99 \u00B7 Shopping \u00B7 Sapphire "
       "\u00B7 "
       "pending",
       {"s2", "s1"}},
      {"2025-01",
       "Spending in January 2025: $0.00, income $0.00. Transfers between your own accounts "
       "aren't counted.\n",
       {}},
      {"March",
       "Spending in March: $0.00, income $0.00. Transfers between your own accounts aren't "
       "counted.\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    AskTools tools(ledger, askToday);
    EXPECT_EQ(tools.run("spending_by_category", Json(Json::Object{{"month", c.month}})), c.text);
    EXPECT_EQ(tools.foundIDs(), c.remembered);
  }
}

TEST(AskToolsRun, LargestChargesAreTheFiveMostNegativeExpenses) {
  LedgerBuilder builder;
  builder.account("chk");
  // Seven charges for five places, with −70.00 twice (e2 and e6) to show how a tie is settled.
  const char* amounts[] = {"-5.00", "-70.00", "-20.00", "-90.00", "-10.00", "-70.00", "-30.00"};
  // The ID and the day share a number, so e6 falls on 2026-03-06, later than e2 on 2026-03-02.
  for (int i = 0; i < 7; ++i) {
    const std::string id = "e" + std::to_string(i + 1);
    builder.add(tx(id, "chk", "2026-03-0" + std::to_string(i + 1), amounts[i], "Shop"));
    builder.edit(edit(id).category("shopping"));
  }
  // Larger than every expense here, so it would come first if transfers were counted.
  builder.add(tx("pay", "chk", "2026-03-09", "-500.00", "Rent To Self"));
  builder.edit(edit("pay").category("transfer"));
  // At 25.00 it takes the fifth place just ahead of e3 at 20.00. If a charge with an unknown
  // category were dropped, e3 would show up in the list instead.
  builder.add(tx("odd", "chk", "2026-03-09", "-25.00", "Mystery"));
  builder.edit(edit("odd").category("no-such-category"));
  const Ledger ledger = builder.build();
  AskTools tools(ledger, askToday);
  // Called directly rather than by name; without a month it takes March from askToday. The text is
  // ignored because the IDs alone show which charges were picked and in what order.
  tools.spendingByCategory(std::nullopt);
  // Equal amounts keep ledger order (the later day first); transfers never count; an
  // unknown category does.
  EXPECT_EQ(tools.foundIDs(), (std::vector<std::string>{"e4", "e6", "e2", "e7", "odd"}));
}

// Two merchants charged on a fixed day of four months in a row. Together they come to 15.49 +
// 11.54 = 27.03 a month, and each is next due in April.
LedgerBuilder subscriptions() {
  return LedgerBuilder()
      .account("chk")
      .add(charges("sp", "Streaming Plus", "-15.49",
                   {"2025-12-02", "2026-01-02", "2026-02-02", "2026-03-02"}))
      .add(charges("gy", "Gym Club", "-11.54",
                   {"2025-12-05", "2026-01-05", "2026-02-05", "2026-03-05"}));
}

TEST(AskToolsRun, RecurringCharges) {
  struct Case {
    const char* scenario;
    LedgerBuilder builder;
    std::string text;
  };
  LedgerBuilder dismissedGym = subscriptions();
  // The status is kept under the merchant's name in lower case, while the charges themselves say
  // "Gym Club".
  dismissedGym.workspace.recurring["gym club"] = RecurringStatus::dismissed;
  // Copied after the gym was dismissed, so that dismissing the other merchant leaves nothing to
  // list.
  LedgerBuilder allDismissed = dismissedGym;
  allDismissed.workspace.recurring["streaming plus"] = RecurringStatus::dismissed;
  LedgerBuilder mixedCadences;
  // The renewal of 2026-03-25 lies after askToday and still counts as the latest one, which puts
  // the next a year later, in 2027.
  mixedCadences.account("chk")
      .add(charges("dn", "Domain Renewal", "-120.00", {"2024-03-25", "2025-03-25", "2026-03-25"}))
      .add(charges("cw", "Car Wash", "-7.00",
                   {"2026-02-27", "2026-03-06", "2026-03-13", "2026-03-20"}));
  // The heading gives a total per month, while each line gives the amount in its own cadence. When
  // every item is dismissed, the answer is the same sentence as for a ledger without history.
  const Case cases[] = {
      {"two monthly items", subscriptions(),
       "2 recurring charges, about $27.03 a month.\n"
       "Streaming Plus: $15.49 monthly, next on 2026-04-02\n"
       "Gym Club: $11.54 monthly, next on 2026-04-05"},
      {"a dismissed item is neither counted nor listed", dismissedGym,
       "1 recurring charges, about $15.49 a month.\nStreaming Plus: $15.49 monthly, next on "
       "2026-04-02"},
      {"only dismissed items", allDismissed,
       "No recurring charges found yet. They show up after three on a steady schedule."},
      {"no history", LedgerBuilder(),
       "No recurring charges found yet. They show up after three on a steady schedule."},
      {"cadences brought to a month: 120 × 30 ÷ 365 + 7 × 30 ÷ 7", mixedCadences,
       "2 recurring charges, about $39.86 a month.\n"
       "Car Wash: $7.00 weekly, next on 2026-03-27\n"
       "Domain Renewal: $120.00 yearly, next on 2027-03-25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const Ledger ledger = c.builder.build();
    AskTools tools(ledger, askToday);
    EXPECT_EQ(tools.run("recurring_charges", Json::object()), c.text);
  }
}

// Each amount is brought to 30 days by the length of its cadence: 7 days for a week, 91 for a
// quarter, 365 for a year. With 365.00 and 91.00 the last two come to exactly 30, so the weekly
// item is the one with endless digits.
TEST(AskToolsRun, MonthlyRecurringTotalRoundsOnlyAtTheEnd) {
  RecurringItem weekly;
  weekly.cadence = Cadence::weekly;
  weekly.amount = dec("10.00");
  RecurringItem yearly;
  yearly.cadence = Cadence::yearly;
  yearly.amount = dec("365.00");
  RecurringItem quarterly;
  quarterly.cadence = Cadence::quarterly;
  quarterly.amount = dec("91.00");
  const std::vector<RecurringItem> items = {weekly, yearly, quarterly};
  // 42.857142… + 30 + 30: the parts keep their digits until the sum is rounded.
  EXPECT_EQ(monthlyRecurringTotal(items).rounded(2), dec("102.86"));
  // Four places show that the digits are kept. An item rounded to cents would give 42.86 here,
  // whereas the sum above comes to 102.86 either way.
  EXPECT_EQ(monthlyRecurringTotal(std::vector<RecurringItem>{weekly}).rounded(4), dec("42.8571"));
}

TEST(AskToolsRun, Accounts) {
  LedgerBuilder nicknamed = household();
  // An empty nickname is still a nickname: it takes the place of the name, so the expected line
  // begins with the space before the bracket.
  nicknamed.workspace.accounts[0].nickname = "";
  // Its 99.00 must stay out of the net worth as well as the list: 1,204.50 − 350.00 = 854.50.
  nicknamed.account(hidden(account("old", AccountKind::savings, "99.00")));
  struct Case {
    const char* scenario;
    LedgerBuilder builder;
    std::string text;
  } cases[] = {
      {"balances in stored order, debts with the minus sign", household(),
       "These are balances, not transactions. A negative balance is money owed.\n"
       "Everyday Checking (First Local Bank, Checking): balance $1,204.50\n"
       "Sapphire (Chase, Credit card): balance \u2212$350.00\nNet worth: $854.50"},
      {"an empty nickname replaces the name; hidden accounts are left out", nicknamed,
       "These are balances, not transactions. A negative balance is money owed.\n"
       " (First Local Bank, Checking): balance $1,204.50\n"
       "Sapphire (Chase, Credit card): balance \u2212$350.00\nNet worth: $854.50"},
      {"no accounts", LedgerBuilder(),
       "These are balances, not transactions. A negative balance is money owed.\n\n"
       "Net worth: $0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const Ledger ledger = c.builder.build();
    AskTools tools(ledger, askToday);
    EXPECT_EQ(tools.run("accounts", Json::object()), c.text);
  }
}

// February is the one full month: pay, a fixed bill and dining.
LedgerBuilder planHousehold() {
  LedgerBuilder builder;
  builder.account("chk")
      .add(tx("pay", "chk", "2026-02-01", "3000.00", "Payroll"))
      .add(tx("power", "chk", "2026-02-03", "-120.00", "City Power"))
      .add(tx("eat", "chk", "2026-02-10", "-400.00", "Bistro"))
      .edit(edit("pay").category("income"))
      .edit(edit("power").category("utilities"))
      .edit(edit("eat").category("dining"));
  return builder;
}

TEST(AskToolsRun, SmartBudgetPlan) {
  LedgerBuilder withBudgets = planHousehold();
  // Budgets are quoted in whole dollars, so 1000.40 reads $1,000. No category is known as "pets",
  // so its ID is printed where "dining" gets its display name.
  withBudgets.workspace.budgets = {Budget("dining", dec("300"), false, "2026-01"),
                                   Budget("pets", dec("1000.40"), false, "2026-01")};
  const Ledger ledger = withBudgets.build();
  AskTools tools(ledger, askToday);
  const std::string text = tools.run("smart_budget_plan", Json::object());
  // The same plan made directly, with the 20 percent the tool takes when no rate is given. Its
  // summary() opens the expected text, so this test does not fix the summary's own wording.
  const SmartBudgetPlan plan = smartBudgetPlan(ledger, 20, askToday);
  ASSERT_EQ(plan.items.size(), 2u);
  EXPECT_EQ(text, plan.summary() +
                      " Budgets already set: Dining $300, pets $1,000.\n"
                      "Totals to quote exactly: fixed bills $120 a month, flexible $375 a month, "
                      "whole plan $495, left over $2,505, savings goal $600.\n"
                      "Recommended monthly budgets (from the last 1 months):\n"
                      "Utilities (fixed, budgeted at what is spent): $120, recent average $120\n"
                      "Dining (flexible): $375, recent average $400\n"
                      "The app shows a button under your answer that walks the user through "
                      "creating these budgets.");
  EXPECT_TRUE(tools.planned());
}

// The goal is the rate's share of the 3,000 pay. The rate loses its fraction first, so 10.9 gives
// 10 percent and $300, not $327; anything above 60 gives 60 percent and $1,800, even 1e400, which
// is too large for a double.
TEST(AskToolsRun, SmartBudgetPlanSavingsRate) {
  const Ledger ledger = planHousehold().build();
  struct Case {
    const char* scenario;
    Json arguments;
    std::string goal;
  } cases[] = {
      {"absent: 20", Json::object(), "savings goal $600."},
      {"a string of digits counts as absent", Json(Json::Object{{"savings_rate", "35"}}),
       "savings goal $600."},
      {"a number", Json(Json::Object{{"savings_rate", 35}}), "savings goal $1,050."},
      {"a fraction is dropped", Json(Json::Object{{"savings_rate", Json::number("10.9")}}),
       "savings goal $300."},
      {"above 60 is held at 60", Json(Json::Object{{"savings_rate", 75}}), "savings goal $1,800."},
      {"a huge number is held at 60", Json(Json::Object{{"savings_rate", Json::number("1e400")}}),
       "savings goal $1,800."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    AskTools tools(ledger, askToday);
    const std::string text = tools.run("smart_budget_plan", c.arguments);
    EXPECT_NE(text.find(c.goal), std::string::npos) << text;
    EXPECT_NE(text.find("No budgets are set yet."), std::string::npos);
  }
}

// Running the tool is what sets planned(), whether or not there was anything to plan. The answer
// is then the bare summary, with no totals or recommendations after it.
TEST(AskToolsRun, SmartBudgetPlanWithoutHistoryStillCountsAsPlanned) {
  const Ledger ledger = LedgerBuilder().build();
  AskTools tools(ledger, askToday);
  EXPECT_FALSE(tools.planned());
  EXPECT_EQ(tools.run("smart_budget_plan", Json::object()),
            smartBudgetPlan(ledger, 20, askToday).summary());
  EXPECT_TRUE(tools.planned());
}

// The total of all ten transactions, 2,392.41, includes transfers, which the spending summary
// leaves out. In the case with every filter, "shop" is enough to match Shopping, and the smallest
// amount of 60 together with the income direction leaves the 75.00 credit s3.
TEST(AskToolsRun, Dispatch) {
  const Ledger ledger = household().build();
  struct Case {
    const char* scenario;
    std::string name;
    Json arguments;
    std::string text;
  } cases[] = {
      {"unknown name", "delete_everything", Json::object(), "Unknown tool delete_everything."},
      {"names match case and all", "Find_Transactions", Json::object(),
       "Unknown tool Find_Transactions."},
      {"empty name", "", Json::object(), "Unknown tool ."},
      {"find with every filter by its key", "find_transactions",
       Json(Json::Object{{"query", "book"},
                         {"category", "shop"},
                         {"month", "2026-02"},
                         {"from", "2026-02-01"},
                         {"to", "2026-02-28"},
                         {"min_amount", 60},
                         {"direction", "income"},
                         {"sort", "largest"},
                         {"limit", Json::number("2.9")}}),
       "1 transaction match, adding up to +$75.00.\n"
       "2026-02-15 \u00B7 Book Shop \u00B7 +$75.00 \u00B7 Shopping \u00B7 Sapphire"},
      {"wrong types count as absent", "find_transactions",
       Json(Json::Object{{"query", 5}, {"min_amount", "60"}, {"limit", "1"}, {"month", ""}}),
       "10 transactions match, adding up to +$2,392.41."},
      {"a fractional limit is cut toward zero", "find_transactions",
       Json(Json::Object{{"limit", Json::number("1.9")}}),
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest."},
      {"a zero smallest amount filters nothing", "find_transactions",
       Json(Json::Object{{"min_amount", 0}, {"limit", 1}}),
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest."},
      {"a smallest amount beyond a double's range filters everything", "find_transactions",
       Json(Json::Object{{"min_amount", Json::number("1e400")}}), "No transactions match."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    AskTools tools(ledger, askToday);
    const std::string text = tools.run(c.name, c.arguments);
    // Compares first lines, so a case can expect the heading alone without spelling out the
    // transactions listed below it. When a text has no line break, find() gives npos and substr()
    // takes the whole of it.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.text.substr(0, c.text.find('\n')));
    // An expected text of several lines is meant in full, so its listed transactions are compared
    // as well.
    if (c.text.find('\n') != std::string::npos) {
      EXPECT_EQ(text, c.text);
    }
  }
}

}  // namespace
}  // namespace vellamor
