// BankSync: brings the user's bank data up to date and folds every pull of a data source
// into the store.
//
// syncAll() walks the stored connections in order, one at a time, pulls each one of a kind
// that syncs (SimpleFIN, Plaid, Coinbase) with the secret the keychain holds for it,
// merges the pull, and reports what was synced, what failed and why, and how many
// transactions came in. A failing connection never stops the others: its failure goes
// into the report and into its `lastError`. Secrets (access URLs, tokens, keys) never
// reach a report, a `lastError` or the log.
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

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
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

  // What one run came to.
  struct Report {
    std::vector<std::string> synced;            // names of the connections synced, in order
    std::map<std::string, std::string> failed;  // connection name → failure (the later wins)
    std::size_t added = 0;                      // transactions appended
    std::size_t updated = 0;                    // stored transactions replaced
    bool operator==(const Report&) const = default;
  };

  // A later SimpleFIN pull asks again for this much before the last sync, so late-posting
  // transactions are not missed.
  static constexpr std::chrono::seconds simpleFINOverlap{1'209'600};  // 14 days
  // How far back a first SimpleFIN pull, and the older history of new accounts, reach.
  static constexpr std::chrono::seconds simpleFINHistory{7'776'000};  // 90 days

  BankSync(WorkspaceStore& store, HTTPClient& http, Keychain& keychain = Keychain::shared(),
           Log log = logToStandardError);

  // Syncs every stored connection that can sync, in stored order (the list as it is when
  // the run starts), each with `now`; then writes `now` as settings.lastSyncAt, also when
  // every connection failed. Connection failures are in the report; a failure to record
  // one (or the final time) is only logged. Throws the store's error, before anything is
  // pulled or written, when the workspace file cannot be read or decoded: a run over it
  // would report success while syncing nothing.
  Report syncAll(Timestamp now);

  // Pulls and merges one connection: its keychain secret first (for every kind; a missing
  // one fails with VellamorError::missing naming the connection), then the connector of
  // its kind, then merge(). SimpleFIN asks from 14 days before the last sync (90 days back
  // on a first sync) and, after an earlier sync, fetches the 90 days of older history of
  // accounts seen for the first time. Kinds that don't sync give (0, 0). Throws the
  // keychain's, connector's or store's error.
  Counts sync(const Connection& connection, Timestamp now);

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
  // The keychain's value, with the keychain's own trouble sent to the log.
  std::optional<std::string> secret(const Keychain::Item& item, std::string_view what);
  BankPull pullSimpleFIN(const Connection& connection, const std::string& accessURL, Timestamp now);

  WorkspaceStore& store_;
  HTTPClient& http_;
  Keychain& keychain_;
  Log log_;
};

}  // namespace vellamor
