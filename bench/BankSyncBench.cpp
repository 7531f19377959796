// A bank sync into a generated workspace, the network left out: one SimpleFIN connection
// whose bridge answers from memory with 10,000 transactions (9,000 it sent at the previous
// sync, 500 of those with a new amount, and 1,000 new ones) over four accounts. Goal: the
// whole run under 300 ms at 100k on one core.
//
// BankSyncRun is BankSync::syncAll: reading the answer, the transaction merge (load,
// fold, write transactions.json), the accounts and connection (workspace.json), the
// balance points (transactions.json read again, balances.json written) and the run's time.
// BankSyncMerge is the merge alone, from the pull already read, and BankSyncReadAnswer the
// reading of the bridge's answer into that pull. Each iteration starts from the files as
// the previous sync left them (restored untimed) in a private copy of the generated folder.
//
// BankSyncManyAccounts is a first sync whose answer holds as many accounts as the size
// says, into the 10k workspace: its growth from 10k to 100k is the growth in accounts.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/Fixtures.h"
#include "kit/banks/BankSync.h"
#include "kit/banks/SimpleFIN.h"
#include "kit/base/Timestamp.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t previousTransactions = 9'000;
constexpr std::size_t changedTransactions = 500;
constexpr std::size_t newTransactions = 1'000;
constexpr const char* accessURL = "https://bench:secret@bridge.example/simplefin";
const Timestamp previousSync = *parseISO8601("2026-12-14T18:00:00Z");
const Timestamp syncTime = *parseISO8601("2026-12-15T18:00:00Z");

// A bridge that answers every request with the same text.
class MemoryBridge final : public HTTPClient {
 public:
  HTTPResponse send(const HTTPRequest&) override { return {200, {}, answer}; }
  std::string answer;
};

// The bridge's answer: `count` transactions from number `first`, over four accounts, the
// first `changed` of them with another amount than at the previous sync.
std::string bridgeAnswer(std::size_t count, std::size_t changed) {
  const long long end = syncTime.time_since_epoch().count();
  std::string accounts[4];
  for (std::size_t i = 0; i < count; ++i) {
    std::string& list = accounts[i % 4];
    if (!list.empty()) list += ',';
    const long long posted = end - static_cast<long long>(i % 14) * 86'400 - 3'600;
    const std::string amount = std::to_string(5 + i % 200) + (i < changed ? ".99" : ".25");
    list += R"({"id":"tx-)" + std::to_string(i) + R"(","posted":)" + std::to_string(posted) +
            R"(,"amount":"-)" + amount + R"(","description":"SQ *BLUE BOTTLE COFFEE #)" +
            std::to_string(i % 97) + R"( SAN JOSE CA","payee":"Blue Bottle","mcc":"5814"})";
  }
  std::string text = R"({"errors":[],"accounts":[)";
  const char* names[4] = {"Everyday Checking", "Sapphire Preferred", "High Yield Savings",
                          "Joint Checking"};
  for (int a = 0; a < 4; ++a) {
    if (a > 0) text += ',';
    text += R"({"id":"sf-)" + std::to_string(a) + R"(","name":")" + names[a] +
            R"(","currency":"USD","balance":"1234.56","balance-date":)" +
            std::to_string(syncTime.time_since_epoch().count()) +
            R"(,"org":{"name":"First Bank"},"transactions":[)" + accounts[a] + "]}";
  }
  return text + "]}";
}

// A private copy of the generated workspace of `transactions` with one SimpleFIN
// connection (stored, its access URL in the keychain) whose bridge answers from memory.
class BridgeScene {
  ScratchWorkspace scratch_;  // first: the saved files are its

 public:
  BridgeScene(std::size_t transactions, const char* id, const char* name)
      : scratch_(transactions, id), saved(folder()) {
    connection.id = id;
    connection.kind = SourceKind::simplefin;
    connection.name = name;
    connection.createdAt = previousSync;
    WorkspaceStore(folder()).update([&](Workspace& w) { w.connections.push_back(connection); });
    keychain.write(accessURL, Keychain::Item::connection(connection.id));
    saved.save();
  }
  const fs::path& folder() const { return scratch_.folder(); }

  MemoryKeychain keychain;
  MemoryBridge bridge;
  Connection connection;
  SavedFiles saved;  // what each timed run starts from
};

// The scene of one size, made on first use.
template <class Scene>
Scene& scene(std::size_t size) {
  static std::map<std::size_t, std::unique_ptr<Scene>> made;
  auto& slot = made[size];
  if (!slot) slot = std::make_unique<Scene>(size);
  return *slot;
}

// Times BankSync::syncAll over the scene, every run from its saved files; the last
// run's report.
BankSync::Report timedSyncs(benchmark::State& state, BridgeScene& scene) {
  WorkspaceStore store(scene.folder());
  BankSync sync(store, scene.bridge, scene.keychain, [](std::string_view) {});
  BankSync::Report report;
  for (auto _ : state) {
    state.PauseTiming();
    scene.saved.restore();
    state.ResumeTiming();
    report = sync.syncAll(syncTime);
  }
  return report;
}

