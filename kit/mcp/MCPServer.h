// MCPServer: the agent server. Coding agents read the user's money data through it and,
// when the user allows it, make bookkeeping changes (never money movements). It speaks
// the Model Context Protocol: JSON-RPC 2.0, one JSON object per line, over a byte stream
// (standard input and output in the --mcp modes).
//
// Every tools/call reloads the workspace from the store and builds a fresh Ledger, so an
// agent always sees what the window or another server process saved last; nothing is
// cached between calls. Writing tools pass the write gate (the server is not read-only and
// the workspace's Settings::agentsCanWrite is on), save through the store, and leave one
// entry in the workspace's agent log.
//
// Requests are handled one at a time, strictly in arrival order; a reply goes out as one
// line before the next byte of input is read. The output stream carries nothing but
// protocol lines. Tool failures become tool results with "isError"; only malformed
// requests get JSON-RPC errors.
//
// The class is split by concern; each section lives in its own file (named below).
// Thread-safety: one thread drives a server; its static members may be used from any
// thread. Identity type: not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Refunds.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/ledger/Spending.h"
#include "kit/model/Account.h"
#include "kit/model/Category.h"
#include "kit/model/Connection.h"
#include "kit/model/RecurringItem.h"
#include "kit/model/Rule.h"
#include "kit/model/Workspace.h"

namespace vellamor {

class WorkspaceStore;

class MCPServer final {
 public:
  // What one bank sync of every connection came to, as sync_now reports it.
  struct SyncReport {
    std::vector<std::string> synced;            // names of the connections that synced
    std::map<std::string, std::string> failed;  // connection name → error message
    std::int64_t added = 0;                     // transactions added
    std::int64_t updated = 0;                   // transactions updated
  };
  // Runs one bank sync of every connection over the server's store. Failing connections
  // belong in the report; a throw (VellamorError) means no sync could run at all.
  using SyncOperation = std::function<SyncReport()>;

  // One catalogue entry.
  struct Tool {
    std::string name;     // snake_case, as agents call it
    std::string summary;  // sent as "description"
    Json fields;          // argument name → JSON-schema property object
    std::vector<std::string> required;
    bool writes = false;   // changes the workspace (or runs a bank sync)
    bool network = false;  // reaches outside services

    // The tool as tools/list shows it: name, description, inputSchema, annotations.
    Json json() const;
  };

  // Longest request line kept; the rest of a longer line is dropped.
  static constexpr std::size_t maxLineBytes = std::size_t{1} << 20;
  // Longest client name kept from "initialize", in code points.
  static constexpr std::size_t maxClientNameLength = 256;
  // The largest counts and rates the tools accept; bigger numbers are taken as these.
  static constexpr std::int64_t maxDays = 730;
  static constexpr std::int64_t maxLimit = 500;
  static constexpr std::int64_t maxMonths = 36;
  static constexpr std::int64_t maxSavingsRate = 60;
  // The agent log keeps this many entries when an action is recorded through log().
  static constexpr std::size_t maxLogEntries = 500;

  // `sync` must not be empty; it is what sync_now runs. A read-only server lists only the
  // reading tools and refuses the others.
  MCPServer(WorkspaceStore& store, bool readOnly, SyncOperation sync);

  MCPServer(const MCPServer&) = delete;
  MCPServer& operator=(const MCPServer&) = delete;

  // ======================================================================================
  // Transport and router (MCPServer.cpp)
  // ======================================================================================

  // Serves `inputFD` until it ends, writing replies to `outputFD`, then returns. Also
  // returns when the reader of the output is gone (EPIPE); the caller must ignore SIGPIPE.
  void run(int inputFD, int outputFD);
  // The same over streams: replies are written and flushed one line at a time; a stream
  // that goes bad ends the loop.
  void run(std::istream& input, std::ostream& output);
  // The loop both use: `read` fills a buffer and returns the count (0 at end of input);
  // `write` sends one reply line, newline included, and returns false when output is gone.
  void serve(const std::function<std::size_t(char*, std::size_t)>& read,
             const std::function<bool(std::string_view)>& write);

  // The reply to one line (without its newline), or nothing for a notification.
  std::optional<Json> handleLine(std::string_view line);
  // The reply to one request object, or nothing for a notification.
  std::optional<Json> respond(const Json& message);

  // {"jsonrpc": "2.0", "id": id, "error": {"code": code, "message": message}}.
  static Json errorReply(const Json& id, int code, std::string_view message);
  // The tools/call result: the payload as sorted compact JSON text and as structured
  // content.
  static Json toolResult(const Json& id, const Json& payload);
  // The tools/call result of a failed tool: the sentence as text, "isError": true.
  static Json toolError(const Json& id, std::string_view description);

  // The agent's name from "initialize"; "Agent" until one arrives.
  const std::string& clientName() const noexcept { return clientName_; }
  bool readOnly() const noexcept { return readOnly_; }

  // ======================================================================================
  // Catalogue (ToolCatalogue.cpp)
  // ======================================================================================

  // The 22 tools in the order tools/list shows them: 13 reading tools, then the 9 that
  // write. Built once; the same on every call.
  static const std::vector<Tool>& tools();
  // The first tool with that name, or nullptr.
  static const Tool* tool(std::string_view name) noexcept;
  // (name, description) of every tool, writing ones included.
  static std::vector<std::pair<std::string, std::string>> toolSummaries();
  // {"type": "array", "items": {"type": "string"}}.
  static Json stringArraySchema();

  // ======================================================================================
  // Dispatcher and argument readers (Dispatcher.cpp)
  // ======================================================================================

