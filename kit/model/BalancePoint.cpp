#include "kit/model/BalancePoint.h"

#include <optional>
#include <utility>

#include "kit/base/Hashing.h"
#include "kit/base/VellamorError.h"
#include "kit/model/FastDecode.h"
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

std::vector<BalancePoint> decodeBalances(const Json& json) {
  if (!json.isArray()) throw VellamorError::invalid("The balances must be a JSON array.");
  std::vector<BalancePoint> points;
  points.reserve(json.asArray().size());
  for (const Json& item : json.asArray()) points.push_back(BalancePoint::fromJson(item));
  return points;
}

std::vector<BalancePoint> decodeBalancesText(std::string_view text) {
  if (std::optional<std::vector<BalancePoint>> points = fastDecodeBalances(text)) {
    return std::move(*points);
  }
  return decodeBalances(Json::parse(text));
}

Json encodeBalances(const std::vector<BalancePoint>& points) {
  return JsonCoder<std::vector<BalancePoint>>::encode(points);
}

}  // namespace vellamor
