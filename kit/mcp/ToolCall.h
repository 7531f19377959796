// The working set of one tools/call, shared by the dispatcher and the tools. Internal to
// the agent server.
#pragma once

#include <cstdint>
#include <string>

#include "kit/base/Json.h"
#include "kit/ledger/Ledger.h"
#include "kit/mcp/MCPServer.h"

namespace vellamor {

struct MCPServer::Call {
  const Ledger& ledger;    // built from the store just now
  const Json& arguments;   // an object
  std::string today;       // "yyyy-MM-dd" when the call started
  std::int64_t limit = 0;  // the shared "limit" argument, 0…maxLimit, default 100

  const Workspace& workspace() const noexcept { return ledger.workspace(); }
};

}  // namespace vellamor
