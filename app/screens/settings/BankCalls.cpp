/*
 * Thin forwarding calls over a BankSync that the caller has built, run to completion on the
 * calling thread. Nothing is caught here, so whatever the bank code throws reaches the caller.
 * Coinbase can connect in two ways: from a key, or through a web sign-in that starts a request,
 * waits for its callback and exchanges the resulting code.
 */
#include "app/screens/settings/BankCalls.h"

#include "kit/banks/Coinbase.h"
#include "kit/banks/CoinbaseSignIn.h"

namespace vellamor::BankCalls {

void addSimpleFIN(BankSync sync, const std::optional<std::string>& setupToken,
                  const std::string& name, Timestamp now) {
  sync.addSimpleFIN(setupToken, name, now);
}

void addPlaid(BankSync sync, const std::string& publicToken, const std::string& name,
              Plaid::Environment environment, Timestamp now) {
  sync.addPlaid(publicToken, name, environment, now);
}

ImportCounts importCSV(BankSync sync, std::string_view text, const std::string& fileName,
                       Timestamp now) {
  const BankSync::ImportCounts counts = sync.importCSV(text, fileName, now);
  // Copies BankSync's counts into this namespace's own struct, so the fields must stay in its
  // order: transactions, accounts, skipped.
  return {counts.transactions, counts.accounts, counts.skipped};
}

void removeConnection(BankSync sync, const std::string& connectionID) {
  sync.removeConnection(connectionID);
}

bool isCoinbaseKeyJSON(const std::string& text) {
  return Coinbase::Key::initFromJSON(text).has_value();
}

void connectCoinbaseKey(BankSync sync, const std::string& name, const std::string& privateKey,
                        Timestamp now) {
  // The whole downloaded file in the name field wins; the private-key field is then ignored.
  const std::optional<Coinbase::Key> fromFile = Coinbase::Key::initFromJSON(name);
  sync.connectCoinbase(fromFile ? *fromFile : Coinbase::Key::initFromPasted(name, privateKey), now);
}

bool coinbaseSignInAvailable(HTTPClient& http) { return CoinbaseSignIn::isAvailable(http); }

void signInWithCoinbase(BankSync sync, Timestamp now,
                        const std::function<std::string(const std::string&)>& openWindow) {
  // The same request must serve the whole flow: its address opens the window, the callback is
  // checked against it, and its verifier goes with the code.
  const CoinbaseSignIn::Request request = CoinbaseSignIn::start(sync.http());
  const std::string callback = openWindow(request.url);
  const std::string code = CoinbaseSignIn::code(callback, request);
  sync.connectCoinbaseSignIn(code, request.verifier, now);
}

}  // namespace vellamor::BankCalls
