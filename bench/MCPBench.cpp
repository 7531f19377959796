// One agent-server request end to end inside the process: the line parsed, the four files
// reloaded, a fresh ledger built, the tool run and the reply written as JSON text (the
// line the server writes). The
// whole-process figures (start to the initialize reply, memory) are measured from outside
// with the built vellamor (see bench/README.md).
#include <string>

#include "bench/Fixtures.h"
#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCall.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::bench {
namespace {

MCPServer::SyncReport noSync() { return {}; }

void timeToolCall(benchmark::State& state, std::size_t transactions, const std::string& request) {
  WorkspaceStore store(workspaceFolder(transactions));
  MCPServer server(store, /*readOnly=*/true, noSync);
  for (auto _ : state) benchmark::DoNotOptimize(server.replyLine(request));
}

// get_spending of the last full month: reload, ledger, spending by category.
void MCPCallSpending(benchmark::State& state, std::size_t transactions) {
  timeToolCall(
      state, transactions,
      std::string(
          R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_spending","arguments":{"month":")") +
          benchLastFullMonth + "\"}}}");
}
VELLAMOR_SIZED_BENCHMARK(MCPCallSpending);

// get_insights: reload, ledger, flags, refund matches, category suggestions and last
// month's recap.
void MCPCallInsights(benchmark::State& state, std::size_t transactions) {
  timeToolCall(
      state, transactions,
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_insights"}})");
}
VELLAMOR_SIZED_BENCHMARK(MCPCallInsights);

// get_insights' own work once the ledger exists: its questions, on the threads the server
// gives a call, and the payload as text (written as the server writes it).
void InsightsAnswer(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  WorkspaceStore store(workspaceFolder(transactions));
  const MCPServer::SyncOperation sync = noSync;
  const Json arguments = Json::object();
  const mcp::Tool& tool = *mcp::tool("get_insights");
  const Timestamp now = *DayKey::date(benchToday);
  for (auto _ : state) {
    const mcp::ToolCall call{ledger, arguments, now,     benchToday, MonthKey::of(benchToday),
                             100,    store,     "bench", sync,       workThreads()};
    benchmark::DoNotOptimize(tool.write(call));
  }
}
VELLAMOR_SIZED_BENCHMARK(InsightsAnswer);

}  // namespace
}  // namespace vellamor::bench
