// BalancePoint: an account's balance on one day. Points are found by accountID and day;
// the balances file holds them as one JSON array.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"

namespace vellamor {

struct BalancePoint {
  std::string accountID;
  std::string day;  // "yyyy-MM-dd"
  Decimal balance;

  bool operator==(const BalancePoint&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a key is missing or null or has the wrong type.
  static BalancePoint fromJson(const Json& json);
};

// The balances file: a JSON array of points. Reading fails as a whole (VellamorError::
// invalid) when the value is not an array or any point cannot be read.
std::vector<BalancePoint> decodeBalances(const Json& json);
// The balances file from its text: the points or the error of
// decodeBalances(Json::parse(text)), read without building the Json tree when the text is
// in the store's plain form.
std::vector<BalancePoint> decodeBalancesText(std::string_view text);
Json encodeBalances(const std::vector<BalancePoint>& points);

}  // namespace vellamor

template <>
struct std::hash<vellamor::BalancePoint> {
  std::size_t operator()(const vellamor::BalancePoint& value) const noexcept {
    return value.hash();
  }
};
