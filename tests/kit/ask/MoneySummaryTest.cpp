// The money summary every model is given before the question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ask/AskVellamor.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/Flags.h"
#include "tests/kit/ask/AskFixtures.h"
#include "tests/support/InsightFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Splits at each '\n' and keeps empty pieces, so text with a trailing newline gives a final "" and
// empty text gives one empty line. Household compares the whole list, so a stray blank line or
// final newline in the summary would fail there.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // The piece is stored before the end test, otherwise the last line would be lost. On that last
    // line end is npos, and substr cuts the oversized length down to what is left.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// The line that starts with `prefix`, or "<none>".
std::string lineStarting(const std::string& text, const std::string& prefix) {
  for (const std::string& line : linesOf(text)) {
    if (line.starts_with(prefix)) return line;
  }
  return "<none>";
}

// Resumes one character after each match, not after the whole match, so overlapping matches count
// too: "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(MoneySummary, EmptyLedgerGivesTheFixedLinesOnly) {
  const Ledger ledger = LedgerBuilder().build();
  // One exact string, so it also pins what is absent: with no data there are no lines for budgets,
  // largest charges, recurring charges or flags. The fixed lines stay even when their lists are
  // empty, which is why "; ." and ": ." appear.
  EXPECT_EQ(AskVellamor::summary(ledger, askToday),
            "Today is 2026-03-20.\n"
            "Net worth $0.00 (change over 30 days $0.00, over a year $0.00).\n"
            "Account balances (not transactions; negative means owed): \n"
            "Spending in March 2026: total $0.00; . Income $0.00.\n"
            "Spending in February 2026: total $0.00; . Income $0.00.\n"
            "Cash flow by month (income / spend / net): . Monthly averages: income $0, spend $0, "
            "net $0.\n"
            "Recent transactions: ");
}

TEST(MoneySummary, Household) {
  LedgerBuilder builder = household();
  // Net worth goes from 1000.00 − 200.00 = 800.00 to 1204.50 − 350.00 = 854.50, a change of
  // +54.50. Both spans expect that figure: 30 days back the January points still hold, and a year
  // back lies before the first point.
  builder.point("chk", "2026-01-01", "1000.00")
      .point("card", "2026-01-01", "-200.00")
      .point("chk", "2026-03-20", "1204.50")
      .point("card", "2026-03-20", "-350.00");
  // Lifestyle is expected to show Dining's $18.50 as its own spending, so a budget can cover a
  // wider group than one category. The summary lists Dining first although it is added second
  // here.
  builder.workspace.budgets = {Budget("lifestyle", dec("500"), false, "2026-01"),
                               Budget("dining", dec("100"), false, "2026-01")};
  const Ledger ledger = builder.build();
  // Refunds reduce spending: Groceries is 84.10 − 20.00 = 64.10, and with Dining's 12.00 + 6.50
  // the March total is 82.60. February is 49.99 + 50.00 − 75.00 = 24.99. The averages cover the
  // two months listed: spend (24.99 + 82.60) / 2 = 53.795 shows as $54, and income 2,500 / 2 as
  // $1,250. The card payment and its matching credit appear only among the recent transactions.
  EXPECT_EQ(
      linesOf(AskVellamor::summary(ledger, askToday)),
      (std::vector<std::string>{
          "Today is 2026-03-20.",
          "Net worth $854.50 (change over 30 days +$54.50, over a year +$54.50).",
          "Account balances (not transactions; negative means owed): Everyday Checking (First "
          "Local Bank, Checking) balance $1,204.50; Sapphire (Chase, Credit card) balance "
          "\u2212$350.00",
          "Spending in March 2026: total $82.60; Groceries $64.10, Dining $18.50. Income "
          "$2,500.00.",
          "Spending in February 2026: total $24.99; Shopping $24.99. Income $0.00.",
          "Largest charges in March 2026: 2026-03-12 Trader Joes \u2212$84.10; 2026-03-10 Corner "
          "Cafe \u2212$12.00; 2026-03-14 Corner Cafe \u2212$6.50",
          "Budgets this month: Dining spent $18.50 of $100.00; Lifestyle spent $18.50 of $500.00",
          "Cash flow by month (income / spend / net): February 2026 $0 / $25 / \u2212$25; March "
          "2026 $2,500 / $83 / $2,417. Monthly averages: income $1,250, spend $54, net $1,196.",
          "Recent transactions: 2026-03-14 Corner Cafe \u2212$6.50 [Dining]; 2026-03-12 Trader "
          "Joes \u2212$84.10 [Groceries]; 2026-03-11 Trader Joes $20.00 [Groceries]; 2026-03-10 "
          "Corner Cafe \u2212$12.00 [Dining]; 2026-03-05 Payment Thank You $300.00 [Transfers]; "
          "2026-03-05 Card Payment \u2212$300.00 [Transfers]; 2026-03-01 Payroll Acme $2,500.00 "
          "[Income]; 2026-02-20 Hardware Store \u2212$49.99 [Shopping]; 2026-02-18 Book Shop "
          "\u2212$50.00 [Shopping]; 2026-02-15 Book Shop $75.00 [Shopping]",
      }));
}

