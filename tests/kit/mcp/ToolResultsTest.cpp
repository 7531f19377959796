// The catalogue as tools/list shows it, the records inside payloads and the shared
// operations of the tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/mcp/ToolResults.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using fixtures::dec;

TEST(ToolCatalogueTest, ListsTwentyTwoToolsReadingOnesFirst) {
  const auto& tools = mcp::tools();
  ASSERT_EQ(tools.size(), 22u);
  for (std::size_t i = 0; i < tools.size(); ++i) {
    // Reading tools fill indexes 0 to 12 and writing tools 13 to 21. A new reading tool therefore
    // moves this boundary as well as the total of 22.
    EXPECT_EQ(tools[i].writes, i >= 13) << tools[i].name;
    // Exactly one tool may carry the network flag, so the flag is compared with the name on every
    // pass instead of being looked up once.
    EXPECT_EQ(tools[i].network, tools[i].name == "sync_now") << tools[i].name;
    // Compares addresses, not contents: the lookup has to return the element of the same list that
    // tools() hands out, not a copy of it.
    EXPECT_EQ(mcp::tool(tools[i].name), &tools[i]);
  }
  // Lookup by name is case-sensitive, and a name that isn't in the catalogue gives a null pointer.
  EXPECT_EQ(mcp::tool("Get_Status"), nullptr);
  const auto summaries = mcp::toolSummaries();
  ASSERT_EQ(summaries.size(), 22u);
  // A summary is a pair of name and description. Checking both ends of the list pins the order
  // too, with get_status first and sync_now last.
  EXPECT_EQ(summaries.front().first, "get_status");
  EXPECT_EQ(summaries.front().second,
            "Connections, account count, last bank sync, review queue size and whether agents may "
            "make changes. Call this first.");
  EXPECT_EQ(summaries.back().first, "sync_now");
  EXPECT_EQ(summaries.back().second,
            "Pull fresh balances and transactions from every bank connection on this Mac now.");
}

// Holds a tool's name and the full text its JSON must have, so a changed description, limit or
// required argument shows up as a failed comparison.
struct ToolJSONCase {
  const char* tool;
  const char* expected;  // the tools/list object, sorted compact JSON
};

class ToolJSONTest : public ::testing::TestWithParam<ToolJSONCase> {};

TEST_P(ToolJSONTest, ShowsSchemaAndAnnotations) {
  const mcp::Tool* tool = mcp::tool(GetParam().tool);
  // Stops the case when the name is unknown, since the next line dereferences the pointer.
  ASSERT_NE(tool, nullptr);
  // Text is compared, not parsed JSON, so key order and spacing count: keys are alphabetical at
  // every level and there is no whitespace between them.
  EXPECT_EQ(tool->json().dump(), GetParam().expected);
}

