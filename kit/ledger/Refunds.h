// Refund matches: which purchase a refund most likely returns, as a free function over a
// Ledger (see Ledger.h for the rules every query keeps). A day that is not a day key is
// never inside a window: it makes no match.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ledger/Ledger.h"

namespace vellamor {

// A proposed link from a refund to the purchase it most likely returns. Identity: the
// refund's id.
struct RefundMatch {
  std::string refundID;
  std::string purchaseID;

  const std::string& id() const noexcept { return refundID; }
  bool operator==(const RefundMatch&) const = default;
  std::size_t hash() const noexcept;
};

// For each refund of the last 120 days (money in, not linked, not excluded, not filed
// by hand, not in a transfer category, a merchant name with letters), the purchase of
// the same merchant it most likely returns: a spending candidate on the refund's day or
// up to 90 days before, at least the refund's size, that no entry links yet; the
// closest in size, then the latest, then the first in ledger order. One purchase may be
// proposed for several refunds. In ledger order of the refunds.
std::vector<RefundMatch> refundMatches(const Ledger& ledger, std::string_view today);

namespace insights {
class ChargeGroups;
}

// The same from charge groups the caller already made of this ledger (the flags' groups):
// they must hold at least the entries dated 210 days before `today` or later.
std::vector<RefundMatch> refundMatches(const Ledger& ledger, std::string_view today,
                                       const insights::ChargeGroups& charges);

}  // namespace vellamor
