#include "app/HeadlessModes.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include "kit/model/VellamorError.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

int runMCPMode(bool readOnly) {
  // A client that goes away must end the loop through EPIPE, not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::optional<WorkspaceStore> store;
  try {
    store.emplace(WorkspaceStore::defaultFolder());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Could not open the Vellamor store: %s\n", error.what());
    return 1;
  }
  MCPServer server(*store, readOnly, unavailableBankSync());
  server.run(STDIN_FILENO, STDOUT_FILENO);
  return 0;
}

MCPServer::SyncOperation unavailableBankSync() {
  return []() -> MCPServer::SyncReport {
    // TODO(bank connections): run BankSync over the server's store instead.
    throw VellamorError::missing("Bank sync isn't available in this build of Vellamor.");
  };
}

}  // namespace vellamor
