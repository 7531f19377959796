/*
 * Checks the monthly cash flow, its averages and the written recap of a month against small
 * ledgers with results worked out by hand. Entries are collected in a BudgetBook, build() turns
 * them into a Ledger, and cashFlow, income, spending or recap reads that ledger for a month key
 * such as "2026-03". Averages and sentences are also tested from values filled in directly, so a
 * wrong total can be told apart from wrong rounding or wording. Tests that compare recap texts set
 * the locale first, because the expected strings hold US money formats.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/ledger/CashFlow.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Recap.h"
#include "kit/ledger/Spending.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/BudgetFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;
using testing::ScopedEnvironment;

// Reduces the rows to their month keys in the order given, so a failed comparison prints plain
// strings and a wrong order is caught too.
std::vector<std::string> monthsOf(const std::vector<CashFlowMonth>& flow) {
  std::vector<std::string> out;
  for (const auto& m : flow) out.push_back(m.month);
  return out;
}

// An empty ledger is enough here: the run of months follows from the count and the last month, and
// months without entries still appear.
TEST(CashFlow, RunOfMonths) {
  const Ledger ledger;
  struct Case {
    const char* scenario;
    std::int64_t months;
    std::string through;
    std::vector<std::string> expected;
  };
  // Months are counted back from the last one and listed oldest first, so 2 months through
  // "2026-01" cross the year end to "2025-12". A key that does not parse cannot be stepped back,
  // so "2026-3" with a count of 3 comes back three times instead of failing.
  const Case cases[] = {
      {"three months, oldest first", 3, "2026-03", {"2026-01", "2026-02", "2026-03"}},
      {"across a year end", 2, "2026-01", {"2025-12", "2026-01"}},
      {"one month", 1, "2026-03", {"2026-03"}},
      {"none", 0, "2026-03", {}},
      {"a negative count", -4, "2026-03", {}},
      {"a month key that does not parse repeats", 3, "2026-3", {"2026-3", "2026-3", "2026-3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monthsOf(cashFlow(ledger, c.months, c.through)), c.expected) << c.scenario;
  }
  const auto year = cashFlow(ledger, 12, "2026-03");
  ASSERT_EQ(year.size(), 12u);
  EXPECT_EQ(year.front().month, "2025-04");
  // An oversized count is cut to maxCashFlowMonths. The cut drops the oldest months: the run still
  // ends at 2026-03, and its start at 2016-04 ties the limit to 120 months, so changing the
  // constant means changing that date as well.
  const auto huge = cashFlow(ledger, 1'000'000'000, "2026-03");
  ASSERT_EQ(huge.size(), static_cast<std::size_t>(maxCashFlowMonths));
  EXPECT_EQ(huge.back().month, "2026-03");
  EXPECT_EQ(huge.front().month, "2016-04");
}

// February's income is 3000 less the correction of 40, and its spend is 100 + 50.25. The refund of
// 80 stands alone in travel, so that category adds nothing instead of pulling spend down to 70.25.
TEST(CashFlow, IncomeAndSpendOfEachMonth) {
  BudgetBook book;
  book.earn("2026-02-01", "3000")
      .spend("groceries", "2026-02-03", "100")
      .spend("dining", "2026-02-04", "50.25")
      .refund("travel", "2026-02-05", "80")    // a refund-only category does not lower spend
      .spend("transfer", "2026-02-06", "500")  // transfers count in neither
      .spend("income", "2026-02-07", "40")     // a correction lowers income
      .earn("2026-03-01", "100");
  // An excluded entry must leave both totals alone; if this one counted, February's spend would be
  // 1149.25.
  book.add("dining", "2026-02-08", "-999", "Hidden", /*excluded=*/true);
  // The shares replace the entry's own category. They are written as positive parts of the money
  // going out, so 150 becomes groceries spend and the 50 filed under income lowers March's income
  // from 100 to 50.
  book.add("groceries", "2026-03-02", "-200", "Split", false,
           {split("1", "150", "groceries"), split("2", "50", "income")});
  const auto flow = cashFlow(book.build(), 3, "2026-03");
  ASSERT_EQ(flow.size(), 3u);
  const CashFlowMonth expected[] = {
      {"2026-01", dec("0"), dec("0")},
      {"2026-02", dec("2960"), dec("150.25")},
      {"2026-03", dec("50"), dec("150")},
  };
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(flow[i], expected[i]) << expected[i].month;
  EXPECT_EQ(flow[1].net(), dec("2809.75"));
  EXPECT_DOUBLE_EQ(*flow[1].savingsRate(), 2809.75 / 2960);
  // An empty optional keeps "no income" apart from a rate of 0, which means that income was spent
  // to the last cent.
  EXPECT_EQ(flow[0].savingsRate(), std::nullopt);
}