  // Runs one tool and gives its payload. Throws VellamorError: `missing` for an unknown
  // tool (before the store is read) and for bad arguments, `notAllowed` from the write
  // gate; the store's errors pass through unchanged.
  Json callTool(std::string_view name, const Json& arguments);

  // A string value trimmed of white space and line breaks; nothing when the key is absent,
  // null, not a string, or blank.
  static std::optional<std::string> stringArgument(std::string_view key, const Json& arguments);
  // stringArgument, or throws `missing` "<key> is required.".
  static std::string requiredString(std::string_view key, const Json& arguments);
  // A JSON number read through its decimal text (12.5 is exactly 12.5); nothing for any
  // other type or a number beyond Decimal's range.
  static std::optional<Decimal> decimalArgument(std::string_view key, const Json& arguments);
  // An integral JSON number clamped to 0…max; `fallback` for anything else (2.5, "10").
  static std::int64_t integerArgument(std::string_view key, const Json& arguments,
                                      std::int64_t fallback, std::int64_t max);
  // A JSON boolean, else `fallback`.
  static bool booleanArgument(std::string_view key, const Json& arguments, bool fallback);
  // "savings_rate": the integer part of any JSON number, clamped to 0…60; else 20.
  static std::int64_t savingsRateArgument(const Json& arguments);
  // A JSON array of strings; nothing for any other value (an array holding a non-string
  // included).
  static std::optional<std::vector<std::string>> stringListArgument(std::string_view key,
                                                                    const Json& arguments);
  // "month": this month when absent or blank; throws `missing` when given but not a
  // "yyyy-MM" month key.
  static std::string monthArgument(const Json& arguments);
  // "transaction_id": required, and a ledger entry must have it.
  static std::string transactionArgument(const Json& arguments, const Ledger& ledger);
  // "category_id": required, and a category (not a group) of the workspace must have it.
  static std::string categoryArgument(const Json& arguments, const Workspace& workspace);

  // ======================================================================================
  // Result shapes and shared operations (ToolResults.cpp)
  //
  // Money is rounded to cents, halves to even, and written as an exact decimal number;
  // timestamps are UTC ISO 8601 with whole seconds; an absent optional value is null, and
  // every record always has all its keys.
  // ======================================================================================

  static Json money(const Decimal& amount);
  // A binary floating-point number; null when it is not finite.
  static Json rate(double value);

  static Json connectionJSON(const Connection& connection);
  static Json accountJSON(const Account& account);
  static Json transactionJSON(const LedgerEntry& entry, const Workspace& workspace);
  static Json spendingJSON(const SpendingRow& row, const Workspace& workspace);
  static Json groupJSON(const CategoryGroup& group, const Workspace& workspace);
  static Json ruleJSON(const Rule& rule);
  static Json budgetJSON(const BudgetStatus& status, const Ledger& ledger);
  static Json planItemJSON(const SmartBudgetPlan::Item& item);
  static Json recurringJSON(const RecurringItem& item);
  static Json cashFlowJSON(const CashFlowMonth& month);
  static Json refundJSON(const RefundMatch& match, const Ledger& ledger);
  static Json flagsJSON(std::span<const Flag> flags);
  static Json suggestionsJSON(std::span<const CategorySuggestion> suggestions);
  static Json planBudgetsJSON(std::span<const SmartBudgetPlan::Item> items);

  // "<name> (<day>)" of the first entry with that id; the id itself when none has it.
  static std::string entryLabel(std::string_view transactionID, const Ledger& ledger);
  static bool hasEntry(std::string_view transactionID, const Ledger& ledger);
  // Spaces and tabs (white space other than line breaks) removed at both ends of each.
  static std::vector<std::string> trimmedStrings(std::span<const std::string> strings);
  static std::vector<std::string> nonEmptyStrings(std::span<const std::string> strings);
  // The entries, in order, that `rule` matches (an enabled rule with match text).
  static std::vector<const LedgerEntry*> ruleMatches(std::span<const LedgerEntry> entries,
                                                     const Rule& rule);
  // All items when `categoryIDs` is absent; else those whose category is in it, in order.
  static std::vector<SmartBudgetPlan::Item> planItemsFor(
      std::span<const SmartBudgetPlan::Item> items,
      const std::optional<std::set<std::string>>& categoryIDs);

  // The working set of one tools/call (kit/mcp/ToolCall.h; internal to the server).
  struct Call;

 private:
  // The router's methods (MCPServer.cpp).
  Json initializeResult(const Json& params);
  Json toolsListResult() const;

  // Dispatcher.cpp
  void checkWriteGate(const Workspace& workspace) const;

  // The tools (ReadTools.cpp, WriteTools.cpp).
  static Json runReadTool(std::string_view name, const Call& call);
  Json runWriteTool(std::string_view name, const Call& call);
  Json syncNow();
  Json markReviewed(const Call& call);
  Json setCategory(const Call& call);
  Json setNote(const Call& call);
  Json renameTransaction(const Call& call);
  Json setTags(const Call& call);
  Json createRule(const Call& call);
  Json setBudget(const Call& call);
  Json createSmartBudgets(const Call& call);

  // Records one agent action through the store, keeping at most maxLogEntries.
  void log(std::string_view tool, std::string summary);
  // The change log() applies.
  static void recordAction(Workspace& workspace, AgentAction action);
  // A new agent action by this server's client, now.
  AgentAction action(std::string_view tool, std::string summary) const;

  WorkspaceStore& store_;
  std::string clientName_ = "Agent";
  SyncOperation sync_;
  bool readOnly_ = false;
};

}  // namespace vellamor
