// BankSync: brings the user's bank data up to date and folds every pull of a data source
// into the store.
//
// merge() is the one way a pull reaches the store (the bank sync, the CSV import, a new
// exchange connection and the phone's Apple Wallet data all go through it). It keeps what
// the user set by hand: a hidden account stays hidden, a nickname stays, a kind the user
// chose stays, and the transaction edits (their own file) are never touched.
//
// A small value over the process's store, HTTP client and keychain; it holds no state
// between calls and no lock of its own: every write is one read-modify-write of one store
// file, serialised by the store (also against other processes). Callers that only merge
// may build it with any HTTP client. Thread-safety: as the store, client and keychain.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "kit/banks/BankPull.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Connection.h"
#include "kit/model/Workspace.h"
#include "kit/platform/HTTPClient.h"
#include "kit/platform/Keychain.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

class BankSync {
 public:
  // Where causes that the user sees only in simpler words go (the app's log).
  using Log = std::function<void(std::string_view)>;
  // Writes each line to standard error; the default log.
  static void logToStandardError(std::string_view line);

  // Transactions a merge appended and replaced.
  struct Counts {
    std::size_t added = 0;
    std::size_t updated = 0;
    bool operator==(const Counts&) const = default;
  };

  BankSync(WorkspaceStore& store, HTTPClient& http, Keychain& keychain = Keychain::shared(),
           Log log = logToStandardError);

  WorkspaceStore& store() const noexcept { return store_; }
  HTTPClient& http() const noexcept { return http_; }

  // Folds one pull of `connection` into the store, one read-modify-write per step and
  // file, in this order: the removed transactions, the transactions (the store's merge:
  // by id, pending to posted, else appended), the accounts and the connection
  // (mergeAccounts), the balance points of the pulled accounts for `now`'s day (not for
  // CSV connections, whose balances the user types). Gives the transaction merge's
  // counts. Throws the store's error; steps already done stay written.
  Counts merge(const BankPull& pull, const Connection& connection, Timestamp now);

  // The workspace step of merge(): replaces each stored account with its pulled form
  // (appends the new ones), keeping the stored hidden flag and nickname, the stored
  // historyLoaded when the pull has none, the stored balance for a CSV connection, and a
  // kind the user chose unless it is `other` and the bank now names one. Then stamps the
  // stored connection (lastSyncAt = now; lastError = the warnings joined by one space or
  // none; the pull's cursor when it has one), or appends `connection` with lastSyncAt =
  // now when the workspace does not hold it. Gives the pulled accounts as stored, in the
  // pull's order. Never deletes an account.
  static std::vector<Account> mergeAccounts(Workspace& workspace, const BankPull& pull,
                                            const Connection& connection, Timestamp now);

 private:
  WorkspaceStore& store_;
  HTTPClient& http_;
  Keychain& keychain_;
  Log log_;
};

}  // namespace vellamor
