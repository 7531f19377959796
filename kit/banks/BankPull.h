// BankPull: what one pull of one data source brings back, before it is merged into the
// store (BankSync::merge). The bank connectors build it; the CSV import and the phone's
// Apple Wallet data arrive in the same form.
//
// Identifiers are built from the stored connection's ID and the provider's own IDs, so the
// same provider data pulled again yields the same IDs, which is what the merge matches on.
// A plain value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kit/model/Account.h"
#include "kit/model/Transaction.h"

namespace vellamor {

struct BankPull {
  // Every account the pull saw with its current balance; the user's own settings on an
  // account (hidden, nickname, chosen kind) are left at their defaults, and the merge
  // keeps the stored ones.
  std::vector<Account> accounts;
  // New or changed transactions; an ID may occur more than once (overlapping windows).
  std::vector<Transaction> transactions;
  // Transactions the provider reports as deleted.
  std::vector<std::string> removedTransactionIDs;
  // The provider's sync cursor after this pull (Plaid only).
  std::optional<std::string> plaidCursor;
  // User-facing sentences about parts that did not work although the pull succeeded.
  std::vector<std::string> warnings;
  // Records the connector left out, never to be stored: they could not be read, or an
  // amount or a day in them is out of range (ProviderValues.h). An account left out takes
  // its transactions with it, uncounted.
  struct LeftOut {
    std::size_t accounts = 0;
    std::size_t holdings = 0;
    std::size_t transactions = 0;
    bool operator==(const LeftOut&) const = default;
  };
  LeftOut leftOut;

  static BankPull empty() { return {}; }

  bool operator==(const BankPull&) const = default;
};

}  // namespace vellamor
