// The agent server's tools: one table, one row per tool with its catalogue entry (name,
// description, argument schema, behaviour hints) and the function that runs it. tools/list
// shows the rows, tools/call runs them. Built once; safe to read from any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Json.h"
#include "kit/mcp/ToolCall.h"

namespace vellamor::mcp {

struct Tool {
  std::string name;     // snake_case, as agents call it
  std::string summary;  // sent as "description"
  Json fields;          // argument name → JSON-schema property object
  std::vector<std::string> required;
  bool writes = false;   // changes the workspace (or runs a bank sync)
  bool network = false;  // reaches outside services
  // Gives the tool's payload; throws VellamorError with the sentence for the agent.
  Json (*run)(const ToolCall&) = nullptr;
  // Asks only about the entries of one month (its "month" argument, else the call's
  // month), so a ledger built for that month answers it (WorkspaceStore::loadLedgerForMonth).
  bool oneMonth = false;
  // Reads the balance history (net worth, account balances); the others are answered by a
  // ledger built without it.
  bool readsBalances = true;
  // Optional: the same payload written straight to its JSON text (what run's payload
  // dumps to, byte for byte), for a payload too large to build as a tree first.
  std::string (*write)(const ToolCall&) = nullptr;
  // Optional: work the tool can do before its ledger exists (what it needs that is slow to
  // make the first time), run beside the reading of the workspace on a thread of its own.
  void (*prepare)() = nullptr;

  // The tool as tools/list shows it: name, description, inputSchema, annotations.
  Json json() const;
};

// The 22 tools in the order tools/list shows them: 13 reading tools, then the 9 that
// write. The same on every call.
const std::vector<Tool>& tools();
// The first tool with that name, or nullptr.
const Tool* tool(std::string_view name) noexcept;
// (name, description) of every tool, writing ones included.
std::vector<std::pair<std::string, std::string>> toolSummaries();
// {"type": "array", "items": {"type": "string"}}.
Json stringArraySchema();

}  // namespace vellamor::mcp
