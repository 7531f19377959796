// The money assistant's work that needs no model: what every question costs before a
// provider is asked (the money summary), an offline answer with its links, a search tool
// call and the link search over a model's answer.
#include "bench/Fixtures.h"
#include "kit/ask/AskTools.h"
#include "kit/ask/AskVellamor.h"

namespace vellamor::bench {
namespace {

// The summary every provider gets, built once per question.
void AskSummary(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(AskVellamor::summary(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(AskSummary);

// A whole offline question: the summary (the entry builds it for every provider), the
// answer text, its links and the budget intent.
void AskOffline(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  const std::string question = "What did I spend this month? Can I save more?";
  for (auto _ : state) {
    benchmark::DoNotOptimize(AskVellamor::summary(ledger, benchToday));
    benchmark::DoNotOptimize(AskVellamor::localAnswer(question, ledger, benchToday));
    benchmark::DoNotOptimize(AskVellamor::localTransactionIDs(question, ledger, benchToday));
    benchmark::DoNotOptimize(AskVellamor::wantsBudgetPlan(question));
  }
}
VELLAMOR_SIZED_BENCHMARK(AskOffline);

// The search tool with a text filter over the whole ledger, largest first.
void AskFindTool(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  const Json arguments(Json::Object{{"query", "market"}, {"sort", "largest"}});
  for (auto _ : state) {
    AskTools tools(ledger, benchToday);
    benchmark::DoNotOptimize(tools.run("find_transactions", arguments));
  }
}
VELLAMOR_SIZED_BENCHMARK(AskFindTool);

// Links for a model's answer that names amounts: every entry of the last 120 days is
// tested against the answer.
void AskLinks(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  const std::string answer =
      "Your biggest charges were $1,250.00 at Oakwood, $84.12 at Whole Foods and $45 at the "
      "Corner Cafe; groceries came to $612.40 this month.";
  for (auto _ : state) {
    benchmark::DoNotOptimize(AskVellamor::linkedTransactions(answer, {}, ledger, benchToday));
  }
}
VELLAMOR_SIZED_BENCHMARK(AskLinks);

}  // namespace
}  // namespace vellamor::bench