// The monthly figures must equal what income() and the summed spending() rows give for the same
// month, so a counting rule changed in one place fails here until the others follow.
TEST(CashFlow, AgreesWithIncomeAndSpending) {
  // Kinds of every sort, unknown ids, refunds, splits across kinds and exclusions.
  std::mt19937 random(7);
  // Takes the raw engine output modulo n. The standard fixes the sequence of mt19937 for a given
  // seed, while the results of the standard distributions may differ between libraries.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* ids[] = {"groceries", "dining", "income", "transfer", "ghost", "travel"};
  BudgetBook book;
  for (int i = 0; i < 400; ++i) {
    const std::string day =
        "2025-0" + std::to_string(1 + pick(6)) + "-1" + std::to_string(pick(10));
    const std::string amount = (pick(4) == 0 ? "" : "-") + std::to_string(1 + pick(500)) + ".5";
    if (pick(8) == 0) {
      // The shares of 10 and -7.25 do not add up to the entry's amount and differ in sign, so the
      // functions compared must treat odd shares alike.
      book.add("dining", day, amount, "Split", pick(5) == 0,
               {split("1", "10", ids[pick(6)]), split("2", "-7.25", ids[pick(6)])});
    } else {
      book.add(ids[pick(6)], day, amount, "Purchase", pick(10) == 0);
    }
  }
  const Ledger ledger = book.build();
  // Seven months through July 2025 start in January. That covers the six months that can hold
  // entries, plus July, where both sides must come to zero.
  for (const auto& month : cashFlow(ledger, 7, "2025-07")) {
    Decimal spend;
    for (const auto& row : spending(ledger, month.month)) spend += row.amount;
    EXPECT_EQ(month.income, income(ledger, month.month)) << month.month;
    EXPECT_EQ(month.spend, spend) << month.month;
  }
}

TEST(CashFlow, MonthSavingsRate) {
  struct Case {
    const char* income;
    const char* spend;
    std::optional<double> expected;
  };
  // The rate is what is left divided by income: (1000 - 750) / 1000 = 0.25, and overspending makes
  // it negative, (1000 - 1200) / 1000 = -0.2. Zero or negative income gives no rate.
  const Case cases[] = {
      {"1000", "750", 0.25},
      {"1000", "1200", -0.2},
      {"0", "100", std::nullopt},
      {"-50", "0", std::nullopt},
  };
  for (const Case& c : cases) {
    const CashFlowMonth month{"2026-03", dec(c.income), dec(c.spend)};
    ASSERT_EQ(month.savingsRate().has_value(), c.expected.has_value())
        << c.income << "/" << c.spend;
    if (c.expected) {
      EXPECT_DOUBLE_EQ(*month.savingsRate(), *c.expected);
    }
  }
}

