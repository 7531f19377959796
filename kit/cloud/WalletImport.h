// WalletImport: folds the Apple Wallet data that the phone shared (Apple Card, Apple Cash,
// Savings) into the store like a bank pull, under one connection for Apple Wallet. The
// data arrives through CloudSync::pullChanges as PullResult::walletPull.
//
// Stateless; any thread (the store serialises the writes). Errors: the store's.
#pragma once

#include <string_view>

#include "kit/banks/BankPull.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Connection.h"
#include "kit/model/Workspace.h"

namespace vellamor {

class WorkspaceStore;

namespace WalletImport {

inline constexpr std::string_view connectionID = "apple-wallet";

// The first stored connection with connectionID, as stored; else a new one: kind
// financekit, named "Apple Wallet (iPhone)", created at `now`, never synced.
Connection connection(const Workspace& workspace, Timestamp now);

// Loads the workspace, picks the connection and runs the bank merge of `pull` for it at
// `now`: the connection is recorded (added when missing) with `now` as its last sync, the
// accounts and transactions merged, today's balances recorded. Throws the store's errors;
// steps of the merge done before a failure stay written.
void apply(const BankPull& pull, WorkspaceStore& store, Timestamp now);

}  // namespace WalletImport

}  // namespace vellamor
