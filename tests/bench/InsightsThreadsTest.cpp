// get_insights answers its questions side by side: on generated workspaces the payload is
// the same byte for byte on one thread and on several, on one core and on several, and
// written as text straight from its records.
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/WorkspaceGenerator.h"
#include "kit/base/Clock.h"
#include "kit/base/DayKey.h"
#include "kit/base/Json.h"
#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCall.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::bench {
namespace {

namespace fs = std::filesystem;

struct InsightsCase {
  const char* name;
  std::size_t transactions;
  std::uint64_t seed;
};

void PrintTo(const InsightsCase& c, std::ostream* out) { *out << c.name; }

class InsightsThreads : public ::testing::TestWithParam<InsightsCase> {};

// The CPUs this process may run on.
std::vector<int> allowedCPUs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  return cpus;
}

// `work` run on a thread that may use only the first `count` of `cpus` (the questions take
// their share of threads from the cores they see).
template <class Work>
void onCores(const std::vector<int>& cpus, std::size_t count, const Work& work) {
  std::thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < count; ++i) CPU_SET(cpus[i], &set);
    ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof set, &set), 0);
    work();
  }).join();
}

TEST_P(InsightsThreads, SameAnswerOnOneThreadAndOnSeveral) {
  const InsightsCase& c = GetParam();
  std::string pattern = (fs::temp_directory_path() / "vellamor-insights-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  GeneratorOptions options;
  options.transactions = c.transactions;
  options.seed = c.seed;
  writeWorkspace(generateWorkspace(options), folder);
  const Clock clock = Clock::fixed(*DayKey::date(options.today) + std::chrono::hours(12));
  WorkspaceStore store(folder, clock);
  const Ledger ledger = store.loadLedger();

  const Json arguments = Json::object();
  const MCPServer::SyncOperation sync = [] { return MCPServer::SyncReport{}; };
  const mcp::Tool& tool = *mcp::tool("get_insights");
  const auto call = [&](std::size_t threads) {
    return mcp::ToolCall{ledger, arguments, clock.now(), options.today, MonthKey::of(options.today),
                         100,    store,     "Agent",     sync,          threads};
  };
  const auto answer = [&](std::size_t threads) { return tool.run(call(threads)).dump(); };
  const std::string alone = answer(1);
  // Every part is there and not empty, so that a part left out would show.
  const Json payload = Json::parse(alone);
  for (const char* key : {"flags", "refund_matches", "category_suggestions"}) {
    EXPECT_GT(payload.find(key)->size(), 0u) << key;
  }
  EXPECT_TRUE(payload.find("last_month_recap")->isString());
  for (const std::size_t threads : {2, 3, 4, 8}) {
    EXPECT_EQ(answer(threads), alone) << threads << " threads";
  }
  // Few cores and many: with cores to spare beside the flags' pass on a short ledger, the
  // recap and the suggestions run beside it.
  const std::vector<int> cpus = allowedCPUs();
  for (const std::size_t cores : {1, 2, 4, 6}) {
    if (cores > cpus.size()) continue;
    onCores(cpus, cores, [&] {
      for (const std::size_t threads : {1, 2, 4}) {
        EXPECT_EQ(answer(threads), alone) << threads << " threads on " << cores << " cores";
        EXPECT_EQ(tool.write(call(threads)), alone)
            << threads << " threads on " << cores << " cores, written";
      }
    });
  }
  // The text the server writes straight from the records is the tree's text.
  for (const std::size_t threads : {1, 2, 4}) {
    EXPECT_EQ(tool.write(call(threads)), alone) << threads << " threads, written";
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(GeneratedWorkspaces, InsightsThreads,
                         ::testing::Values(InsightsCase{"small", 2'000, 11},
                                           InsightsCase{"large", 12'000, 0x5EED'2026'1215ULL},
                                           // Long enough for walks read in stretches.
                                           InsightsCase{"stretches", 40'000, 7}),
                         [](const ::testing::TestParamInfo<InsightsCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vellamor::bench
