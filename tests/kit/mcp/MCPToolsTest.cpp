// tools/call end to end on a workspace folder: argument checks, the write gate, what the
// reading tools answer and what the writing tools save and log.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/mcp/ToolResults.h"
#include "kit/model/Money.h"
#include "tests/kit/mcp/MCPTestSupport.h"

namespace vellamor {
namespace {

using mcptest::callTool;
using mcptest::FakeSync;
using mcptest::ScratchFolder;
using mcptest::ToolReply;

// Compared with the reply as a whole string, so a change to the server's wording must be repeated
// here. The escapes are the curly quotes and the arrows.
constexpr const char* writesOff =
    "Turn on \u201CLet agents make changes\u201D in Vellamor \u2192 Settings \u2192 Agents.";
// Expected from a read-only server whatever the workspace setting says.
constexpr const char* readOnlySentence = "Ask Vellamor's agent can only read.";

// A workspace folder with the fixture, a store and a server over it.
class ToolsTest : public ::testing::Test {
 protected:
  // Saves the fixture before building the server and gives both the same fixed day. Call this, or
  // emplace the server directly, before call() or payload(), since both dereference the optional.
  void open(bool agentsCanWrite, bool readOnly = false, bool history = false) {
    mcptest::writeFixture(store, agentsCanWrite, history);
    server.emplace(store, readOnly, sync.operation(), mcptest::testClock());
  }
  // Hands back the reply unchecked, which suits tests that expect a refusal. A test that expects
  // success goes through payload() instead.
  ToolReply call(std::string_view tool, std::string_view arguments = "{}") {
    return callTool(*server, tool, arguments);
  }
  // For calls that must succeed. The checks are EXPECT and not ASSERT because a fatal assertion
  // can't be used in a function that returns a value. After an error reply the test therefore
  // continues with a null payload.
  Json payload(std::string_view tool, std::string_view arguments = "{}") {
    const ToolReply reply = call(tool, arguments);
    EXPECT_FALSE(reply.isError) << tool << ": " << reply.text;
    // The text is the payload as sorted compact JSON.
    EXPECT_EQ(reply.text, reply.payload.dump());
    return reply.payload;
  }
  // Reads the workspace from disk on every call, so a test sees what was really saved and not a
  // copy from before the tool ran. The newest entry comes first: agentLog()[0] belongs to the
  // latest call.
  std::vector<AgentAction> agentLog() const { return store.loadWorkspace().agentLog; }

  // Member order matters. The store is built from the folder's path, and the server works on the
  // store and on an operation that points at sync. Destruction runs in reverse, so the server goes
  // first and the folder is deleted last.
  ScratchFolder folder;
  WorkspaceStore store{folder.path(), mcptest::testClock()};
  FakeSync sync;
  // Empty until a test has prepared the folder. Emplacing it late lets a test choose the setting,
  // the history and the sync operation, or leave the folder without any saved workspace.
  std::optional<MCPServer> server;
};

// ---- argument checks ---------------------------------------------------------------------

struct RefusalCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* scenario;
  const char* tool;
  const char* arguments;
  // The full text expected in the reply, compared exactly.
  const char* sentence;
};

class RefusalTest : public ToolsTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal must leave no trace, so the edits, rules, budgets, log and sync counter are all
// checked after each case, whichever of them the tool would have touched.
TEST_P(RefusalTest, RefusesWithASentenceAndSavesNothing) {
  // Writes are allowed here so that the refusal comes from the arguments. With the setting off,
  // each writing tool would answer with the gate's sentence instead.
  open(/*agentsCanWrite=*/true);
  const ToolReply reply = call(GetParam().tool, GetParam().arguments);
  EXPECT_TRUE(reply.isError);
  EXPECT_EQ(reply.text, GetParam().sentence);
  EXPECT_TRUE(reply.payload.isNull());
  EXPECT_TRUE(agentLog().empty());
  EXPECT_TRUE(store.loadEdits().empty());
  EXPECT_TRUE(store.loadWorkspace().rules.empty());
  EXPECT_TRUE(store.loadWorkspace().budgets.empty());
  EXPECT_EQ(sync.runs, 0);
}

// Some rows fix the order of checks. With transaction zz and category nope both unknown, the reply
// names the transaction. Transaction t4 exists but sits on the hidden account, so it is answered
// as unknown, alone or in a list. An ID list of the wrong type counts as no IDs for mark_reviewed,
// but create_smart_budgets names the type error. The sentence for an unknown category is shorter
// in create_rule than in set_category and set_budget.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownTool", "get_everything", "{}", "Unknown tool get_everything."},
        RefusalCase{"BadMonthForSpending", "get_spending", R"({"month":"2026-3"})",
                    "month must be a month written yyyy-MM, such as 2026-03."},
        RefusalCase{"MonthThirteen", "get_spending", R"({"month":"2026-13"})",
                    "month must be a month written yyyy-MM, such as 2026-03."},
        RefusalCase{"BadMonthForBudgets", "list_budgets", R"({"month":"March"})",
                    "month must be a month written yyyy-MM, such as 2026-03."},
        RefusalCase{"MarkReviewedNoIds", "mark_reviewed", "{}",
                    "None of those transaction IDs exist."},
        RefusalCase{"MarkReviewedUnknownIds", "mark_reviewed", R"({"transaction_ids":["zz","t4"]})",
                    "None of those transaction IDs exist."},
        RefusalCase{"MarkReviewedNotAList", "mark_reviewed", R"({"transaction_ids":"t1"})",
                    "None of those transaction IDs exist."},
        RefusalCase{"SetCategoryNoTransaction", "set_category", R"({"category_id":"dining"})",
                    "transaction_id is required."},
        RefusalCase{"SetCategoryBlankTransaction", "set_category",
                    R"({"transaction_id":" \n","category_id":"dining"})",
                    "transaction_id is required."},
        RefusalCase{"SetCategoryUnknownTransactionFirst", "set_category",
                    R"({"transaction_id":"zz","category_id":"nope"})", "No transaction zz."},
        RefusalCase{"HiddenAccountTransactionIsUnknown", "set_category",
                    R"({"transaction_id":"t4","category_id":"dining"})", "No transaction t4."},
        RefusalCase{"SetCategoryUnknownCategory", "set_category",
                    R"({"transaction_id":"t1","category_id":"nope"})",
                    "No category nope. Call list_categories."},
        RefusalCase{"SetCategoryGroupIsNoCategory", "set_category",
                    R"({"transaction_id":"t1","category_id":"essentials"})",
                    "No category essentials. Call list_categories."},
        RefusalCase{"SetNoteMissingNote", "set_note", R"({"transaction_id":"t1"})",
                    "note is required."},
        RefusalCase{"SetNoteNumberNote", "set_note", R"({"transaction_id":"t1","note":5})",
                    "note is required."},
        RefusalCase{"RenameBlankName", "rename_transaction",
                    R"({"transaction_id":"t1","name":"  "})", "name is required."},
        RefusalCase{"SetTagsMissing", "set_tags", R"({"transaction_id":"t1"})",
                    "tags is required."},
        RefusalCase{"SetTagsNotStrings", "set_tags", R"({"transaction_id":"t1","tags":["a",1]})",
                    "tags is required."},
        RefusalCase{"CreateRuleNoMatchText", "create_rule", R"({"category_id":"dining"})",
                    "match_text is required."},
        RefusalCase{"CreateRuleUnknownCategory", "create_rule",
                    R"({"match_text":"x","category_id":"nope"})", "No category nope."},
        RefusalCase{"SetBudgetNoAmount", "set_budget", R"({"category_id":"dining"})",
                    "amount must be 0 or more."},
        RefusalCase{"SetBudgetTextAmount", "set_budget",
                    R"({"category_id":"dining","amount":"100"})", "amount must be 0 or more."},
        RefusalCase{"SetBudgetNegative", "set_budget", R"({"category_id":"dining","amount":-1})",
                    "amount must be 0 or more."},
        RefusalCase{"SetBudgetUnknownCategory", "set_budget",
                    R"({"category_id":"nope","amount":5})",
                    "No category nope. Call list_categories."},
        RefusalCase{"SmartBudgetsEmptyList", "create_smart_budgets", R"({"category_ids":[]})",
                    "No categories in the plan match."},
        RefusalCase{"SmartBudgetsIdsNotAList", "create_smart_budgets",
                    R"({"category_ids":"groceries"})",
                    "category_ids must be a list of category IDs."},
        RefusalCase{"SmartBudgetsIdsWithNumber", "create_smart_budgets",
                    R"({"category_ids":["groceries",2]})",
                    "category_ids must be a list of category IDs."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
      // Without this the cases would be named by their index, and a failure would not tell which
      // row it came from.
      return std::string(info.param.scenario);
    });

