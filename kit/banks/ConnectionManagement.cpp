// BankSync's operations on the set of connections and on the data no provider pulls.
#include <exception>
#include <unordered_set>
#include <utility>

#include "kit/banks/BankSync.h"
#include "kit/banks/CSVImport.h"
#include "kit/banks/CoinbaseSignIn.h"
#include "kit/banks/SimpleFIN.h"
#include "kit/base/Identifier.h"
#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

// Builds the connection in memory only. Its new id also names the keychain item and is handed to
// the first pull, so it must exist before anything is stored.
Connection newConnection(SourceKind kind, std::string name, Timestamp now) {
  Connection connection;
  connection.id = newIdentifier();
  connection.kind = kind;
  connection.name = std::move(name);
  connection.createdAt = now;
  return connection;
}

}  // namespace

// Writes the secret first and lists the connection second, so a listed connection has its secret
// from the start. When listing fails, the secret is taken out again, as without a connection
// nothing would lead to it.
void BankSync::saveNewConnection(const Connection& connection, const std::string& secret) {
  const Keychain::Item item = Keychain::Item::connection(connection.id);
  keychain_.write(secret, item);
  try {
    store_.modifyWorkspace(
        Workspace(), [&](Workspace& workspace) { workspace.connections.push_back(connection); });
  } catch (...) {
    keychain_.remove(item);
    throw;
  }
}

Connection BankSync::addSimpleFIN(const std::optional<std::string>& setupToken,
                                  const std::string& name, Timestamp now) {
  // No setup token means the demo. It has a fixed, public access address, so this branch needs
  // neither a claim nor redaction.
  if (!setupToken) {
    const std::string demoName = "SimpleFIN Demo";
    // Trying the demo again syncs the demo connection there is, not a copy of it.
    for (const Connection& stored : store_.loadWorkspace().connections) {
      if (stored.kind == SourceKind::simplefin && stored.name == demoName) {
        // The secret is written again before the sync, so the demo works even if its keychain item
        // was lost or held something else.
        keychain_.write(std::string(SimpleFIN::demoAccessURL),
                        Keychain::Item::connection(stored.id));
        syncOrRecord(stored, now);
        return stored;
      }
    }
    const Connection connection = newConnection(SourceKind::simplefin, demoName, now);
    saveNewConnection(connection, std::string(SimpleFIN::demoAccessURL));
    syncOrRecord(connection, now);
    return connection;
  }
  Redaction redaction;
  // The token's forms are added before the claim, because an error of the claim itself may quote
  // the token. The access address follows as soon as it is known.
  redaction.add(SimpleFIN::setupTokenForms(*setupToken));
  try {
    std::string accessURL = SimpleFIN(http_).claim(*setupToken);
    redaction.add(SimpleFIN::credentialForms(accessURL));
    const Connection connection = newConnection(SourceKind::simplefin, name, now);
    saveNewConnection(connection, accessURL);
    // The keychain holds the address now, so the local copy is overwritten before the sync starts.
    wipeSecret(accessURL);
    syncOrRecord(connection, now);
    return connection;
  } catch (...) {
    rethrowRedacted(redaction);
  }
}

Connection BankSync::addPlaid(const std::string& publicToken, const std::string& name,
                              Plaid::Environment environment, Timestamp now) {
  const std::optional<Plaid> plaid = Plaid::fromKeychain(environment, keychain_, http_);
  if (!plaid) throw VellamorError::missing("Add your Plaid client ID and secret first.");
  Redaction redaction;
  redaction.add(publicToken);
  for (const Keychain::Item& item :
       {Keychain::Item::plaidClientID(), Keychain::Item::plaidSecret()}) {
    // The client ID and secret are read only so that messages can be cleaned of them. The copy
    // read here is wiped as soon as the redaction has it.
    if (std::optional<std::string> key = keychain_.read(item)) {
      redaction.add(*key);
      wipeSecret(*key);
    }
  }
  try {
    std::string accessToken = plaid->exchangePublicToken(publicToken);
    redaction.add(accessToken);
    Connection connection = newConnection(SourceKind::plaid, name, now);
    // An access token works only in the Plaid environment that issued it, so later pulls need to
    // know which. It must be set before saving, which stores a copy of the connection.
    connection.plaidEnvironment = std::string(Plaid::rawValue(environment));
    saveNewConnection(connection, accessToken);
    wipeSecret(accessToken);
    syncOrRecord(connection, now);
    return connection;
  } catch (...) {
    rethrowRedacted(redaction);
  }
}

