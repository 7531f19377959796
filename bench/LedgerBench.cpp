// Building the ledger: from records already in memory (LedgerBuild on as many threads as
// the build takes, LedgerBuildOneThread on the caller's alone), and the whole path the app
// takes after a change, from the four files on disk to a built ledger (ReadAndBuild:
// WorkspaceStore::loadLedger), and transfer pairing alone (LedgerPairTransfers). The
// inputs' copies and the old ledger's destruction are not timed.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "bench/Fixtures.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::bench {
namespace {

void buildLedger(benchmark::State& state, std::size_t transactions,
                 const Ledger::BuildOptions& options) {
  const Decoded& d = decoded(transactions);
  for (auto _ : state) {
    state.PauseTiming();
    Workspace workspace = d.workspace;
    // In blocks, as the store's read hands them over.
    TransactionBlocks blocks;
    for (std::size_t at = 0; at < d.transactions.size(); at += transactionBlockRecords) {
      const auto from = d.transactions.begin() + static_cast<std::ptrdiff_t>(at);
      blocks.emplace_back(from, from + static_cast<std::ptrdiff_t>(std::min(
                                           transactionBlockRecords, d.transactions.size() - at)));
    }
    std::vector<BalancePoint> balances = d.balances;
    std::optional<Ledger> ledger;
    state.ResumeTiming();
    ledger.emplace(Ledger::ofParts(std::move(workspace), std::move(blocks), d.edits,
                                   std::move(balances), options));
    benchmark::DoNotOptimize(ledger->entries().data());
    state.PauseTiming();
    ledger.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * transactions));
}

void LedgerBuild(benchmark::State& state, std::size_t transactions) {
  buildLedger(state, transactions, {});
}
VELLAMOR_SIZED_BENCHMARK(LedgerBuild);

void LedgerBuildOneThread(benchmark::State& state, std::size_t transactions) {
  buildLedger(state, transactions, {.threads = 1});
}
VELLAMOR_SIZED_BENCHMARK(LedgerBuildOneThread);

// Transfer pairing alone, over the built ledger's entries (copied untimed).
void LedgerPairTransfers(benchmark::State& state, std::size_t transactions) {
  const Ledger& built = builtLedger(transactions);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<LedgerEntry> entries(built.entries().begin(), built.entries().end());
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
  const WorkspaceStore store(workspaceFolder(transactions));
  for (auto _ : state) {
    std::optional<Ledger> ledger;
    ledger.emplace(store.loadLedger());
    benchmark::DoNotOptimize(ledger->entries().data());
    state.PauseTiming();
    ledger.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * transactions));
}
VELLAMOR_SIZED_BENCHMARK(ReadAndBuild);

}  // namespace
}  // namespace vellamor::bench
