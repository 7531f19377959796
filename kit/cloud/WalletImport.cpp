#include "kit/cloud/WalletImport.h"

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

void apply(const BankPull& pull, WorkspaceStore& store, Timestamp now) {
  const Connection wallet = connection(store.loadWorkspace(), now);
  // The merge sends no request; the client is only what a BankSync is built with.
  URLSessionHTTP http;
  BankSync(store, http).merge(pull, wallet, now);
}

}  // namespace vellamor::WalletImport
