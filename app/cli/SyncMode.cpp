/*
 * Runs a bank sync for two callers: the command line gets a text made from the report and the
 * workspace as stored afterwards, and the agent server gets a callable that turns each report into
 * the server's own type.
 */
#include "app/cli/SyncMode.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "kit/model/Enums.h"
#include "kit/platform/URLSessionHTTP.h"

namespace vellamor {

std::string syncReportText(const BankSync::Report& report, const Workspace& workspace) {
  std::string names;
  for (const std::string& name : report.synced) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  std::string text = "Synced: " + names + " · " + std::to_string(report.added) + " new, " +
                     std::to_string(report.updated) + " updated";
  for (const auto& [name, message] : report.failed) {
    text += "\nFailed: " + name + ": " + message;
  }
  // Accounts are counted by their connection's id; a connection without any still gets its line,
  // with "0 accounts".
  for (const Connection& connection : workspace.connections) {
    std::size_t accounts = 0;
    for (const Account& account : workspace.accounts) {
      if (account.connectionID == connection.id) ++accounts;
    }
    text += "\n" + connection.name + ": " + std::to_string(accounts) + " accounts";
    if (connection.lastError) text += " · " + *connection.lastError;
  }
  for (const Account& account : workspace.accounts) {
    text += "\n  " + account.institution + " · " + account.name + " · " +
            std::string(title(account.kind));
  }
  return text + "\n";
}

int runSyncMode() {
  std::optional<WorkspaceStore> store;
  std::string text;
  try {
    store.emplace(WorkspaceStore::defaultFolder());
    URLSessionHTTP http;
    const BankSync::Report report = BankSync(*store, http).syncAll(Clock().now());
    // Read again, so what is printed includes what the sync changed.
    text = syncReportText(report, store->loadWorkspace());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Could not sync: %s\n", error.what());
    return 1;
  }
  // Reached only after the second read succeeded, so a failure leaves standard output empty.
  std::fputs(text.c_str(), stdout);
  return 0;
}

// The callable keeps references to `store` and `http`, so both must outlive it. The clock is
// copied and read at each call, which gives every sync of a long-running server its own time.
// Exceptions from the sync pass through to the caller.
MCPServer::SyncOperation bankSyncOperation(WorkspaceStore& store, HTTPClient& http, Clock clock) {
  return [&store, &http, clock]() -> MCPServer::SyncReport {
    const BankSync::Report report = BankSync(store, http).syncAll(clock.now());
    MCPServer::SyncReport result;
    result.synced = report.synced;
    result.failed = report.failed;
    result.added = static_cast<std::int64_t>(report.added);
    result.updated = static_cast<std::int64_t>(report.updated);
    return result;
  };
}

}  // namespace vellamor
