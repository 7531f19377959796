// The thirteen reading tools. Each answers from the ledger the dispatcher just built and
// never writes.
#include <algorithm>

#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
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
      {"accounts", ledger.visibleAccounts().size()},
      {"transactions", ledger.entries().size()},
      {"review_queue", ledger.reviewQueue().size()},
      {"net_worth", MCPServer::money(ledger.netWorth())},
      {"last_sync_at", lastSync ? Json::timestamp(*lastSync) : Json()},
      {"agents_can_write", workspace.settings.agentsCanWrite},
      {"read_only_banking", true},
  });
}

Json listAccounts(const Call& call) {
  Json::Array accounts;
  for (const Account* account : call.ledger.visibleAccounts()) {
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
    byGroup.emplace_back(std::string(rawValue(group)), MCPServer::money(ledger.total(group)));
  }
  Json::Array series;
  for (const Ledger::NetWorthPoint& point : ledger.netWorthSeries(days, call.today)) {
    series.emplace_back(
        Json::Object{{"day", Json(point.day)}, {"total", MCPServer::money(point.total)}});
  }
  return Json(Json::Object{
      {"net_worth", MCPServer::money(ledger.netWorth())},
      {"assets", MCPServer::money(ledger.assets())},
      {"debts", MCPServer::money(ledger.debts())},
      {"by_group", Json(std::move(byGroup))},
      {"series", Json(std::move(series))},
  });
}

Json listTransactions(const Call& call) {
  const Json& arguments = call.arguments;
  Ledger::SearchFilter filter;
  filter.categoryID = MCPServer::stringArgument("category_id", arguments);
  filter.accountID = MCPServer::stringArgument("account_id", arguments);
  filter.from = MCPServer::stringArgument("from", arguments);
  filter.to = MCPServer::stringArgument("to", arguments);
  filter.tag = MCPServer::stringArgument("tag", arguments);
  filter.unreviewedOnly = MCPServer::booleanArgument("unreviewed_only", arguments, false);
  const std::string query = MCPServer::stringArgument("query", arguments).value_or("");
  const std::vector<const LedgerEntry*> matches = call.ledger.search(query, filter);
  return Json(Json::Object{
      {"count", matches.size()},
      {"transactions", transactionList(matches, call.limit, call.workspace())},
  });
}

Json getSpending(const Call& call) {
  const std::string month = MCPServer::monthArgument(call.arguments);
  Decimal total;
  Json::Array categories;
  for (const Ledger::SpendingRow& row : call.ledger.spending(month)) {
    total += row.amount;
    categories.push_back(MCPServer::spendingJSON(row, call.workspace()));
  }
  return Json(Json::Object{
      {"month", Json(month)},
      {"total", MCPServer::money(total)},
      {"income", MCPServer::money(call.ledger.income(month))},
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
  for (const Ledger::BudgetStatus& status : call.ledger.budgetStatus(month, call.today)) {
    budgets.push_back(MCPServer::budgetJSON(status, call.ledger));
  }
  Json::Array suggestions;
  for (const Ledger::BudgetSuggestion& suggestion : call.ledger.budgetSuggestions(call.today)) {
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
      call.ledger.smartBudgetPlan(MCPServer::savingsRateArgument(call.arguments), call.today);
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
  for (const RecurringItem& item : call.ledger.recurring(call.today)) {
    recurring.push_back(MCPServer::recurringJSON(item));
  }
  return Json(Json::Object{{"recurring", Json(std::move(recurring))}});
}

Json getCashFlow(const Call& call) {
  const std::int64_t count =
      MCPServer::integerArgument("months", call.arguments, 12, MCPServer::maxMonths);
  const std::vector<Ledger::CashFlowMonth> months =
      call.ledger.cashFlow(count, MonthKey::of(call.today));
  Json::Array listed;
  for (const Ledger::CashFlowMonth& month : months)
    listed.push_back(MCPServer::cashFlowJSON(month));
  const Ledger::CashFlowAverages average = Ledger::cashFlowAverages(months);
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
  const std::vector<Ledger::Flag> flags = ledger.flags(45, call.today);
  Json::Array refunds;
  for (const Ledger::RefundMatch& match : ledger.refundMatches(call.today)) {
    refunds.push_back(MCPServer::refundJSON(match, ledger));
  }
  const std::vector<Ledger::CategorySuggestion> suggestions = ledger.historySuggestions();
  const std::string lastMonth = MonthKey::adding(-1, MonthKey::of(call.today));
  const std::optional<Ledger::Recap> recap = ledger.recap(lastMonth, call.today);
  return Json(Json::Object{
      {"flags", MCPServer::flagsJSON(flags)},
      {"refund_matches", Json(std::move(refunds))},
      {"category_suggestions", MCPServer::suggestionsJSON(suggestions)},
      {"last_month_recap", recap ? Json(recap->facts()) : Json()},
  });
}

Json getReviewQueue(const Call& call) {
  const std::vector<const LedgerEntry*> queue = call.ledger.prioritizedReviewQueue(call.today);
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
