/*
 * Tests the monthly figures drawn from a ledger: spending per category, income, the entries of a
 * month, category kinds and names, and the review queue. The spending table builds a new ledger
 * for each case from its transactions, edits and optional categories, then checks spending and
 * income for March 2025 together. That way an amount landing on the wrong side shows up in one of
 * the two. The other tests build one ledger each and query it several times.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/ledger/Budgets.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/Spending.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Every transaction is on one account, so none of them pairs as a transfer.
Transaction out(std::string id, std::string day, std::string_view amount) {
  return tx(std::move(id), "chk", std::move(day), amount);
}

// Starts from the categories of a default Workspace and drops those of transfer kind. An edit can
// still name the id "transfer" afterwards, but it then refers to no category.
std::vector<Category> withoutTransferCategory() {
  std::vector<Category> categories;
  // The loop binds to a member of a temporary, which keeps the whole Workspace alive until the
  // loop ends.
  for (const Category& c : Workspace{}.categories) {
    if (c.kind != CategoryKind::transfer) categories.push_back(c);
  }
  return categories;
}

// Rows are listed in the order spending must return them. Income and categories have defaults, so
// a case can end after its rows: it then expects no income and uses the builder's own categories.
struct SpendingCase {
  const char* scenario;
  std::vector<Transaction> transactions;
  std::vector<TransactionEdit> edits;
  std::vector<std::pair<std::string, std::string>> rows;  // category id, amount
  std::string income = "0";
  std::optional<std::vector<Category>> categories = std::nullopt;
};

// Money out adds to a category and money in lowers it, so 100 spent and 30 refunded give 70. A
// category whose total falls below zero gets no row. Split amounts are written without a sign and
// follow the entry: in the last case the entry is +100, so 60 counts as income and the 40 for
// groceries acts as a refund and leaves no row. Of the -120 entry only the 100 in its splits is
// counted.
std::vector<SpendingCase> spendingCases() {
  return {
      {"a month without entries", {out("x", "2025-02-10", "-5")}, {}, {}},
      {"a refund lowers its category",
       {out("p", "2025-03-02", "-100"), out("r", "2025-03-09", "30")},
       {edit("p").category("groceries"), edit("r").category("groceries")},
       {{"groceries", "70"}}},
      {"refunds that outweigh purchases leave no row",
       {out("p", "2025-03-02", "-30"), out("r", "2025-03-09", "100")},
       {edit("p").category("groceries"), edit("r").category("groceries")},
       {}},
      {"a split counts its parts, largest first",
       {out("s", "2025-03-02", "-100")},
       {edit("s").splits({split("1", "40", "groceries"), split("2", "60", "dining")})},
       {{"dining", "60"}, {"groceries", "40"}}},
      {"what the splits leave uncovered counts nowhere",
       {out("s", "2025-03-02", "-120")},
       {edit("s").splits({split("1", "40", "groceries"), split("2", "60", "dining")})},
       {{"dining", "60"}, {"groceries", "40"}}},
      {"salary is income, a correction lowers it",
       {out("pay", "2025-03-01", "3000"), out("fix", "2025-03-03", "-50")},
       {edit("pay").category("income"), edit("fix").category("income")},
       {},
       "2950"},
      {"transfer-kind parts count in neither",
       {out("t", "2025-03-01", "-500"), out("u", "2025-03-01", "500")},
       {edit("t").category("transfer"), edit("u").category("transfer")},
       {}},
      {"with the transfer category deleted its money out is spending",
       {out("t", "2025-03-01", "-500")},
       {edit("t").category("transfer")},
       {{"transfer", "500"}},
       "0",
       withoutTransferCategory()},
      {"an unknown category id is spending, never income",
       {out("m", "2025-03-01", "-12.50"), out("n", "2025-03-02", "99")},
       {edit("m").category("mystery"), edit("n").category("windfall")},
       {{"mystery", "12.50"}}},
      {"excluded entries count nowhere",
       {out("e", "2025-03-01", "-80"), out("f", "2025-03-01", "80")},
       {edit("e").category("dining").excluded(true), edit("f").category("income").excluded(true)},
       {}},
      {"other months do not count",
       {out("a", "2025-02-28", "-1"), out("b", "2025-03-31", "-2"), out("c", "2025-04-01", "-4")},
       {edit("a").category("dining"), edit("b").category("dining"), edit("c").category("dining")},
       {{"dining", "2"}}},
      {"equal totals come in id order",
       {out("1", "2025-03-01", "-10"), out("2", "2025-03-02", "-10"),
        out("3", "2025-03-03", "-10")},
       {edit("1").category("b-cat"), edit("2").category("c-cat"), edit("3").category("a-cat")},
       {{"a-cat", "10"}, {"b-cat", "10"}, {"c-cat", "10"}}},
      {"split parts in an income category are income",
       {out("s", "2025-03-02", "100")},
       {edit("s").splits({split("1", "60", "income"), split("2", "40", "groceries")})},
       {},
       "60"},
  };
}

TEST(LedgerSpending, SumsPartsByCategoryKind) {
  for (const SpendingCase& c : spendingCases()) {
    SCOPED_TRACE(c.scenario);
    LedgerBuilder builder;
    builder.account("chk").add(c.transactions);
    for (const TransactionEdit& e : c.edits) builder.edit(e);
    // Categories are replaced only when the case brings its own list; otherwise the builder's stay
    // in force.
    if (c.categories) builder.withCategories(*c.categories);
    const Ledger ledger = builder.build();

    std::vector<SpendingRow> expected;
    for (const auto& [id, amount] : c.rows) expected.push_back({id, dec(amount)});
    // The vectors are compared element by element, so this also checks the order: largest amount
    // first, equal amounts by id.
    EXPECT_EQ(spending(ledger, "2025-03"), expected);
    // Income is checked in every case, including those expecting 0, so a refund or an unknown
    // category cannot slip into it unnoticed.
    EXPECT_EQ(income(ledger, "2025-03"), dec(c.income));
  }
}

TEST(LedgerSpending, EntriesOfAMonth) {
  const Ledger ledger = LedgerBuilder()
                            .account("chk")
                            .add(out("feb", "2025-02-28", "-1"))
                            .add(out("a", "2025-03-01", "-1"))
                            .add(out("b", "2025-03-31", "-1"))
                            .add(out("c", "2025-03-15", "-1"))
                            .add(out("apr", "2025-04-01", "-1"))
                            .add(out("short", "2025", "-1"))
                            .add(out("month", "2025-03", "-1"))
                            .add(out("odd", "2025-0\u00E9-01", "-1"))
                            .build();
  struct Case {
    const char* scenario;
    const char* month;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"days of the month, ledger order", "2025-03", {"b", "c", "a", "month"}},
      {"the first month", "2025-02", {"feb"}},
      {"a month without entries", "2025-05", {}},
      {"a one-digit month matches nothing", "2025-3", {}},
      {"a short day is its own month", "2025", {"short"}},
      {"a day key is no month key", "2025-03-01", {}},
      {"the empty month", "", {}},
      {"seven characters, not bytes", "2025-0\u00E9", {"odd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(ids(ledger.entriesIn(c.month)), c.ids);
  }
}

// The lookup tries categories first, then groups, then falls back to the id itself. "essentials"
// is only a group, so it has a name but no kind of its own and counts as expense, just like an
// unknown id.
TEST(LedgerSpending, CategoryKindsAndNames) {
  // This adds a second category with an id that the defaults already use. The first one must win
  // for both kind and name, so neither income nor "Second" may appear.
  const Ledger ledger =
      LedgerBuilder().category(category("groceries", CategoryKind::income, "Second")).build();
  struct Case {
    const char* id;
    CategoryKind kind;
    const char* name;
  };
  const Case cases[] = {
      {"groceries", CategoryKind::expense, "Groceries"},  // the first of two with the id
      {"income", CategoryKind::income, "Income"},         // category before group
      {"transfer", CategoryKind::transfer, "Transfers"},
      {"essentials", CategoryKind::expense, "Essentials"},  // a group's name
      {"mystery", CategoryKind::expense, "mystery"},
      {"", CategoryKind::expense, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ledger.categoryKind(c.id), c.kind);
    EXPECT_EQ(budgetName(ledger, c.id), c.name);
  }
}

// An entry can be reviewed through a rule or through an edit, and the edit has the last word:
// "undone" matches the rule but is set back to unreviewed and stays in the queue, while "rule"
// drops out.
TEST(LedgerSpending, ReviewQueueAndItsCountLeaveOutReviewedAndExcluded) {
  Rule reviewedByRule = rule("r", "netflix");
  reviewedByRule.markReviewed = true;
  const Ledger ledger = LedgerBuilder()
                            .account("chk")
                            .rule(reviewedByRule)
                            .add(out("plain", "2025-03-01", "-1"))
                            .add(tx("rule", "chk", "2025-03-02", "-1", "NETFLIX"))
                            .add(tx("undone", "chk", "2025-03-03", "-1", "NETFLIX"))
                            .add(out("done", "2025-03-04", "-1"))
                            .add(out("excluded", "2025-03-05", "-1"))
                            .add(out("newest", "2025-03-06", "-1"))
                            .edit(edit("undone").reviewed(false))
                            .edit(edit("done").reviewed(true))
                            .edit(edit("excluded").excluded(true))
                            .build();
  // The queue comes in ledger order, newest day first, although "plain" was added first.
  EXPECT_EQ(ids(reviewQueue(ledger)), (std::vector<std::string>{"newest", "undone", "plain"}));
  // The count has to agree with the length of the queue, so a change to what the queue leaves out
  // must reach both functions.
  EXPECT_EQ(reviewCount(ledger), 3u);
}

}  // namespace
}  // namespace vellamor
