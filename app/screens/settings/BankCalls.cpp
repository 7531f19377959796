#include "app/screens/settings/BankCalls.h"

#include "kit/base/VellamorError.h"

namespace vellamor::BankCalls {

namespace {

// TODO(issue 15): the connection management of the bank code replaces this.
[[noreturn]] void notInThisBuild() {
  throw VellamorError::missing("This build of Vellamor can't do that yet.");
}

}  // namespace

void addSimpleFIN(BankSync, const std::optional<std::string>&, const std::string&, Timestamp) {
  notInThisBuild();
}

void addPlaid(BankSync, const std::string&, const std::string&, Plaid::Environment, Timestamp) {
  notInThisBuild();
}

ImportCounts importCSV(BankSync, const std::string&, const std::string&, Timestamp) {
  notInThisBuild();
}

void removeConnection(BankSync, const std::string&) { notInThisBuild(); }

bool isCoinbaseKeyJSON(const std::string&) { return false; }

void connectCoinbaseKey(BankSync, const std::string&, const std::string&, Timestamp) {
  notInThisBuild();
}

bool coinbaseSignInAvailable(HTTPClient&) { return false; }

void signInWithCoinbase(BankSync, Timestamp,
                        const std::function<std::string(const std::string&)>&) {
  notInThisBuild();
}

}  // namespace vellamor::BankCalls
