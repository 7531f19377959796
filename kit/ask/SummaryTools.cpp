// The four summary tools and the dispatcher that runs any tool by name.
#include "kit/ask/AskText.h"
#include "kit/ask/AskTools.h"
#include "kit/ask/ToolArguments.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/ledger/Spending.h"

namespace vellamor {

// A missing key, a value of another type and an empty string all give nullopt, so a tool sees a
// text filter either filled or absent: "month": "" means the same as no month.
std::optional<std::string> AskTools::stringArgument(const Json& arguments, std::string_view key) {
  const Json* value = arguments.find(key);
  if (value == nullptr || !value->isString() || value->asString().empty()) return std::nullopt;
  return value->asString();
}

std::string AskTools::run(std::string_view name, const Json& arguments) {
  static const Json noArguments = Json::object();
  // Arguments that are not an object, such as null or an array, are swapped for an empty object.
  // Lookups then find nothing and the tool runs with its defaults.
  const Json& args = arguments.isObject() ? arguments : noArguments;
  if (name == "find_transactions") {
    Search search;
    search.query = stringArgument(args, "query");
    search.category = stringArgument(args, "category");
    search.month = stringArgument(args, "month");
    search.from = stringArgument(args, "from");
    search.to = stringArgument(args, "to");
    search.direction = stringArgument(args, "direction");
    search.sort = stringArgument(args, "sort");
    // The two numbers go through toolargs, where a wrong type counts as absent, so a limit sent as
    // the string "10" is the same as no limit.
    search.minAmount = toolargs::amount(args.find("min_amount"));
    search.limit = toolargs::integer(args.find("limit"));
    return find(search);
  }
  if (name == "spending_by_category") return spendingByCategory(stringArgument(args, "month"));
  if (name == "recurring_charges") return recurringCharges();
  if (name == "accounts") return accounts();
  if (name == "smart_budget_plan")
    return smartBudgetPlan(toolargs::integer(args.find("savings_rate")));
  // A name that matches no tool is answered in text like any other result, so the caller has no
  // error case to handle.
  return "Unknown tool " + std::string(name) + ".";
}

std::string AskTools::spendingByCategory(const std::optional<std::string>& month) {
  const std::string m = month && !month->empty() ? *month : MonthKey::of(today_);
  const auto rows = spending(ledger_, m);
  // The total is summed from the rows that are printed below, so the headline and the category
  // lines come from the same figures.
  Decimal total;
  for (const auto& row : rows) total += row.amount;

  std::vector<const LedgerEntry*> charges;
  // Only money going out counts as a charge: a refund in an expense category is positive and stays
  // out of this list. The list holds pointers, so the entries must stay alive until entryLine()
  // has used them.
  for (const LedgerEntry& entry : ledger_.entriesIn(m)) {
    if (entry.transaction.amount.signum() < 0 &&
        ledger_.categoryKind(entry.categoryID) == CategoryKind::expense) {
      charges.push_back(&entry);
    }
  }
  sortByAmount(charges);
  // The cut comes after the sort, so the first five in that order remain. The size check matters:
  // resizing a shorter list would add null pointers, which entryLine() below would dereference.
  if (charges.size() > 5) charges.resize(5);
  // remember() gets the list after the cut, so it covers exactly the entries the text shows.
  remember(charges);

  std::string text = "Spending in " + MonthKey::title(m) + ": " + askmoney::plainText(total) +
                     ", income " + askmoney::plainText(income(ledger_, m)) +
                     ". Transfers between your own accounts aren't counted.\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += '\n';
    text += categoryName(rows[i].categoryID) + ": " + askmoney::plainText(rows[i].amount);
  }
  if (!charges.empty()) {
    text += "\nLargest charges:\n";
    for (std::size_t i = 0; i < charges.size(); ++i) {
      if (i > 0) text += '\n';
      text += entryLine(*charges[i]);
    }
  }
  return text;
}

