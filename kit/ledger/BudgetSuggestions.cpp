#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/BudgetSupport.h"
#include "kit/ledger/Budgets.h"
#include "kit/model/Money.h"

namespace vellamor {

std::size_t BudgetSuggestion::hash() const noexcept {
  return hashFields(categoryID, amount, typical, months, reason);
}

std::vector<std::string> recentFullMonths(const Ledger& ledger, std::string_view today) {
  const std::string current = MonthKey::of(today);
  std::vector<std::string> window;
  // Without a month of today there are no months before it.
  if (!MonthKey::isValid(current)) return window;
  // Ledger order puts the smallest day last.
  const std::string oldest =
      ledger.entries().empty() ? current : MonthKey::of(ledger.entries().back().transaction.day);
  for (std::int64_t back = 1; back <= recentMonths; ++back) {
    std::string candidate = MonthKey::adding(-back, current);
    // Before year 1 adding() gives the month back unchanged; that is no earlier month.
    if (candidate == current) break;
    if (candidate >= oldest) window.push_back(std::move(candidate));
  }
  return window;
}

namespace {

// The part sums of each window month, so that every category's average costs lookups
// instead of walks.
struct WindowSums {
  std::vector<budgets::PartSums> months;

  WindowSums(const Ledger& ledger, const std::vector<std::string>& window) {
    months.reserve(window.size());
    for (const std::string& month : window) months.push_back(budgets::partSums(ledger, month));
  }

  RecentSpending average(const std::set<std::string>& covered) const {
    if (months.empty()) return {};
    Decimal sum;
    for (const budgets::PartSums& sums : months) sum += budgets::spentFrom(sums, covered);
    const auto n = static_cast<std::int64_t>(months.size());
    return {Money::rounded(sum / Decimal(n), 0), n};
  }
};

std::string periodPhrase(std::int64_t months) {
  if (months == 1) return "last month";
  return "a month over the last " + std::to_string(months) + " months";
}

double friendlyStep(double value) {
  if (value < 50) return 5;
  if (value < 200) return 10;
  if (value < 1000) return 25;
  return 50;
}

// A whole number computed in doubles, back as a decimal. A value beyond what a double
// holds is returned unchanged.
template <class Round>
Decimal friendly(const Decimal& value, Round round) {
  if (value.signum() <= 0) return Decimal();
  const double number = value.toDouble();
  if (!std::isfinite(number)) return value;
  const double step = friendlyStep(number);
  const double result = round(number / step) * step;
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, result, std::chars_format::fixed, 0).ptr;
  return Decimal::parse(std::string_view(text, static_cast<std::size_t>(end - text)))
      .value_or(value);
}

}  // namespace

RecentSpending recentSpending(const Ledger& ledger, std::string_view categoryID,
                              std::string_view today) {
  return WindowSums(ledger, recentFullMonths(ledger, today))
      .average(categoryIDs(ledger, categoryID));
}

Decimal friendlyNearest(const Decimal& value) {
  // std::round takes halves away from zero: 11.5 steps become 12.
  return friendly(value, [](double q) { return std::round(q); });
}

Decimal friendlyDown(const Decimal& value) {
  return friendly(value, [](double q) { return std::floor(q); });
}

Decimal friendlyUp(const Decimal& value) {
  return friendly(value, [](double q) { return std::ceil(q); });
}

Decimal startingBudget(const Decimal& typical, bool fixed) {
  if (fixed) return friendlyUp(typical);
  // A little under the usual spending, so the budget nudges it down.
  const Decimal nudged = typical * Decimal::fromParts(92, -2);
  Decimal amount = friendlyNearest(nudged);
  if (amount >= typical) amount = friendlyDown(nudged);
  return std::max(amount, Decimal(5));
}

namespace {

// The suggestion for one category of a known typical spending; see suggestionReason(ledger).
std::optional<BudgetSuggestion> suggestionFor(const Ledger& ledger, const Category& category,
                                              const Decimal& typical, std::string_view period,
                                              std::int64_t months) {
  if (typical.signum() <= 0) return std::nullopt;
  // The group's budget already covers the category.
  if (isCoveredByGroupBudget(ledger, category.id)) return std::nullopt;
  const bool fixed = category.isFixed();
  const Decimal amount = startingBudget(typical, fixed);
  std::string reason =
      "You've spent about " + budgets::money(typical) + " on " + category.name + " ";
  reason.append(period);

  const auto& stored = ledger.workspace().budgets;
  const auto budget = std::find_if(stored.begin(), stored.end(),
                                   [&](const Budget& b) { return b.categoryID == category.id; });
  if (budget == stored.end()) {
    reason += fixed ? ". It's a fixed bill, so the budget matches it."
                    : ". Set a little under that to nudge it down.";
  } else {
    // Only the base amount counts; per-month amounts are exceptions.
    const Decimal& current = budget->amount;
    const Decimal gap = abs(current - amount);
    const Decimal threshold =
        std::max(Decimal(25), Money::rounded(current * Decimal::fromParts(2, -1), 0));
    // Close enough to what the user really spends.
    if (gap < threshold) return std::nullopt;
    reason += current < typical ? ", above your " : ", well under your ";
    reason += budgets::money(current) + " budget.";
  }
  return BudgetSuggestion{category.id, amount, typical, months, std::move(reason)};
}

}  // namespace

std::optional<BudgetSuggestion> suggestionReason(const Ledger& ledger, const Category& category,
                                                 std::string_view today, std::string_view period,
                                                 std::int64_t months) {
  const Decimal typical = recentSpending(ledger, category.id, today).average;
  return suggestionFor(ledger, category, typical, period, months);
}

std::vector<BudgetSuggestion> budgetSuggestions(const Ledger& ledger, std::string_view today) {
  const std::vector<std::string> window = recentFullMonths(ledger, today);
  std::vector<BudgetSuggestion> suggestions;
  if (window.empty()) return suggestions;
  const auto n = static_cast<std::int64_t>(window.size());
  const std::string period = periodPhrase(n);
  const WindowSums sums(ledger, window);
  for (const Category& c : ledger.workspace().categories) {
    if (c.kind != CategoryKind::expense) continue;
    const Decimal typical = sums.average(categoryIDs(ledger, c.id)).average;
    if (auto suggestion = suggestionFor(ledger, c, typical, period, n)) {
      suggestions.push_back(std::move(*suggestion));
    }
  }
  std::stable_sort(
      suggestions.begin(), suggestions.end(),
      [](const BudgetSuggestion& a, const BudgetSuggestion& b) { return a.amount > b.amount; });
  return suggestions;
}

}  // namespace vellamor