// ---- the write gate ----------------------------------------------------------------------

struct GateCase {
  const char* scenario;
  bool readOnly;
  bool agentsCanWrite;
  const char* sentence;
};

class WriteGateTest : public ToolsTest, public ::testing::WithParamInterface<GateCase> {};

// Goes through the tool catalogue instead of a list of names, so a writing tool added later is
// covered without a change here, provided its writes flag is set.
TEST_P(WriteGateTest, RefusesEveryWritingToolBeforeReadingArguments) {
  open(GetParam().agentsCanWrite, GetParam().readOnly);
  for (const mcp::Tool& tool : mcp::tools()) {
    if (!tool.writes) continue;
    // Arguments that would be refused on their own: the gate speaks first.
    const ToolReply reply =
        call(tool.name, R"({"transaction_id":"zz","category_ids":7,"amount":-1})");
    // The tool's name is added to the message because one test covers many tools, and the sentence
    // alone would not show which one failed.
    EXPECT_TRUE(reply.isError) << tool.name;
    EXPECT_EQ(reply.text, GetParam().sentence) << tool.name;
  }
  // Checked once after the loop: a single tool that slipped past the gate would leave a sync run,
  // a log entry or an edit behind.
  EXPECT_EQ(sync.runs, 0);
  EXPECT_TRUE(agentLog().empty());
  EXPECT_TRUE(store.loadEdits().empty());
  // Reading tools are served all the same.
  EXPECT_FALSE(call("get_status").isError);
}

// The second row has both reasons to refuse and expects the read-only sentence, so the server's
// own mode is reported ahead of the workspace setting. Telling the user to turn on a setting would
// not help there.
INSTANTIATE_TEST_SUITE_P(Gate, WriteGateTest,
                         ::testing::Values(GateCase{"ReadOnlyServer", true, true, readOnlySentence},
                                           GateCase{"ReadOnlyServerWritesOff", true, false,
                                                    readOnlySentence},
                                           GateCase{"WritesOff", false, false, writesOff}),
                         [](const ::testing::TestParamInfo<GateCase>& info) {
                           return std::string(info.param.scenario);
                         });

// The same server answers both calls, while the setting is changed through the store in between. A
// server that kept the workspace it first loaded would refuse the second call too.
TEST_F(ToolsTest, SettingIsReadAfreshOnEveryCall) {
  open(/*agentsCanWrite=*/false);
  EXPECT_EQ(call("set_note", R"({"transaction_id":"t1","note":"x"})").text, writesOff);
  store.update([](Workspace& workspace) { workspace.settings.agentsCanWrite = true; });
  EXPECT_FALSE(call("set_note", R"({"transaction_id":"t1","note":"x"})").isError);
}