TEST(MoneySummary, ListsAreBounded) {
  // Twenty categories with spending this month, each a little more than the last.
  LedgerBuilder categories;
  categories.account("chk");
  for (int i = 1; i <= 20; ++i) {
    const std::string id = "cat" + std::to_string(i);
    categories.category(category(id, CategoryKind::expense, "C" + std::to_string(i)));
    // Charge i costs i dollars and gets its own category in the edit below, so ranking by amount
    // is the reverse of the order of creation. The total is 1 + 2 + … + 20 = 210.
    categories.add(tx("x" + std::to_string(i), "chk", "2026-03-02", std::to_string(-i), "Shop"));
    categories.edit(edit("x" + std::to_string(i)).category(id));
  }
  const std::string spending =
      lineStarting(AskVellamor::summary(categories.build(), askToday), "Spending in March");
  EXPECT_TRUE(spending.starts_with("Spending in March 2026: total $210.00; C20 $20.00, C19 $19.00"))
      << spending;
  // Each listed category brings one dollar sign, so 14 signs less these two leave 12 categories.
  EXPECT_EQ(count(spending, "$") - 2, 12u) << spending;  // the total and the income aside
  // The twelve largest run from C20 down to C9, so C9 must be followed directly by the income,
  // with C8 and below left out of the list but still in the total.
  EXPECT_NE(spending.find("C9 $9.00. Income"), std::string::npos) << spending;

  // A hundred entries: the forty newest.
  LedgerBuilder many;
  many.account("chk");
  // One entry a day going back from March 20. Starting the ids at 100 keeps them all three digits
  // long.
  for (int i = 0; i < 100; ++i) {
    many.add(tx("m" + std::to_string(100 + i), "chk", DayKey::adding(-i, "2026-03-20"), "-1.00",
                "Parking"));
  }
  const std::string recent =
      lineStarting(AskVellamor::summary(many.build(), askToday), "Recent transactions: ");
  EXPECT_EQ(count(recent, " Parking "), 40u);
  EXPECT_TRUE(recent.starts_with("Recent transactions: 2026-03-20 Parking")) << recent;
  // The fortieth entry is 39 days before March 20, which is February 9. No edit here sets the
  // Transport category.
  EXPECT_TRUE(recent.ends_with("2026-02-09 Parking \u2212$1.00 [Transport]")) << recent;
}

