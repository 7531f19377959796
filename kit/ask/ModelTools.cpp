/*
 * Turns the JSON that the on-device model generates into typed argument records and passes them to
 * the question's shared AskTools. The JSON call overrides in the header convert through
 * Arguments::from and then use the typed call defined here, which hands its values to tools_. An
 * argument that is missing or has the wrong type becomes an absent optional instead of an error.
 * The tool objects hold AskTools by reference and keep no results of their own.
 */
#include "kit/ask/ModelTools.h"

#include "kit/ask/ToolArguments.h"

namespace vellamor {

namespace {

using Property = OnDeviceModel::Property;
using Type = OnDeviceModel::Property::Type;

// A value of another JSON type counts as missing, but an empty text is kept: {"month": 5} gives
// nullopt while {"month": ""} gives an empty string.
std::optional<std::string> text(const Json& generated, std::string_view key) {
  const Json* value = generated.find(key);
  if (value == nullptr || !value->isString()) return std::nullopt;
  return value->asString();
}

}  // namespace

// The keys read here must match the names in properties(). Nothing else ties the two lists
// together, so a name changed on one side alone would leave that argument absent without any
// error.
FindTransactions::Arguments FindTransactions::Arguments::from(const Json& generated) {
  Arguments arguments;
  arguments.query = text(generated, "query");
  arguments.category = text(generated, "category");
  arguments.month = text(generated, "month");
  arguments.minAmount = toolargs::real(generated.find("minAmount"));
  arguments.direction = text(generated, "direction");
  arguments.sort = text(generated, "sort");
  arguments.limit = toolargs::integer(generated.find("limit"));
  return arguments;
}

FindTransactions::FindTransactions(AskTools& tools)
    : ModelTool(tools, "findTransactions",
                "Find the user's transactions. Use it for any question about specific charges, "
                "merchants, the largest purchases or what made up a total.") {}

std::vector<Property> FindTransactions::properties() const {
  return {
      {"query", Type::text, "Text in the merchant name, description, note or tags, or empty"},
      {"category", Type::text, "Category name, such as Dining, or empty"},
      {"month", Type::text, "Month as yyyy-MM, or empty"},
      {"minAmount", Type::number, "Smallest absolute amount in dollars, or 0"},
      {"direction", Type::text, "spending, income or any"},
      {"sort", Type::text, "newest or largest"},
      {"limit", Type::integer, "How many to show, 1 to 25"},
  };
}

std::string FindTransactions::call(const Arguments& arguments) {
  AskTools::Search search;
  search.query = arguments.query;
  search.category = arguments.category;
  search.month = arguments.month;
  search.direction = arguments.direction;
  search.sort = arguments.sort;
  search.limit = arguments.limit;
  // The model is told to send 0 for no minimum, so 0, a negative number and an absent value all
  // leave search.minAmount unset. Only a value such as 25.5 goes on to decimalOf.
  if (arguments.minAmount && *arguments.minAmount > 0) {
    search.minAmount = toolargs::decimalOf(*arguments.minAmount);
  }
  return tools_.find(search);
}

SpendingByCategory::Arguments SpendingByCategory::Arguments::from(const Json& generated) {
  return Arguments{text(generated, "month")};
}

SpendingByCategory::SpendingByCategory(AskTools& tools)
    : ModelTool(tools, "spendingByCategory",
                "Spending by category, income and the largest charges for a month.") {}

std::vector<Property> SpendingByCategory::properties() const {
  return {{"month", Type::text, "Month as yyyy-MM, or empty for this month"}};
}

std::string SpendingByCategory::call(const Arguments& arguments) {
  return tools_.spendingByCategory(arguments.month);
}

RecurringCharges::RecurringCharges(AskTools& tools)
    : ModelTool(tools, "recurringCharges",
                "Recurring charges and subscriptions with amounts and next dates.") {}

// The JSON is ignored because properties() offers no arguments for this tool.
std::string RecurringCharges::call(const Json&) { return tools_.recurringCharges(); }

Accounts::Accounts(AskTools& tools)
    : ModelTool(tools, "accounts",
                "Account balances and net worth. Balances are not transactions.") {}

std::string Accounts::call(const Json&) { return tools_.accounts(); }

SmartBudgetPlanTool::Arguments SmartBudgetPlanTool::Arguments::from(const Json& generated) {
  return Arguments{toolargs::integer(generated.find("savingsRate"))};
}

SmartBudgetPlanTool::SmartBudgetPlanTool(AskTools& tools)
    : ModelTool(tools, "smartBudgetPlan",
                "Recommended monthly budgets for every category, from income and typical "
                "spending, leaving room for a savings goal. Use it for questions about "
                "budgets, saving or cutting back.") {}

std::vector<Property> SmartBudgetPlanTool::properties() const {
  return {{"savingsRate", Type::integer, "Percent of income to save, 0 to 60, usually 20"}};
}

// The range of 0 to 60 is only told to the model in properties(); the number is passed on here as
// it came, absent included.
std::string SmartBudgetPlanTool::call(const Arguments& arguments) {
  return tools_.smartBudgetPlan(arguments.savingsRate);
}

// Each tool keeps a reference to the same AskTools, so the returned list must not be used after
// `tools` is gone.
std::vector<std::unique_ptr<ModelTool>> modelTools(AskTools& tools) {
  std::vector<std::unique_ptr<ModelTool>> list;
  list.push_back(std::make_unique<FindTransactions>(tools));
  list.push_back(std::make_unique<SpendingByCategory>(tools));
  list.push_back(std::make_unique<RecurringCharges>(tools));
  list.push_back(std::make_unique<Accounts>(tools));
  list.push_back(std::make_unique<SmartBudgetPlanTool>(tools));
  return list;
}

}  // namespace vellamor