TEST(CashFlow, Averages) {
  struct Case {
    const char* scenario;
    std::vector<std::pair<const char*, const char*>> months;  // income, spend
    const char* income;
    const char* spend;
    const char* net;
    std::optional<double> rate;
  };
  // Totals are divided first, and each result is then rounded to cents on its own, halves to even.
  // With 0.125 in and 0.115 out, both averages show 0.12, yet net is 0.01; subtracting the rounded
  // figures would give 0. The rate uses unrounded values as well: 0.01 / 0.125 = 0.08. In the
  // first row the empty month is left out of the divisor, so 3000 / 2 = 1500.
  const Case cases[] = {
      {"months with nothing in or out are skipped",
       {{"0", "0"}, {"1000", "800"}, {"2000", "1000"}},
       "1500",
       "900",
       "600",
       0.4},
      {"halves round to even", {{"0.125", "0.135"}}, "0.12", "0.14", "-0.01", -0.08},
      {"net comes from the unrounded averages", {{"0.125", "0.115"}}, "0.12", "0.12", "0.01", 0.08},
      {"exact division, then cents",
       {{"100", "0"}, {"100", "0"}, {"101", "1"}},
       "100.33",
       "0.33",
       "100.00",
       300.0 / 301},
      {"no income, no rate", {{"0", "100"}}, "0", "100", "-100", std::nullopt},
      {"nothing at all", {{"0", "0"}, {"0.00", "0"}}, "0", "0", "0", std::nullopt},
      {"no months", {}, "0", "0", "0", std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<CashFlowMonth> months;
    // The rows share one month key on purpose of the table's brevity: the divisor counts rows with
    // money in or out, not different months.
    for (const auto& [income, spend] : c.months)
      months.push_back({"2026-01", dec(income), dec(spend)});
    const auto averages = cashFlowAverages(months);
    EXPECT_EQ(averages.income, dec(c.income)) << c.scenario;
    EXPECT_EQ(averages.spend, dec(c.spend)) << c.scenario;
    EXPECT_EQ(averages.net, dec(c.net)) << c.scenario;
    ASSERT_EQ(averages.savingsRate.has_value(), c.rate.has_value()) << c.scenario;
    if (c.rate) {
      EXPECT_DOUBLE_EQ(*averages.savingsRate, *c.rate) << c.scenario;
    }
  }
}

// Fills a Recap by hand so that facts() can be tested without a ledger. Net and rate are derived
// here to keep the fields consistent, and the rate stays empty unless income is above zero, the
// same rule as in CashFlowMonth. Leaving out the change, movers, merchant or budgets drops the
// sentence about them.
Recap recapOf(const char* income, const char* spend, std::optional<const char*> change = {},
              std::vector<Recap::Mover> movers = {}, std::optional<Recap::Merchant> top = {},
              std::vector<std::string> over = {}) {
  Recap r;
  r.month = "2026-03";
  r.income = dec(income);
  r.spend = dec(spend);
  r.net = r.income - r.spend;
  if (r.income.signum() > 0) r.savingsRate = (r.net / r.income).toDouble();
  if (change) r.spendChange = dec(*change);
  r.movers = std::move(movers);
  r.topMerchant = std::move(top);
  r.budgetsOver = std::move(over);
  return r;
}

TEST(Recap, Sentences) {
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  struct Case {
    const char* scenario;
    Recap recap;
    std::string expected;
  };
  // Sentences show whole dollars, so 2500.40 reads "$2,500" and the gap of 500.40 reads "$500". A
  // share of 12.5% reads 13%: percentages round halves up, unlike the cents in the averages. A
  // change is judged by its exact value, so 0.60 is left out although it would round to a dollar.
  const Case cases[] = {
      {"the worked example",
       recapOf("5000", "3000", "200",
               {{"Travel", dec("0"), dec("-300")}, {"Dining", dec("450"), dec("150")}},
               Recap::Merchant{"Corner Market", dec("412.40")}, {"Dining"}),
       "In March 2026 you brought in $5,000, spent $3,000 and kept $2,000. That's 40% of what came "
       "in. "
       "Spending was $200 more than the month before. Dining rose the most, up $150 to $450. "
       "Travel dropped "
       "$300 to $0. You spent the most at Corner Market: $412. Over budget: Dining."},
      {"more went out than came in", recapOf("2000", "2500.40"),
       "In March 2026 you brought in $2,000 and spent $2,500, $500 more than came in."},
      {"no income", recapOf("0", "3000", "-250"),
       "In March 2026 you spent $3,000. Spending was $250 less than the month before."},
      {"negative income", recapOf("-20", "30"), "In March 2026 you spent $30."},
      {"nothing kept", recapOf("1000", "1000"),
       "In March 2026 you brought in $1,000, spent $1,000 and kept $0. That's 0% of what came in."},
      {"a half percent rounds up", recapOf("1000", "875"),
       "In March 2026 you brought in $1,000, spent $875 and kept $125. That's 13% of what came "
       "in."},
      {"a change under a dollar says nothing", recapOf("0", "100", "0.60"),
       "In March 2026 you spent $100."},
      {"a change of exactly one dollar", recapOf("0", "100", "-1"),
       "In March 2026 you spent $100. Spending was $1 less than the month before."},
      {"all movers up: no drop sentence; the first rise is named",
       recapOf("0", "100", std::nullopt,
               {{"Travel", dec("300"), dec("280")}, {"Dining", dec("90"), dec("50")}}),
       "In March 2026 you spent $100. Travel rose the most, up $280 to $300."},
      {"all movers down: no rise sentence",
       recapOf("0", "100", std::nullopt,
               {{"Travel", dec("20"), dec("-280")}, {"Dining", dec("0"), dec("-50")}}),
       "In March 2026 you spent $100. Travel dropped $280 to $20."},
      {"several budgets over",
       recapOf("0", "100", std::nullopt, {}, std::nullopt, {"Dining", "Lifestyle"}),
       "In March 2026 you spent $100. Over budget: Dining, Lifestyle."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.recap.facts(), c.expected) << c.scenario;
}

// February and March 2026 with income, movers, a top merchant and a budget over its limit.
BudgetBook marchBook(const char* cornerMarket = "412.40") {
  // February spends 400 + 300 + 300 = 1000. March spends 412.40 + 200 + 250 = 862.40 with the
  // default price, which is 137.60 less. Dining goes from 300 to 450 and passes its limit of 400,
  // while groceries stay under 500.
  BudgetBook book;
  book.earn("2026-02-01", "4000")
      .spend("groceries", "2026-02-03", "400", "Corner Market")
      .spend("travel", "2026-02-04", "300", "Airline")
      .spend("dining", "2026-02-05", "300", "Bistro")
      .earn("2026-03-01", "5000")
      .spend("groceries", "2026-03-03", cornerMarket, "Corner Market")
      .spend("dining", "2026-03-04", "200", "Bistro")
      .spend("dining", "2026-03-05", "250", "Cafe")
      .budget(budget("dining", "400"))
      .budget(budget("groceries", "500"));
  return book;
}

TEST(Recap, FromTheLedger) {
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  // The qualified name is needed because the variable recap hides the function inside its own
  // initialiser.
  const auto recap = vellamor::recap(marchBook().build(), "2026-03", "2026-04-10");
  ASSERT_TRUE(recap.has_value());
  EXPECT_EQ(recap->facts(),
            "In March 2026 you brought in $5,000, spent $862 and kept $4,138. That's 83% of what "
            "came in. "
            "Spending was $138 less than the month before. Dining rose the most, up $150 to $450. "
            "Travel dropped "
            "$300 to $0. You spent the most at Corner Market: $412. Over budget: Dining.");
  EXPECT_EQ(recap->spend, dec("862.40"));
  EXPECT_EQ(recap->net, dec("4137.60"));
  EXPECT_EQ(recap->spendChange, dec("-137.60"));
  EXPECT_EQ(recap->movers, (std::vector<Recap::Mover>{{"Travel", dec("0"), dec("-300")},
                                                      {"Dining", dec("450"), dec("150")}}));
  // Figures are listed in whole dollars and with cents, without a sign, so the change of -137.60
  // gives "$138" and "$137.60". A mover adds both its amount and its change; Travel's amount of 0
  // supplies "$0" and "$0.00". February's total and the budget limits are not among them.
  EXPECT_EQ(recap->allowedFigures(),
            (std::set<std::string>{"$0", "$0.00", "$5,000", "$5,000.00", "$862", "$862.40",
                                   "$4,138", "$4,137.60", "$138", "$137.60", "$300", "$300.00",
                                   "$450", "$450.00", "$150", "$150.00", "$412", "$412.40"}));
}

TEST(Recap, EqualWhenTheTextsAre) {
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  const auto a = recap(marchBook("412.40").build(), "2026-03", "2026-04-10");
  const auto b = recap(marchBook("412.45").build(), "2026-03", "2026-04-10");
  const auto c = recap(marchBook("420").build(), "2026-03", "2026-04-10");
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a->spend, b->spend);
  EXPECT_EQ(*a, *b) << "cents that round alike";
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_NE(*a, *c);
}

// Movers are ranked by the size of the change whatever its sign, need a change of at least 20, and
// stop at three. Here -300 and +100 come first, and the tie at 50 goes to Entertainment ahead of
// Health.
TEST(Recap, MoversTopMerchantAndBudgetsOver) {
  BudgetBook book;
  book.spend("groceries", "2026-02-03", "100")
      .spend("groceries", "2026-03-03", "120")  // exactly 20: a mover, but not in the top 3
      .spend("dining", "2026-02-03", "100")
      .spend("dining", "2026-03-03", "119.99")     // 19.99: not a mover
      .spend("shopping", "2026-03-03", "100")      // +100
      .spend("entertainment", "2026-02-03", "50")  // −50
      .spend("health", "2026-03-03", "50")         // +50, ties with entertainment
      .spend("ghost", "2026-02-03", "300")         // an unknown id goes by its id
      .spend("travel", "2026-02-10", "180", "Feb Air")
      .spend("travel", "2026-03-10", "90", "Zephyr Air")
      .spend("travel", "2026-03-11", "90", "Acme Air")
      .budget(budget("travel", "180"))      // exactly used up: not over
      .budget(budget("lifestyle", "300"));  // the group is over
  book.add("income", "2026-03-12", "-500",
           "Big Payout");  // money out in an income category: no merchant
  book.add("other", "2026-03-13", "-450", "Parted", false,
           {split("1", "5", "income"), split("2", "5", "other")});  // counts whole
  const auto recap = vellamor::recap(book.build(), "2026-03", "2026-04-10");
  ASSERT_TRUE(recap.has_value());
  EXPECT_EQ(recap->movers, (std::vector<Recap::Mover>{{"ghost", dec("0"), dec("-300")},
                                                      {"Shopping", dec("100"), dec("100")},
                                                      {"Entertainment", dec("0"), dec("-50")}}));
  ASSERT_TRUE(recap->topMerchant.has_value());
  // Parted counts with its full 450 although its shares are 5 and 5. Big Payout is larger at 500
  // but is filed under income, so it does not compete.
  EXPECT_EQ(*recap->topMerchant, (Recap::Merchant{"Parted", dec("450")}));
  EXPECT_EQ(recap->budgetsOver, (std::vector<std::string>{"Lifestyle"}));

  // Without the larger changes, groceries at exactly 20 is listed and dining at 19.99 is not. So
  // it was the limit of three, not the threshold, that kept groceries out above.
  BudgetBook edges;
  edges.spend("groceries", "2026-02-03", "100")
      .spend("groceries", "2026-03-03", "120")
      .spend("dining", "2026-02-03", "100")
      .spend("dining", "2026-03-03", "119.99");
  const auto second = vellamor::recap(edges.build(), "2026-03", "2026-04-10");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->movers, (std::vector<Recap::Mover>{{"Groceries", dec("120"), dec("20")}}));

  // Equal largest totals: the smaller name wins.
  BudgetBook tie;
  // Zephyr Air is added first and has the earlier date, so neither explains why Acme Air wins.
  tie.spend("travel", "2026-03-10", "90", "Zephyr Air")
      .spend("travel", "2026-03-11", "90", "Acme Air");
  EXPECT_EQ(vellamor::recap(tie.build(), "2026-03", "2026-04-10")->topMerchant,
            (Recap::Merchant{"Acme Air", dec("90")}));
}