std::string AskTools::recurringCharges() const {
  const std::vector<RecurringItem> items = activeRecurring(ledger_, today_);
  if (items.empty()) {
    return "No recurring charges found yet. They show up after three on a steady schedule.";
  }
  std::string text = std::to_string(items.size()) + " recurring charges, about " +
                     askmoney::plainText(monthlyRecurringTotal(items).rounded(2)) + " a month.\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += '\n';
    text += recurringLine(items[i]);
  }
  return text;
}

std::string AskTools::accounts() const {
  std::string text = "These are balances, not transactions. A negative balance is money owed.\n";
  const auto accounts = visibleAccounts(ledger_);
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (i > 0) text += '\n';
    text += accountLine(*accounts[i]);
  }
  return text + "\nNet worth: " + askmoney::plainText(netWorth(ledger_));
}

std::string AskTools::smartBudgetPlan(std::optional<std::int64_t> savingsRate) {
  {
    // The inner block releases the lock before the plan is worked out. The flag records that the
    // tool was called, so it is set even when the plan has no items and the method returns early.
    std::lock_guard lock(mutex_);
    planned_ = true;
  }
  // Only a missing rate becomes 20; a rate of 0 is kept as 0. The tool definition tells the model
  // "default 20", so the two must change together.
  const SmartBudgetPlan plan = vellamor::smartBudgetPlan(ledger_, savingsRate.value_or(20), today_);
  if (plan.items.empty()) return plan.summary();

  std::string budgets;
  const auto& stored = ledger_.workspace().budgets;
  if (stored.empty()) {
    budgets = "No budgets are set yet.";
  } else {
    budgets = "Budgets already set: ";
    for (std::size_t i = 0; i < stored.size(); ++i) {
      if (i > 0) budgets += ", ";
      budgets += categoryName(stored[i].categoryID) + " " + askmoney::wholeText(stored[i].amount);
    }
    budgets += ".";
  }

  // The sums are worked out here and handed over as finished figures, so the model has no
  // arithmetic to do. Income of 5,000 and a whole plan of 3,200 leave 1,800 over; a plan larger
  // than the income gives a negative figure.
  Decimal fixed;
  for (const auto& item : plan.fixedItems()) fixed += item.recommended;
  Decimal flexible;
  for (const auto& item : plan.flexible()) flexible += item.recommended;
  const Decimal whole = plan.total();

  std::string text = plan.summary() + " " + budgets + "\n";
  text += "Totals to quote exactly: fixed bills " + askmoney::wholeText(fixed) +
          " a month, flexible " + askmoney::wholeText(flexible) + " a month, whole plan " +
          askmoney::wholeText(whole) + ", left over " + askmoney::wholeText(plan.income - whole) +
          ", savings goal " + askmoney::wholeText(plan.savingsGoal()) + ".";
  text +=
      "\nRecommended monthly budgets (from the last " + std::to_string(plan.months) + " months):\n";
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    if (i > 0) text += '\n';
    text += planLine(plan.items[i]);
  }
  return text +
         "\nThe app shows a button under your answer that walks the user through creating "
         "these budgets.";
}

std::string AskTools::recurringLine(const RecurringItem& item) {
  return item.name + ": " + askmoney::plainText(item.amount) + " " +
         std::string(rawValue(item.cadence)) + ", next on " + item.nextDay;
}

std::string AskTools::accountLine(const Account& account) {
  return account.displayName() + " (" + account.institution + ", " +
         std::string(title(account.kind)) + "): balance " + askmoney::plainText(account.balance);
}

std::string AskTools::planLine(const SmartBudgetPlan::Item& item) {
  return item.name + " (" + (item.fixed ? "fixed, budgeted at what is spent" : "flexible") +
         "): " + askmoney::wholeText(item.recommended) + ", recent average " +
         askmoney::wholeText(item.typical);
}

}  // namespace vellamor
