// Building the ledger: from records already in memory (LedgerBuild), and the whole path
// the app takes after a change, from the four files on disk to a built ledger
// (ReadAndBuild), and transfer pairing alone (LedgerPairTransfers). The inputs' copies and the old
// ledger's destruction are not timed.
#include <optional>
#include <utility>

#include "bench/Fixtures.h"

namespace vellamor::bench {
namespace {

void LedgerBuild(benchmark::State& state, std::size_t transactions) {
  const Decoded& d = decoded(transactions);
  for (auto _ : state) {
    state.PauseTiming();
    Workspace workspace = d.workspace;
    std::vector<Transaction> records = d.transactions;
    std::vector<BalancePoint> balances = d.balances;
    std::optional<Ledger> ledger;
    state.ResumeTiming();
    ledger.emplace(std::move(workspace), std::move(records), d.edits, std::move(balances));
    benchmark::DoNotOptimize(ledger->entries().data());
    state.PauseTiming();
    ledger.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * transactions));
}
VELLAMOR_SIZED_BENCHMARK(LedgerBuild);

// Transfer pairing alone, over the built ledger's entries (copied untimed).
void LedgerPairTransfers(benchmark::State& state, std::size_t transactions) {
  const Ledger& built = builtLedger(transactions);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<LedgerEntry> entries = built.entries();
    state.ResumeTiming();
    entries = Ledger::pairTransfers(std::move(entries), built.workspace());
    benchmark::DoNotOptimize(entries.data());
    state.PauseTiming();
    entries = {};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * transactions));
}
VELLAMOR_SIZED_BENCHMARK(LedgerPairTransfers);

void ReadAndBuild(benchmark::State& state, std::size_t transactions) {
  const auto folder = workspaceFolder(transactions);
  for (auto _ : state) {
    std::optional<Ledger> ledger;
    Decoded d = loadFolder(folder);
    ledger.emplace(std::move(d.workspace), std::move(d.transactions), d.edits,
                   std::move(d.balances));
    benchmark::DoNotOptimize(ledger->entries().data());
    state.PauseTiming();
    ledger.reset();
    d = Decoded();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * transactions));
}
VELLAMOR_SIZED_BENCHMARK(ReadAndBuild);

}  // namespace
}  // namespace vellamor::bench
