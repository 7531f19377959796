// Budget suggestions from recent spending, as free functions over a Ledger (see Ledger.h
// and Budgets.h for the rules every query keeps). Sentences write amounts as whole-dollar
// "USD" currency text of the user's locale (Money::format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Category.h"

namespace vellamor {

// A proposed monthly budget for an expense category. Identity: categoryID.
struct BudgetSuggestion {
  std::string categoryID;
  Decimal amount;       // a friendly amount
  Decimal typical;      // average monthly spending over the window, whole units
  std::int64_t months;  // months averaged, 1 to 3
  std::string reason;   // the explanation shown to the user

  const std::string& id() const noexcept { return categoryID; }
  bool operator==(const BudgetSuggestion&) const = default;
  std::size_t hash() const noexcept;
};

// A category's average monthly spending over the window and the window's length.
struct RecentSpending {
  Decimal average;  // whole units, halves to even
  std::int64_t months = 0;

  bool operator==(const RecentSpending&) const = default;
};

// The largest number of full months that budget features average.
inline constexpr std::int64_t recentMonths = 3;

// The window: up to recentMonths full months before today's month, most recent first,
// none before the month of the oldest entry. Empty when today is not a day key.
std::vector<std::string> recentFullMonths(const Ledger& ledger, std::string_view today);

// spent() of the id averaged over the window and rounded to whole units; (0, 0) for an
// empty window.
RecentSpending recentSpending(const Ledger& ledger, std::string_view categoryID,
                              std::string_view today);

// Whole multiples of a step that grows with the value (5 below 50, 10 below 200, 25 below
// 1000, else 50), to the nearest (halves up), down or up. 0 for a value of 0 or below.
Decimal friendlyNearest(const Decimal& value);
Decimal friendlyDown(const Decimal& value);
Decimal friendlyUp(const Decimal& value);

// A fixed bill: typical taken up to the step. Otherwise about 92 % of typical taken to
// the step and below typical, never under 5.
Decimal startingBudget(const Decimal& typical, bool fixed);

// A budget for each expense category with spending in the window and no group budget
// over it, unless its existing budget is already close; largest amount first (equal
// amounts keep the categories' order).
std::vector<BudgetSuggestion> budgetSuggestions(const Ledger& ledger, std::string_view today);

// The step of budgetSuggestions() for one category, with the window's period phrase
// ("last month", "a month over the last 3 months") and length. Nothing when the category
// gets no suggestion.
std::optional<BudgetSuggestion> suggestionReason(const Ledger& ledger, const Category& category,
                                                 std::string_view today, std::string_view period,
                                                 std::int64_t months);

}  // namespace vellamor

template <>
struct std::hash<vellamor::BudgetSuggestion> {
  std::size_t operator()(const vellamor::BudgetSuggestion& value) const noexcept {
    return value.hash();
  }
};
