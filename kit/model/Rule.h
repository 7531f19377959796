// Rule: an automatic treatment of matching transactions. Rules are kept in the user's
// order and the first enabled rule that matches a transaction is applied. A plain value,
// identified by `id`.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"

namespace vellamor {

struct Rule {
  std::string id;
  std::string matchText;             // looked for in the description and payee
  std::optional<Decimal> minAmount;  // bounds on the size of the amount
  std::optional<Decimal> maxAmount;
  std::optional<std::string> accountID;  // only this account's transactions match
  std::optional<std::string> setCategoryID;
  std::optional<std::string> rename;
  std::vector<std::string> addTags;  // always written, even when empty
  bool markReviewed = false;
  bool enabled = false;

  bool operator==(const Rule&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a required key (including "addTags") is missing or
  // null, or a value has the wrong type.
  static Rule fromJson(const Json& json);
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::Rule> {
  std::size_t operator()(const vellamor::Rule& value) const noexcept { return value.hash(); }
};
