/*
 * Brings bank data into the store, one connection at a time. syncAll() walks the stored
 * connections, and sync() reads the credential from the keychain, pulls from the provider through
 * a client with a time limit, cleans the warnings and hands the result to merge(). Secrets are
 * added to a Redaction before the request that carries them, because a provider's message may
 * quote them. Errors from the pull or merge leave sync() redacted, and syncAll() records each
 * failure on its connection and goes on with the next.
 */
#include "kit/banks/BankSync.h"

#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kit/banks/Plaid.h"
#include "kit/banks/ProviderValues.h"
#include "kit/banks/Redaction.h"
#include "kit/banks/SimpleFIN.h"
#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/FileLock.h"

namespace vellamor {
namespace {

// Provider text that reaches lastError, the report and the log is cut to this many bytes
// per message (a real one is a sentence or two), and a pull keeps at most this many
// warnings: a hostile or broken answer must not fill workspace.json.
constexpr std::size_t longestProviderMessage = 500;
constexpr std::size_t mostWarnings = 10;

// The text cut to longestProviderMessage bytes at a character boundary, marked with "…".
std::string shortened(std::string text) {
  if (text.size() <= longestProviderMessage) return text;
  // Steps back over UTF-8 continuation bytes so that no character is split. If a three-byte
  // character starts at byte 499, byte 500 is a continuation byte and the cut moves to 499.
  // Reading text[cut] is in range because the text is longer than the limit here. The "…" is added
  // after the cut, so a result can be slightly longer than the limit.
  std::size_t cut = longestProviderMessage;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  text += "…";
  return text;
}

// What a provider's message may say of the user's own: redacted first, so a cut never
// leaves part of a secret, then shortened.
std::string providerText(std::string_view text, const Redaction& redaction) {
  return shortened(redaction.apply(text));
}

std::string missingCredentials(const Connection& connection) {
  return connection.name +
         " has no saved credentials on this Mac. Connect it again in Settings → Connections.";
}

// The byte of the store's lock file that serialises the pulls of one connection; the
// store's own files use the first few bytes. Two ids may share a byte, which only makes
// their pulls wait for each other.
std::uint32_t connectionLockSlot(std::string_view connectionID) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : connectionID) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  // Slots run from 1024 to 1049599, clear of the low bytes the store's own files use. The
  // multiplication above is unsigned, so its wrapping is well defined.
  return 1024u + hash % (1u << 20);
}

}  // namespace

void BankSync::logToStandardError(std::string_view line) {
  // A string_view need not end in a zero byte, so the length is passed as the precision.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

BankSync::BankSync(WorkspaceStore& store, HTTPClient& http, Keychain& keychain, Log log,
                   DeadlineHTTP::Clock clock)
    : store_(store),
      http_(http),
      keychain_(keychain),
      log_(std::move(log)),
      clock_(std::move(clock)) {}

// The order matters. Transactions are stored before the connection's cursor and sync time, so if
// storing them throws, the next sync starts from the old position and fetches them again. Removals
// come first, so an ID that is in both lists is merged after its removal.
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
  // The balances come from the merged accounts. For csv, mergeAccounts() keeps the stored balance
  // of a known account, so there is no new reading to record for the day.
  if (connection.kind != SourceKind::csv) store_.mergeBalances(stored, DayKey::from(now));
  return {transactions.added, transactions.updated};
}

