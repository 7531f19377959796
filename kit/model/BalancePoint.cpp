#include "kit/model/BalancePoint.h"

#include <utility>

#include "kit/base/Hashing.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

std::size_t BalancePoint::hash() const noexcept { return hashFields(accountID, day, balance); }

Json BalancePoint::toJson() const {
  RecordWriter w(3);
  w.put("accountID", accountID);
  w.put("balance", balance);
  w.put("day", day);
  return std::move(w).finish();
}

BalancePoint BalancePoint::fromJson(const Json& json) {
  RecordReader r(json, "a balance point");
  // Requested in key order, the reader finds each member with one comparison.
  BalancePoint point;
  point.accountID = r.required<std::string>("accountID");
  point.balance = r.required<Decimal>("balance");
  point.day = r.required<std::string>("day");
  return point;
}

}  // namespace vellamor