// Pins three steps in order: the tool name is looked up, the store is read, then the gate decides.
// The setting is off, so the gate's sentence would appear if it were consulted first. An unknown
// name is answered even though the store can't be read.
TEST_F(ToolsTest, BrokenStoreIsReportedBeforeTheGateButNotForUnknownTools) {
  open(/*agentsCanWrite=*/false);
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the next call reads it.
  std::ofstream(store.path(WorkspaceStore::File::workspace), std::ios::trunc) << "{not json";
  const ToolReply write = call("set_note", R"({"transaction_id":"t1","note":"x"})");
  EXPECT_TRUE(write.isError);
  EXPECT_NE(write.text, writesOff);
  EXPECT_NE(write.text.find("workspace.json"), std::string::npos) << write.text;
  EXPECT_TRUE(call("get_status").isError);
  EXPECT_EQ(call("nope").text, "Unknown tool nope.");
}

// ---- reading tools -----------------------------------------------------------------------

TEST_F(ToolsTest, StatusOfANewWorkspace) {
  // Builds the server without open(), so no fixture is saved and the folder holds no workspace.
  // The expected status shows what missing files read as: zero counts, no connections, a null sync
  // time and writes off.
  server.emplace(store, false, sync.operation(), mcptest::testClock());
  EXPECT_EQ(
      payload("get_status").dump(),
      R"({"accounts":0,"agents_can_write":false,"connections":[],"last_sync_at":null,"net_worth":0.00,"read_only_banking":true,"review_queue":0,"transactions":0})");
  EXPECT_TRUE(payload("get_insights").find("last_month_recap")->isNull());
  // Reading never writes: the folder still has no workspace file.
  EXPECT_FALSE(std::filesystem::exists(store.path(WorkspaceStore::File::workspace)));
}

// Net worth is 1000.005 - 250.125 = 749.88; the hidden account's 5 would have made it 754.88. The
// review queue and the transaction count are 3 because t4 belongs to that account.
TEST_F(ToolsTest, StatusAndAccountsLeaveHiddenAccountsOut) {
  open(/*agentsCanWrite=*/true);
  EXPECT_EQ(
      payload("get_status").dump(),
      R"({"accounts":2,"agents_can_write":true,"connections":[{"error":null,"id":"conn","kind":"simplefin","last_sync_at":null,"name":"Test Bank"}],"last_sync_at":null,"net_worth":749.88,"read_only_banking":true,"review_queue":3,"transactions":3})");
  const Json accounts = payload("list_accounts");
  const Json::Array& listed = accounts.find("accounts")->asArray();
  ASSERT_EQ(listed.size(), 2u);
  // The nickname set by the fixture is shown as the account's name.
  EXPECT_EQ(listed[0].find("name")->asString(), "Everyday");
  // Both balances end in half a cent and are rounded to the even cent: 1000.005 gives 1000.00 and
  // -250.125 gives -250.12. Rounding halves away from zero would give 1000.01 and -250.13.
  EXPECT_EQ(listed[0].find("balance")->dump(), "1000.00");
  EXPECT_EQ(listed[1].find("balance")->dump(), "-250.12");
  EXPECT_EQ(listed[1].find("group")->asString(), "credit");
}

struct CountCase {
  const char* scenario;
  const char* tool;
  const char* arguments;
  const char* list;      // the payload's list that the count sizes
  // For transaction lists this is also bounded by the fixture, which has three visible
  // transactions, so a generous limit still gives 3.
  std::size_t expected;  // its length
};

class CountTest : public ToolsTest, public ::testing::WithParamInterface<CountCase> {};

// Measures the length of the returned list, since an out-of-range number is not an error: it is
// brought into range and the call succeeds.
TEST_P(CountTest, ClampsCountsToTheAnnouncedRange) {
  open(/*agentsCanWrite=*/false);
  const Json answer = payload(GetParam().tool, GetParam().arguments);
  EXPECT_EQ(answer.find(GetParam().list)->size(), GetParam().expected);
}

// Days stop at 730 and months at 36, and negatives become 0. Numbers too large for a double, such
// as 1e400, still land on the nearer bound. A whole number written 7.0 counts as 7, but 2.5 and
// "10" are treated as if no value was given, so days falls back to 90. For limit, 2.5 gives 3
// transactions, which rules out cutting it to 2. The last two rows pin list sizes that take no
// count argument.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountTest,
    ::testing::Values(
        CountCase{"DaysDefault", "get_net_worth", "{}", "series", 90},
        CountCase{"DaysZero", "get_net_worth", R"({"days":0})", "series", 0},
        CountCase{"DaysAboveAnnounced", "get_net_worth", R"({"days":1000})", "series", 730},
        CountCase{"DaysNegative", "get_net_worth", R"({"days":-5})", "series", 0},
        CountCase{"DaysHuge", "get_net_worth", R"({"days":1e400})", "series", 730},
        CountCase{"DaysHugeNegative", "get_net_worth", R"({"days":-1e400})", "series", 0},
        CountCase{"DaysIntegralWithFraction", "get_net_worth", R"({"days":7.0})", "series", 7},
        CountCase{"DaysFractionGivesDefault", "get_net_worth", R"({"days":2.5})", "series", 90},
        CountCase{"DaysTextGivesDefault", "get_net_worth", R"({"days":"10"})", "series", 90},
        CountCase{"LimitZero", "list_transactions", R"({"limit":0})", "transactions", 0},
        CountCase{"LimitOne", "list_transactions", R"({"limit":1})", "transactions", 1},
        CountCase{"LimitFraction", "list_transactions", R"({"limit":2.5})", "transactions", 3},
        CountCase{"LimitText", "list_transactions", R"({"limit":"10"})", "transactions", 3},
        CountCase{"LimitNegative", "list_transactions", R"({"limit":-3})", "transactions", 0},
        CountCase{"LimitHuge", "list_transactions", R"({"limit":99999999999999999999999})",
                  "transactions", 3},
        CountCase{"QueryFindsCoffee", "list_transactions", R"({"query":"coffee"})", "transactions",
                  1},
        CountCase{"AccountFilter", "list_transactions", R"({"account_id":"card"})", "transactions",
                  1},
        CountCase{"ReviewQueueLimit", "get_review_queue", R"({"limit":2})", "transactions", 2},
        CountCase{"MonthsDefault", "get_cash_flow", "{}", "months", 12},
        CountCase{"MonthsZero", "get_cash_flow", R"({"months":0})", "months", 0},
        CountCase{"MonthsAboveAnnounced", "get_cash_flow", R"({"months":100})", "months", 36},
        CountCase{"ByGroupHasAllFive", "get_net_worth", "{}", "by_group", 5},
        CountCase{"CategoryGroups", "list_categories", "{}", "groups", 4}),
    [](const ::testing::TestParamInfo<CountCase>& info) {
      return std::string(info.param.scenario);
    });

