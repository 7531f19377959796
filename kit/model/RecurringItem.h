// RecurringItem: a charge that repeats, as the ledger finds it. Never stored; only the
// user's decision about it is, in the workspace's `recurring` map under `id`.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "kit/base/Decimal.h"
#include "kit/base/Hashing.h"
#include "kit/model/Enums.h"

namespace vellamor {

struct RecurringItem {
  std::string id;    // the merchant key of the charges
  std::string name;  // display name of the latest charge
  Cadence cadence = Cadence::monthly;
  Decimal amount;       // the typical charge, positive
  std::string lastDay;  // "yyyy-MM-dd" of the latest charge
  std::string nextDay;  // "yyyy-MM-dd" on which the next charge is expected
  std::string categoryID;
  int count = 0;  // charges found for the merchant key
  RecurringStatus status = RecurringStatus::detected;

  bool operator==(const RecurringItem&) const = default;
  std::size_t hash() const noexcept {
    return hashFields(id, name, cadence, amount, lastDay, nextDay, categoryID, count, status);
  }
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::RecurringItem> {
  std::size_t operator()(const vellamor::RecurringItem& value) const noexcept {
    return value.hash();
  }
};
