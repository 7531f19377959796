// Reading the workspace files: the bytes from disk (warm page cache) and decoding into
// records, for each of the four files, as the store reads them (the three large files
// straight from their text, the workspace document through a Json tree). For the two large
// files also the text already in memory to records, and the Json-tree path that the store
// falls back on for text outside its plain form, split into the parse and the decode.
#include <optional>
#include <string>
#include <utility>

#include "bench/Fixtures.h"
#include "kit/base/Json.h"
#include "kit/store/LargeFiles.h"

namespace vellamor::bench {
namespace {

// Times `make`; the result is destroyed outside the timed region, since loading, not
// freeing the previous load, is what is measured.
template <class Make>
void timeMaking(benchmark::State& state, Make make) {
  for (auto _ : state) {
    std::optional<decltype(make())> result;
    result.emplace(make());
    benchmark::DoNotOptimize(*result);
    state.PauseTiming();
    result.reset();
    state.ResumeTiming();
  }
}

void setThroughput(benchmark::State& state, std::size_t bytes, std::size_t items) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
}

void LoadWorkspaceFile(benchmark::State& state, std::size_t transactions) {
  const auto path = workspaceFolder(transactions) / "workspace.json";
  timeMaking(state, [&] { return Workspace::fromJson(Json::parse(readFile(path))); });
  setThroughput(state, fileTexts(transactions).workspace.size(), 1);
}
VELLAMOR_SIZED_BENCHMARK(LoadWorkspaceFile);

void LoadTransactionsFile(benchmark::State& state, std::size_t transactions) {
  const auto path = workspaceFolder(transactions) / "transactions.json";
  timeMaking(state, [&] { return decodeTransactionsText(readFile(path)); });
  setThroughput(state, fileTexts(transactions).transactions.size(), transactions);
}
VELLAMOR_SIZED_BENCHMARK(LoadTransactionsFile);

void LoadEditsFile(benchmark::State& state, std::size_t transactions) {
  const auto path = workspaceFolder(transactions) / "edits.json";
  timeMaking(state, [&] { return decodeEditsText(readFile(path)); });
  setThroughput(state, fileTexts(transactions).edits.size(), decoded(transactions).edits.size());
}
VELLAMOR_SIZED_BENCHMARK(LoadEditsFile);

void LoadBalancesFile(benchmark::State& state, std::size_t transactions) {
  const auto path = workspaceFolder(transactions) / "balances.json";
  timeMaking(state, [&] { return decodeBalancesText(readFile(path)); });
  setThroughput(state, fileTexts(transactions).balances.size(),
                decoded(transactions).balances.size());
}
VELLAMOR_SIZED_BENCHMARK(LoadBalancesFile);

void ParseTransactions(benchmark::State& state, std::size_t transactions) {
  const std::string& text = fileTexts(transactions).transactions;
  timeMaking(state, [&] { return Json::parse(text); });
  setThroughput(state, text.size(), transactions);
}
VELLAMOR_SIZED_BENCHMARK(ParseTransactions);

void DecodeTransactions(benchmark::State& state, std::size_t transactions) {
  const Json json = Json::parse(fileTexts(transactions).transactions);
  timeMaking(state, [&] { return decodeTransactions(json); });
  setThroughput(state, 0, transactions);
}
VELLAMOR_SIZED_BENCHMARK(DecodeTransactions);

void ParseEdits(benchmark::State& state, std::size_t transactions) {
  const std::string& text = fileTexts(transactions).edits;
  timeMaking(state, [&] { return Json::parse(text); });
  setThroughput(state, text.size(), decoded(transactions).edits.size());
}
VELLAMOR_SIZED_BENCHMARK(ParseEdits);

void DecodeEdits(benchmark::State& state, std::size_t transactions) {
  const Json json = Json::parse(fileTexts(transactions).edits);
  timeMaking(state, [&] { return decodeEdits(json); });
  setThroughput(state, 0, decoded(transactions).edits.size());
}
VELLAMOR_SIZED_BENCHMARK(DecodeEdits);

void DecodeTransactionsText(benchmark::State& state, std::size_t transactions) {
  const std::string& text = fileTexts(transactions).transactions;
  timeMaking(state, [&] { return decodeTransactionsText(text); });
  setThroughput(state, text.size(), transactions);
}
VELLAMOR_SIZED_BENCHMARK(DecodeTransactionsText);

void DecodeEditsText(benchmark::State& state, std::size_t transactions) {
  const std::string& text = fileTexts(transactions).edits;
  timeMaking(state, [&] { return decodeEditsText(text); });
  setThroughput(state, text.size(), decoded(transactions).edits.size());
}
VELLAMOR_SIZED_BENCHMARK(DecodeEditsText);

}  // namespace
}  // namespace vellamor::bench
