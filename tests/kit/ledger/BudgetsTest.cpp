/*
 * Checks what a budget covers, how much of it is spent, what carries over from earlier months and
 * how the totals add up. An id is first resolved to a set of categories; spending is summed over
 * that set for a month, and a status combines it with the carry-over and the elapsed part of the
 * month. Most expectations are worked out by hand in tables. The carry-over is also compared with
 * a slow month-by-month walk over random ledgers, and its threaded form with a run on one thread.
 * Month and day keys are zero-padded text, so comparing them as text orders them by date.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/Ledger.h"
#include "tests/support/BudgetFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// The padding matters: without it "2025-3" would sort after "2025-10".
std::string fmtMonth(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

std::string fmtDay(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "-%02d", day);
  return fmtMonth(year, month) + text;
}

// One month with refunds, an excluded and a pending charge, a split, an unknown category,
// a group that holds an income-kind category and an id shared by a group and a category.
Ledger spendingLedger() {
  // Money into this category counts as negative spending for its group: 200 for food less 500 of
  // allowance makes household -300 in March.
  Category allowance = category("hh-pay", CategoryKind::income, "Allowance");
  allowance.groupID = "household";
  BudgetBook book;
  book.group(group("household", "Household"))
      .group(group("pets", "Pets"))
      .group(group("empty", "Empty"))
      .category(expense("hh-food", "Food", "household"))
      .category(allowance)
      .category(expense("pets", "Pet food", "lifestyle"))
      .category(expense("vet", "Vet", "pets"));
  // Groceries in March comes to 100 - 30 + 60 = 130, where the 60 is its part of the split below.
  // The February entry is there to show that months stay apart.
  book.spend("groceries", "2025-03-02", "100")
      .refund("groceries", "2025-03-05", "30")
      .spend("groceries", "2025-02-20", "50")
      .spend("mystery", "2025-03-09", "15")
      .spend("hh-food", "2025-03-10", "200")
      .spend("pets", "2025-03-11", "12")
      .spend("vet", "2025-03-12", "70")
      .earn("2025-03-01", "3000");
  // This call takes signed amounts, with money in positive and money out negative, whereas spend
  // and refund take a plain size.
  book.add("hh-pay", "2025-03-13", "500");
  book.add("dining", "2025-03-06", "-40", "Bistro", /*excluded=*/true);
  // The whole entry is filed under groceries, but its parts decide: 60 counts there and 40 under
  // dining. Counting the entry as well as its parts would add 100 too much.
  book.add("groceries", "2025-03-08", "-100", "Market", false,
           {split("1", "60", "groceries"), split("2", "40", "dining")});
  // The pending charge goes in without a category of its own, and the edit files it under dining.
  // With the split part that makes dining 25 + 40 = 65; the excluded 40 adds nothing.
  book.ledger.add(pending(tx("p1", "chk", "2025-03-07", "-25", "Cafe")));
  book.ledger.edit(edit("p1").category("dining"));
  return book.build();
}

TEST(BudgetSpent, CountsThePartsOfTheCoveredCategories) {
  const Ledger ledger = spendingLedger();
  struct Case {
    const char* scenario;
    std::string budgetID;
    std::string month;
    std::string expected;
  };
  // Income here is -3000 and not -3500, because the allowance is a category of its own even though
  // its kind is income. Malformed months give 0 instead of an error.
  const Case cases[] = {
      {"refund lowers, split part adds", "groceries", "2025-03", "130"},
      {"pending counts, excluded does not, split part adds", "dining", "2025-03", "65"},
      {"another month", "groceries", "2025-02", "50"},
      {"an id that names no category covers itself", "mystery", "2025-03", "15"},
      {"an unknown id without entries", "nothing", "2025-03", "0"},
      {"a group covers its income-kind category too", "household", "2025-03", "-300"},
      {"an id of a group and a category is the category", "pets", "2025-03", "12"},
      {"a group without categories covers nothing", "empty", "2025-03", "0"},
      {"the built-in income category", "income", "2025-03", "-3000"},
      {"a month key of the wrong shape", "groceries", "2025-3", "0"},
      {"text that is no month", "groceries", "garbage", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spent(ledger, c.budgetID, c.month), dec(c.expected)) << c.scenario;
  }
}

