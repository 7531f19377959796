// The Agents screen's test workspace: the shell's workspace with a short agent log (the
// newest change first) and agents not allowed to write.
#pragma once

#include <filesystem>

#include "kit/model/AgentAction.h"

namespace vellamor::testing {

// The newest change in the log: Claude Code recategorised the corner cafe, 2026-03-07
// 19:05 UTC (2:05 PM in New York).
Timestamp newestAgentChange();

// Writes the workspace into `folder` through the store.
void writeAgentsWorkspace(const std::filesystem::path& folder);

// `count` log entries, newest first, one minute apart from newestAgentChange() back.
std::vector<AgentAction> agentLog(std::size_t count);

}  // namespace vellamor::testing
