// The insights the app model recomputes after every reload: recurring charges, the bills
// of the month, flags over 45 days, refund matches, the review order and the category
// suggestions; and the rule editor's preview.
#include <sys/resource.h>

#include "bench/Fixtures.h"
#include "kit/base/Cores.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Insights.h"
#include "kit/ledger/Recap.h"
#include "kit/ledger/Recurring.h"
#include "kit/ledger/Refunds.h"

namespace vellamor::bench {
namespace {

// User + system seconds of the whole process so far.
double processCPU() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void InsightsRecurring(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(recurring(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsRecurring);

void InsightsMonthBills(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(monthBills(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsMonthBills);

// Includes one recurring detection, as every call does.
void InsightsFlags(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(flags(ledger, 45, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsFlags);

void InsightsRefundMatches(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(refundMatches(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsRefundMatches);

void InsightsReviewQueue(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(prioritizedReviewQueue(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsReviewQueue);

// The review order as the app model makes it after a read: from the flags it just found.
void InsightsReviewOrder(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  const std::vector<Flag> found = flags(ledger, 45, benchToday);
  for (auto _ : state) benchmark::DoNotOptimize(prioritizedReviewQueue(ledger, found));
}
VELLAMOR_SIZED_BENCHMARK(InsightsReviewOrder);

// Everything the app model derives from a ledger after a read, as it does it
// (deriveInsights on the work threads): flags, refunds, suggestions by entry, review order
// and the tables by entry. Wall time; process_CPU_ms is every thread's CPU per call.
void InsightsAfterRead(benchmark::State& state, std::size_t transactions) {
  // Not owned: the fixture keeps the ledger.
  const std::shared_ptr<const Ledger> ledger(&builtLedger(transactions), [](const Ledger*) {});
  const std::size_t threads = workThreads();
  const double before = processCPU();
  for (auto _ : state) benchmark::DoNotOptimize(deriveInsights(ledger, benchToday, threads));
  state.counters["process_CPU_ms"] =
      1e3 * (processCPU() - before) / static_cast<double>(state.iterations());
}
VELLAMOR_SIZED_BENCHMARK(InsightsAfterRead);

void InsightsCategorySuggestions(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(historySuggestions(ledger));
}
VELLAMOR_SIZED_BENCHMARK(InsightsCategorySuggestions);

// Last month's recap, as get_insights gives it.
void InsightsRecap(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(recap(ledger, benchLastFullMonth, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsRecap);

void InsightsRulePreview(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  Rule rule;
  rule.id = "bench";
  rule.matchText = "coffee";
  rule.setCategoryID = "dining";
  for (auto _ : state) benchmark::DoNotOptimize(preview(ledger, rule));
}
VELLAMOR_SIZED_BENCHMARK(InsightsRulePreview);

}  // namespace
}  // namespace vellamor::bench
