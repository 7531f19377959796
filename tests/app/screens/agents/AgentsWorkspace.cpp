/*
 * Builds the Agents fixture in two passes over one folder: the shell's workspace is written first,
 * then a store update replaces its agent log and turns agent writing off, so the order of the two
 * matters.
 */
#include "tests/app/screens/agents/AgentsWorkspace.h"

#include <string>

#include "kit/store/WorkspaceStore.h"
#include "tests/app/shell/ShellWorkspace.h"

namespace vellamor::testing {

Timestamp newestAgentChange() { return *parseISO8601("2026-03-07T19:05:00Z"); }

std::vector<AgentAction> agentLog(std::size_t count) {
  const char* clients[] = {"Claude Code", "Codex", "Gemini CLI"};
  const char* tools[] = {"set_category", "create_rule", "mark_reviewed"};
  const char* summaries[] = {"Corner Cafe → Dining", "Rule: \"WHOLE FOODS\" → Groceries",
                             "Marked 3 transactions reviewed"};
  std::vector<AgentAction> log;
  for (std::size_t i = 0; i < count; ++i) {
    AgentAction action;
    action.id = "action-" + std::to_string(i);
    // Entry i lies i minutes before the newest, so agentLog(3) gives 19:05, 19:04 and 19:03.
    action.at = newestAgentChange() - std::chrono::minutes(i);
    // The three arrays share one index, which keeps client, tool and summary matched.
    action.client = clients[i % 3];
    action.tool = tools[i % 3];
    action.summary = summaries[i % 3];
    log.push_back(action);
  }
  return log;
}

void writeAgentsWorkspace(const std::filesystem::path& folder) {
  writeShellWorkspace(folder);
  WorkspaceStore(folder).update([](Workspace& workspace) {
    workspace.agentLog = agentLog(3);
    workspace.settings.agentsCanWrite = false;
  });
}

}  // namespace vellamor::testing
