// The fixed catalogue of tools with their argument schemas and behaviour annotations.
#include <utility>

#include "kit/mcp/MCPServer.h"

namespace vellamor {

namespace {

using Field = Json::Member;

Json text() { return Json(Json::Object{{"type", "string"}}); }
Json day() { return Json(Json::Object{{"type", "string"}, {"description", "yyyy-MM-dd"}}); }
Json month() {
  return Json(Json::Object{{"type", "string"}, {"description", "yyyy-MM, default this month"}});
}
Json flag() { return Json(Json::Object{{"type", "boolean"}}); }
Json amount() { return Json(Json::Object{{"type", "number"}}); }
Json countUpTo(std::int64_t maximum) {
  return Json(Json::Object{
      {"type", "integer"}, {"minimum", 1}, {"maximum", Json(static_cast<long long>(maximum))}});
}
Json savingsRate() {
  return Json(Json::Object{{"type", "integer"}, {"minimum", 0}, {"maximum", 60}});
}
Json savingsRateDescribed() {
  return Json(Json::Object{{"type", "integer"},
                           {"minimum", 0},
                           {"maximum", 60},
                           {"description", "Percent of income to keep free, default 20"}});
}

MCPServer::Tool reading(std::string name, std::string summary, Json::Object fields = {}) {
  return MCPServer::Tool{
      std::move(name), std::move(summary), Json(std::move(fields)), {}, false, false};
}

MCPServer::Tool writing(std::string name, std::string summary, Json::Object fields,
                        std::vector<std::string> required, bool network = false) {
  return MCPServer::Tool{
      std::move(name), std::move(summary), Json(std::move(fields)), std::move(required), true,
      network};
}

std::vector<MCPServer::Tool> makeCatalogue() {
  return {
      reading("get_status",
              "Connections, account count, last bank sync, review queue size and whether agents "
              "may make changes. Call this first."),
      reading("list_accounts",
              "Every account with institution, type and balance (money owed is negative)."),
      reading("get_net_worth",
              "Net worth now, by account group, and a daily series for the last N days.",
              {Field{"days", countUpTo(MCPServer::maxDays)}}),
      reading("list_transactions", "Search transactions. All filters optional; newest first.",
              {Field{"query", text()}, Field{"category_id", text()}, Field{"account_id", text()},
               Field{"from", day()}, Field{"to", day()}, Field{"tag", text()},
               Field{"unreviewed_only", flag()}, Field{"limit", countUpTo(MCPServer::maxLimit)}}),
      reading("get_spending", "Spending by category for a month, with income and the total.",
              {Field{"month", month()}}),
      reading("list_categories", "Categories with their groups and IDs."),
      reading("list_rules", "Categorization rules in the order they apply."),
      reading("list_budgets",
              "Budgets for a month with spent, carried over, remaining and pace, plus suggested "
              "budgets from past spending.",
              {Field{"month", month()}}),
      reading("get_smart_budget_plan",
              "A recommended monthly budget for every category the user spends in, from typical "
              "income and spending, sized to leave a savings goal. Essentials keep headroom; "
              "flexible categories are trimmed first.",
              {Field{"savings_rate", savingsRateDescribed()}}),
      reading("list_recurring",
              "Recurring charges Vellamor found, with cadence, amount and next expected date."),
      reading("get_review_queue",
              "Transactions not yet marked reviewed, most worth a look first (flagged, "
              "uncategorized, large).",
              {Field{"limit", countUpTo(MCPServer::maxLimit)}}),
      reading("get_cash_flow",
              "Income, spend, net and savings rate for each of the last N months, plus monthly "
              "averages.",
              {Field{"months", countUpTo(MCPServer::maxMonths)}}),
      reading("get_insights",
              "Charges worth a look (duplicates, above usual, new merchant, price increases), "
              "likely refunds of earlier purchases, category suggestions, and last month's "
              "recap."),
      writing("mark_reviewed", "Mark transactions reviewed (or not).",
              {Field{"transaction_ids", MCPServer::stringArraySchema()}, Field{"reviewed", flag()}},
              {"transaction_ids"}),
      writing("set_category", "Recategorize a transaction.",
              {Field{"transaction_id", text()}, Field{"category_id", text()}},
              {"transaction_id", "category_id"}),
      writing("set_note", "Add or replace a transaction's note (empty clears it).",
              {Field{"transaction_id", text()}, Field{"note", text()}}, {"transaction_id", "note"}),
      writing("rename_transaction", "Give a transaction a clearer name.",
              {Field{"transaction_id", text()}, Field{"name", text()}}, {"transaction_id", "name"}),
      writing("set_tags", "Replace a transaction's tags.",
              {Field{"transaction_id", text()}, Field{"tags", MCPServer::stringArraySchema()}},
              {"transaction_id", "tags"}),
      writing("create_rule",
              "When a transaction's name contains match_text, set its category and optionally "
              "rename, tag or mark it reviewed. Applies to past and future transactions without "
              "user edits.",
              {Field{"match_text", text()}, Field{"category_id", text()}, Field{"rename", text()},
               Field{"tags", MCPServer::stringArraySchema()}, Field{"mark_reviewed", flag()},
               Field{"min_amount", amount()}, Field{"max_amount", amount()}},
              {"match_text"}),
      writing("set_budget", "Set a monthly budget for a category (amount 0 removes it).",
              {Field{"category_id", text()}, Field{"amount", amount()}, Field{"rollover", flag()}},
              {"category_id", "amount"}),
      writing("create_smart_budgets",
              "Create the smart budget plan's budgets (all categories, or only category_ids). "
              "Other budgets are kept.",
              {Field{"savings_rate", savingsRate()},
               Field{"category_ids", MCPServer::stringArraySchema()}},
              {}),
      writing("sync_now",
              "Pull fresh balances and transactions from every bank connection on this Mac now.",
              {}, {}, /*network=*/true),
  };
}

}  // namespace

const std::vector<MCPServer::Tool>& MCPServer::tools() {
  static const std::vector<Tool> catalogue = makeCatalogue();
  return catalogue;
}

const MCPServer::Tool* MCPServer::tool(std::string_view name) noexcept {
  for (const Tool& entry : tools()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> MCPServer::toolSummaries() {
  std::vector<std::pair<std::string, std::string>> summaries;
  for (const Tool& entry : tools()) summaries.emplace_back(entry.name, entry.summary);
  return summaries;
}

Json MCPServer::stringArraySchema() {
  return Json(Json::Object{{"type", "array"}, {"items", Json(Json::Object{{"type", "string"}})}});
}

Json MCPServer::Tool::json() const {
  Json::Array requiredNames;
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

}  // namespace vellamor
