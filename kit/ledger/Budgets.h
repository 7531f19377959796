// Budget status for a month, as free functions over a Ledger (see Ledger.h for the rules
// every query keeps).
//
// A budget's categoryID names a category group when isGroup() holds for it, otherwise a
// category (whether or not one exists). Month keys compare as text. A month, start month
// or today that is not a month/day key never makes a query loop or fail: the month
// answers as one without entries, and a start month that is not a month key carries
// nothing. Lists built from maps break ties by key.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Budget.h"

namespace vellamor {

// One budget in one month.
struct BudgetStatus {
  Budget budget;
  Decimal spent;    // in the covered categories; negative when money in outweighs spending
  Decimal carried;  // handed on by earlier months; 0 without rollover, no floor
  double pace = 0;  // share of the month elapsed on today, 0 to 1
  std::string month;

  // The budget's categoryID.
  const std::string& id() const noexcept { return budget.categoryID; }
  // The budget's amount for the month (its per-month amount when it has one).
  Decimal allowed() const { return budget.amountFor(month); }
  Decimal available() const { return allowed() + carried; }
  Decimal remaining() const { return available() - spent; }
  // spent ÷ available when available is above 0; else 1 when spent is above 0, else 0.
  // Not clamped.
  double progress() const;
  bool aheadOfPace() const { return progress() > pace + 0.05; }

  bool operator==(const BudgetStatus&) const = default;
  std::size_t hash() const noexcept;
};

// The two figures of the budgets screen's header.
struct BudgetTotals {
  Decimal budgeted;  // sum of available
  Decimal spent;

  bool operator==(const BudgetTotals&) const = default;
};

// Every budget of the workspace in `month`, highest progress first (equal progress keeps
// the stored order). A rolling budget carries the allowed amount minus the spending of
// every month from its start month up to the month before `month`. A long carry-over walk
// is cut into stretches read on up to `threads` threads; the statuses never depend on it.
std::vector<BudgetStatus> budgetStatus(const Ledger& ledger, std::string_view month,
                                       std::string_view today, std::size_t threads = 1);

// What was spent in `month` in the categories a budget with this id covers: 0 minus the
// sum of the parts of non-excluded entries (pending ones count) in those categories,
// whatever their kind.
Decimal spent(const Ledger& ledger, std::string_view budgetID, std::string_view month);

// The categories a budget with this id covers: every category of the group when the id
// names a group, else the id alone.
std::set<std::string> categoryIDs(const Ledger& ledger, std::string_view id);

// Some group has this id and no category has it.
bool isGroup(const Ledger& ledger, std::string_view id) noexcept;

// The group of the first category with this id has a budget of its own; false when no
// category has the id.
bool isCoveredByGroupBudget(const Ledger& ledger, std::string_view categoryID);

// The name of the first category with that id, else of the first category group with
// that id, else the id itself.
std::string budgetName(const Ledger& ledger, std::string_view id);

// Available and spent summed over the statuses of `month`, counting a category budget
// only when its group has no budget, so no spending counts twice.
BudgetTotals budgetTotals(const Ledger& ledger, std::string_view month, std::string_view today);

// The share of `month` elapsed on `today`: 1 for an earlier month, 0 for a later one,
// else the day of the month over the month's days (clamped to 0…1).
double monthElapsed(std::string_view month, std::string_view today);

}  // namespace vellamor

template <>
struct std::hash<vellamor::BudgetStatus> {
  std::size_t operator()(const vellamor::BudgetStatus& value) const noexcept {
    return value.hash();
  }
};