TEST(BudgetCoverage, GroupsCategoriesAndGroupBudgets) {
  Ledger plain = spendingLedger();
  EXPECT_TRUE(isGroup(plain, "household"));
  // Where a group and a category share an id the category wins, and spending, coverage and group
  // budgets all have to resolve it the same way.
  EXPECT_FALSE(isGroup(plain, "pets")) << "a category has the id too";
  EXPECT_FALSE(isGroup(plain, "groceries"));
  EXPECT_FALSE(isGroup(plain, "nope"));
  EXPECT_EQ(categoryIDs(plain, "household"), (std::set<std::string>{"hh-food", "hh-pay"}));
  EXPECT_EQ(categoryIDs(plain, "pets"), (std::set<std::string>{"pets"}));
  EXPECT_EQ(categoryIDs(plain, "empty"), (std::set<std::string>{}));
  // An unknown id covers itself, so entries filed under it are still counted; an empty group, by
  // contrast, covers nothing.
  EXPECT_EQ(categoryIDs(plain, "nope"), (std::set<std::string>{"nope"}));

  // Vet belongs to the group pets, but the budget "pets" means the category of that id. Vet is
  // therefore uncovered, while groceries is covered through the budget on essentials.
  BudgetBook book;
  book.group(group("pets", "Pets"))
      .category(expense("pets", "Pet food", "lifestyle"))
      .category(expense("vet", "Vet", "pets"))
      .budget(budget("essentials", "500"))
      .budget(budget("pets", "50"));
  const Ledger ledger = book.build();
  struct Case {
    const char* scenario;
    std::string categoryID;
    bool expected;
  };
  const Case cases[] = {
      {"its group has a budget", "groceries", true},
      {"its group has none", "dining", false},
      {"no category has the id", "ghost", false},
      {"the group's budget id names a category, so it is no group budget", "vet", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isCoveredByGroupBudget(ledger, c.categoryID), c.expected) << c.scenario;
  }
}

TEST(BudgetStatus, ProgressAndPace) {
  struct Case {
    const char* scenario;
    std::string amount;
    std::string carried;
    std::string spent;
    double pace;
    double progress;
    bool ahead;
  };
  // Progress is spent divided by amount plus carry-over: 50 / (100 + 100) = 0.25. When nothing is
  // available the division is avoided: any spending counts as 1 and none as 0, so 100 - 150 with 5
  // spent gives 1. Being ahead needs more than pace plus 0.05, so at half the month 0.56 is ahead
  // and 0.55 is not.
  const Case cases[] = {
      {"nothing available, something spent", "0", "0", "10", 0.5, 1.0, true},
      {"nothing available, nothing spent", "0", "0", "0", 0.5, 0.0, false},
      {"overspent is not clamped", "200", "0", "300", 1.0, 1.5, true},
      {"money in makes progress negative", "100", "0", "-20", 0.0, -0.2, false},
      {"carry-over adds to the base", "100", "100", "50", 0.5, 0.25, false},
      {"a negative carry leaves nothing available", "100", "-150", "5", 0.0, 1.0, true},
      {"just ahead of pace", "100", "0", "56", 0.5, 0.56, true},
      {"level with pace plus the margin", "200", "0", "110", 0.5, 0.55, false},
  };
  for (const Case& c : cases) {
    // The members are filled by position, with spent before carried, the reverse of the table's
    // columns.
    BudgetStatus status{budget("dining", c.amount), dec(c.spent), dec(c.carried), c.pace,
                        "2025-03"};
    EXPECT_DOUBLE_EQ(status.progress(), c.progress) << c.scenario;
    EXPECT_EQ(status.aheadOfPace(), c.ahead) << c.scenario;
    EXPECT_EQ(status.available(), dec(c.amount) + dec(c.carried)) << c.scenario;
    EXPECT_EQ(status.remaining(), status.available() - dec(c.spent)) << c.scenario;
  }
}

