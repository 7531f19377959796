// The overview hint: the one thing most worth asking or doing now, under the ask card.
#include <algorithm>
#include <cmath>

#include "kit/ask/AskVellamor.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/Search.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

std::string whole(const Decimal& amount) { return Money::format(amount, false, false); }

// A share as a whole percentage, halves away from zero, held inside the 64-bit range.
std::string percent(double share) {
  // The cap is below the largest 64-bit value, about 9.22e18, so the cast after the clamp stays in
  // range.
  constexpr double limit = 9.0e18;
  return std::to_string(
      static_cast<std::int64_t>(std::clamp(std::round(share * 100), -limit, limit)));
}

}  // namespace

// Tries three hints in order and returns the first that applies: a budget running ahead of the
// month, a category that could use a budget, then transactions waiting for review.
std::optional<std::string> AskVellamor::overviewHint(const Ledger& ledger, std::string_view today) {
  const std::string month = MonthKey::of(today);

  for (const BudgetStatus& status : budgetStatus(ledger, month, today)) {
    const double fraction = status.progress();
    // `pace` is the share of the month gone by, and spending must lead it by more than 5 points.
    // At a pace of 0.50, progress of 0.56 gives a hint and 0.54 does not. Negating the whole test
    // also skips a progress that is not a number.
    if (!(fraction > status.pace + 0.05 && status.pace < 1)) continue;
    const Decimal remaining = status.available() - status.spent;
    // With 200 available, 230 spent gives 30 over and 150 spent gives 50 to go. Spending exactly
    // 200 counts as 0 to go.
    const std::string tail = remaining.signum() < 0 ? whole(-remaining) + " over already."
                                                    : whole(remaining) + " to go.";
    return budgetName(ledger, status.id()) + " is at " + percent(fraction) +
           "% of its budget with " + percent(1 - status.pace) + "% of the month left. " + tail;
  }

  const auto& budgets = ledger.workspace().budgets;
  for (const BudgetSuggestion& suggestion : budgetSuggestions(ledger, today)) {
    const bool budgeted = std::any_of(budgets.begin(), budgets.end(), [&](const Budget& budget) {
      return budget.categoryID == suggestion.categoryID;
    });
    // Skipping here, not returning, lets a later suggestion for a category without a budget be
    // used.
    if (budgeted) continue;
    const Category* category = ledger.workspace().category(suggestion.categoryID);
    const std::string name = category ? category->name : suggestion.categoryID;
    return "You don't have a budget for " + name + " yet. Based on your last " +
           std::to_string(suggestion.months) + " month" + (suggestion.months == 1 ? "" : "s") +
           ", " + whole(suggestion.amount) + " a month would fit.";
  }

  const std::size_t waiting = reviewCount(ledger);
  if (waiting == 0) return std::nullopt;
  return std::to_string(waiting) + " transaction" + (waiting == 1 ? "" : "s") +
         " waiting for review. Swipe through them on your iPhone.";
}

}  // namespace vellamor