// The count is taken before the limit cuts the list, so a client that asks for one transaction, or
// for none, still learns that there are three.
TEST_F(ToolsTest, TransactionListsTellTheFullCount) {
  open(/*agentsCanWrite=*/false);
  const Json limited = payload("list_transactions", R"({"limit":1})");
  EXPECT_EQ(limited.find("count")->dump(), "3");
  const Json& first = limited.find("transactions")->asArray().at(0);
  // Of the visible transactions t1 is the most recent, dated one day before the clock's day, so a
  // limit of 1 keeps the newest.
  EXPECT_EQ(first.find("id")->asString(), "t1");
  EXPECT_EQ(first.find("account")->asString(), "Everyday");
  EXPECT_EQ(first.find("amount")->dump(), "-4.50");
  EXPECT_EQ(payload("get_review_queue", R"({"limit":0})").find("count")->dump(), "3");
}

// Has no scenario field, so these cases are named by their index.
struct RateCase {
  const char* arguments;
  int expected;
};

class SavingsRateTest : public ToolsTest, public ::testing::WithParamInterface<RateCase> {};

// The history gives the plan three full months to work from. The rate that comes back in the plan
// is the one really used, after defaulting and clamping.
TEST_P(SavingsRateTest, ClampsToZeroToSixty) {
  open(/*agentsCanWrite=*/false, false, /*history=*/true);
  const Json plan = payload("get_smart_budget_plan", GetParam().arguments);
  EXPECT_EQ(plan.find("savings_rate")->asInt64(), GetParam().expected);
}

// A fraction is cut here, 25.9 to 25, whereas a fraction for days falls back to the default. Text
// falls back to 20, and the bounds of 0 and 60 also catch numbers beyond a double's range.
INSTANTIATE_TEST_SUITE_P(Rates, SavingsRateTest,
                         ::testing::Values(RateCase{"{}", 20},
                                           RateCase{R"({"savings_rate":80})", 60},
                                           RateCase{R"({"savings_rate":-5})", 0},
                                           RateCase{R"({"savings_rate":"25"})", 20},
                                           RateCase{R"({"savings_rate":25.9})", 25},
                                           RateCase{R"({"savings_rate":1e999})", 60},
                                           RateCase{R"({"savings_rate":-1e999})", 0}));

// A blank month and one given as a number count as not given, while malformed text such as 2026-3
// is refused. Surrounding spaces are trimmed before the check, so " 1999-02 " is accepted.
TEST_F(ToolsTest, MonthArgumentDefaultsToThisMonth) {
  open(/*agentsCanWrite=*/false);
  const std::string thisMonth = MonthKey::of(mcptest::kToday);
  for (const char* arguments : {"{}", R"({"month":"   "})", R"({"month":202603})"}) {
    EXPECT_EQ(payload("get_spending", arguments).find("month")->asString(), thisMonth) << arguments;
  }
  const Json spending = payload("get_spending", R"({"month":" 1999-02 "})");
  EXPECT_EQ(spending.find("month")->asString(), "1999-02");
  // A month without transactions is a valid question: the total keeps its two decimals and the
  // category list is empty.
  EXPECT_EQ(spending.find("total")->dump(), "0.00");
  EXPECT_EQ(spending.find("categories")->size(), 0u);
}

// Compares the complete key list of each payload, so an added key fails the test as well as a
// missing one. The expected names must stay in alphabetical order, because the comparison includes
// the order in which the object yields them.
TEST_F(ToolsTest, EveryReadingToolAnswersWithItsKeys) {
  open(/*agentsCanWrite=*/false, false, /*history=*/true);
  const std::map<std::string, std::vector<std::string>> keys = {
      {"get_status",
       {"accounts", "agents_can_write", "connections", "last_sync_at", "net_worth",
        "read_only_banking", "review_queue", "transactions"}},
      {"list_accounts", {"accounts"}},
      {"get_net_worth", {"assets", "by_group", "debts", "net_worth", "series"}},
      {"list_transactions", {"count", "transactions"}},
      {"get_spending", {"categories", "income", "month", "total"}},
      {"list_categories", {"groups"}},
      {"list_rules", {"rules"}},
      {"list_budgets", {"budgets", "month", "suggestions"}},
      {"get_smart_budget_plan",
       {"budgets", "left_over", "months", "plan_total", "savings_goal", "savings_rate", "summary",
        "typical_income", "typical_spending"}},
      {"list_recurring", {"recurring"}},
      {"get_review_queue", {"count", "transactions"}},
      {"get_cash_flow", {"average", "months"}},
      {"get_insights", {"category_suggestions", "flags", "last_month_recap", "refund_matches"}},
  };
  // A map silently drops a repeated key, so the size check catches a tool that was entered twice
  // in place of another.
  ASSERT_EQ(keys.size(), 13u);
  for (const auto& [tool, expected] : keys) {
    const Json answer = payload(tool);
    std::vector<std::string> found;
    for (const auto& [key, value] : answer.asObject()) found.push_back(key);
    EXPECT_EQ(found, expected) << tool;
  }
  // Last month had income and spending, so it has a recap.
  EXPECT_TRUE(payload("get_insights").find("last_month_recap")->isString());
  // Two months back: early in a month the fixture's recent days fall into last month.
  const Json earlier =
      payload("get_spending",
              R"({"month":")" + MonthKey::adding(-2, MonthKey::of(mcptest::kToday)) + "\"}");
  // With the clock in March this is January, which holds only the history's entries: 3000 of
  // income, and 200 + 80 = 280 of spending. Groceries come first as the larger category.
  EXPECT_EQ(earlier.find("income")->dump(), "3000.00");
  EXPECT_EQ(earlier.find("total")->dump(), "280.00");
  EXPECT_EQ(earlier.find("categories")->asArray().at(0).dump(),
            R"({"amount":200.00,"category_id":"groceries","name":"Groceries"})");
  // Two months means February and March, oldest first, so the current month is included and the
  // first element is the month before it.
  const Json cashFlow = payload("get_cash_flow", R"({"months":2})");
  EXPECT_EQ(cashFlow.find("months")->asArray().at(0).find("month")->asString(),
            MonthKey::adding(-1, MonthKey::of(mcptest::kToday)));
}

