/*
 * Hashes a balance point and converts it to and from JSON; toJson goes by way of the stored text,
 * which it parses back into a tree.
 */
#include "kit/model/BalancePoint.h"

#include <utility>

#include "kit/base/Hashing.h"
#include "kit/model/StoredReading.h"

namespace vellamor {

std::size_t BalancePoint::hash() const noexcept { return hashFields(accountID, day, balance); }

Json BalancePoint::toJson() const { return Json::parse(storedText(*this)); }

BalancePoint BalancePoint::fromJson(const Json& json) {
  return stored::fromTree<BalancePoint>(json);
}

}  // namespace vellamor
