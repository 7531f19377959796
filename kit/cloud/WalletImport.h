// WalletImport: folds the Apple Wallet data that the phone shared (Apple Card, Apple Cash,
// Savings) into the store like a bank pull, under one connection for Apple Wallet. The
// data arrives through CloudSync::pullChanges as PullResult::walletPull.
//
// Stateless; any thread (the store serialises the writes). Errors: the store's.
#pragma once

#include <cstddef>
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
// accounts and transactions merged, today's balances recorded. The phone may only write
// the Wallet connection's own data: an account of another connection (by its connection
// or by an ID a stored account of another connection has), a transaction of an account
// that is not the Wallet's, and one whose ID a stored transaction of another account has,
// are left out, and how many is said in the connection's last error. Gives that number.
// Throws the store's errors; steps of the merge done before a failure stay written.
std::size_t apply(const BankPull& pull, WorkspaceStore& store, Timestamp now);

}  // namespace WalletImport

}  // namespace vellamor