// ---- replies as the server writes them --------------------------------------------------

// The reply line the server writes equals the reply tree dumped.
void expectLineIsTreeDumped(MCPServer& server, const std::string& request) {
  // The request is carried out twice, once for the tree and once for the line. Use it only with
  // requests that change nothing, or the second run would see what the first one saved. A request
  // without a reply must give nullopt both ways.
  const std::optional<Json> tree = server.handleLine(request);
  EXPECT_EQ(server.replyLine(request), tree ? std::optional(tree->dump()) : std::nullopt)
      << request;
}

// The id and the arguments are pasted in as raw JSON, so a text id must bring its own quotes and
// escapes. The tool name is placed between quotes unescaped.
std::string toolRequest(std::string_view id, std::string_view tool, std::string_view arguments) {
  return R"({"jsonrpc":"2.0","id":)" + std::string(id) +
         R"(,"method":"tools/call","params":{"name":")" + std::string(tool) + R"(","arguments":)" +
         std::string(arguments) + "}}";
}

// Ids, names and notes that need escapes or are not ASCII, in every part of get_insights
// (a new big merchant, a refund of a purchase, a suggestion from a hand-filed twin, last
// month's recap), so that text written straight from the records is held to the tree.
TEST_F(ToolsTest, ReplyLinesAreTheRepliesDumped) {
  using namespace fixtures;
  Workspace workspace;
  workspace.accounts.push_back(account("chk", AccountKind::checking, "10"));
  const std::string lastMonth = MonthKey::adding(-1, MonthKey::of(mcptest::kToday));
  // Each group feeds one part of the insights. The 400 purchase is the flag. The 50 credit of
  // March 5 pairs with the 50 purchase of February 23. The two entries of 9 and 12 share a
  // description, and the older one, from January 4, is filed by hand. The two entries of last
  // month give the recap. The ids carry a quote, a backslash, a control character and a non-ASCII
  // letter.
  const std::vector<Transaction> transactions = {
      tx("big\"1", "chk", mcptest::daysAgo(3), "-400.00", "ZORBLAX \"GRAND\" \\ HALL"),
      tx("ref\\1", "chk", mcptest::daysAgo(10), "50.00", "QWIMBY\tSTORE \u00e9"),
      tx("buy\u00fc1", "chk", mcptest::daysAgo(20), "-50.00", "QWIMBY\tSTORE \u00e9"),
      tx("new\x01", "chk", mcptest::daysAgo(5), "-9.00", "FLOOBER \"N\" KRAMP"),
      tx("old/1", "chk", mcptest::daysAgo(70), "-12.00", "FLOOBER \"N\" KRAMP"),
      tx("feb1", "chk", lastMonth + "-10", "-80.00", "PLONKTON"),
      tx("feb2", "chk", lastMonth + "-01", "900.00", "SALARY"),
  };
  TransactionEdits edits;
  // Files the older twin and leaves the newer one without a category, which is what makes a
  // suggestion for it possible.
  edits.emplace("old/1", edit("old/1").category("dining"));
  edits.emplace("feb2", edit("feb2").category("income"));
  store.saveAll(workspace, transactions, edits, {});
  server.emplace(store, false, sync.operation(), mcptest::testClock());

  const Json insights = payload("get_insights");
  // Guards the comparisons below: if a part came back empty, its escaped text would not appear in
  // the reply, and line and tree would agree without testing anything.
  for (const char* part : {"flags", "refund_matches", "category_suggestions"}) {
    EXPECT_EQ(insights.find(part)->size(), 1u) << part << " " << insights.dump();
  }
  EXPECT_TRUE(insights.find("last_month_recap")->isString());

  int id = 0;
  for (const mcp::Tool& tool : mcp::tools()) {
    // Writing tools are left out because each comparison runs its request twice.
    if (tool.writes) continue;
    // The second set reaches the paths where a month or a limit is given. Tools without such
    // arguments get them too, and still have to give the same reply both ways.
    for (const char* arguments : {"{}", R"({"month":"2026-02","limit":2})"}) {
      expectLineIsTreeDumped(*server, toolRequest(std::to_string(++id), tool.name, arguments));
    }
  }
  // A reply repeats the request's id, so ids are part of the comparison as well: a text with
  // escaped quotes, and an object whose 1.50 has a trailing zero.
  expectLineIsTreeDumped(*server, toolRequest("\"a\\b\"", "get_insights", "{}"));
  expectLineIsTreeDumped(*server, toolRequest("{\"k\":[1.50,null]}", "get_insights", "{}"));
  expectLineIsTreeDumped(*server, toolRequest("1", "nope", "{}"));
  expectLineIsTreeDumped(*server, toolRequest("2", "get_spending", R"({"month":"nope"})"));
  expectLineIsTreeDumped(*server, R"({"id":3,"method":"ping"})");
  expectLineIsTreeDumped(*server, R"({"id":4,"method":"tools/list"})");
  // Valid JSON that is not a request object, to compare the reply for malformed input.
  expectLineIsTreeDumped(*server, "[1]");
  // A request without an id is a notification in JSON-RPC, so even a ping gets no reply line.
  EXPECT_EQ(server->replyLine(R"({"method":"ping"})"), std::nullopt);
}

