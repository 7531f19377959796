// vellamor_bench: every benchmark at 10k and 100k transactions (and 1M with --large),
// then a summary table: the time of each benchmark per size, its growth from size to size
// beside the growth of n log n, and the goals (read + build of 100k under 150 ms, each
// query under 20 ms, a bank sync of 10k transactions into 100k under 300 ms, an offline
// question under 100 ms, a 50k-row CSV import into 100k under 1 s, all on one core).
//
//   vellamor_bench [--large] [Google Benchmark flags, e.g. --benchmark_filter=Query]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/Fixtures.h"
#include "kit/memory/Allocator.h"

namespace {

using vellamor::bench::sizeLabel;

constexpr double readAndBuildGoalMs = 150.0;
constexpr double queryGoalMs = 20.0;
constexpr double bankSyncGoalMs = 300.0;
// A question answered offline, money summary included.
constexpr double askOfflineGoalMs = 100.0;
constexpr double csvImportGoalMs = 1000.0;

// Keeps every result (the median when repetitions are asked for) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // A failed run has no usable time, so it stays out of the table, though the console still
    // shows it through the base call below. The key is run_name, which carries no "_median"
    // suffix, so a benchmark's samples and its median land under the same name.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      const double ms = run.GetAdjustedRealTime() * toMilliseconds(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = ms;
      } else {
        samples_[name].push_back(ms);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Turns the flat names into rows and columns. The sizes must be the ones the benchmarks were
  // registered at, since cells are looked up by sizeLabel; a size that did not run shows "-".
  void printSummary(const std::vector<std::size_t>& sizes) const {
    // name → size label → ms
    std::map<std::string, std::map<std::string, double>> table;
    std::vector<std::string> order;
    auto note = [&](const std::string& full, double ms) {
      // "CashFlow24/100k" splits at its last slash into row "CashFlow24" and column "100k"; a name
      // without a slash is left out.
      const std::size_t slash = full.rfind('/');
      if (slash == std::string::npos) return;
      const std::string name = full.substr(0, slash);
      // This must come before the assignment below, which creates the row; otherwise no name would
      // ever be added to the order.
      if (table.find(name) == table.end()) order.push_back(name);
      table[name][full.substr(slash + 1)] = ms;
    };
    for (const auto& [name, list] : samples_) {
      // A reported median wins over the samples it was made from. Without one, the middle sample
      // is taken, the upper of the two for an even count: of 1, 2, 3 and 4 ms it is 3.
      if (medians_.count(name) != 0) continue;
      std::vector<double> sorted = list;
      std::sort(sorted.begin(), sorted.end());
      note(name, sorted[sorted.size() / 2]);
    }
    for (const auto& [name, ms] : medians_) note(name, ms);
    // Nothing was timed, for example when the filter matches no benchmark, so no empty table is
    // printed.
    if (table.empty()) return;
    std::sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
      return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });

    int width = 9;
    for (const std::string& name : order) width = std::max(width, static_cast<int>(name.size()));
    std::printf("\nSummary (wall time per call, ms; one thread)\n\n");
    std::printf("%-*s", width, "benchmark");
    for (const std::size_t size : sizes) std::printf(" %10s", sizeLabel(size).c_str());
    // Starts at the second size because each growth column needs the one before: 10k and 100k give
    // the single column "100k/10k".
    for (std::size_t i = 1; i < sizes.size(); ++i) {
      const std::string column = sizeLabel(sizes[i]) + "/" + sizeLabel(sizes[i - 1]);
      std::printf(" %11s (nlogn)", column.c_str());
    }
    std::printf("  goal at 100k\n");
    for (const std::string& name : order) {
      const auto& row = table.at(name);
      std::printf("%-*s", width, name.c_str());
      for (const std::size_t size : sizes) {
        const auto found = row.find(sizeLabel(size));
        if (found == row.end())
          std::printf(" %10s", "-");
        else
          std::printf(" %10.3f", found->second);
      }
      for (std::size_t i = 1; i < sizes.size(); ++i) {
        const auto big = row.find(sizeLabel(sizes[i]));
        const auto small = row.find(sizeLabel(sizes[i - 1]));
        const double reference = nLogNRatio(sizes[i - 1], sizes[i]);
        // Growth needs both times, and a smaller time above zero to divide by; the n log n
        // reference is printed either way.
        if (big == row.end() || small == row.end() || small->second <= 0) {
          std::printf(" %11s (%5.1f)", "-", reference);
        } else {
          std::printf(" %11.1f (%5.1f)", big->second / small->second, reference);
        }
      }
      std::printf("  %s\n", goalText(name, row).c_str());
    }
    std::printf(
        "\nGrowth: the time at one size divided by the time at the size before; n log n of the two "
        "sizes in parentheses.\n");
  }

 private:
  static double toMilliseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e-6;
      case benchmark::kMicrosecond:
        return 1e-3;
      case benchmark::kMillisecond:
        return 1.0;
      case benchmark::kSecond:
        return 1e3;
    }
    return 1.0;
  }

  // Groups the rows: reading first, then building, queries and the rest, by name within a group.
  // rfind with position 0 can match only at the start, so it is a prefix test.
  static int rank(const std::string& name) {
    if (name.rfind("Load", 0) == 0 || name.rfind("Parse", 0) == 0 || name.rfind("Decode", 0) == 0)
      return 0;
    if (name == "LedgerBuild" || name == "ReadAndBuild") return 1;
    if (name.rfind("Query", 0) == 0) return 2;
    return 3;
  }

  // The base of the logarithm cancels out. From 10k to 100k this gives 10 × 5/4 = 12.5, from 100k
  // to 1M 10 × 6/5 = 12.0. Both sizes must be above 1, as log 1 is zero.
  static double nLogNRatio(std::size_t small, std::size_t big) {
    const double a = static_cast<double>(small);
    const double b = static_cast<double>(big);
    return b * std::log(b) / (a * std::log(a));
  }

  // Goals are tied to benchmark names, so renaming a benchmark here or at its registration drops
  // its goal from the table. Only the 100k time is judged, and it must be strictly below the goal:
  // exactly 20 ms for a query reads "OVER 20 ms (missed)".
  static std::string goalText(const std::string& name, const std::map<std::string, double>& row) {
    double goal = 0;
    if (name == "ReadAndBuild")
      goal = readAndBuildGoalMs;
    else if (name.rfind("Query", 0) == 0)
      goal = queryGoalMs;
    else if (name == "BankSyncRun")
      goal = bankSyncGoalMs;
    else if (name == "AskOffline")
      goal = askOfflineGoalMs;
    else if (name == "CSVImportRun")
      goal = csvImportGoalMs;
    else
      return "";
    const auto found = row.find("100k");
    if (found == row.end()) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%s %.0f ms %s", found->second < goal ? "under" : "OVER", goal,
                  found->second < goal ? "(met)" : "(missed)");
    return text;
  }

  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  vellamor::configureAllocator();  // as the program does
  const auto sizes = vellamor::bench::initializeSizedBenchmarks(argc, argv);
  // An unknown flag has already been reported by now, so the program ends before timing anything.
  if (!sizes) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary(*sizes);
  benchmark::Shutdown();
  return 0;
}
