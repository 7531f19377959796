// The review data the window derives from one ledger after every read: the recent flags,
// the refund matches, the category suggestions of the user's own filing and the review
// order, as one value.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Refunds.h"

namespace vellamor {

struct LedgerInsights {
  // The ledger the entries below point into; kept alive with them.
  std::shared_ptr<const Ledger> ledger;
  // Flags of the last 45 days, in the ledger's order.
  std::vector<Flag> flags;
  // The first flag of each flagged entry.
  std::unordered_map<std::string, Flag> flagByEntry;
  std::vector<RefundMatch> refunds;
  // The first match of each refund, by the refund's id.
  std::unordered_map<std::string, RefundMatch> refundByEntry;
  // For uncategorised entries only; an empty categoryID is a placeholder, never shown.
  EntrySuggestions suggestions;
  // The unreviewed entries in review order.
  std::vector<const LedgerEntry*> reviewOrder;
};

// Everything of the insights that depends on the ledger and `today` alone (of the
// workspace, the categories and the recurring decisions), worked out on up to `threads`
// threads, the caller's among them; the same value on any number of them. The history's
// suggestions only: the on-device model's are the caller's to add. Throws what the queries
// throw.
LedgerInsights deriveInsights(std::shared_ptr<const Ledger> ledger, const std::string& today,
                              std::size_t threads);

}  // namespace vellamor