// ---- writing tools -----------------------------------------------------------------------

TEST_F(ToolsTest, MarkReviewedCountsEachTransactionOnce) {
  open(/*agentsCanWrite=*/true);
  // The name given at initialize is remembered by the server and stamped on later log entries.
  // Without this step the entries say "Agent", as other tests here expect.
  mcptest::sendLine(
      *server, R"({"id":0,"method":"initialize","params":{"clientInfo":{"name":"Claude Code"}}})");
  // Four IDs give two updates: the repeated t2 counts once and the unknown zz is skipped. Only a
  // list with no known ID at all is refused.
  EXPECT_EQ(payload("mark_reviewed", R"({"transaction_ids":["t2","t2","zz","t1"]})").dump(),
            R"({"updated":2})");
  TransactionEdits edits = store.loadEdits();
  EXPECT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits.at("t2").reviewed, true);
  // One call makes one log entry, however many transactions it changed.
  ASSERT_EQ(agentLog().size(), 1u);
  EXPECT_EQ(agentLog()[0].summary, "Marked 2 transactions reviewed");
  EXPECT_EQ(agentLog()[0].client, "Claude Code");
  EXPECT_EQ(agentLog()[0].tool, "mark_reviewed");

  // Passing false stores an explicit false in the edit instead of removing the value, and the
  // summary switches to the singular for one transaction.
  EXPECT_EQ(payload("mark_reviewed", R"({"transaction_ids":["t1","t1"],"reviewed":false})").dump(),
            R"({"updated":1})");
  EXPECT_EQ(store.loadEdits().at("t1").reviewed, false);
  EXPECT_EQ(agentLog()[0].summary, "Marked 1 transaction unreviewed");
}

TEST_F(ToolsTest, TransactionToolsSaveOneFieldAndLogWithTheOldLabel) {
  open(/*agentsCanWrite=*/true);
  // Taken before any change, because the label depends on the transaction's name. The rename must
  // be logged under this old label, and the calls after it under the new one.
  const std::string label = mcp::entryLabel("t1", store.loadLedger());

  EXPECT_EQ(payload("set_category", R"({"transaction_id":"t1","category_id":"dining"})").dump(),
            R"({"ok":true})");
  EXPECT_EQ(agentLog()[0].summary, "Set " + label + " to Dining");

  // The spaces around the ID and the name are trimmed before the lookup and the save.
  payload("rename_transaction", R"({"transaction_id":" t1 ","name":"  Corner Cafe "})");
  EXPECT_EQ(agentLog()[0].summary, "Renamed " + label + " to Corner Cafe");
  const std::string renamed = mcp::entryLabel("t1", store.loadLedger());
  EXPECT_NE(renamed, label);

  // Unlike a name, a note keeps its spaces. An empty note is accepted too and stored as an empty
  // text, whereas a missing one is refused.
  payload("set_note", R"({"transaction_id":"t1","note":" with Sam "})");
  EXPECT_EQ(agentLog()[0].summary, "Noted " + renamed);
  EXPECT_EQ(store.loadEdits().at("t1").note, " with Sam ");
  payload("set_note", R"({"transaction_id":"t1","note":""})");
  EXPECT_EQ(store.loadEdits().at("t1").note, "");

  // Tags are trimmed and those left blank are dropped, so four entries become a and b. An empty
  // list is also a valid value and is stored as an empty list, not as an unset field.
  payload("set_tags", R"({"transaction_id":"t1","tags":[" a ","","b","\t"]})");
  EXPECT_EQ(store.loadEdits().at("t1").tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(agentLog()[0].summary, "Tagged " + renamed + " a, b");
  payload("set_tags", R"({"transaction_id":"t1","tags":[]})");
  EXPECT_EQ(store.loadEdits().at("t1").tags, std::vector<std::string>{});

  // Read after all six calls: the category and the name set early on are still there, so each tool
  // changed its own field and kept the rest. None of them marked the transaction reviewed.
  const TransactionEdit edit = store.loadEdits().at("t1");
  EXPECT_EQ(edit.categoryID, "dining");
  EXPECT_EQ(edit.name, "Corner Cafe");
  EXPECT_FALSE(edit.reviewed.has_value());
  EXPECT_EQ(agentLog().size(), 6u);
  EXPECT_EQ(agentLog()[0].client, "Agent");
}

// A transaction tool writes the edit and its log entry separately; both carry the call's
// one reading of the clock, even on a clock that moves on every reading.
struct StampCase {
  const char* tool;
  const char* arguments;
};

class OneReadingTest : public ::testing::TestWithParam<StampCase> {};

// Doesn't use the ToolsTest fixture, because that one's store and server are tied to a clock that
// stands still, on which two readings could not be told apart.
TEST_P(OneReadingTest, TheEditAndItsLogEntryShareTheCallsMoment) {
  mcptest::ScratchFolder folder;
  // Shared by pointer so that copies of the clock, in the store and in the server, advance one
  // common counter. A counter captured by value would let each copy tick on its own.
  auto readings = std::make_shared<int>(0);
  const Clock ticking(
      [readings] { return *DayKey::date(mcptest::kToday) + std::chrono::seconds(++*readings); });
  WorkspaceStore store(folder.path(), ticking);
  mcptest::writeFixture(store, /*agentsCanWrite=*/true);
  FakeSync sync;
  MCPServer server(store, false, sync.operation(), ticking);

  const ToolReply reply = callTool(server, GetParam().tool, GetParam().arguments);
  // Fatal, because the lookup of t1 below would throw if the call had saved no edit.
  ASSERT_FALSE(reply.isError) << reply.text;
  const std::vector<AgentAction> log = store.loadWorkspace().agentLog;
  ASSERT_EQ(log.size(), 1u);
  // Each reading moves the clock by a second, so a second reading anywhere between the edit and
  // the log entry would make these differ.
  EXPECT_EQ(store.loadEdits().at("t1").updatedAt, log[0].at);
}

// Every row acts on t1, which the test looks up by name. The tool name doubles as the test name,
// so a tool can appear only once here.
INSTANTIATE_TEST_SUITE_P(
    TransactionTools, OneReadingTest,
    ::testing::Values(StampCase{"mark_reviewed", R"({"transaction_ids":["t1"]})"},
                      StampCase{"set_category",
                                R"({"transaction_id":"t1","category_id":"dining"})"},
                      StampCase{"set_note", R"({"transaction_id":"t1","note":"lunch"})"},
                      StampCase{"rename_transaction", R"({"transaction_id":"t1","name":"Cafe"})"},
                      StampCase{"set_tags", R"({"transaction_id":"t1","tags":["a"]})"}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.tool); });

