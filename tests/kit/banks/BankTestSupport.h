// Terse builders for the bank-connection tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/model/Account.h"
#include "kit/model/Connection.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor::testing {

// Builds a Connection or an Account from the few values a test cares about and fixes the rest,
// timestamps included, so results don't depend on the clock.
inline Connection connectionOf(std::string id, SourceKind kind, std::string name = "My Bank") {
  Connection connection;
  connection.id = std::move(id);
  connection.kind = kind;
  connection.name = std::move(name);
  connection.createdAt = at("2026-01-01T00:00:00Z");
  return connection;
}

// The balance is decimal text read by dec(). The default connectionID links to a connectionOf()
// whose id is "conn"; any other id must be passed here too.
inline Account accountOf(std::string id, std::string name, AccountKind kind, const char* balance,
                         std::string connectionID = "conn") {
  Account account;
  account.id = std::move(id);
  account.connectionID = std::move(connectionID);
  account.name = std::move(name);
  account.institution = "First Bank";
  account.kind = kind;
  account.balance = dec(balance);
  account.currency = "USD";
  account.balanceDate = at("2026-03-01T12:00:00Z");
  return account;
}

}  // namespace vellamor::testing
