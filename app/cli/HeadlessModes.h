// The command-line roles that run without a window. Each runs its work to the end on the
// calling thread and gives the process's exit status: 0 on success, non-zero when the
// work failed (the failure is told on standard error). Standard output carries only the
// role's result; for the agent server, only protocol lines. None creates a GUI object, so
// they work over SSH and in CI without a display.
#pragma once

#include "kit/mcp/MCPServer.h"

namespace vellamor {

// The agent server (--mcp, or --mcp-ask when `readOnly`) over the workspace folder,
// serving standard input until it ends or standard output is closed.
int runMCPMode(bool readOnly);

}  // namespace vellamor
