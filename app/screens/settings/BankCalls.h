// BankCalls: the bank operations the Connections section starts, in one place: adding a
// SimpleFIN, Plaid or Coinbase connection, importing a CSV file, removing a connection and
// the Coinbase web sign-in. Each runs on the caller's (worker) thread and throws the bank
// code's VellamorError, whose sentence the section shows.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kit/banks/BankSync.h"
#include "kit/banks/Plaid.h"
#include "kit/base/Timestamp.h"

namespace vellamor::BankCalls {

struct ImportCounts {
  std::size_t transactions = 0;
  std::size_t accounts = 0;
  CSVImport::Skipped skipped;
};

// With a setup token, claims it; without one, the public demo connection.
void addSimpleFIN(BankSync sync, const std::optional<std::string>& setupToken,
                  const std::string& name, Timestamp now);
void addPlaid(BankSync sync, const std::string& publicToken, const std::string& name,
              Plaid::Environment environment, Timestamp now);
ImportCounts importCSV(BankSync sync, std::string_view text, const std::string& fileName,
                       Timestamp now);
void removeConnection(BankSync sync, const std::string& connectionID);

// Whether the pasted text is a whole downloaded key file (JSON with name and private key).
bool isCoinbaseKeyJSON(const std::string& text);
// A key from the JSON in `name`, else from the two fields.
void connectCoinbaseKey(BankSync sync, const std::string& name, const std::string& privateKey,
                        Timestamp now);
// Whether the sign-in relay answers.
bool coinbaseSignInAvailable(HTTPClient& http);
// The whole sign-in: starts it, hands the address to `openWindow`, which blocks until the
// window ends and gives the callback address (or throws why it has none), then checks the
// callback and connects.
void signInWithCoinbase(BankSync sync, Timestamp now,
                        const std::function<std::string(const std::string& url)>& openWindow);

}  // namespace vellamor::BankCalls
