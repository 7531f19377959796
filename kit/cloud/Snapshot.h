// Snapshot: the computer's picture of the user's money that the phone reads: the workspace
// without its agent log, the transactions of a recent window, the edits of those
// transactions and the recent balance history.
//
// Stored as one JSON object with the field names as keys (all five required when read),
// written the way the store writes its files (keys sorted). A plain value.
#pragma once

#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

struct Snapshot {
  Timestamp sharedAt{};
  Workspace workspace;                    // agentLog empty
  std::vector<Transaction> transactions;  // in the order of the transactions file
  std::vector<TransactionEdit> edits;     // of exactly those transactions
  std::vector<BalancePoint> balances;     // in the order of the balances file

  Json toJson() const;
  // Throws VellamorError::invalid when a key is missing or a record cannot be read.
  static Snapshot fromJson(const Json& json);
};

}  // namespace vellamor