// The generated workspace with a SimpleFIN connection that synced once already, and what
// its files held right after that sync.
class SyncScene : public BridgeScene {
 public:
  explicit SyncScene(std::size_t transactions)
      : BridgeScene(transactions, "bench-simplefin", "Bench Bridge") {
    WorkspaceStore store(folder());
    bridge.answer = bridgeAnswer(previousTransactions, 0);
    BankSync(store, bridge, keychain, [](std::string_view) {}).syncAll(previousSync);
    saved.save();
    for (const Connection& stored : store.loadWorkspace().connections) {
      if (stored.id == connection.id) connection = stored;
    }
    bridge.answer = bridgeAnswer(previousTransactions + newTransactions, changedTransactions);
    pull = SimpleFIN(bridge).pull(accessURL, connection.id, syncTime - std::chrono::days(15),
                                  syncTime, syncTime);
    for (Account& account : pull.accounts) account.historyLoaded = true;
  }

  BankPull pull;  // the second answer as the connector reads it
};

void BankSyncRun(benchmark::State& state, std::size_t transactions) {
  const BankSync::Report report = timedSyncs(state, scene<SyncScene>(transactions));
  if (report.added != newTransactions || report.updated != changedTransactions) {
    state.SkipWithError("the sync did not add and update what the bridge sent");
  }
  state.counters["added"] = static_cast<double>(report.added);
  state.counters["updated"] = static_cast<double>(report.updated);
}
VELLAMOR_SIZED_BENCHMARK(BankSyncRun);

void BankSyncMerge(benchmark::State& state, std::size_t transactions) {
  SyncScene& scene = bench::scene<SyncScene>(transactions);
  WorkspaceStore store(scene.folder());
  BankSync sync(store, scene.bridge, scene.keychain, [](std::string_view) {});
  for (auto _ : state) {
    state.PauseTiming();
    scene.saved.restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(sync.merge(scene.pull, scene.connection, syncTime));
  }
}
VELLAMOR_SIZED_BENCHMARK(BankSyncMerge);

void BankSyncReadAnswer(benchmark::State& state, std::size_t transactions) {
  SyncScene& scene = bench::scene<SyncScene>(transactions);
  const SimpleFIN simpleFIN(scene.bridge);
  for (auto _ : state) {
    benchmark::DoNotOptimize(simpleFIN.pull(accessURL, scene.connection.id,
                                            syncTime - std::chrono::days(15), syncTime, syncTime));
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * scene.bridge.answer.size()));
}
VELLAMOR_SIZED_BENCHMARK(BankSyncReadAnswer);

// A first sync of one SimpleFIN connection whose bridge answers with `accounts` accounts
// of one transaction each, into the 10k workspace: the whole run grows with the answer.
class ManyAccountsScene : public BridgeScene {
 public:
  explicit ManyAccountsScene(std::size_t accounts)
      : BridgeScene(10'000, "bench-many", "Many Accounts") {
    const std::string posted = std::to_string(syncTime.time_since_epoch().count() - 86'400);
    // Two accounts per bank connection, named by the connection as the bridge's answers
    // without an "org" are.
    std::string text = R"({"errors":[],"connections":[)";
    for (std::size_t c = 0; c < (accounts + 1) / 2; ++c) {
      if (c > 0) text += ',';
      text += R"({"conn_id":"conn-)" + std::to_string(c) + R"(","org_name":"Bank )" +
              std::to_string(c) + R"("})";
    }
    text += R"(],"accounts":[)";
    for (std::size_t i = 0; i < accounts; ++i) {
      if (i > 0) text += ',';
      const std::string id = std::to_string(i);
      text += R"({"id":"acct-)" + id + R"(","name":"Account )" + id + R"(","conn_id":"conn-)" +
              std::to_string(i / 2) + R"(","currency":"USD","balance":"100.00","balance-date":)" +
              posted + R"(,"transactions":[{"id":"t-)" + id + R"(","posted":)" + posted +
              R"(,"amount":"-4.50","description":"COFFEE","payee":"Cafe"}]})";
    }
    bridge.answer = text + "]}";
  }
};

void BankSyncManyAccounts(benchmark::State& state, std::size_t accounts) {
  const BankSync::Report report = timedSyncs(state, scene<ManyAccountsScene>(accounts));
  if (report.synced.size() != 1 || report.added != accounts) {
    state.SkipWithError("the sync did not store every account's transaction");
  }
  state.counters["accounts"] = static_cast<double>(accounts);
}
VELLAMOR_SIZED_BENCHMARK(BankSyncManyAccounts);

}  // namespace
}  // namespace vellamor::bench
