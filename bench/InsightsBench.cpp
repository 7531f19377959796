// The insights the app model recomputes after every reload: recurring charges, the bills
// of the month, flags over 45 days, refund matches, the review order and the category
// suggestions; and the rule editor's preview.
#include "bench/Fixtures.h"

namespace vellamor::bench {
namespace {

void InsightsRecurring(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(ledger.recurring(benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsRecurring);

void InsightsMonthBills(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(ledger.monthBills(benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsMonthBills);

// Includes one recurring detection, as every call does.
void InsightsFlags(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(ledger.flags(45, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsFlags);

void InsightsRefundMatches(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(ledger.refundMatches(benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsRefundMatches);

void InsightsReviewQueue(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(ledger.prioritizedReviewQueue(benchToday));
}
VELLAMOR_SIZED_BENCHMARK(InsightsReviewQueue);

void InsightsCategorySuggestions(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(ledger.historySuggestions());
}
VELLAMOR_SIZED_BENCHMARK(InsightsCategorySuggestions);

void InsightsRulePreview(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  Rule rule;
  rule.id = "bench";
  rule.matchText = "coffee";
  rule.setCategoryID = "dining";
  for (auto _ : state) benchmark::DoNotOptimize(ledger.preview(rule));
}
VELLAMOR_SIZED_BENCHMARK(InsightsRulePreview);

}  // namespace
}  // namespace vellamor::bench
