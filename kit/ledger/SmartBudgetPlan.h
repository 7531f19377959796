// SmartBudgetPlan: a complete set of monthly budgets proposed at once from the last full
// months (smartBudgetPlan() builds it): fixed bills at what they cost, flexible
// categories a little under the usual spending, the largest of them cut further toward a
// savings goal. Each line carries its reason and the plan explains itself in summary().
//
// A plain value: copy and compare freely from any thread. apply() is the only operation
// that changes anything, and only the workspace its caller passes in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Workspace.h"

namespace vellamor {

struct SmartBudgetPlan {
  // One planned budget line. Identity: categoryID.
  struct Item {
    std::string categoryID;          // an expense category
    std::string name;                // the category's name when the plan was made
    bool fixed = false;              // a fixed bill (Category::isFixed)
    Decimal typical;                 // average monthly spending over the window, whole units
    Decimal recommended;             // the plan's monthly amount
    std::optional<Decimal> current;  // the base amount of the category's budget, if any
    std::string reason;              // one or two sentences shown beside the line

    const std::string& id() const noexcept { return categoryID; }
    bool operator==(const Item&) const = default;
    std::size_t hash() const noexcept;
  };

  std::int64_t months = 0;  // full months averaged, 0 to 3
  Decimal income;           // average monthly income over them, whole units
  Decimal typicalSpending;  // sum of the items' typical
  int savingsRate = 0;      // percent of income to keep free, 0 to 60
  // Fixed bills first, then flexible categories; within each, larger typical first and
  // otherwise the categories' stored order.
  std::vector<Item> items;

  // The fixed / flexible items, in plan order.
  std::vector<Item> fixedItems() const;
  std::vector<Item> flexible() const;
  // The sum of the items' recommended amounts (0 without items).
  Decimal total() const;
  // income − total(); negative when the plan budgets more than comes in.
  Decimal leftOver() const;
  // income × savingsRate ÷ 100, rounded to whole units, halves to even.
  Decimal savingsGoal() const;
  // The paragraph that explains the plan, amounts as whole-dollar currency text in the
  // user's locale.
  std::string summary() const;

  // Writes the items into `workspace.budgets`, in the given order: the amount is the
  // user's for the item's category when `amounts` has one, else the recommended one; an
  // amount of 0 or less skips the item and leaves that category's budgets alone.
  // Otherwise every budget of the category is replaced by one new budget at the end of
  // the list, starting at `startMonth`, without per-month amounts, keeping the rollover
  // flag of the first budget it replaces. Budgets of other categories are not touched.
  static void apply(const std::vector<Item>& items,
                    const std::map<std::string, Decimal, std::less<>>& amounts,
                    Workspace& workspace, std::string_view startMonth);

  bool operator==(const SmartBudgetPlan&) const = default;
  std::size_t hash() const noexcept;
};

// The smart budget plan for a savings rate (percent, clamped to 0…60).
SmartBudgetPlan smartBudgetPlan(const Ledger& ledger, std::int64_t savingsRate,
                                std::string_view today);

}  // namespace vellamor

template <>
struct std::hash<vellamor::SmartBudgetPlan::Item> {
  std::size_t operator()(const vellamor::SmartBudgetPlan::Item& value) const noexcept {
    return value.hash();
  }
};

template <>
struct std::hash<vellamor::SmartBudgetPlan> {
  std::size_t operator()(const vellamor::SmartBudgetPlan& value) const noexcept {
    return value.hash();
  }
};