TEST(BudgetStatus, MonthElapsed) {
  struct Case {
    const char* scenario;
    std::string month;
    std::string today;
    double expected;
  };
  // Today counts as a whole day, so the 15th of 30 gives 15 / 30 = 0.5 and the last day gives 1.
  // The result stays within 0 and 1, which is why day 45 gives 1 and not 1.5.
  const Case cases[] = {
      {"an earlier month is over", "2025-02", "2025-03-01", 1.0},
      {"a later month has not begun", "2025-04", "2025-03-31", 0.0},
      {"the 15th of a 30-day month", "2025-04", "2025-04-15", 0.5},
      {"the last day", "2025-03", "2025-03-31", 1.0},
      {"the 14th of February", "2025-02", "2025-02-14", 0.5},
      {"a day that is no number counts as the 1st", "2025-04", "2025-04-x", 1.0 / 30},
      {"a day past the month's end stops at 1", "2025-04", "2025-04-45", 1.0},
      {"a month that is no month key compares as text (2025-3 sorts after 2025-04)", "2025-3",
       "2025-04-10", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(monthElapsed(c.month, c.today), c.expected) << c.scenario;
  }
}

TEST(BudgetStatus, HighestProgressFirstKeepingStoredOrder) {
  // Groceries and travel tie at 0.9 (90 of 100 and 180 of 200), so their order shows that ties
  // keep the order in which the budgets were stored. Sorting by money spent would put travel
  // first.
  const Ledger ledger = BudgetBook()
                            .spend("groceries", "2025-03-02", "90")
                            .spend("dining", "2025-03-02", "50")
                            .spend("travel", "2025-03-02", "180")
                            .budget(budget("groceries", "100"))
                            .budget(budget("dining", "100"))
                            .budget(budget("travel", "200"))
                            .build();
  const auto statuses = budgetStatus(ledger, "2025-03", "2025-03-10");
  std::vector<std::string> order;
  for (const auto& s : statuses) order.push_back(s.id());
  EXPECT_EQ(order, (std::vector<std::string>{"groceries", "travel", "dining"}));
  for (const auto& s : statuses) {
    EXPECT_EQ(s.month, "2025-03");
    // The pace comes from the month and today alone and is the same for every budget: 10 of
    // March's 31 days.
    EXPECT_DOUBLE_EQ(s.pace, 10.0 / 31);
  }
}

TEST(BudgetStatus, CarryOver) {
  struct Spend {
    const char* day;
    const char* size;
  };
  struct Case {
    const char* scenario;
    Budget budget;
    std::vector<Spend> spending;
    std::string month;
    std::string carried;
    std::string available;
    std::string spent;
  };
  // With 100 a month these leave 20 from January and -30 from February, so -10 carries into March.
  const std::vector<Spend> janFeb = {{"2025-01-10", "80"}, {"2025-02-10", "130"}};
  // The carry sums amount less spending from the start month up to, but not including, the asked
  // month; the asked month's own amount is then added to give what is available. With February
  // raised to 150 the carry is 20 + 20 = 40. From 1900-01 there are 1502 months before 2025-03:
  // 150200 - 210 = 149990. Months without entries count in full, so skipping them would lose
  // money.
  const Case cases[] = {
      {"surplus and overspending both carry", budget("dining", "100", true, "2025-01"), janFeb,
       "2025-03", "-10", "90", "0"},
      {"each month uses its own amount",
       budget("dining", "100", true, "2025-01", {{"2025-02", "150"}}), janFeb, "2025-03", "40",
       "140", "0"},
      {"the asked month's own amount is the base",
       budget("dining", "100", true, "2025-01", {{"2025-03", "0"}}), janFeb, "2025-03", "-10",
       "-10", "0"},
      {"start month equal to the month carries nothing", budget("dining", "100", true, "2025-03"),
       janFeb, "2025-03", "0", "100", "0"},
      {"start month after the month carries nothing", budget("dining", "100", true, "2025-05"),
       janFeb, "2025-03", "0", "100", "0"},
      {"no rollover carries nothing", budget("dining", "100", false, "2025-01"), janFeb, "2025-03",
       "0", "100", "0"},
      {"months without entries add their amounts",
       budget("dining", "100", true, "2024-01"),
       {{"2025-02-03", "130"}, {"2025-03-03", "7"}},
       "2025-03",
       "1270",
       "1370",
       "7"},
      {"a long run of months", budget("dining", "100", true, "1900-01"), janFeb, "2025-03",
       "149990", "150090", "0"},
      {"an override of an empty month; keys that are no month count nowhere",
       budget("dining", "100", true, "2024-11",
              {{"2024-12", "0"}, {"2024-1", "5000"}, {"2025-03", "50"}}),
       janFeb, "2025-03", "90", "140", "0"},
      {"spending after the asked month does not carry",
       budget("dining", "100", true, "2025-01"),
       {{"2025-01-10", "80"}, {"2025-04-01", "500"}},
       "2025-03",
       "120",
       "220",
       "0"},
      {"a start month that is no month key carries nothing",
       budget("dining", "100", true, "2024-13"), janFeb, "2025-03", "0", "100", "0"},
      {"a start month of the wrong shape carries nothing", budget("dining", "100", true, "2024-1"),
       janFeb, "2025-03", "0", "100", "0"},
      {"an asked month that is no month key answers as an empty month",
       budget("dining", "100", true, "2025-01"), janFeb, "2025-3", "0", "100", "0"},
  };
  for (const Case& c : cases) {
    BudgetBook book;
    for (const Spend& s : c.spending) book.spend("dining", s.day, s.size);
    // Spending in another category never carries.
    book.spend("groceries", "2025-02-11", "999");
    book.budget(c.budget);
    const auto statuses = budgetStatus(book.build(), c.month, "2025-03-15");
    // The checks below index the first status, so the test has to stop if there is none.
    ASSERT_EQ(statuses.size(), 1u) << c.scenario;
    EXPECT_EQ(statuses[0].carried, dec(c.carried)) << c.scenario;
    EXPECT_EQ(statuses[0].available(), dec(c.available)) << c.scenario;
    EXPECT_EQ(statuses[0].spent, dec(c.spent)) << c.scenario;
  }
}

// The carry-over month by month, as the plain definition reads.
Decimal walkedCarry(const Ledger& ledger, const Budget& b, const std::string& month) {
  Decimal carried;
  // No walk takes place without rollover or when the start is not before the asked month.
  if (!b.rollover || b.startMonth >= month) return carried;
  // The asked month itself is left out, since its amount and spending belong to the status and not
  // to the carry.
  for (std::string m = b.startMonth; m < month; m = MonthKey::adding(1, m)) {
    // amountFor gives the month's own amount where one is set. The result may be negative, because
    // overspending carries as well.
    carried += b.amountFor(m) - spent(ledger, b.categoryID, m);
  }
  return carried;
}

TEST(BudgetStatus, CarryOverMatchesTheMonthByMonthWalk) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 random(20250301);
  // Gives 0 to n - 1; n must be above zero, as it is the divisor.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // "doting" has no budget and is spelt like "dining" at its ends and length; days that are
  // no day key ("2024-13-…", "2024-1…") belong to no month of the walk.
  const char* categories[] = {"groceries", "dining", "travel", "home", "ghost", "doting"};
  for (int round = 0; round < 20; ++round) {
    BudgetBook book;
    for (int i = 0; i < 150; ++i) {
      std::string day = fmtDay(2023 + pick(3), 1 + pick(12), 1 + pick(28));
      // About one entry in thirty gets a malformed day. Such text still sorts among the real days,
      // so a calculation that works on ranges of sorted days has to leave it out.
      if (pick(30) == 0) day = pick(2) == 0 ? "2024-13-0" + std::to_string(1 + pick(9)) : "2024-1";
      // The fraction runs from 10 to 99 so that it always has two digits; a single digit would
      // mean tenths.
      const std::string size = std::to_string(1 + pick(300)) + "." + std::to_string(10 + pick(90));
      const int kind = pick(10);
      if (kind == 0) {
        book.refund(categories[pick(6)], day, size);
      } else if (kind == 1) {
        book.add(categories[pick(6)], day, "-" + size, "Hidden", /*excluded=*/true);
      } else if (kind == 2) {
        // Both parts may fall in the same category, in which case both must count.
        book.add("other", day, "-100", "Split", false,
                 {split("1", "70", categories[pick(6)]), split("2", "30", categories[pick(6)])});
      } else {
        book.spend(categories[pick(6)], day, size);
      }
    }
    // Groups are budgeted beside categories they contain, such as essentials with groceries. Each
    // status is worked out on its own, so the overlap does not matter here, unlike in the totals.
    for (const char* id : {"groceries", "dining", "essentials", "lifestyle", "ghost"}) {
      Budget b = budget(id, std::to_string(50 + pick(500)), pick(4) != 0,
                        fmtMonth(2022 + pick(5), 1 + pick(12)));
      // Half of the budgets get one month in 2024 with its own amount, possibly 0, which may lie
      // outside the months that carry.
      if (pick(2) == 0)
        b.monthAmounts = {{{fmtMonth(2024, 1 + pick(12)), dec(std::to_string(pick(400)))}}};
      book.budget(b);
    }
    const Ledger ledger = book.build();
    // The entries run from 2023 to 2025, so the last month asked lies after all of them and some
    // budgets start after the month asked.
    for (const std::string month :
         {"2023-01", "2023-07", "2024-02", "2024-12", "2025-06", "2026-01"}) {
      for (const auto& status : budgetStatus(ledger, month, "2025-06-15")) {
        EXPECT_EQ(status.carried, walkedCarry(ledger, status.budget, month))
            << "round " << round << " " << status.id() << " " << month;
        EXPECT_EQ(status.spent, spent(ledger, status.id(), month));
      }
    }
  }
}