// In these cases the reading tools have readOnlyHint and idempotentHint both true, and the writing
// tools have both false. openWorldHint is true for sync_now alone. A tool without arguments still
// writes an empty properties object and an empty required list.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ToolJSONTest,
    ::
        testing::
            Values(
                ToolJSONCase{
                    "get_status",
                    R"({"annotations":{"destructiveHint":false,"idempotentHint":true,"openWorldHint":false,"readOnlyHint":true},"description":"Connections, account count, last bank sync, review queue size and whether agents may make changes. Call this first.","inputSchema":{"additionalProperties":false,"properties":{},"required":[],"type":"object"},"name":"get_status"})"},
                ToolJSONCase{
                    "get_net_worth",
                    R"({"annotations":{"destructiveHint":false,"idempotentHint":true,"openWorldHint":false,"readOnlyHint":true},"description":"Net worth now, by account group, and a daily series for the last N days.","inputSchema":{"additionalProperties":false,"properties":{"days":{"maximum":730,"minimum":1,"type":"integer"}},"required":[],"type":"object"},"name":"get_net_worth"})"},
                ToolJSONCase{"get_smart_budget_plan", R"({"annotations":{"destructiveHint":false,"idempotentHint":true,"openWorldHint":false,"readOnlyHint":true},"description":"A recommended monthly budget for every category the user spends in, from typical income and spending, sized to leave a savings goal. Essentials keep headroom; flexible categories are trimmed first.","inputSchema":{"additionalProperties":false,"properties":{"savings_rate":{"description":"Percent of income to keep free, default 20","maximum":60,"minimum":0,"type":"integer"}},"required":[],"type":"object"},"name":"get_smart_budget_plan"})"}, ToolJSONCase{"mark_reviewed", R"({"annotations":{"destructiveHint":false,"idempotentHint":false,"openWorldHint":false,"readOnlyHint":false},"description":"Mark transactions reviewed (or not).","inputSchema":{"additionalProperties":false,"properties":{"reviewed":{"type":"boolean"},"transaction_ids":{"items":{"type":"string"},"type":"array"}},"required":["transaction_ids"],"type":"object"},"name":"mark_reviewed"})"},
                ToolJSONCase{"create_rule",
                             R"({"annotations":{"destructiveHint":false,"idempotentHint":false,"openWorldHint":false,"readOnlyHint":false},"description":"When a transaction's name contains match_text, set its category and optionally rename, tag or mark it reviewed. Applies to past and future transactions without user edits.","inputSchema":{"additionalProperties":false,"properties":{"category_id":{"type":"string"},"mark_reviewed":{"type":"boolean"},"match_text":{"type":"string"},"max_amount":{"type":"number"},"min_amount":{"type":"number"},"rename":{"type":"string"},"tags":{"items":{"type":"string"},"type":"array"}},"required":["match_text"],"type":"object"},"name":"create_rule"})"},
                ToolJSONCase{
                    "create_smart_budgets",
                    R"({"annotations":{"destructiveHint":false,"idempotentHint":false,"openWorldHint":false,"readOnlyHint":false},"description":"Create the smart budget plan's budgets (all categories, or only category_ids). Other budgets are kept.","inputSchema":{"additionalProperties":false,"properties":{"category_ids":{"items":{"type":"string"},"type":"array"},"savings_rate":{"maximum":60,"minimum":0,"type":"integer"}},"required":[],"type":"object"},"name":"create_smart_budgets"})"},
                ToolJSONCase{
                    "sync_now",
                    R"({"annotations":{"destructiveHint":false,"idempotentHint":false,"openWorldHint":true,"readOnlyHint":false},"description":"Pull fresh balances and transactions from every bank connection on this Mac now.","inputSchema":{"additionalProperties":false,"properties":{},"required":[],"type":"object"},"name":"sync_now"})"},
                ToolJSONCase{
                    "list_transactions",
                    R"({"annotations":{"destructiveHint":false,"idempotentHint":true,"openWorldHint":false,"readOnlyHint":true},"description":"Search transactions. All filters optional; newest first.","inputSchema":{"additionalProperties":false,"properties":{"account_id":{"type":"string"},"category_id":{"type":"string"},"from":{"description":"yyyy-MM-dd","type":"string"},"limit":{"maximum":500,"minimum":1,"type":"integer"},"query":{"type":"string"},"tag":{"type":"string"},"to":{"description":"yyyy-MM-dd","type":"string"},"unreviewed_only":{"type":"boolean"}},"required":[],"type":"object"},"name":"list_transactions"})"}),
    [](const ::testing::TestParamInfo<ToolJSONCase>& info) {
      // The tool's name becomes the end of the test's name. GoogleTest needs these endings to be
      // unique and made of letters, digits and underscores, so a tool can appear once in the list.
      return std::string(info.param.tool);
    });

struct MoneyCase {
  const char* amount;
  const char* written;
};

// Each case is a decimal given as text, which keeps ties such as 0.125 exact until they are
// rounded.
class MoneyRoundingTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyRoundingTest, RoundsToCentsHalfEven) {
  EXPECT_EQ(mcp::money(dec(GetParam().amount)).dump(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Amounts, MoneyRoundingTest,
                         ::testing::Values(MoneyCase{"-1234.565", "-1234.56"},
                                           MoneyCase{"0.125", "0.12"}, MoneyCase{"0.135", "0.14"},
                                           MoneyCase{"2.345", "2.34"}, MoneyCase{"2.355", "2.36"},
                                           MoneyCase{"12", "12.00"}, MoneyCase{"-0.001", "0.00"},
                                           MoneyCase{"0.123456789012345678", "0.12"}));

TEST(ToolResultsTest, RecordsWriteNullForAbsentValues) {
  Connection connection;
  connection.id = "c";
  connection.kind = SourceKind::plaid;
  connection.name = "Plaid";
  // The unset error and sync time are written as null and their keys stay in the object, so a
  // reader finds the same keys in every connection record.
  EXPECT_EQ(mcp::connectionJSON(connection).dump(),
            R"({"error":null,"id":"c","kind":"plaid","last_sync_at":null,"name":"Plaid"})");
  // 1,773,480,413 seconds after the start of 1970 is 09:26:53 UTC on 14 March 2026, which is the
  // text expected below.
  connection.lastSyncAt = Timestamp(std::chrono::seconds(1'773'480'413));
  connection.lastError = "Expired";
  EXPECT_EQ(
      mcp::connectionJSON(connection).dump(),
      R"({"error":"Expired","id":"c","kind":"plaid","last_sync_at":"2026-03-14T09:26:53Z","name":"Plaid"})");

  Account account = fixtures::account("a", AccountKind::crypto, "0.135");
  account.nickname = "";  // an empty nickname still counts as set
  // The empty nickname is written as the name instead of falling back to another one. The crypto
  // account lands in the investments group, and the balance 0.135 is rounded half-even to 0.14.
  EXPECT_EQ(
      mcp::accountJSON(account).dump(),
      R"({"as_of":"1970-01-01T00:00:00Z","available":null,"balance":0.14,"currency":"USD","group":"investments","id":"a","institution":"Bank","name":"","type":"crypto"})");
}

TEST(ToolResultsTest, TransactionShowsIdsWhereNamesAreMissing) {
  Workspace workspace;
  workspace.accounts.push_back(fixtures::account("chk"));
  LedgerEntry entry;
  // The workspace holds the account chk but none called gone, so the account field has to fall
  // back to the id. The amount -4.505 is a tie and comes out as -4.50.
  entry.transaction = fixtures::tx("t1", "gone", "2026-03-02", "-4.505", "BLUE COFFEE");
  entry.name = "Blue Coffee";
  // No category has this id, so the same text appears under both category and category_id in the
  // expected record.
  entry.categoryID = "deleted";
  entry.tags = {"x"};
  EXPECT_EQ(
      mcp::transactionJSON(entry, workspace).dump(),
      R"({"account":"gone","amount":-4.50,"bank_description":"BLUE COFFEE","category":"deleted","category_id":"deleted","day":"2026-03-02","id":"t1","name":"Blue Coffee","note":null,"pending":false,"reviewed":false,"tags":["x"]})");
  entry.transaction.accountID = "chk";
  // The test adds no category to the workspace, yet dining is shown as Dining, so its name is
  // found without any setup.
  entry.categoryID = "dining";
  entry.note = "work";
  const Json shown = mcp::transactionJSON(entry, workspace);
  EXPECT_EQ(shown.find("account")->asString(), "chk");
  EXPECT_EQ(shown.find("category")->asString(), "Dining");
  EXPECT_EQ(shown.find("note")->asString(), "work");
}

TEST(ToolResultsTest, BudgetShowsMonthAmountCarryAndProgress) {
  const Ledger ledger;
  BudgetStatus status;
  // The limit for the month is 100 plus the 20 carried, 120 in all. Spending 150 leaves -30
  // remaining and a progress of 150 / 120 = 1.25, so progress is not capped at 1. The pace is
  // passed through as month_elapsed.
  status.budget = Budget("groceries", dec("100"), true, "2026-01");
  status.carried = dec("20");
  status.spent = dec("150");
  status.pace = 0.5;
  status.month = "2026-03";
  EXPECT_EQ(
      mcp::budgetJSON(status, ledger).dump(),
      R"({"amount":100.00,"carried":20.00,"category_id":"groceries","is_group":false,"month_elapsed":0.5,"name":"Groceries","progress":1.25,"remaining":-30.00,"rollover":true,"spent":150.00})");

  // The id essentials names a group rather than a single category, which turns is_group on and
  // gives the group's name.
  status.budget = Budget("essentials", dec("0"), false, "2026-01");
  // The amount set for 2026-03 replaces the base amount of 0, because status.month still holds
  // 2026-03 from above. With nothing spent, progress is 0.
  status.budget.monthAmounts = std::map<std::string, Decimal>{{"2026-03", dec("300")}};
  status.carried = dec("0");
  status.spent = dec("0");
  const Json group = mcp::budgetJSON(status, ledger);
  EXPECT_TRUE(group.find("is_group")->asBool());
  EXPECT_EQ(group.find("name")->asString(), "Essentials");
  EXPECT_EQ(group.find("amount")->dump(), "300.00");
  EXPECT_EQ(group.find("progress")->dump(), "0");
}

TEST(ToolResultsTest, CashFlowWithoutIncomeHasNoSavingsRate) {
  CashFlowMonth month{"2026-02", dec("0"), dec("80.005")};
  // Without income there is nothing to divide by, so the savings rate is null rather than 0. The
  // net is 0 - 80.005, and both it and the spending round half-even to 80.00 in size.
  EXPECT_EQ(mcp::cashFlowJSON(month).dump(),
            R"({"income":0.00,"month":"2026-02","net":-80.00,"savings_rate":null,"spend":80.00})");
  month.income = dec("100");
  // The rate comes from the unrounded amounts: (100 - 80.005) / 100 = 0.19995. Using the rounded
  // spending of 80.00 would give 0.2.
  EXPECT_DOUBLE_EQ(mcp::cashFlowJSON(month).find("savings_rate")->asDouble(), 0.19995);
}

TEST(ToolResultsTest, EntryLabelNamesTheFirstEntryOrGivesTheId) {
  // Two entries share the id t1 on different days, which lets the label's date show which of them
  // was picked.
  const Ledger ledger = fixtures::LedgerBuilder()
                            .account("chk")
                            .add(fixtures::tx("t1", "chk", "2026-03-02", "-4", "COFFEE SHOP"))
                            .add(fixtures::tx("t1", "chk", "2026-03-01", "-5", "OTHER"))
                            .edit(fixtures::edit("t1").name("Coffee Shop"))
                            .build();
  EXPECT_EQ(mcp::entryLabel("t1", ledger), "Coffee Shop (2026-03-02)");
  // An unknown id is returned as its own label, so callers that need to know whether the entry
  // exists have to ask hasEntry.
  EXPECT_EQ(mcp::entryLabel("zz", ledger), "zz");
  EXPECT_TRUE(mcp::hasEntry("t1", ledger));
  EXPECT_FALSE(mcp::hasEntry("zz", ledger));
}

TEST(ToolResultsTest, TagsAreTrimmedOfSpacesAndTabsThenEmptiesDropped) {
  const std::vector<std::string> given = {" rent\t", "", " ", "a b", "line\n"};
  const std::vector<std::string> trimmed = mcp::trimmedStrings(given);
  // Trimming keeps the length and order of the list, leaving empty strings in place of blank tags;
  // dropping them is a separate second step. A newline is not trimmed, so "line\n" passes through
  // both steps unchanged.
  EXPECT_EQ(trimmed, (std::vector<std::string>{"rent", "", "", "a b", "line\n"}));
  EXPECT_EQ(mcp::nonEmptyStrings(trimmed), (std::vector<std::string>{"rent", "a b", "line\n"}));
}

// Pairs a rule with the ids it should match in the ledger built by the test. The order of the ids
// counts, because the lists are compared as a whole.
struct RuleMatchCase {
  const char* scenario;
  Rule rule;
  std::vector<std::string> expected;
};

class RuleMatchesTest : public ::testing::TestWithParam<RuleMatchCase> {};

// The four entries differ in one respect each: a has an edited name, b is a positive amount on the
// card, c is one cent short of 10, and d has coffee in its payee but not in its bank text.
TEST_P(RuleMatchesTest, MatchesBankTextAmountAndAccount) {
  const Ledger ledger =
      fixtures::LedgerBuilder()
          .account("chk")
          .account("card", AccountKind::credit)
          .add(fixtures::tx("a", "chk", "2026-03-05", "-10", "Blue Coffee Co"))
          .add(fixtures::tx("b", "card", "2026-03-04", "10", "BLUE COFFEE REFUND"))
          .add(fixtures::tx("c", "chk", "2026-03-03", "-9.99", "blue coffee"))
          .add(fixtures::withPayee(fixtures::tx("d", "chk", "2026-03-02", "-3", "POS 123"),
                                   "Coffee Cart"))
          .edit(fixtures::edit("a").name("Renamed"))
          .build();
  std::vector<std::string> matched;
  for (const LedgerEntry* entry : mcp::ruleMatches(ledger.entries(), GetParam().rule)) {
    matched.push_back(entry->id());
  }
  EXPECT_EQ(matched, GetParam().expected);
}

// These helpers take the rule by value and return the changed copy, so a case can be written
// inline from a fixture rule without touching any shared one.
Rule withMinimum(Rule rule, const char* minimum) {
  rule.minAmount = dec(minimum);
  return rule;
}
Rule onAccount(Rule rule, std::string account) {
  rule.accountID = std::move(account);
  return rule;
}
Rule disabled(Rule rule) {
  rule.enabled = false;
  return rule;
}

// The minimum of 10 compares sizes, so -10 and 10 both match while -9.99 and -3 fall short.
// Searching for renamed finds nothing although entry a is shown under that name, because the
// edited name isn't searched. An empty match text matches no entry instead of all of them, and
// neither does a disabled rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleMatchesTest,
    ::testing::Values(
        RuleMatchCase{"CaseIgnored", fixtures::rule("r", "COFFEE"), {"a", "b", "c", "d"}},
        RuleMatchCase{"PayeeSearched", fixtures::rule("r", "cart"), {"d"}},
        RuleMatchCase{"DisplayNameNotSearched", fixtures::rule("r", "renamed"), {}},
        RuleMatchCase{
            "MinimumInclusiveOnSize", withMinimum(fixtures::rule("r", "coffee"), "10"), {"a", "b"}},
        RuleMatchCase{"Account", onAccount(fixtures::rule("r", "coffee"), "card"), {"b"}},
        RuleMatchCase{"Disabled", disabled(fixtures::rule("r", "coffee")), {}},
        RuleMatchCase{"EmptyMatchText", fixtures::rule("r", ""), {}}),
    [](const ::testing::TestParamInfo<RuleMatchCase>& info) {
      // The scenario text ends the test's name, so it has to be unique and free of spaces.
      return std::string(info.param.scenario);
    });

TEST(ToolResultsTest, PlanItemsForFiltersByCategory) {
  std::vector<SmartBudgetPlan::Item> items(3);
  items[0].categoryID = "groceries";
  items[1].categoryID = "dining";
  items[2].categoryID = "home";
  // No set at all means no filter, while an empty set selects nothing. Callers must keep the two
  // apart: confusing them would turn a request for no categories into one for the whole plan.
  EXPECT_EQ(mcp::planItemsFor(items, std::nullopt).size(), 3u);
  EXPECT_TRUE(mcp::planItemsFor(items, std::set<std::string>{}).empty());
  // An id that matches no item, such as nope, is ignored without an error, so the result can be
  // smaller than the set: three ids asked for, two items kept.
  const auto kept = mcp::planItemsFor(items, std::set<std::string>{"home", "groceries", "nope"});
  // Has to stop the test on a wrong size, because the lines below index into the result.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].categoryID, "groceries");
  EXPECT_EQ(kept[1].categoryID, "home");
}

}  // namespace
}  // namespace vellamor
