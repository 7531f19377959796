// The store's and the ledger's quick paths against the straightforward ones, on generated
// workspaces of several sizes and seeds: files read in pieces against Json trees, the
// ledger build (memoised names, guesses and rules, reversed oldest-first files) against
// resolving each transaction on its own and sorting, a month's ledger against the whole one
// for every month of the history, and every reading tool of the agent server against the
// same tool run over the straightforward ledger, byte for byte.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/WorkspaceGenerator.h"
#include "kit/base/Clock.h"
#include "kit/base/DayKey.h"
#include "kit/base/Json.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Spending.h"
#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCall.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/store/LargeFiles.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::bench {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vellamor-differential-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Files {
  Workspace workspace;
  std::vector<Transaction> transactions;
  TransactionEdits edits;
  std::vector<BalancePoint> balances;
};

// Every file through a Json tree.
Files readTrees(const fs::path& folder) {
  return {Workspace::fromJson(Json::parse(readText(folder / "workspace.json"))),
          decodeTransactions(Json::parse(readText(folder / "transactions.json"))),
          decodeEdits(Json::parse(readText(folder / "edits.json"))),
          decodeBalances(Json::parse(readText(folder / "balances.json")))};
}

// The entries the plain way: every transaction of a visible account resolved on its own, a
// stable sort into ledger order, transfer pairing.
std::vector<LedgerEntry> straightforwardEntries(const Files& files) {
  std::vector<LedgerEntry> entries;
  for (const Transaction& transaction : files.transactions) {
    const bool hidden =
        std::any_of(files.workspace.accounts.begin(), files.workspace.accounts.end(),
                    [&](const Account& a) { return a.id == transaction.accountID && a.hidden; });
    if (hidden) continue;
    const auto edit = files.edits.find(transaction.id);
    entries.push_back(Ledger::resolve(transaction, files.workspace.rules,
                                      edit == files.edits.end() ? nullptr : &edit->second));
  }
  std::stable_sort(entries.begin(), entries.end(), Transaction::isNewer);
  return Ledger::pairTransfers(std::move(entries), files.workspace);
}

struct Case {
  const char* name;
  std::size_t transactions;
  std::uint64_t seed;
  bool oldestFirst;  // transactions.json rewritten oldest first
};

// Test listings show the case's name; by default they show its bytes, padding included, so
// the listed names changed from build to build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LedgerDifferentialTest : public ::testing::TestWithParam<Case> {};

TEST_P(LedgerDifferentialTest, QuickPathsGiveTheStraightforwardResults) {
  const Case& c = GetParam();
  const Folder folder;
  GeneratorOptions options;
  options.transactions = c.transactions;
  options.seed = c.seed;
  const GeneratedWorkspace generated = generateWorkspace(options);
  writeWorkspace(generated, folder.path());
  const Clock clock = Clock::fixed(*DayKey::date(options.today) + std::chrono::hours(12));
  WorkspaceStore store(folder.path(), clock);
  if (c.oldestFirst) {
    store.modifyTransactions({}, [](std::vector<Transaction>& transactions) {
      std::reverse(transactions.begin(), transactions.end());
    });
  }

  Files files = readTrees(folder.path());
  const std::vector<LedgerEntry> straightforward = straightforwardEntries(files);
  // Tools run over the ledger of the Json trees, whose entries are checked here too.
  const Ledger reference(std::move(files.workspace), std::move(files.transactions), files.edits,
                         std::move(files.balances));
  const Ledger built = store.loadLedger();
  for (const Ledger* ledger : {&built, &reference}) {
    ASSERT_EQ(ledger->entries().size(), straightforward.size());
    for (std::size_t i = 0; i < straightforward.size(); ++i) {
      ASSERT_EQ(ledger->entries()[i], straightforward[i]) << "entry " << i;
    }
  }

  // Every month of the history, and the months just outside it.
  const std::string newest = reference.entries().front().transaction.day;
  const std::string oldest = reference.entries().back().transaction.day;
  for (std::string month = MonthKey::adding(-1, MonthKey::of(oldest));
       month <= MonthKey::adding(1, MonthKey::of(newest)); month = MonthKey::adding(1, month)) {
    const Ledger scoped = store.loadLedgerForMonth(month);
    const auto wanted = reference.entriesIn(month);
    const auto got = scoped.entriesIn(month);
    ASSERT_TRUE(std::equal(wanted.begin(), wanted.end(), got.begin(), got.end())) << month;
    EXPECT_EQ(spending(scoped, month), spending(reference, month)) << month;
    EXPECT_EQ(income(scoped, month), income(reference, month)) << month;
  }

  // Every reading tool, through the server, against the tool over the reference ledger.
  MCPServer server(
      store, true, [] { return MCPServer::SyncReport{}; }, clock);
  const Timestamp now = clock.now();
  const std::string today = DayKey::from(now);
  const std::string lastMonth = MonthKey::adding(-1, MonthKey::of(today));
  int id = 0;
  for (const mcp::Tool& tool : mcp::tools()) {
    if (tool.writes) continue;
    for (const Json& arguments :
         {Json::object(), Json(Json::Object{{"month", Json(lastMonth)}, {"limit", 500}})}) {
      const Json request(Json::Object{
          {"jsonrpc", "2.0"},
          {"id", ++id},
          {"method", "tools/call"},
          {"params", Json(Json::Object{{"name", Json(tool.name)}, {"arguments", arguments}})}});
      // The line the server writes, whose text content is the payload's text.
      const std::optional<std::string> line = server.replyLine(request.dump());
      ASSERT_TRUE(line);
      const Json reply = Json::parse(*line);
      const Json* result = reply.find("result");
      ASSERT_TRUE(result && result->find("structuredContent")) << tool.name << *line;
      const mcp::ToolCall call{reference,
                               arguments,
                               now,
                               today,
                               MonthKey::of(today),
                               arguments.find("limit") ? 500 : 100,
                               store,
                               "Agent",
                               [] { return MCPServer::SyncReport{}; }};
      const std::string expected = tool.run(call).dump();
      EXPECT_EQ(result->find("structuredContent")->dump(), expected)
          << tool.name << " " << arguments.dump();
      EXPECT_EQ(result->find("content")->asArray().at(0).find("text")->asString(), expected)
          << tool.name << " " << arguments.dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GeneratedWorkspaces, LedgerDifferentialTest,
                         ::testing::Values(Case{"small", 1'500, 7, false},
                                           Case{"medium", 6'000, 0x5EED'2026'1215ULL, false},
                                           Case{"mediumOldestFirst", 6'000, 42, true},
                                           Case{"large", 15'000, 1234567, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vellamor::bench