Connection BankSync::connectCoinbase(const Coinbase::Key& key, Timestamp now) {
  if (key.name.empty() || key.privateKey.empty()) {
    throw VellamorError::missing("Paste the API key name and the private key.");
  }
  std::string secret = key.jsonText();
  Redaction redaction;
  redaction.add(Coinbase::credentialForms(secret));
  // Wipes the key's JSON on return and on a throw alike. It is declared after `secret`, so it is
  // destroyed first, while the string it refers to still exists. The caller's Key is not touched.
  struct Wipe {
    std::string& secret;
    ~Wipe() { wipeSecret(secret); }
  } wipe{secret};
  try {
    const Connection connection = newConnection(SourceKind::coinbase, "Coinbase", now);
    // The first pull is the test of the key: nothing is saved unless it works.
    DeadlineHTTP http = deadlineHTTP();
    // The pull already uses the new connection's id, though nothing is stored yet, so its result
    // can be merged under that id once the connection is saved.
    BankPull pull = Coinbase(key, http).pull(connection.id, now, redaction);
    cleanWarnings(pull, redaction);
    saveNewConnection(connection, secret);
    merge(pull, connection, now);
    return connection;
  } catch (...) {
    // Must throw: the function has no value to return on this path.
    rethrowRedacted(redaction);
  }
}

Connection BankSync::connectCoinbaseSignIn(const std::string& code, const std::string& verifier,
                                           Timestamp now) {
  Redaction redaction;
  redaction.add(code);
  redaction.add(verifier);
  try {
    // Trades the one-time code for both tokens. From here on a retry with the same code would
    // fail, so after any later error the user has to sign in again.
    CoinbaseSignIn::Tokens tokens = CoinbaseSignIn::exchangeCode(code, verifier, http_);
    redaction.add(tokens.access_token);
    redaction.add(tokens.refresh_token);
    const Connection connection = newConnection(SourceKind::coinbase, "Coinbase", now);
    const Keychain::Item item = Keychain::Item::connection(connection.id);
    std::string saved = CoinbaseSignIn::Saved{tokens.refresh_token}.jsonText();
    wipeSecret(tokens.refresh_token);
    // Unlike connectCoinbase, this stores the secret before the first pull. The inner catch
    // removes it if the pull or the listing fails, so a failed sign-in leaves neither a connection
    // nor a secret.
    keychain_.write(saved, item);
    wipeSecret(saved);
    BankPull pull;
    try {
      DeadlineHTTP http = deadlineHTTP();
      // Uses the access token just received. Going through pullForConnection would trade the
      // refresh token again at once, for nothing.
      pull = Coinbase(Coinbase::Bearer{std::move(tokens.access_token)}, http)
                 .pull(connection.id, now, redaction);
      cleanWarnings(pull, redaction);
      store_.modifyWorkspace(
          Workspace(), [&](Workspace& workspace) { workspace.connections.push_back(connection); });
    } catch (...) {
      keychain_.remove(item);
      throw;
    }
    // Stands outside the inner try on purpose of order: the connection is listed by now, so a
    // failing merge must not remove its secret. The next pull can still use both.
    merge(pull, connection, now);
    return connection;
  } catch (...) {
    rethrowRedacted(redaction);
  }
}