// A carry-over walk long enough to be cut into stretches on threads: the statuses are those
// of one walk, digit for digit, wherever the cuts fall (inside a month's run, next to days
// that are no day key, at a month whose entries are all left out).
TEST(BudgetStatus, CarryOverWalkedInStretchesMatchesOneWalk) {
  std::mt19937 random(20261217);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* categories[] = {"groceries", "dining", "travel", "home", "ghost"};
  // The sizes differ in their number of decimals, so sums made in a different grouping also have
  // their digits put to the test.
  const std::string sizes[] = {"12.5", "3.25", "7", "0.125", "40.10"};
  BudgetBook book;
  for (int i = 0; i < 40'000; ++i) {
    // Months from 2017 on; 2019-05 holds only excluded entries.
    const int month = pick(100);
    std::string day = fmtDay(2017 + month / 12, 1 + month % 12, 1 + pick(28));
    if (pick(200) == 0) day = pick(2) == 0 ? "2020-13-0" + std::to_string(1 + pick(9)) : "2020-1";
    const std::string size = sizes[pick(5)];
    // Every entry of 2019-05 is left out, yet its budget amounts must still carry: a month with
    // nothing to count is not a month to skip.
    const bool leftOut = day.starts_with("2019-05") || pick(20) == 0;
    if (pick(15) == 0) {
      book.add("other", day, "-100", "Split", leftOut,
               {split("1", "70", categories[pick(5)]), split("2", "30", categories[pick(5)])});
    } else {
      // Without the minus the amount is money in, so about one entry in eight lowers spending.
      book.add(categories[pick(5)], day, (pick(8) == 0 ? "" : "-") + size, "Shop", leftOut);
    }
  }
  for (const char* id : {"groceries", "dining", "essentials", "ghost"}) {
    book.budget(budget(id, "250", true, fmtMonth(2017 + pick(3), 1 + pick(12))));
  }
  // A budget without rollover among the others must keep a carry of 0 for any number of threads.
  book.budget(budget("travel", "80", false, "2018-01"));
  const Ledger ledger = book.build();
  for (const std::string month : {"2025-04", "2021-07", "2019-06"}) {
    // The last argument is the number of threads; one thread gives the result that the others are
    // held to.
    const std::vector<BudgetStatus> one = budgetStatus(ledger, month, "2025-04-15", 1);
    for (const std::size_t threads : {2, 3, 4, 8}) {
      const std::vector<BudgetStatus> split = budgetStatus(ledger, month, "2025-04-15", threads);
      ASSERT_EQ(split.size(), one.size());
      for (std::size_t b = 0; b < one.size(); ++b) {
        EXPECT_EQ(split[b], one[b]) << month << ", " << threads << " threads";
        // The text is compared beside the value so that a difference in the written digits alone
        // would also fail.
        EXPECT_EQ(split[b].carried.toString(), one[b].carried.toString())
            << month << ", " << threads << " threads";
      }
    }
    // The threaded runs could all agree with a wrong single run, so that run is itself checked
    // against the plain definition.
    for (const BudgetStatus& status : one) {
      EXPECT_EQ(status.carried, walkedCarry(ledger, status.budget, month)) << status.id();
    }
  }
}

