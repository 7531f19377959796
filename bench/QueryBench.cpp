// The main questions asked of a built ledger: what a screen, the assistant or an agent
// tool asks after every reload.
#include "bench/Fixtures.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/Spending.h"

namespace vellamor::bench {
namespace {

// Spending by category of the last full month (the overview and the spending tool).
void QuerySpending(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(spending(ledger, benchLastFullMonth));
}
VELLAMOR_SIZED_BENCHMARK(QuerySpending);

// The net-worth chart's year: one point per day over 365 days.
void QueryNetWorthSeries(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(netWorthSeries(ledger, 365, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(QueryNetWorthSeries);

// The transactions screen's search box with a common word.
void QuerySearch(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(search(ledger, "coffee"));
}
VELLAMOR_SIZED_BENCHMARK(QuerySearch);

// A search that matches nothing: every entry's six texts, the amount text included, are
// tested, so this is the slowest search there is.
void QuerySearchNoMatch(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(search(ledger, "no such merchant"));
}
VELLAMOR_SIZED_BENCHMARK(QuerySearchNoMatch);

}  // namespace
}  // namespace vellamor::bench