BankSync::ImportCounts BankSync::importCSV(std::string_view text, const std::string& fileName,
                                           Timestamp now) {
  const Workspace workspace = store_.loadWorkspace();
  // Keys are made from the stored names on each import, so connections made before the
  // key existed are found too.
  const std::string key = CSVImport::connectionKey(fileName);
  std::optional<Connection> connection;
  for (const Connection& stored : workspace.connections) {
    if (stored.kind != SourceKind::csv) continue;
    // An exact name wins over a matching key, wherever it stands in the list. If A shares only the
    // key and a later B has the name, A is noted first and B then replaces it. Without an exact
    // name the first key match stays.
    if (stored.name == fileName) {
      connection = stored;
      break;
    }
    if (!connection && CSVImport::connectionKey(stored.name) == key) connection = stored;
  }
  // A new connection is stored by the merge below.
  if (!connection) connection = newConnection(SourceKind::csv, fileName, now);

  CSVImport::Result result = CSVImport::run(text, connection->id, workspace.categories, now);

  // Categories are stored before the merge and the edits, so nothing those steps store can name a
  // category that is not there yet.
  if (!result.newCategories.empty()) {
    store_.modifyWorkspace(Workspace(), [&](Workspace& current) {
      std::unordered_set<std::string> ids;
      // The ids are collected from the workspace as it is now, not from the copy loaded above,
      // which may be out of date. insert() also reports ids repeated within the new categories, so
      // each is added once.
      for (const Category& category : current.categories) ids.insert(category.id);
      for (const Category& category : result.newCategories) {
        if (ids.insert(category.id).second) current.categories.push_back(category);
      }
    });
  }

  BankPull pull;
  pull.accounts = std::move(result.accounts);
  pull.transactions = std::move(result.transactions);
  merge(pull, *connection, now);

  // Edits come after the merge, so the transactions they belong to are stored first.
  if (!result.edits.empty()) {
    store_.modifyEdits({}, [&](TransactionEdits& edits) {
      for (TransactionEdit& edit : result.edits) {
        // What the user changed since an earlier import (or ever) stays.
        edits.try_emplace(edit.transactionID, std::move(edit));
      }
    });
  }
  return {pull.transactions.size(), pull.accounts.size(), result.skipped};
}

void BankSync::setAccountBalance(const std::string& accountID, const Decimal& balance,
                                 const std::string& day, Timestamp now) {
  // Takes a copy of the account out of the workspace change, for rebuilding the balances after it.
  Account changed;
  store_.modifyWorkspace(Workspace(), [&](Workspace& workspace) {
    for (Account& account : workspace.accounts) {
      if (account.id == accountID) {
        account.balance = balance;
        account.balanceDate = now;
        changed = account;
        return;
      }
    }
    // Thrown from the body, so the file is not rewritten.
    throw VellamorError::missing("No account " + accountID + ".");
  });
  // The history is rebuilt from the new balance; old points would contradict it.
  const std::vector<Transaction> transactions = store_.loadTransactions();
  // Only this account's points are dropped; those of other accounts stay. mergeBalances then works
  // from the new balance, `day` and the stored transactions.
  store_.modifyBalances({}, [&](std::vector<BalancePoint>& points) {
    std::erase_if(points, [&](const BalancePoint& point) { return point.accountID == accountID; });
    vellamor::mergeBalances(points, {changed}, day, transactions);
  });
}

void BankSync::removeConnection(const std::string& connectionID) {
  keychain_.remove(Keychain::Item::connection(connectionID));
  std::unordered_set<std::string> accounts;
  // Transactions and balance points are matched by account id, not by connection, so the ids are
  // gathered first, while the workspace still lists the accounts.
  for (const Account& account : store_.loadWorkspace().accounts) {
    if (account.connectionID == connectionID) accounts.insert(account.id);
  }
  // A connection without accounts has nothing to delete in the transactions or balances, so
  // neither is touched.
  if (!accounts.empty()) {
    store_.removeTransactions(
        [&](const Transaction& transaction) { return accounts.contains(transaction.accountID); });
    store_.modifyBalances({}, [&](std::vector<BalancePoint>& points) {
      std::erase_if(points,
                    [&](const BalancePoint& point) { return accounts.contains(point.accountID); });
    });
  }
  // The connection and its accounts go in one change, so no stored workspace has one without the
  // other removed. This comes last because the accounts are what leads to the data deleted above.
  // An unknown id erases nothing here.
  store_.modifyWorkspace(Workspace(), [&](Workspace& workspace) {
    std::erase_if(workspace.connections,
                  [&](const Connection& connection) { return connection.id == connectionID; });
    std::erase_if(workspace.accounts,
                  [&](const Account& account) { return accounts.contains(account.id); });
  });
}

}  // namespace vellamor
