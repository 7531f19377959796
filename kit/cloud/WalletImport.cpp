#include "kit/cloud/WalletImport.h"

#include <string>
#include <unordered_set>

#include "kit/banks/BankSync.h"
#include "kit/platform/URLSessionHTTP.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::WalletImport {

Connection connection(const Workspace& workspace, Timestamp now) {
  for (const Connection& stored : workspace.connections) {
    if (stored.id == connectionID) return stored;
  }
  Connection made;
  made.id = std::string(connectionID);
  made.kind = SourceKind::financekit;
  made.name = "Apple Wallet (iPhone)";
  made.createdAt = now;
  return made;
}

std::size_t apply(const BankPull& pull, WorkspaceStore& store, Timestamp now) {
  const Workspace workspace = store.loadWorkspace();
  Connection wallet = connection(workspace, now);

  // The accounts that are the Wallet's, stored or arriving, and those that are not.
  std::unordered_set<std::string> walletAccounts;
  std::unordered_set<std::string> otherAccounts;
  for (const Account& account : workspace.accounts) {
    (account.connectionID == wallet.id ? walletAccounts : otherAccounts).insert(account.id);
  }
  BankPull kept;
  std::size_t skipped = 0;
  for (const Account& account : pull.accounts) {
    if (account.connectionID != wallet.id || otherAccounts.contains(account.id)) {
      ++skipped;
      continue;
    }
    walletAccounts.insert(account.id);
    kept.accounts.push_back(account);
  }
  // A stored transaction of another account keeps its ID to itself.
  std::unordered_set<std::string> othersTransactions;
  for (const Transaction& transaction : store.loadTransactions()) {
    if (!walletAccounts.contains(transaction.accountID)) othersTransactions.insert(transaction.id);
  }
  for (const Transaction& transaction : pull.transactions) {
    if (!walletAccounts.contains(transaction.accountID) ||
        othersTransactions.contains(transaction.id)) {
      ++skipped;
      continue;
    }
    kept.transactions.push_back(transaction);
  }
  for (const std::string& id : pull.removedTransactionIDs) {
    if (othersTransactions.contains(id)) {
      ++skipped;
      continue;
    }
    kept.removedTransactionIDs.push_back(id);
  }
  kept.warnings = pull.warnings;
  if (skipped > 0) {
    kept.warnings.push_back(std::to_string(skipped) + (skipped == 1 ? " record" : " records") +
                            " of the iPhone's Wallet data named another connection's accounts "
                            "or transactions and " +
                            (skipped == 1 ? "was" : "were") + " left out.");
  }
  // The merge sends no request; the client is only what a BankSync is built with.
  URLSessionHTTP http;
  // A stored connection takes the warnings from the merge; a new one is added as given.
  if (!kept.warnings.empty()) {
    std::string joined;
    for (const std::string& warning : kept.warnings)
      joined += (joined.empty() ? "" : " ") + warning;
    wallet.lastError = std::move(joined);
  }
  BankSync(store, http).merge(kept, wallet, now);
  return skipped;
}

}  // namespace vellamor::WalletImport