TEST(MoneySummary, LargestChargesSkipTransfersAndIncome) {
  LedgerBuilder builder;
  // The two largest amounts, 900 and 800, sit in the transfer and income categories and must not
  // appear, while an unknown category id still counts as a charge. The two $20.00 charges tie, and
  // the later date comes first: Bistro on March 6 before Mystery on March 5.
  builder.account("chk")
      .add(tx("a", "chk", "2026-03-03", "-900.00", "To Savings"))
      .add(tx("b", "chk", "2026-03-04", "-800.00", "Payroll Reversal"))
      .add(tx("c", "chk", "2026-03-05", "-20.00", "Mystery"))
      .add(tx("d", "chk", "2026-03-06", "-20.00", "Bistro"))
      .add(tx("e", "chk", "2026-03-07", "-5.00", "Kiosk"))
      .edit(edit("a").category("transfer"))
      .edit(edit("b").category("income"))
      .edit(edit("c").category("no-such-category"))
      .edit(edit("d").category("dining"))
      .edit(edit("e").category("dining"));
  EXPECT_EQ(lineStarting(AskVellamor::summary(builder.build(), askToday), "Largest charges"),
            "Largest charges in March 2026: 2026-03-06 Bistro \u2212$20.00; 2026-03-05 Mystery "
            "\u2212$20.00; 2026-03-07 Kiosk \u2212$5.00");
}

TEST(MoneySummary, RecurringLines) {
  const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo",   "Foxtrot", "Golf",
                         "Hotel", "India", "Juliet",  "Kilo",  "Lima",   "Mike",    "November",
                         "Oscar", "Papa",  "Quebec",  "Romeo", "Sierra", "Tango",   "Uniform"};
  LedgerBuilder builder;
  builder.account("chk");
  for (int i = 0; i < 21; ++i) {
    // Only the last digit of this string is used. It runs from 1 to 9 and gives days 11 to 19, so
    // each service has four charges a month apart, all before March 20. Alpha falls on the 11th,
    // hence its next date of 2026-04-11.
    const std::string day = "0" + std::to_string(1 + i % 9);
    builder.add(charges(std::string(names[i]) + "-", std::string(names[i]) + " Service", "-10.00",
                        {"2025-12-1" + day.substr(1), "2026-01-1" + day.substr(1),
                         "2026-02-1" + day.substr(1), "2026-03-1" + day.substr(1)}));
  }
  // The key is the service's name in lower case. Dismissing one of the 21 leaves 20 × $10.00 =
  // $200.00 in the total.
  builder.workspace.recurring["uniform service"] = RecurringStatus::dismissed;
  const std::string summary = AskVellamor::summary(builder.build(), askToday);
  EXPECT_EQ(lineStarting(summary, "Recurring total: "),
            "Recurring total: $200.00 a month across 20 recurring charges.");
  // The colon in the prefix matters: "Recurring" alone would also match the "Recurring total"
  // line. The total covers all 20 charges, while this list stops at 15.
  const std::string list = lineStarting(summary, "Recurring: ");
  EXPECT_EQ(count(list, " monthly, next "), 15u) << list;
  EXPECT_EQ(list.find("Uniform"), std::string::npos);
  EXPECT_TRUE(list.starts_with("Recurring: Alpha Service $10.00 monthly, next 2026-04-11")) << list;
}

TEST(MoneySummary, FlagsAreTheFirstEightReasons) {
  LedgerBuilder builder;
  builder.account("chk");
  // Each round adds two charges with the same day, amount and name, which is what gets them
  // flagged. Day and amount change from round to round, so the pairs stay apart.
  for (int i = 0; i < 10; ++i) {
    const std::string day = DayKey::adding(-i, "2026-03-18");
    const std::string amount = "-" + std::to_string(20 + i) + ".00";
    builder.add(tx("d" + std::to_string(i) + "a", "chk", day, amount, "Double Shop"));
    builder.add(tx("d" + std::to_string(i) + "b", "chk", day, amount, "Double Shop"));
  }
  const Ledger ledger = builder.build();
  const auto flagged = flags(ledger, 45, askToday);
  // More than eight flags are needed to show that the summary cuts the list. The ASSERT also stops
  // the test before the loop below could index past the end.
  ASSERT_GE(flagged.size(), 9u);
  std::string expected = "Charges worth a look:";
  // The expected text is built from what flags() returns, so this test pins which reasons are
  // used, their order and the single space between them, but not their wording.
  for (std::size_t i = 0; i < 8; ++i) expected += " " + flagged[i].reason;
  EXPECT_EQ(lineStarting(AskVellamor::summary(ledger, askToday), "Charges worth a look:"),
            expected);
}

}  // namespace
}  // namespace vellamor
