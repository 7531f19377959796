// Shared fixtures of the benchmarks: generated workspaces cached on disk under the build
// folder, their file texts, decoded records and built ledgers, each made once per process
// and size; and the registry that runs every benchmark once per workspace size.
//
// A benchmark of one area is one function plus one line:
//
//   void QuerySpending(benchmark::State& state, std::size_t transactions) { ... }
//   VELLAMOR_SIZED_BENCHMARK(QuerySpending);
//
// It then runs at 10k and 100k transactions, and at 1M as well when the bench runs with
// --large (or VELLAMOR_BENCH_LARGE=1).
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor::bench {

// The last day of every generated history, and the month before it (the last full one).
inline constexpr const char* benchToday = "2026-12-15";
inline constexpr const char* benchLastFullMonth = "2026-11";

// The folder of the generated workspace of that many transactions, written into the cache
// the first time (VELLAMOR_BENCH_CACHE overrides the cache folder). A folder made by an
// older generator is made again.
std::filesystem::path workspaceFolder(std::size_t transactions);

// A private copy of the generated workspace of one size in a new temporary folder (named
// after `purpose`), for benchmarks that write; removed with the object.
class ScratchWorkspace {
 public:
  ScratchWorkspace(std::size_t transactions, const std::string& purpose);
  ~ScratchWorkspace();
  ScratchWorkspace(const ScratchWorkspace&) = delete;
  ScratchWorkspace& operator=(const ScratchWorkspace&) = delete;

  const std::filesystem::path& folder() const noexcept { return folder_; }

 private:
  std::filesystem::path folder_;
};

// The store's files in a folder as save() found them (the constructor saves), put back
// by restore(): what a benchmark that writes does untimed between its iterations.
class SavedFiles {
 public:
  explicit SavedFiles(std::filesystem::path folder);
  void save();
  void restore() const;

 private:
  std::filesystem::path folder_;
  std::vector<std::pair<std::string, std::string>> files_;  // name, bytes
};

// A whole file's bytes; throws std::runtime_error when it cannot be read.
std::string readFile(const std::filesystem::path& path);

struct FileTexts {
  std::string workspace;
  std::string transactions;
  std::string edits;
  std::string balances;
};

struct Decoded {
  Workspace workspace;
  std::vector<Transaction> transactions;
  TransactionEdits edits;
  std::vector<BalancePoint> balances;
};

// Made once per process and size, then shared.
const FileTexts& fileTexts(std::size_t transactions);
const Decoded& decoded(std::size_t transactions);
const Ledger& builtLedger(std::size_t transactions);

// Reads, parses and decodes the four files of a folder: what loading the store does.
Decoded loadFolder(const std::filesystem::path& folder);

// --- registry ---------------------------------------------------------------------------

using SizedBenchmark = void (*)(benchmark::State& state, std::size_t transactions);

// Records a benchmark to be registered once per size; returns a dummy for static init.
int addSizedBenchmark(const char* name, SizedBenchmark function);

// The sizes to run at: 10k and 100k, plus 1M when `large`.
std::vector<std::size_t> benchSizes(bool large);

// Registers every recorded benchmark with Google Benchmark, once per size, named
// "<name>/<size>" (10k, 100k, 1M), timed in milliseconds.
void registerSizedBenchmarks(const std::vector<std::size_t>& sizes);

// A benchmark program's start: reads --large (or VELLAMOR_BENCH_LARGE=1), registers every
// recorded benchmark at the sizes that gives and hands the other flags to Google Benchmark.
// The sizes, or nothing after reporting a flag Google Benchmark does not know.
std::optional<std::vector<std::size_t>> initializeSizedBenchmarks(int argc, char** argv);

// "10k", "100k", "1M".
std::string sizeLabel(std::size_t transactions);

}  // namespace vellamor::bench

#define VELLAMOR_SIZED_BENCHMARK(function)                 \
  [[maybe_unused]] static const int function##Registered = \
      ::vellamor::bench::addSizedBenchmark(#function, function)
