// Helpers shared by the budget queries (status, suggestions, cash flow and recap, the smart
// plan): the signed parts of an entry without allocating, per-category sums
// of a month and whole-dollar money text. Internal to kit/ledger; pure, safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Money.h"

namespace vellamor::budgets {

// Calls f(categoryID, signed amount) for each part of the entry, as LedgerEntry::parts()
// gives them; an entry without splits (nearly all) is served without building a vector.
template <class F>
void forEachPart(const LedgerEntry& entry, F&& f) {
  if (entry.splits.empty()) {
    f(std::string_view(entry.categoryID), entry.transaction.amount);
    return;
  }
  for (const LedgerEntry::Part& part : entry.parts())
    f(std::string_view(part.categoryID), part.amount);
}

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

// Category id → signed sum of the parts of a month's entries that are not excluded,
// whatever the category's kind. A budget's spent is 0 minus the sum over the ids it covers.
using PartSums = std::unordered_map<std::string, Decimal, TextHash, std::equal_to<>>;

inline PartSums partSums(const Ledger& ledger, std::string_view month) {
  PartSums sums;
  if (!MonthKey::isValid(month)) return sums;
  for (const LedgerEntry& entry : ledger.entriesIn(month)) {
    if (entry.excluded) continue;
    forEachPart(entry, [&](std::string_view id, const Decimal& amount) {
      auto found = sums.find(id);
      if (found == sums.end()) found = sums.emplace(std::string(id), Decimal()).first;
      found->second += amount;
    });
  }
  return sums;
}

// Spent in the categories of `covered` (any container of ids), from a month's sums.
template <class Ids>
Decimal spentFrom(const PartSums& sums, const Ids& covered) {
  Decimal sum;
  for (const auto& id : covered) {
    if (const auto found = sums.find(id); found != sums.end()) sum += found->second;
  }
  return Decimal() - sum;
}

// Whole-dollar currency text of the user's locale, "−" before negative amounts.
inline std::string money(const Decimal& amount) {
  return Money::format(amount, false, false, "USD");
}

}  // namespace vellamor::budgets
