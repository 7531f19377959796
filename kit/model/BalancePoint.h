// BalancePoint: an account's balance on one day. Points are found by accountID and day;
// balances.json holds them as one JSON array (kit/store/LargeFiles.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/model/StoredRecord.h"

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

template <>
struct StoredFields<BalancePoint> {
  static constexpr std::string_view record = "a balance point";
  static constexpr auto fields = std::tuple{storedField("accountID", &BalancePoint::accountID),
                                            storedField("balance", &BalancePoint::balance),
                                            storedField("day", &BalancePoint::day)};
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::BalancePoint> {
  std::size_t operator()(const vellamor::BalancePoint& value) const noexcept {
    return value.hash();
  }
};
