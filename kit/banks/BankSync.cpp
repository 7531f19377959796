#include "kit/banks/BankSync.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>

#include "kit/base/DayKey.h"

namespace vellamor {

void BankSync::logToStandardError(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

BankSync::BankSync(WorkspaceStore& store, HTTPClient& http, Keychain& keychain, Log log)
    : store_(store), http_(http), keychain_(keychain), log_(std::move(log)) {}

BankSync::Counts BankSync::merge(const BankPull& pull, const Connection& connection,
                                 Timestamp now) {
  if (!pull.removedTransactionIDs.empty()) {
    const std::unordered_set<std::string> removed(pull.removedTransactionIDs.begin(),
                                                  pull.removedTransactionIDs.end());
    store_.removeTransactions(
        [&](const Transaction& transaction) { return removed.contains(transaction.id); });
  }
  const TransactionMerge transactions = store_.mergeTransactions(pull.transactions);
  std::vector<Account> stored;
  store_.modifyWorkspace(Workspace(), [&](Workspace& workspace) {
    stored = mergeAccounts(workspace, pull, connection, now);
  });
  if (connection.kind != SourceKind::csv) store_.mergeBalances(stored, DayKey::from(now));
  return {transactions.added, transactions.updated};
}

std::vector<Account> BankSync::mergeAccounts(Workspace& workspace, const BankPull& pull,
                                             const Connection& connection, Timestamp now) {
  std::vector<Account> result;
  result.reserve(pull.accounts.size());
  for (Account pulled : pull.accounts) {
    Account* stored = nullptr;
    for (Account& candidate : workspace.accounts) {
      if (candidate.id == pulled.id) {
        stored = &candidate;
        break;
      }
    }
    if (stored != nullptr) {
      pulled.hidden = stored->hidden;
      pulled.nickname = stored->nickname;
      if (!pulled.historyLoaded) pulled.historyLoaded = stored->historyLoaded;
      if (connection.kind == SourceKind::csv) pulled.balance = stored->balance;
      // A kind the user chose wins, unless it was "other" and the bank now names one.
      if (stored->kindChosen == true &&
          (stored->kind != AccountKind::other || pulled.kind == AccountKind::other)) {
        pulled.kind = stored->kind;
        pulled.kindChosen = true;
      }
      *stored = pulled;
    } else {
      workspace.accounts.push_back(pulled);
    }
    result.push_back(std::move(pulled));
  }

  Connection* stored = nullptr;
  for (Connection& candidate : workspace.connections) {
    if (candidate.id == connection.id) {
      stored = &candidate;
      break;
    }
  }
  if (stored != nullptr) {
    stored->lastSyncAt = now;
    if (pull.warnings.empty()) {
      stored->lastError.reset();
    } else {
      std::string joined;
      for (const std::string& warning : pull.warnings) {
        if (!joined.empty()) joined += ' ';
        joined += warning;
      }
      stored->lastError = std::move(joined);
    }
    if (pull.plaidCursor) stored->plaidCursor = pull.plaidCursor;
  } else {
    Connection added = connection;
    added.lastSyncAt = now;
    workspace.connections.push_back(std::move(added));
  }
  return result;
}

}  // namespace vellamor
