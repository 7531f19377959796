// BankSync: brings the user's bank data up to date and folds every pull of a data source
// into the store.
//
// syncAll() walks the stored connections in order, one at a time, pulls each one of a kind
// that syncs (SimpleFIN, Plaid, Coinbase) with the secret the keychain holds for it,
// merges the pull, and reports what was synced, what failed and why, and how many
// transactions came in. A failing connection never stops the others: its failure goes
// into the report and into its `lastError`. One connection's requests end within
// syncTimeLimit, the slowest page included; reaching it fails that connection alone,
// storing nothing of its pull. The connection's secrets (the access URL and its parts,
// Plaid's keys and access token, Coinbase's key and tokens) are taken out of a provider's
// text in any encoding (Redaction) before it reaches a report, a `lastError` or the log,
// and that text is cut there to 500 bytes per message and 10 warnings per pull.
//
// merge() is the one way a pull reaches the store (the bank sync, the CSV import, a new
// exchange connection and the phone's Apple Wallet data all go through it). It keeps what
// the user set by hand: a hidden account stays hidden, a nickname stays, a kind the user
// chose stays, and the transaction edits (their own file) are never touched.
//
// The connection management (addSimpleFIN, addPlaid, connectCoinbase,
// connectCoinbaseSignIn, importCSV, setAccountBalance, removeConnection) changes the set
// of connections and the data no provider pulls. An add that fails after saving its
// secret takes the secret out of the keychain again unless the connection was stored, so
// no secret stays behind under an id that no connection has. The secrets an add is given or
// handed on the way (a setup token and its claim URL, a public token and the Plaid keys, a
// Coinbase key, a sign-in's code, verifier and tokens) are redacted from its errors and from
// the warnings it stores, as a sync's are.
//
// A small value over the process's store, HTTP client and keychain; it holds no state
// between calls. Every write is one read-modify-write of one store file, serialised by
// the store (also against other processes). The one lock of its own: the pull of a
// Coinbase connection holds a per-connection lock (in the store's lock file) from reading
// its secret to the end of the pull, as a signed-in connection's refresh token changes on
// every pull and two processes refreshing at once would lose the newer one. Callers that
// only merge may build it with any HTTP client. Thread-safety: as the store, client and
// keychain.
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
#include "kit/banks/CSVImport.h"
#include "kit/banks/Coinbase.h"
#include "kit/banks/DeadlineHTTP.h"
#include "kit/banks/Plaid.h"
#include "kit/banks/Redaction.h"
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

  // The longest one connection's sync may take (its requests, each of which may take up to
  // a minute): a first SimpleFIN sync with older history is a few requests, a large Plaid
  // history some tens of pages, so 5 minutes leaves room for slow answers while a
  // provider that pages without end (2,000 slow pages would take a day) is cut off.
  static constexpr std::chrono::minutes syncTimeLimit{5};

  // `clock` measures the time a sync has taken (syncTimeLimit).
  BankSync(WorkspaceStore& store, HTTPClient& http, Keychain& keychain = Keychain::shared(),
           Log log = logToStandardError,
           DeadlineHTTP::Clock clock = std::chrono::steady_clock::now);

  // Syncs every stored connection that can sync, in stored order (the list as it is when
  // the run starts), each with `now`; then writes `now` as settings.lastSyncAt, also when
  // every connection failed. Connection failures are in the report; a failure to record
  // one (or the final time) is only logged. Throws the store's error, before anything is
  // pulled or written, when the workspace file cannot be read or decoded: a run over it
  // would report success while syncing nothing.
  Report syncAll(Timestamp now);

  // Pulls and merges one connection: its keychain secret first (for every kind; a missing
  // one fails with VellamorError::missing naming the connection), then the connector of
  // its kind within syncTimeLimit, then merge(). SimpleFIN asks from 14 days before the
  // last sync (90 days back on a first sync) and, after an earlier sync, fetches the 90
  // days of older history of accounts seen for the first time. Kinds that don't sync give
  // (0, 0). Throws the keychain's, connector's or store's error, its text redacted; network
  // when the time limit is reached.
  Counts sync(const Connection& connection, Timestamp now);

  // sync(), with a failure also written as the stored connection's lastError (as syncAll()
  // writes it) before it is thrown again; on success the merge writes the pull's warnings
  // there, or clears it. How one connection syncs on the user's word: a new connection's
  // first sync and a connection's own "Sync".
  Counts syncOrRecord(const Connection& connection, Timestamp now);

  // ---- Connection management ----

  // Claims the setup token (the public demo data without one, named "SimpleFIN Demo"),
  // saves the access URL in the keychain, stores the connection at the end of the list and
  // syncs it once. The demo, when a connection of it is stored already, syncs that one
  // instead of adding another. A failed claim stores nothing. A failed first sync is
  // thrown, but the connection and its secret stay, with the failure as its lastError (it
  // can be synced or removed later).
  Connection addSimpleFIN(const std::optional<std::string>& setupToken, const std::string& name,
                          Timestamp now);

  // Exchanges the public token from Plaid Link with the keychain's Plaid keys, then saves,
  // stores and syncs like addSimpleFIN (a failed first sync is its lastError). Throws missing "Add
  // your Plaid client ID and secret first." without keys; a failed exchange stores nothing.
  Connection addPlaid(const std::string& publicToken, const std::string& name,
                      Plaid::Environment environment, Timestamp now);

  // Pulls once with the key within syncTimeLimit (the test of the key; a failure stores
  // nothing), saves the key, stores a connection named "Coinbase" and merges the pull.
  // Throws missing "Paste the API key name and the private key." when either part is empty.
  Connection connectCoinbase(const Coinbase::Key& key, Timestamp now);

  // Exchanges the sign-in's code and verifier, saves the refresh token, pulls once with
  // the access token within syncTimeLimit (a failure removes the saved token and stores
  // nothing), then stores and merges like connectCoinbase.
  Connection connectCoinbaseSignIn(const std::string& code, const std::string& verifier,
                                   Timestamp now);

  // What an import read: the file's counts, not what the merge added.
  struct ImportCounts {
    std::size_t transactions = 0;
    std::size_t accounts = 0;
    CSVImport::Skipped skipped;
    bool operator==(const ImportCounts&) const = default;
  };
  // Imports a CSV file into the CSV connection of `fileName`: the one named exactly so,
  // else the first whose name has the same CSVImport::connectionKey (a later export of the
  // same account, its date in the name), else a new one named `fileName` (made by the
  // import's merge). The file's new categories are added once, its
  // accounts and transactions merged (a stored account keeps the balance the user typed),
  // and its edits stored for the transactions that have no edit yet, so a re-import never
  // overrides what the user changed since. Throws the import's invalid errors before
  // anything is stored, and the store's errors.
  ImportCounts importCSV(std::string_view text, const std::string& fileName, Timestamp now);

  // Sets an account's balance (balanceDate = now) and rebuilds its balance history from
  // `day` back through its stored transactions (at most 365 days), replacing its old
  // points. Throws missing "No account <id>." when no account has the id; nothing changes
  // then.
  void setAccountBalance(const std::string& accountID, const Decimal& balance,
                         const std::string& day, Timestamp now);

  // Removes the connection's keychain item, its accounts' transactions and balance points,
  // then the connection and its accounts, each file in one read-modify-write. Edits stay.
  // A missing keychain item is fine. Throws the store's errors; steps before stay done.
  void removeConnection(const std::string& connectionID);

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
  // stored connection (lastSyncAt = now; lastError = the sentence of what the pull left out
  // and its warnings, joined by one space, or none; the pull's cursor when it has one), or
  // appends `connection` with lastSyncAt = now when the workspace does not hold it. Gives the
  // pulled accounts as stored, in the pull's order. Never deletes an account.
  static std::vector<Account> mergeAccounts(Workspace& workspace, const BankPull& pull,
                                            const Connection& connection, Timestamp now);

 private:
  // The keychain's value, with the keychain's own trouble sent to the log.
  std::optional<std::string> secret(const Keychain::Item& item, std::string_view what);
  BankPull pullSimpleFIN(const Connection& connection, const std::string& accessURL, Timestamp now,
                         HTTPClient& http);
  // Under the connection's lock, reads its secret again (another process may have
  // replaced a refresh token meanwhile), adds its forms to `redaction` and pulls.
  BankPull pullCoinbase(const Connection& connection, Timestamp now, HTTPClient& http,
                        Redaction& redaction);
  // The client of one connection's requests, held to syncTimeLimit from now.
  DeadlineHTTP deadlineHTTP() const;
  // Saves the secret of a new connection, then stores the connection; when storing fails,
  // the secret is removed again.
  void saveNewConnection(const Connection& connection, const std::string& secret);
  // Rethrows the exception being handled with its text redacted and cut as a provider's
  // text is; for use inside a catch block only.
  [[noreturn]] static void rethrowRedacted(const Redaction& redaction);
  // The pull's warnings, at most mostWarnings of them, each redacted and cut.
  static void cleanWarnings(BankPull& pull, const Redaction& redaction);
  // Writes `failure` as the stored connection's lastError; a store that cannot take it is
  // only logged.
  void recordFailure(const Connection& connection, const std::string& failure);

  WorkspaceStore& store_;
  HTTPClient& http_;
  Keychain& keychain_;
  Log log_;
  DeadlineHTTP::Clock clock_;
};

}  // namespace vellamor
