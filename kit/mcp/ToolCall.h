// The working set of one tools/call, handed to the tool's function: the ledger built from
// the store just now, the arguments, the moment the call read the clock and the day and
// month derived from it, and what writing tools need (the store, the client's name, the
// bank sync). Internal to the agent server; lives for one call on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/ledger/Ledger.h"
#include "kit/mcp/MCPServer.h"
#include "kit/model/AgentAction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

class WorkspaceStore;

namespace mcp {

// The agent log keeps this many entries when an action is recorded through log().
inline constexpr std::size_t maxLogEntries = 500;

struct ToolCall {
  const Ledger& ledger;    // built from the store at the start of the call
  const Json& arguments;   // an object
  Timestamp now;           // the call's one reading of the clock
  std::string today;       // its local day, "yyyy-MM-dd"
  std::string month;       // its month, "yyyy-MM"
  std::int64_t limit = 0;  // the shared "limit" argument, 0…maxLimit, default 100
  WorkspaceStore& store;
  std::string_view client;  // the agent's name
  const MCPServer::SyncOperation& sync;
  std::size_t threads = 1;  // how many threads the tool may use (see workThreads())

  const Workspace& workspace() const noexcept { return ledger.workspace(); }

  // A new agent action by this call's client at the call's time.
  AgentAction action(std::string_view tool, std::string summary) const;
  // Records one agent action through the store, keeping at most maxLogEntries.
  void log(std::string_view tool, std::string summary) const;
};

// Puts `action` first in the workspace's agent log and keeps at most maxLogEntries.
void recordAction(Workspace& workspace, AgentAction action);

}  // namespace mcp
}  // namespace vellamor