TEST_F(ToolsTest, CreateRuleGoesFirstAndCountsExistingMatches) {
  open(/*agentsCanWrite=*/true);
  // An existing rule is needed to show the position: the new one must land ahead of it.
  store.update(
      [](Workspace& workspace) { workspace.rules.push_back(fixtures::rule("old", "zzz")); });
  const Json created =
      payload("create_rule", R"({"match_text":" coffee ","category_id":"dining","tags":[" x "]})");
  // Of the visible transactions only t1, "BLUE COFFEE CO", contains the text, so matching ignores
  // case. The spaces around the match text have been trimmed first.
  EXPECT_EQ(created.find("matches_existing")->dump(), "1");
  const Json rules = payload("list_rules");
  const Json& first = rules.find("rules")->asArray().at(0);
  EXPECT_EQ(first.find("id")->asString(), created.find("rule_id")->asString());
  EXPECT_EQ(first.dump().find(R"("match_text":"coffee")") != std::string::npos, true);
  EXPECT_EQ(first.find("tags")->dump(), R"([" x "])");  // rule tags are kept as given
  EXPECT_EQ(rules.find("rules")->asArray().at(1).find("id")->asString(), "old");
  EXPECT_EQ(agentLog()[0].summary, "Rule: \u201Ccoffee\u201D \u2192 Dining");

  // The minimum is compared with the size of the amount: t1 is 4.50, below 5, so nothing matches.
  // The category may be left out, and the summary then says so.
  const Json bounded = payload("create_rule", R"({"match_text":"coffee","min_amount":5})");
  EXPECT_EQ(bounded.find("matches_existing")->dump(), "0");
  EXPECT_EQ(agentLog()[0].summary, "Rule: \u201Ccoffee\u201D \u2192 no category change");
  EXPECT_EQ(store.loadWorkspace().rules.front().minAmount, fixtures::dec("5"));
}

TEST_F(ToolsTest, SetBudgetReplacesKeepsRolloverAndRemoves) {
  open(/*agentsCanWrite=*/true);
  // The old groceries budget has rollover, an earlier start month and an amount of its own for one
  // month, so the test can tell which of these survive a replacement.
  store.update([](Workspace& workspace) {
    Budget old("groceries", fixtures::dec("50"), true, "2025-01");
    old.monthAmounts = std::map<std::string, Decimal>{{"2025-02", fixtures::dec("70")}};
    workspace.budgets.push_back(old);
    workspace.budgets.emplace_back("dining", fixtures::dec("90"), false, "2025-01");
  });
  payload("set_budget", R"({"category_id":"groceries","amount":100})");
  std::vector<Budget> budgets = store.loadWorkspace().budgets;
  ASSERT_EQ(budgets.size(), 2u);
  // The replaced budget moves to the end of the list, which puts dining first although it was
  // added second.
  EXPECT_EQ(budgets[0].categoryID, "dining");
  EXPECT_EQ(budgets[1].categoryID, "groceries");
  EXPECT_EQ(budgets[1].amount, fixtures::dec("100"));
  EXPECT_TRUE(budgets[1].rollover);  // kept: no "rollover" given
  // A replacement starts afresh from the current month and drops the amounts set for single
  // months. Rollover is the one setting carried over.
  EXPECT_EQ(budgets[1].startMonth, MonthKey::of(mcptest::kToday));
  EXPECT_FALSE(budgets[1].monthAmounts.has_value());
  EXPECT_EQ(
      agentLog()[0].summary,
      "Budget Groceries: " + Money::format(fixtures::dec("100"), false, false, "USD") + " a month");

  payload("set_budget", R"({"category_id":"groceries","amount":200.5,"rollover":false})");
  budgets = store.loadWorkspace().budgets;
  ASSERT_EQ(budgets.size(), 2u);
  EXPECT_EQ(budgets[1].amount, fixtures::dec("200.5"));
  EXPECT_FALSE(budgets[1].rollover);

  // Zero is within the accepted range and means removal, so no budget of 0 is stored.
  payload("set_budget", R"({"category_id":"groceries","amount":0})");
  EXPECT_EQ(store.loadWorkspace().budgets.size(), 1u);
  EXPECT_EQ(agentLog()[0].summary, "Removed the Groceries budget");
  // There is no budget for this category, yet the call succeeds and is logged like a real removal.
  // That makes it the fourth log entry.
  payload("set_budget", R"({"category_id":"home","amount":0})");
  EXPECT_EQ(agentLog()[0].summary, "Removed the Home budget");
  EXPECT_EQ(agentLog().size(), 4u);
}