TEST(BudgetTotals, EachCategoryCountsOnce) {
  struct Case {
    const char* scenario;
    std::vector<Budget> budgets;
    std::string budgeted;
    std::string spent;
  };
  // A category budget is dropped from both sums when its group has a budget: essentials at 500
  // takes in groceries 100 and home 40, so the totals are 500 and 140, not 800 and 240. Dining
  // lies in another group and adds its 200 and 25, giving 700 and 165. A budget for an unknown id
  // still adds its amount, with nothing spent.
  const Case cases[] = {
      {"a group budget and a budget of its category: only the group",
       {budget("groceries", "300"), budget("essentials", "500")},
       "500",
       "140"},
      {"only the category budget", {budget("groceries", "300")}, "300", "100"},
      {"a budget of another group's category counts beside the group",
       {budget("essentials", "500"), budget("dining", "200")},
       "700",
       "165"},
      {"a budget of an unknown id counts", {budget("ghost", "10")}, "10", "0"},
      {"no budgets", {}, "0", "0"},
  };
  for (const Case& c : cases) {
    BudgetBook book;
    book.spend("groceries", "2025-03-02", "100")
        .spend("home", "2025-03-03", "40")
        .spend("dining", "2025-03-04", "25");
    for (const Budget& b : c.budgets) book.budget(b);
    const auto totals = budgetTotals(book.build(), "2025-03", "2025-03-20");
    EXPECT_EQ(totals.budgeted, dec(c.budgeted)) << c.scenario;
    EXPECT_EQ(totals.spent, dec(c.spent)) << c.scenario;
  }
}

}  // namespace
}  // namespace vellamor
