// Fixtures for the agent server's tests: a fixed clock, a workspace folder in a private
// temporary folder with a few accounts and transactions dated relative to the clock's day,
// a fake bank sync, and helpers that send requests and read replies as the client would.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/DayKey.h"
#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/mcp/MCPServer.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor::mcptest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellamor-mcp-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The day the tests' clock reads (at noon, local time), and that clock.
inline const std::string kToday = "2026-03-15";
inline Clock testClock() { return Clock::fixed(*DayKey::date(kToday) + std::chrono::hours(12)); }

inline std::string daysAgo(int days) { return DayKey::adding(-days, kToday); }

// Two visible accounts and a hidden one, a connection, four transactions of the last three
// days (one on the hidden account) and a balance point. With `history`, also three full
// months before this one of income (3000), groceries (200) and dining (80), filed by edits.
inline void writeFixture(WorkspaceStore& store, bool agentsCanWrite, bool history = false) {
  using namespace fixtures;
  Workspace workspace;
  Connection connection;
  connection.id = "conn";
  connection.kind = SourceKind::simplefin;
  connection.name = "Test Bank";
  workspace.connections.push_back(connection);
  Account checking = account("chk", AccountKind::checking, "1000.005");
  checking.nickname = "Everyday";
  workspace.accounts.push_back(checking);
  workspace.accounts.push_back(account("card", AccountKind::credit, "-250.125"));
  workspace.accounts.push_back(hidden(account("old", AccountKind::savings, "5")));
  workspace.settings.agentsCanWrite = agentsCanWrite;

  std::vector<Transaction> transactions = {
      tx("t1", "chk", daysAgo(1), "-4.50", "BLUE COFFEE CO"),
      tx("t2", "chk", daysAgo(2), "-120.00", "GROCERY MART"),
      tx("t3", "card", daysAgo(3), "-60.00", "FUEL STOP"),
      tx("t4", "old", daysAgo(1), "-10.00", "HIDDEN THING"),
  };
  TransactionEdits edits;
  if (history) {
    for (int months = 1; months <= 3; ++months) {
      const std::string month = MonthKey::adding(-months, MonthKey::of(kToday));
      const std::string n = std::to_string(months);
      transactions.push_back(tx("pay" + n, "chk", month + "-01", "3000.00", "PAYROLL ACME"));
      transactions.push_back(tx("gro" + n, "chk", month + "-10", "-200.00", "GROCERY MART"));
      transactions.push_back(tx("din" + n, "card", month + "-12", "-80.00", "BISTRO"));
      edits.emplace("pay" + n, fixtures::edit("pay" + n).category("income").reviewed(true));
      edits.emplace("gro" + n, fixtures::edit("gro" + n).category("groceries").reviewed(true));
      edits.emplace("din" + n, fixtures::edit("din" + n).category("dining").reviewed(true));
    }
  }
  store.saveAll(workspace, transactions, edits, {point("chk", daysAgo(5), "900")});
}

// Sends one request line and gives the reply line ("" when there is none).
inline std::string sendLine(MCPServer& server, std::string_view line) {
  std::istringstream input{std::string(line) + "\n"};
  std::ostringstream output;
  server.run(input, output);
  std::string reply = output.str();
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
  return reply;
}

// The result of a tools/call as the client sees it.
struct ToolReply {
  bool isError = false;
  std::string text;  // the text content
  Json payload;      // structuredContent (null for an error)
};

inline ToolReply callTool(MCPServer& server, std::string_view name,
                          std::string_view argumentsJSON = "{}") {
  const std::string request =
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + std::string(name) +
      R"(","arguments":)" + std::string(argumentsJSON) + "}}";
  const Json reply = Json::parse(sendLine(server, request));
  const Json& result = *reply.find("result");
  ToolReply out;
  const Json* isError = result.find("isError");
  out.isError = isError && isError->asBool();
  out.text = result.find("content")->asArray().at(0).find("text")->asString();
  if (const Json* structured = result.find("structuredContent")) out.payload = *structured;
  return out;
}

// A fake bank sync that counts its runs and answers with a fixed report.
struct FakeSync {
  MCPServer::SyncReport report;
  int runs = 0;
  bool fail = false;

  MCPServer::SyncOperation operation() {
    return [this] {
      ++runs;
      if (fail) throw VellamorError::network("The bank didn't answer.");
      return report;
    };
  }
};

}  // namespace vellamor::mcptest
