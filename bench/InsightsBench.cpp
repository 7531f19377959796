// The insights the app model recomputes after every reload: recurring charges, the bills
// of the month, flags over 45 days, refund matches, the review order and the category
// suggestions; and the rule editor's preview.
#include "bench/Fixtures.h"
#include "kit/base/Cores.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Recap.h"
#include "kit/ledger/Recurring.h"
#include "kit/ledger/Refunds.h"

namespace vellamor::bench {
namespace {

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

// Everything the app model derives from a ledger after a read, the way it does: the flags'
// pass over the ledger on the work threads, then their merchants in shares beside the
// refunds and the suggestions, then the review order from the flags found. Wall time.
void InsightsAfterRead(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  const std::size_t threads = workThreads();
  for (auto _ : state) {
    const FlagFinder finder(ledger, threads);
    FlagFinder::Pieces pieces = finder.pieces(45, benchToday, 2 * threads);
    std::vector<CategorySuggestion> suggestions;
    std::vector<RefundMatch> refunds;
    runJobs(2 + pieces.size(), threads, [&](std::size_t job) {
      if (job == 0) {
        suggestions = historySuggestions(ledger);
      } else if (job == 1) {
        refunds = refundMatches(ledger, benchToday, finder.groups());
      } else {
        pieces.run(job - 2);
      }
    });
    const std::vector<Flag> found = pieces.flags();
    benchmark::DoNotOptimize(prioritizedReviewQueue(ledger, found, threads));
    benchmark::DoNotOptimize(suggestions);
    benchmark::DoNotOptimize(refunds);
  }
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