TEST(Recap, WhenThereIsNoneAndWhatIsUnknown) {
  struct Case {
    const char* scenario;
    BudgetBook book;
    std::string month;
    bool present;
    bool changeKnown;
  };
  BudgetBook refundsOnly;
  refundsOnly.refund("dining", "2026-03-04", "40").spend("dining", "2026-02-04", "40");
  BudgetBook nothingBefore;
  nothingBefore.spend("dining", "2026-03-04", "40");
  BudgetBook incomeBefore;
  incomeBefore.earn("2026-02-01", "10").spend("dining", "2026-03-04", "40");
  BudgetBook onlyIncome;
  onlyIncome.earn("2026-03-01", "10");
  BudgetBook firstMonth;
  firstMonth.spend("dining", "0001-01-04", "40");
  // A month with no income and nothing but refunds has no recap. The change needs something in the
  // month before: for nothingBefore February is empty, so the change stays unknown instead of
  // reading as 40 more than zero, while the income of 10 in incomeBefore makes February a known
  // month with no spend.
  const Case cases[] = {
      {"only refunds and no income", refundsOnly, "2026-03", false, false},
      {"a month before without rows or income is unknown", nothingBefore, "2026-03", true, false},
      {"income alone makes the month before known", incomeBefore, "2026-03", true, true},
      {"income alone makes a recap", onlyIncome, "2026-03", true, false},
      {"the first month of year 1 has no month before", firstMonth, "0001-01", true, false},
      {"a month key that does not parse", nothingBefore, "2026-3", false, false},
      {"text that is no month", nothingBefore, "2026-03-04", false, false},
  };
  for (const Case& c : cases) {
    const auto recap = vellamor::recap(c.book.build(), c.month, "2026-04-10");
    ASSERT_EQ(recap.has_value(), c.present) << c.scenario;
    if (recap) {
      EXPECT_EQ(recap->spendChange.has_value(), c.changeKnown) << c.scenario;
    }
  }
}

}  // namespace
}  // namespace vellamor