// Changes the workspace in place and returns the pulled accounts as merged, in the pull's order.
// Stored accounts that the pull does not mention are left as they are.
std::vector<Account> BankSync::mergeAccounts(Workspace& workspace, const BankPull& pull,
                                             const Connection& connection, Timestamp now) {
  std::vector<Account> result;
  result.reserve(pull.accounts.size());
  // Positions by id (the first of an id, as a search from the front finds), so a pull of
  // many accounts is not a search of the whole list per account.
  std::unordered_map<std::string, std::size_t> positions;
  positions.reserve(workspace.accounts.size() + pull.accounts.size());
  for (std::size_t i = 0; i < workspace.accounts.size(); ++i) {
    positions.try_emplace(workspace.accounts[i].id, i);
  }
  for (Account pulled : pull.accounts) {
    // For a new ID, the value is the index the push_back below will give it. With three stored
    // accounts, a new ID gets 3; if the pull repeats that ID, the second copy finds index 3 and
    // updates the account instead of adding another.
    const auto [found, added] = positions.try_emplace(pulled.id, workspace.accounts.size());
    if (!added) {
      Account& stored = workspace.accounts[found->second];
      pulled.hidden = stored.hidden;
      pulled.nickname = stored.nickname;
      if (!pulled.historyLoaded) pulled.historyLoaded = stored.historyLoaded;
      if (connection.kind == SourceKind::csv) pulled.balance = stored.balance;
      // A kind the user chose wins, unless it was "other" and the bank now names one.
      if (stored.kindChosen == true &&
          (stored.kind != AccountKind::other || pulled.kind == AccountKind::other)) {
        pulled.kind = stored.kind;
        pulled.kindChosen = true;
      }
      // This replaces the whole record, so anything that belongs to the user must be carried over
      // into the pulled account above, or the next sync resets it.
      stored = pulled;
    } else {
      workspace.accounts.push_back(pulled);
    }
    result.push_back(std::move(pulled));
  }

  Connection* stored = nullptr;
  // The connection passed in may be older than the stored one, so only the sync fields are written
  // to the stored copy and its other fields stay untouched.
  for (Connection& candidate : workspace.connections) {
    if (candidate.id == connection.id) {
      stored = &candidate;
      break;
    }
  }
  if (stored != nullptr) {
    stored->lastSyncAt = now;
    std::string joined = providerValues::leftOutWarning(pull.leftOut).value_or("");
    for (const std::string& warning : pull.warnings) {
      if (!joined.empty()) joined += ' ';
      joined += warning;
    }
    // A pull without warnings clears the error of an earlier run. One with warnings leaves them in
    // lastError although the sync succeeded, with the note about left-out records first.
    if (joined.empty()) {
      stored->lastError.reset();
    } else {
      stored->lastError = std::move(joined);
    }
    // A pull that brings no cursor keeps the stored one.
    if (pull.plaidCursor) stored->plaidCursor = pull.plaidCursor;
  } else {
    Connection added = connection;
    added.lastSyncAt = now;
    workspace.connections.push_back(std::move(added));
  }
  return result;
}

}  // namespace vellamor

