#include "app/cli/HeadlessModes.h"

#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>

#include "app/cli/SyncMode.h"
#include "kit/platform/URLSessionHTTP.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

int runMCPMode(bool readOnly) {
  // A client that goes away must end the loop through EPIPE, not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Every call reloads the workspace and builds a new ledger of the same size as the last.
  // Keeping freed memory in the heap instead of handing it back to the system spares each
  // later call from faulting all of it in again, which costs more than the work itself on
  // large workspaces; the process then stays at the size of one call.
  ::mallopt(M_MMAP_MAX, 0);
  ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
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
