// The five tools as the web models see them.
#include "kit/ask/AskTools.h"

namespace vellamor {

namespace {

Json described(std::string_view type, std::string_view description) {
  return Json(Json::Object{{"type", Json(type)}, {"description", Json(description)}});
}

// The allowed words stand in for a description: choices({"newest", "largest"}) gives {"type":
// "string", "enum": ["newest", "largest"]}.
Json choices(std::initializer_list<std::string_view> words) {
  Json::Array values;
  for (std::string_view word : words) values.emplace_back(word);
  return Json(Json::Object{{"type", "string"}, {"enum", Json(std::move(values))}});
}

// Tool names and parameter keys must match the strings AskTools::run() compares and looks up. A
// tool renamed only here is answered with "Unknown tool", and a parameter renamed only here is
// ignored as if it had not been sent. The minimum and maximum values inform the model; run()
// passes the numbers on without applying them.
std::vector<AskTools::Definition> makeDefinitions() {
  std::vector<AskTools::Definition> tools;
  tools.push_back(
      {"find_transactions",
       "Find the user's transactions. All filters are optional. Use it for any question about "
       "specific charges, merchants, the largest purchases or what made up a total.",
       {
           {"query", described("string", "Text in the merchant name, description, note or tags")},
           {"category", described("string", "Category name, such as Dining")},
           {"month", described("string", "yyyy-MM")},
           {"from", described("string", "yyyy-MM-dd")},
           {"to", described("string", "yyyy-MM-dd")},
           {"min_amount", described("number", "Smallest absolute amount")},
           {"direction", choices({"spending", "income", "any"})},
           {"sort", choices({"newest", "largest"})},
           {"limit", Json(Json::Object{{"type", "integer"}, {"minimum", 1}, {"maximum", 25}})},
       }});
  tools.push_back(
      {"spending_by_category",
       "Spending by category, income and the largest charges for a month (default this month).",
       {{"month", described("string", "yyyy-MM")}}});
  // The parameter list is empty because run() calls this tool without reading its arguments; the
  // same holds for accounts.
  tools.push_back({"recurring_charges",
                   "Recurring charges and subscriptions with amounts and next dates.",
                   {}});
  tools.push_back(
      {"accounts", "Account balances and net worth. Balances are not transactions.", {}});
  tools.push_back(
      {"smart_budget_plan",
       "A recommended monthly budget for every category the user spends in, sized from their "
       "income and typical spending so it leaves room for a savings goal. Use it for any "
       "question about budgets, saving more or cutting back.",
       {{"savings_rate",
         Json(Json::Object{
             {"type", "integer"},
             {"minimum", 0},
             {"maximum", 60},
             {"description", "Percent of income to keep free for savings, default 20"}})}}});
  return tools;
}

}  // namespace

const std::vector<AskTools::Definition>& AskTools::definitions() {
  // Built once, on the first call; C++ makes this initialisation safe when several threads arrive
  // together. The returned reference stays valid until the program ends.
  static const std::vector<Definition> tools = makeDefinitions();
  return tools;
}

}  // namespace vellamor
