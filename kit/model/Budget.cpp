/*
 * Answers what a budget allows in a given month, and hashes budgets and converts them to and from
 * JSON with one key per field.
 */
#include "kit/model/Budget.h"

#include <utility>

#include "kit/base/Hashing.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

Budget::Budget(std::string categoryID, Decimal amount, bool rollover, std::string startMonth)
    : categoryID(std::move(categoryID)),
      amount(amount),
      rollover(rollover),
      startMonth(std::move(startMonth)) {}

Decimal Budget::amountFor(std::string_view month) const {
  // An exact key match wins, and neither rollover nor startMonth is consulted. With amount 200 and
  // an override of 350 for "2024-12", that month gives 350 and "2025-01" gives 200.
  if (monthAmounts) {
    if (auto found = monthAmounts->find(std::string(month)); found != monthAmounts->end()) {
      return found->second;
    }
  }
  return amount;
}

std::size_t Budget::hash() const noexcept {
  return hashFields(categoryID, amount, rollover, startMonth, monthAmounts);
}

Json Budget::toJson() const {
  // The count covers the five keys below, the optional one included.
  RecordWriter w(5);
  w.put("categoryID", categoryID);
  w.put("amount", amount);
  w.put("rollover", rollover);
  w.put("startMonth", startMonth);
  w.putOptional("monthAmounts", monthAmounts);
  return std::move(w).finish();
}

Budget Budget::fromJson(const Json& json) {
  RecordReader r(json, "a budget");
  Budget budget;
  budget.categoryID = r.required<std::string>("categoryID");
  budget.amount = r.required<Decimal>("amount");
  budget.rollover = r.required<bool>("rollover");
  budget.startMonth = r.required<std::string>("startMonth");
  budget.monthAmounts = r.optional<std::map<std::string, Decimal>>("monthAmounts");
  return budget;
}

}  // namespace vellamor