namespace vellamor {

// A missing item and a failed read both give nullopt; only the failed read is logged, so the log
// can tell them apart.
std::optional<std::string> BankSync::secret(const Keychain::Item& item, std::string_view what) {
  Keychain::Lookup lookup = keychain_.lookup(item);
  if (!lookup.value && !lookup.failure.empty()) {
    log_("Could not read " + std::string(what) + ": " + lookup.failure);
  }
  return std::move(lookup.value);
}

BankSync::Report BankSync::syncAll(Timestamp now) {
  // A workspace that cannot be read fails the run here, before anything is pulled.
  const std::vector<Connection> connections = store_.loadWorkspace().connections;
  Report report;
  for (const Connection& connection : connections) {
    if (!syncs(connection.kind)) continue;
    std::string failure;
    try {
      const Counts counts = sync(connection, now);
      report.synced.push_back(connection.name);
      report.added += counts.added;
      report.updated += counts.updated;
      continue;
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "The sync failed for an unknown reason.";
    }
    report.failed[connection.name] = failure;
    recordFailure(connection, failure);
  }
  // The time is recorded even when some connections failed. By now the pulled data is already
  // stored, so a failure to write the time is only logged and the report still reaches the caller.
  try {
    store_.modifyWorkspace(Workspace(),
                           [&](Workspace& workspace) { workspace.settings.lastSyncAt = now; });
  } catch (const std::exception& error) {
    log_(std::string("Could not record the time of the bank sync: ") + error.what());
  }
  return report;
}

// Failing to save the message is logged and not thrown, so it neither hides the original error nor
// stops syncAll(). lastSyncAt is left alone, so the next SimpleFIN pull still starts from the last
// successful sync. A connection that is no longer stored is not added back.
void BankSync::recordFailure(const Connection& connection, const std::string& failure) {
  try {
    store_.modifyWorkspace(Workspace(), [&](Workspace& workspace) {
      for (Connection& stored : workspace.connections) {
        if (stored.id == connection.id) {
          stored.lastError = failure;
          break;
        }
      }
    });
  } catch (const std::exception& error) {
    log_("Could not record the failure of " + connection.name + ": " + error.what());
  }
}

// For syncing a single connection: the failure is recorded as in syncAll(), but it also goes on to
// the caller.
BankSync::Counts BankSync::syncOrRecord(const Connection& connection, Timestamp now) {
  try {
    return sync(connection, now);
  } catch (const std::exception& error) {
    recordFailure(connection, error.what());
    throw;
  }
}

BankSync::Counts BankSync::sync(const Connection& connection, Timestamp now) {
  std::optional<std::string> credential = secret(Keychain::Item::connection(connection.id),
                                                 "the saved credentials of " + connection.name);
  if (!credential) throw VellamorError::missing(missingCredentials(connection));
  // Wipes the credential on every way out, including an exception. It must be declared after the
  // credential, since locals are destroyed in reverse order and the string has to exist while it
  // is wiped.
  struct Wipe {
    std::string& credential;
    ~Wipe() { wipeSecret(credential); }
  } wipe{*credential};
  // Every secret a request of this sync carries may come back in a provider's message.
  Redaction redaction;
  // All requests of this sync share one client, so they run under the same time limit.
  DeadlineHTTP http = deadlineHTTP();

  try {
    BankPull pull;
    switch (connection.kind) {
      case SourceKind::simplefin:
        redaction.add(SimpleFIN::credentialForms(*credential));
        pull = pullSimpleFIN(connection, *credential, now, http);
        break;
      case SourceKind::plaid: {
        redaction.add(*credential);
        const auto environment =
            Plaid::environmentFromRaw(connection.plaidEnvironment.value_or("production"));
        std::optional<std::string> clientID =
            secret(Keychain::Item::plaidClientID(), "the Plaid client ID");
        std::optional<std::string> plaidSecret =
            secret(Keychain::Item::plaidSecret(), "the Plaid secret");
        // These must be added before the strings are moved into Plaid below, because a moved-from
        // string no longer holds the secret to look for.
        if (clientID) redaction.add(*clientID);
        if (plaidSecret) redaction.add(*plaidSecret);
        if (!environment || !clientID || !plaidSecret) {
          throw VellamorError::missing(
              "Add your Plaid client ID and secret in Settings → Connections.");
        }
        const Plaid plaid(http, *environment, std::move(*clientID), std::move(*plaidSecret));
        pull = plaid.pull(*credential, connection.id, connection.name, connection.plaidCursor, now);
        break;
      }
      case SourceKind::coinbase:
        redaction.add(Coinbase::credentialForms(*credential));
        pull = pullCoinbase(connection, now, http, redaction);
        break;
      // These kinds have no provider to ask here. Returning before merge() reports zero changes
      // and leaves their sync time and last error as they were.
      case SourceKind::financekit:
      case SourceKind::csv:
      case SourceKind::manual:
        return {};
    }
    // Must run before merge(), which copies the warnings into the stored lastError.
    cleanWarnings(pull, redaction);
    return merge(pull, connection, now);
  } catch (...) {
    rethrowRedacted(redaction);
  }
}

void BankSync::rethrowRedacted(const Redaction& redaction) {
  try {
    // Rethrows the exception being handled, so this method may only be called from inside a catch
    // block; elsewhere it would end the program.
    throw;
  } catch (const VellamorError& error) {
    std::string text = providerText(error.what(), redaction);
    // When redaction and shortening change nothing, the original exception goes on with its type
    // intact. Otherwise a new one carries the cleaned text, and a VellamorError keeps its kind.
    if (text == error.what()) throw;
    throw VellamorError(error.kind(), std::move(text));
  } catch (const std::exception& error) {
    std::string text = providerText(error.what(), redaction);
    if (text == error.what()) throw;
    throw std::runtime_error(text);
  }
}

void BankSync::cleanWarnings(BankPull& pull, const Redaction& redaction) {
  if (pull.warnings.size() > mostWarnings) {
    const std::size_t more = pull.warnings.size() - mostWarnings;
    // Thirteen warnings become the first ten plus "3 more warnings were left out.", so the list
    // holds at most eleven. The surplus is dropped before the redaction, which then has less text
    // to go through.
    pull.warnings.resize(mostWarnings);
    pull.warnings.push_back(std::to_string(more) + " more warnings were left out.");
  }
  for (std::string& warning : pull.warnings) warning = providerText(warning, redaction);
}

DeadlineHTTP BankSync::deadlineHTTP() const {
  return DeadlineHTTP(http_, syncTimeLimit,
                      "The sync took longer than " + std::to_string(syncTimeLimit.count()) +
                          " minutes and was stopped; nothing of it was stored. Try again later.",
                      clock_);
}

BankPull BankSync::pullCoinbase(const Connection& connection, Timestamp now, HTTPClient& http,
                                Redaction& redaction) {
  // Held until the method returns, so two pulls of the same connection take turns. The credential
  // is read again only once the lock is held, so a change made to it while this pull was waiting
  // is picked up.
  const FileLock lock(store_.folder() / WorkspaceStore::lockFileName,
                      connectionLockSlot(connection.id));
  std::optional<std::string> credential = secret(Keychain::Item::connection(connection.id),
                                                 "the saved credentials of " + connection.name);
  if (!credential) throw VellamorError::missing(missingCredentials(connection));
  struct Wipe {
    std::string& credential;
    ~Wipe() { wipeSecret(credential); }
  } wipe{*credential};
  // The credential read under the lock may differ from the one sync() has already added, so its
  // forms are added too.
  redaction.add(Coinbase::credentialForms(*credential));
  return Coinbase::pullForConnection(*credential, connection.id, now, http, keychain_, redaction);
}

BankPull BankSync::pullSimpleFIN(const Connection& connection, const std::string& accessURL,
                                 Timestamp now, HTTPClient& http) {
  const SimpleFIN simpleFIN(http);
  // Later syncs start a little before the last one, so the windows overlap; transactions seen
  // twice carry the same IDs and are matched in the merge. A first sync reaches back over the
  // whole history window.
  const Timestamp from =
      connection.lastSyncAt ? *connection.lastSyncAt - simpleFINOverlap : now - simpleFINHistory;
  BankPull pull = simpleFIN.pull(accessURL, connection.id, from, now, now);

  // Accounts whose older history has not been fetched yet (the first stored copy counts).
  std::unordered_map<std::string, bool> loaded;
  try {
    for (const Account& account : store_.loadWorkspace().accounts) {
      loaded.emplace(account.id, account.historyLoaded == true);
    }
  } catch (const std::exception&) {
    // Unreadable: no account counts as loaded; the merge will report the file.
  }
  std::set<std::string> newAccounts;
  for (const Account& account : pull.accounts) {
    // An account counts as new when it is not stored, or when it is stored without its history
    // marked as loaded.
    if (auto found = loaded.find(account.id); found == loaded.end() || !found->second) {
      newAccounts.insert(account.id);
    }
  }

  // A first sync needs no second request, because its window already covers the whole history.
  // Later ones fetch the stretch before `from`, but take from it only transactions of new accounts
  // whose ID the first pull did not bring, so the first pull's copy wins where the two windows
  // meet.
  if (connection.lastSyncAt && !newAccounts.empty()) {
    const BankPull older =
        simpleFIN.pull(accessURL, connection.id, now - simpleFINHistory, from, now);
    std::unordered_set<std::string> firstIDs;
    for (const Transaction& t : pull.transactions) firstIDs.insert(t.id);
    for (const Transaction& t : older.transactions) {
      if (newAccounts.contains(t.accountID) && !firstIDs.contains(t.id)) {
        pull.transactions.push_back(t);
      }
    }
    // Only transactions are added up. The older pull asks for the same connection's accounts, so
    // adding its left-out accounts and holdings could count them twice.
    pull.leftOut.transactions += older.leftOut.transactions;
  }
  // Set only after both pulls have returned. If the older one throws, no account is marked, and
  // the next sync asks for the history again.
  for (Account& account : pull.accounts) account.historyLoaded = true;
  return pull;
}

}  // namespace vellamor
