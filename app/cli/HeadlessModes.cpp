#include "app/cli/HeadlessModes.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/cli/SyncMode.h"
#include "kit/platform/URLSessionHTTP.h"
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
  URLSessionHTTP http;
  MCPServer server(*store, readOnly, bankSyncOperation(*store, http));
  server.run(STDIN_FILENO, STDOUT_FILENO);
  return 0;
}

}  // namespace vellamor
