// Budget: a monthly spending limit for a category, or for every category of a group when
// categoryID names a group. A plain value, identified by its categoryID.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"

namespace vellamor {

struct Budget {
  std::string categoryID;  // a category id or a group id
  Decimal amount;          // per month
  bool rollover = false;   // carry earlier months' remainder into the month shown
  std::string startMonth;  // "yyyy-MM" from which carrying starts
  // Amounts for single months ("yyyy-MM") that replace `amount` in those months.
  std::optional<std::map<std::string, Decimal>> monthAmounts;

  Budget() = default;
  Budget(std::string categoryID, Decimal amount, bool rollover, std::string startMonth);

  // The month's override when there is one (even 0), else `amount`.
  Decimal amountFor(std::string_view month) const;

  bool operator==(const Budget&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a required key is missing or null or a value has
  // the wrong type.
  static Budget fromJson(const Json& json);
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::Budget> {
  std::size_t operator()(const vellamor::Budget& value) const noexcept { return value.hash(); }
};