TEST_F(ToolsTest, CreateSmartBudgetsWritesThePlanForChosenCategories) {
  open(/*agentsCanWrite=*/true, false, /*history=*/true);
  const Json plan = payload("get_smart_budget_plan");
  // With fewer than two budgets in the plan, choosing one category could not be told from taking
  // them all, and the plural in the last summary would not fit.
  ASSERT_GE(plan.find("budgets")->size(), 2u);
  // The unknown ID is passed over because another one matches. The call is refused only when none
  // of the chosen categories is in the plan.
  const Json created = payload("create_smart_budgets", R"({"category_ids":["groceries","nope"]})");
  const Json::Array& list = created.find("created")->asArray();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].find("category_id")->asString(), "groceries");
  const std::vector<Budget> budgets = store.loadWorkspace().budgets;
  ASSERT_EQ(budgets.size(), 1u);
  EXPECT_EQ(budgets[0].categoryID, "groceries");
  // The reply gives the amount rounded to cents, so the stored amount is rounded the same way
  // before the two are compared.
  EXPECT_EQ(Json(budgets[0].amount.rounded(2)).dump(), list[0].find("amount")->dump());
  EXPECT_EQ(agentLog()[0].summary, "Created 1 smart budget");

  // Null stands for the whole plan, unlike an empty list, which is refused. Groceries is created
  // again here although its budget already exists.
  const Json all = payload("create_smart_budgets", R"({"category_ids":null})");
  EXPECT_EQ(all.find("created")->size(), plan.find("budgets")->size());
  EXPECT_EQ(agentLog()[0].summary,
            "Created " + std::to_string(all.find("created")->size()) + " smart budgets");
}

TEST_F(ToolsTest, LogKeepsFiveHundredWhenRecordedThroughLog) {
  open(/*agentsCanWrite=*/true);
  // Entries are appended in index order and the front counts as newest, so "entry 499" at the back
  // is the oldest.
  store.update([](Workspace& workspace) {
    for (int i = 0; i < 500; ++i) {
      workspace.agentLog.push_back(
          AgentAction::make("Old", "set_note", "entry " + std::to_string(i), now()));
    }
  });
  // The new entry goes to the front and makes 501, so the last one, "entry 499", is dropped and
  // "entry 498" becomes the back.
  payload("set_note", R"({"transaction_id":"t1","note":"x"})");
  std::vector<AgentAction> log = agentLog();
  ASSERT_EQ(log.size(), 500u);
  EXPECT_EQ(log.front().tool, "set_note");
  EXPECT_EQ(log.front().client, "Agent");
  EXPECT_EQ(log.back().summary, "entry 498");  // the oldest went
  // A budget's entry is added without trimming, so the log grows to 501 here. Only the path that
  // set_note takes cuts it back to 500.
  payload("set_budget", R"({"category_id":"dining","amount":10})");
  log = agentLog();
  ASSERT_EQ(log.size(), 501u);
  EXPECT_EQ(log.front().tool, "set_budget");
}

TEST_F(ToolsTest, SyncNowRunsTheSyncAndLogsItsSummary) {
  open(/*agentsCanWrite=*/true);
  // The operation reads the report through a pointer to sync on each run, so changing it here
  // takes effect although the server was built earlier.
  sync.report.synced = {"Chase"};
  sync.report.failed = {{"Plaid", "Expired login."}};
  sync.report.added = 3;
  sync.report.updated = 1;
  EXPECT_EQ(payload("sync_now").dump(),
            R"({"added":3,"failed":{"Plaid":"Expired login."},"synced":["Chase"],"updated":1})");
  EXPECT_EQ(sync.runs, 1);
  // The failed part of the summary appears only when a connection failed; the empty report below
  // is logged without it.
  EXPECT_EQ(agentLog()[0].summary, "Synced 1 connection, 1 failed");

  sync.report = {};
  EXPECT_EQ(payload("sync_now").dump(), R"({"added":0,"failed":{},"synced":[],"updated":0})");
  EXPECT_EQ(agentLog()[0].summary, "Synced 0 connections");

  // The exception's own message becomes the error reply. A sync that throws leaves no log entry,
  // so the count stays at the two earlier runs.
  sync.fail = true;
  const ToolReply failed = call("sync_now");
  EXPECT_TRUE(failed.isError);
  EXPECT_EQ(failed.text, "The bank didn't answer.");
  EXPECT_EQ(agentLog().size(), 2u);
}

// get_insights never looks at balances, so its ledger is built without reading them: a
// broken balances.json changes nothing of its answer, while tools about balances report it.
TEST_F(ToolsTest, InsightsAreAnsweredWithoutTheBalanceHistory) {
  open(/*agentsCanWrite=*/false, /*readOnly=*/false, /*history=*/true);
  // Taken while the file is still readable, as the reference for the answer after it is broken.
  const Json before = payload("get_insights");
  std::ofstream(store.path(WorkspaceStore::File::balances)) << "[{\"broken\"";

  EXPECT_EQ(payload("get_insights").dump(), before.dump());
  const ToolReply netWorth = call("get_net_worth");
  EXPECT_TRUE(netWorth.isError);
  EXPECT_NE(netWorth.text.find("balances.json"), std::string::npos) << netWorth.text;
}

TEST_F(ToolsTest, SyncNowAnswersWithItsReportWhenTheLogEntryCannotBeWritten) {
  mcptest::writeFixture(store, /*agentsCanWrite=*/true, /*history=*/false);
  // Built by hand instead of through open(), because the operation itself has to damage the
  // workspace file. That happens after the tool has passed the gate and before it writes its log
  // entry.
  server.emplace(store, false, [this] {
    // The sync's own writes are done; then the workspace file turns unreadable.
    std::ofstream(store.path(WorkspaceStore::File::workspace)) << "{broken";
    MCPServer::SyncReport report;
    report.synced = {"Chase"};
    report.added = 2;
    return report;
  });

  const ToolReply reply = call("sync_now");

  // The sync has already taken place, so an error reply would mislead the client into thinking
  // nothing was fetched. The report is returned as usual and the logging failure is told beside
  // it.
  EXPECT_FALSE(reply.isError) << reply.text;
  EXPECT_EQ(reply.payload.find("synced")->dump(), R"(["Chase"])");
  EXPECT_EQ(reply.payload.find("added")->dump(), "2");
  const Json* logError = reply.payload.find("agent_log_error");
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(logError, nullptr);
  EXPECT_NE(logError->asString().find("workspace.json"), std::string::npos) << logError->dump();
}

}  // namespace
}  // namespace vellamor
