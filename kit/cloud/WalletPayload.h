// The Apple Wallet data that the phone shares: the accounts and transactions it read from
// the wallet, with the time it made the payload.
//
// JSON with the field names as keys, every key required when read:
//   {"importedAt": "<ISO-8601>", "pull": {"accounts": [...], "transactions": [...]}}
#pragma once

#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Account.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// The part of a bank pull that is shared.
struct SharedBankPull {
  std::vector<Account> accounts;
  std::vector<Transaction> transactions;

  Json toJson() const;
  static SharedBankPull fromJson(const Json& json);
};

struct WalletPayload {
  Timestamp importedAt{};
  SharedBankPull pull;

  Json toJson() const;
  // Throws VellamorError::invalid when a key is missing or a record cannot be read.
  static WalletPayload fromJson(const Json& json);
};

}  // namespace vellamor
