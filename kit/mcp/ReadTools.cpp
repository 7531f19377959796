// The thirteen reading tools. Each answers from the ledger the dispatcher just built and
// never writes.
#include <algorithm>

#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Recap.h"
#include "kit/ledger/Recurring.h"
#include "kit/ledger/Refunds.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/ledger/Spending.h"
#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCall.h"

namespace vellamor {

namespace {

using Call = MCPServer::Call;

// Transaction objects of the first `limit` entries.
Json transactionList(std::span<const LedgerEntry* const> entries, std::int64_t limit,
                     const Workspace& workspace) {
  const std::size_t count = std::min(entries.size(), static_cast<std::size_t>(limit));
  Json::Array items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back(MCPServer::transactionJSON(*entries[i], workspace));
  }
  return Json(std::move(items));
}

Json getStatus(const Call& call) {
  const Ledger& ledger = call.ledger;
  const Workspace& workspace = call.workspace();
  Json::Array connections;
  for (const Connection& connection : workspace.connections) {
    connections.push_back(MCPServer::connectionJSON(connection));
  }
  const auto& lastSync = workspace.settings.lastSyncAt;
  return Json(Json::Object{
      {"connections", Json(std::move(connections))},
      {"accounts", visibleAccounts(ledger).size()},
      {"transactions", ledger.entries().size()},
      {"review_queue", reviewQueue(ledger).size()},
      {"net_worth", MCPServer::money(netWorth(ledger))},
      {"last_sync_at", lastSync ? Json::timestamp(*lastSync) : Json()},
      {"agents_can_write", workspace.settings.agentsCanWrite},
      {"read_only_banking", true},
  });
}

Json listAccounts(const Call& call) {
  Json::Array accounts;
  for (const Account* account : visibleAccounts(call.ledger)) {
    accounts.push_back(MCPServer::accountJSON(*account));
  }
  return Json(Json::Object{{"accounts", Json(std::move(accounts))}});
}

Json getNetWorth(const Call& call) {
  const Ledger& ledger = call.ledger;
  const std::int64_t days =
      MCPServer::integerArgument("days", call.arguments, 90, MCPServer::maxDays);
  Json::Object byGroup;
  for (const AccountGroup group : allCases<AccountGroup>()) {
    byGroup.emplace_back(std::string(rawValue(group)), MCPServer::money(total(ledger, group)));
  }
  Json::Array series;
  for (const NetWorthPoint& point : netWorthSeries(ledger, days, call.today)) {
    series.emplace_back(
        Json::Object{{"day", Json(point.day)}, {"total", MCPServer::money(point.total)}});
  }
  return Json(Json::Object{
      {"net_worth", MCPServer::money(netWorth(ledger))},
      {"assets", MCPServer::money(assets(ledger))},
      {"debts", MCPServer::money(debts(ledger))},
      {"by_group", Json(std::move(byGroup))},
      {"series", Json(std::move(series))},
  });
}

Json listTransactions(const Call& call) {
  const Json& arguments = call.arguments;
  SearchFilter filter;
  filter.categoryID = MCPServer::stringArgument("category_id", arguments);
  filter.accountID = MCPServer::stringArgument("account_id", arguments);
  filter.from = MCPServer::stringArgument("from", arguments);
  filter.to = MCPServer::stringArgument("to", arguments);
  filter.tag = MCPServer::stringArgument("tag", arguments);
  filter.unreviewedOnly = MCPServer::booleanArgument("unreviewed_only", arguments, false);
  const std::string query = MCPServer::stringArgument("query", arguments).value_or("");
  const std::vector<const LedgerEntry*> matches = search(call.ledger, query, filter);
  return Json(Json::Object{
      {"count", matches.size()},
      {"transactions", transactionList(matches, call.limit, call.workspace())},
  });
}

Json getSpending(const Call& call) {
  const std::string month = MCPServer::monthArgument(call.arguments);
  Decimal total;
  Json::Array categories;
  for (const SpendingRow& row : spending(call.ledger, month)) {
    total += row.amount;
    categories.push_back(MCPServer::spendingJSON(row, call.workspace()));
  }
  return Json(Json::Object{
      {"month", Json(month)},
      {"total", MCPServer::money(total)},
      {"income", MCPServer::money(income(call.ledger, month))},
      {"categories", Json(std::move(categories))},
  });
}

Json listCategories(const Call& call) {
  Json::Array groups;
  for (const CategoryGroup& group : call.workspace().groups) {
    groups.push_back(MCPServer::groupJSON(group, call.workspace()));
  }
  return Json(Json::Object{{"groups", Json(std::move(groups))}});
}

Json listRules(const Call& call) {
  Json::Array rules;
  for (const Rule& rule : call.workspace().rules) rules.push_back(MCPServer::ruleJSON(rule));
  return Json(Json::Object{{"rules", Json(std::move(rules))}});
}

Json listBudgets(const Call& call) {
  const std::string month = MCPServer::monthArgument(call.arguments);
  Json::Array budgets;
  for (const BudgetStatus& status : budgetStatus(call.ledger, month, call.today)) {
    budgets.push_back(MCPServer::budgetJSON(status, call.ledger));
  }
  Json::Array suggestions;
  for (const BudgetSuggestion& suggestion : budgetSuggestions(call.ledger, call.today)) {
    suggestions.emplace_back(Json::Object{
        {"category_id", Json(suggestion.categoryID)},
        {"amount", MCPServer::money(suggestion.amount)},
        {"typical_month", MCPServer::money(suggestion.typical)},
        {"reason", Json(suggestion.reason)},
    });
  }
  return Json(Json::Object{
      {"month", Json(month)},
      {"budgets", Json(std::move(budgets))},
      {"suggestions", Json(std::move(suggestions))},
  });
}

Json getSmartBudgetPlan(const Call& call) {
  const SmartBudgetPlan plan =
      smartBudgetPlan(call.ledger, MCPServer::savingsRateArgument(call.arguments), call.today);
  Json::Array budgets;
  for (const SmartBudgetPlan::Item& item : plan.items)
    budgets.push_back(MCPServer::planItemJSON(item));
  return Json(Json::Object{
      {"months", Json(static_cast<long long>(plan.months))},
      {"typical_income", MCPServer::money(plan.income)},
      {"typical_spending", MCPServer::money(plan.typicalSpending)},
      {"savings_rate", plan.savingsRate},
      {"savings_goal", Json(plan.savingsGoal())},
      {"plan_total", MCPServer::money(plan.total())},
      {"left_over", MCPServer::money(plan.leftOver())},
      {"summary", Json(plan.summary())},
      {"budgets", Json(std::move(budgets))},
  });
}

Json listRecurring(const Call& call) {
  Json::Array recurring;
  for (const RecurringItem& item : vellamor::recurring(call.ledger, call.today)) {
    recurring.push_back(MCPServer::recurringJSON(item));
  }
  return Json(Json::Object{{"recurring", Json(std::move(recurring))}});
}

Json getCashFlow(const Call& call) {
  const std::int64_t count =
      MCPServer::integerArgument("months", call.arguments, 12, MCPServer::maxMonths);
  const std::vector<CashFlowMonth> months = cashFlow(call.ledger, count, MonthKey::of(call.today));
  Json::Array listed;
  for (const CashFlowMonth& month : months) listed.push_back(MCPServer::cashFlowJSON(month));
  const CashFlowAverages average = cashFlowAverages(months);
  return Json(Json::Object{
      {"months", Json(std::move(listed))},
      {"average",
       Json(Json::Object{
           {"income", MCPServer::money(average.income)},
           {"spend", MCPServer::money(average.spend)},
           {"net", MCPServer::money(average.net)},
           {"savings_rate", average.savingsRate ? MCPServer::rate(*average.savingsRate) : Json()},
       })},
  });
}

Json getInsights(const Call& call) {
  const Ledger& ledger = call.ledger;
  const std::vector<Flag> flags = vellamor::flags(ledger, 45, call.today);
  Json::Array refunds;
  for (const RefundMatch& match : refundMatches(ledger, call.today)) {
    refunds.push_back(MCPServer::refundJSON(match, ledger));
  }
  const std::vector<CategorySuggestion> suggestions = historySuggestions(ledger);
  const std::string lastMonth = MonthKey::adding(-1, MonthKey::of(call.today));
  const std::optional<Recap> recap = vellamor::recap(ledger, lastMonth, call.today);
  return Json(Json::Object{
      {"flags", MCPServer::flagsJSON(flags)},
      {"refund_matches", Json(std::move(refunds))},
      {"category_suggestions", MCPServer::suggestionsJSON(suggestions)},
      {"last_month_recap", recap ? Json(recap->facts()) : Json()},
  });
}

Json getReviewQueue(const Call& call) {
  const std::vector<const LedgerEntry*> queue = prioritizedReviewQueue(call.ledger, call.today);
  return Json(Json::Object{
      {"count", queue.size()},
      {"transactions", transactionList(queue, call.limit, call.workspace())},
  });
}

}  // namespace

Json MCPServer::runReadTool(std::string_view name, const Call& call) {
  using Body = Json (*)(const Call&);
  static constexpr std::pair<std::string_view, Body> bodies[] = {
      {"get_status", getStatus},
      {"list_accounts", listAccounts},
      {"get_net_worth", getNetWorth},
      {"list_transactions", listTransactions},
      {"get_spending", getSpending},
      {"list_categories", listCategories},
      {"list_rules", listRules},
      {"list_budgets", listBudgets},
      {"get_smart_budget_plan", getSmartBudgetPlan},
      {"list_recurring", listRecurring},
      {"get_review_queue", getReviewQueue},
      {"get_cash_flow", getCashFlow},
      {"get_insights", getInsights},
  };
  for (const auto& [toolName, body] : bodies) {
    if (toolName == name) return body(call);
  }
  // Every reading tool of the catalogue has a body above.
  throw VellamorError::missing("Unknown tool " + std::string(name) + ".");
}

}  // namespace vellamor
