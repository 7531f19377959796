// The tool table: each row a tool's catalogue entry (argument schema, behaviour hints)
// and the function that runs it.
#include "kit/mcp/ToolCatalogue.h"

#include <utility>

#include "kit/mcp/ToolArguments.h"
#include "kit/mcp/ToolBodies.h"

namespace vellamor::mcp {

namespace {

using Field = Json::Member;

Json text() { return Json(Json::Object{{"type", "string"}}); }
Json day() { return Json(Json::Object{{"type", "string"}, {"description", "yyyy-MM-dd"}}); }
Json month() {
  return Json(Json::Object{{"type", "string"}, {"description", "yyyy-MM, default this month"}});
}
Json flag() { return Json(Json::Object{{"type", "boolean"}}); }
Json amount() { return Json(Json::Object{{"type", "number"}}); }
// The advertised range starts at 1, so countUpTo(maxDays) tells an agent that 1 to maxDays is
// valid. This is only the schema sent to the agent; nothing here checks an argument against it.
// The cast settles on one integer type for Json, whichever type std::int64_t is on the platform.
Json countUpTo(std::int64_t maximum) {
  return Json(Json::Object{
      {"type", "integer"}, {"minimum", 1}, {"maximum", Json(static_cast<long long>(maximum))}});
}
// Whole percent from 0 to 60, used by create_smart_budgets. savingsRateDescribed() repeats the
// same bounds for get_smart_budget_plan, so a change of range belongs in both, or the plan an
// agent reads and the budgets it creates would advertise different limits.
Json savingsRate() {
  return Json(Json::Object{{"type", "integer"}, {"minimum", 0}, {"maximum", 60}});
}
Json savingsRateDescribed() {
  return Json(Json::Object{{"type", "integer"},
                           {"minimum", 0},
                           {"maximum", 60},
                           {"description", "Percent of income to keep free, default 20"}});
}

using Body = Json (*)(const ToolCall&);

// Fills Tool by position: name, summary, fields, required, writes, network, run. A member added to
// Tool before run shifts these values, here and in writing(). The members after run keep their
// defaults: not limited to one month, reads balances, no direct writer and no preparation. No
// argument of a reading tool is listed as required.
Tool reading(std::string name, Body run, std::string summary, Json::Object fields = {}) {
  return Tool{std::move(name), std::move(summary), Json(std::move(fields)), {}, false, false, run};
}

// Same positional order as reading(), with writes set to true, which also turns off the read-only
// and idempotent hints in Tool::json(). The caller has to state the required names, even when
// there are none; network stays false unless the row passes it, as sync_now does.
Tool writing(std::string name, Body run, std::string summary, Json::Object fields,
             std::vector<std::string> required, bool network = false) {
  return Tool{std::move(name),
              std::move(summary),
              Json(std::move(fields)),
              std::move(required),
              true,
              network,
              run};
}

// Takes the finished row by value and hands it back changed, so these wrappers can be nested
// around reading() in the table. Mark a tool this way only if entries outside its month can't
// affect the answer: get_spending qualifies, while list_budgets also takes a month but reports
// carried-over amounts and suggestions from past spending, so it is left unmarked.
Tool aboutOneMonth(Tool tool) {
  tool.oneMonth = true;
  return tool;
}

// A tool marked here can be given a ledger built without balance history, so its function must not
// depend on net worth or account balances. Take the mark off if the tool starts to report them.
Tool withoutBalances(Tool tool) {
  tool.readsBalances = false;
  return tool;
}

// The row keeps both functions: run from the inner reading() and write from here. They have to
// give the same bytes, so a change to the payload of one must be made in the other.
Tool writtenAs(std::string (*write)(const ToolCall&), Tool tool) {
  tool.write = write;
  return tool;
}

// The prepare function gets no ToolCall because it can run before the ledger exists. It may only
// warm up things that don't depend on the call's arguments or workspace.
Tool preparedBy(void (*prepare)(), Tool tool) {
  tool.prepare = prepare;
  return tool;
}

// Row order is the order agents see, with reading tools before writing ones. Names must be unique,
// because tool() stops at the first match and a second row with the same name could never be
// found. The wrappers around get_insights each set a different member, so their nesting order
// doesn't matter.
std::vector<Tool> makeCatalogue() {
  return {
      reading("get_status", getStatus,
              "Connections, account count, last bank sync, review queue size and whether agents "
              "may make changes. Call this first."),
      reading("list_accounts", listAccounts,
              "Every account with institution, type and balance (money owed is negative)."),
      reading("get_net_worth", getNetWorth,
              "Net worth now, by account group, and a daily series for the last N days.",
              {Field{"days", countUpTo(maxDays)}}),
      reading("list_transactions", listTransactions,
              "Search transactions. All filters optional; newest first.",
              {Field{"query", text()}, Field{"category_id", text()}, Field{"account_id", text()},
               Field{"from", day()}, Field{"to", day()}, Field{"tag", text()},
               Field{"unreviewed_only", flag()}, Field{"limit", countUpTo(maxLimit)}}),
      aboutOneMonth(reading("get_spending", getSpending,
                            "Spending by category for a month, with income and the total.",
                            {Field{"month", month()}})),
      reading("list_categories", listCategories, "Categories with their groups and IDs."),
      reading("list_rules", listRules, "Categorization rules in the order they apply."),
      reading("list_budgets", listBudgets,
              "Budgets for a month with spent, carried over, remaining and pace, plus suggested "
              "budgets from past spending.",
              {Field{"month", month()}}),
      reading("get_smart_budget_plan", getSmartBudgetPlan,
              "A recommended monthly budget for every category the user spends in, from typical "
              "income and spending, sized to leave a savings goal. Essentials keep headroom; "
              "flexible categories are trimmed first.",
              {Field{"savings_rate", savingsRateDescribed()}}),
      reading("list_recurring", listRecurring,
              "Recurring charges Vellamor found, with cadence, amount and next expected date."),
      reading("get_review_queue", getReviewQueue,
              "Transactions not yet marked reviewed, most worth a look first (flagged, "
              "uncategorized, large).",
              {Field{"limit", countUpTo(maxLimit)}}),
      reading("get_cash_flow", getCashFlow,
              "Income, spend, net and savings rate for each of the last N months, plus monthly "
              "averages.",
              {Field{"months", countUpTo(maxMonths)}}),
      preparedBy(prepareInsights,
                 withoutBalances(writtenAs(
                     writeInsights,
                     reading("get_insights", getInsights,
                             "Charges worth a look (duplicates, above usual, new merchant, price "
                             "increases), likely refunds of earlier purchases, category "
                             "suggestions, and last month's recap.")))),
      writing("mark_reviewed", markReviewed, "Mark transactions reviewed (or not).",
              {Field{"transaction_ids", stringArraySchema()}, Field{"reviewed", flag()}},
              {"transaction_ids"}),
      writing("set_category", setCategory, "Recategorize a transaction.",
              {Field{"transaction_id", text()}, Field{"category_id", text()}},
              {"transaction_id", "category_id"}),
      writing("set_note", setNote, "Add or replace a transaction's note (empty clears it).",
              {Field{"transaction_id", text()}, Field{"note", text()}}, {"transaction_id", "note"}),
      writing("rename_transaction", renameTransaction, "Give a transaction a clearer name.",
              {Field{"transaction_id", text()}, Field{"name", text()}}, {"transaction_id", "name"}),
      writing("set_tags", setTags, "Replace a transaction's tags.",
              {Field{"transaction_id", text()}, Field{"tags", stringArraySchema()}},
              {"transaction_id", "tags"}),
      writing("create_rule", createRule,
              "When a transaction's name contains match_text, set its category and optionally "
              "rename, tag or mark it reviewed. Applies to past and future transactions without "
              "user edits.",
              {Field{"match_text", text()}, Field{"category_id", text()}, Field{"rename", text()},
               Field{"tags", stringArraySchema()}, Field{"mark_reviewed", flag()},
               Field{"min_amount", amount()}, Field{"max_amount", amount()}},
              {"match_text"}),
      writing("set_budget", setBudget, "Set a monthly budget for a category (amount 0 removes it).",
              {Field{"category_id", text()}, Field{"amount", amount()}, Field{"rollover", flag()}},
              {"category_id", "amount"}),
      writing("create_smart_budgets", createSmartBudgets,
              "Create the smart budget plan's budgets (all categories, or only category_ids). "
              "Other budgets are kept.",
              {Field{"savings_rate", savingsRate()}, Field{"category_ids", stringArraySchema()}},
              {}),
      writing("sync_now", syncNow,
              "Pull fresh balances and transactions from every bank connection on this Mac now.",
              {}, {}, /*network=*/true),
  };
}

}  // namespace

// The table is built on the first call, and C++ makes that initialisation happen once even when
// several threads arrive together. The vector is never changed afterwards, so references to it and
// pointers to its rows stay valid until the program shuts down.
const std::vector<Tool>& tools() {
  static const std::vector<Tool> catalogue = makeCatalogue();
  return catalogue;
}

// Exact, case-sensitive comparison, row by row. The pointer refers to the shared table, so the
// caller must not delete it, and has to test for nullptr when the name came from an agent.
const Tool* tool(std::string_view name) noexcept {
  for (const Tool& entry : tools()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> toolSummaries() {
  std::vector<std::pair<std::string, std::string>> summaries;
  for (const Tool& entry : tools()) summaries.emplace_back(entry.name, entry.summary);
  return summaries;
}

Json stringArraySchema() {
  return Json(Json::Object{{"type", "array"}, {"items", Json(Json::Object{{"type", "string"}})}});
}

// Builds the entry anew on each call from the row's data; run, write, prepare and the ledger marks
// are left out. Two hints follow from writes and one from network: list_accounts gives read-only
// true, idempotent true, open-world false, while sync_now gives false, false, true. Leaving out
// destructiveHint or openWorldHint would not mean false, since an MCP client takes a missing one
// as true.
Json Tool::json() const {
  Json::Array requiredNames;
  // The loop variable hides the member called name only inside this loop; the "name" key below
  // uses the tool's own name.
  for (const std::string& name : required) requiredNames.emplace_back(name);
  return Json(Json::Object{
      {"name", Json(name)},
      {"description", Json(summary)},
      {"inputSchema", Json(Json::Object{{"type", "object"},
                                        {"properties", fields.isObject() ? fields : Json::object()},
                                        {"required", Json(std::move(requiredNames))},
                                        {"additionalProperties", false}})},
      {"annotations", Json(Json::Object{{"readOnlyHint", !writes},
                                        {"destructiveHint", false},
                                        {"idempotentHint", !writes},
                                        {"openWorldHint", network}})},
  });
}

}  // namespace vellamor::mcp
