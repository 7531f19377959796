// vellamor_load: reads a workspace folder, builds the ledger and asks it the main
// questions once, then exits. For timing the whole process from outside
// (/usr/bin/time -v, or any harness that runs a command several times).
//
//   vellamor_load FOLDER [today]
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "kit/base/Json.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/Spending.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"
#include "kit/store/LargeFiles.h"

namespace {

std::string readFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  std::string text;
  char buffer[1 << 16];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw std::runtime_error("cannot read " + path);
  return text;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: vellamor_load FOLDER [today]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string today = argc == 3 ? argv[2] : "2026-12-15";
  try {
    const auto start = std::chrono::steady_clock::now();
    vellamor::Workspace workspace =
        vellamor::Workspace::fromJson(vellamor::Json::parse(readFile(folder + "/workspace.json")));
    auto transactions = vellamor::decodeTransactions(
        vellamor::Json::parse(readFile(folder + "/transactions.json")));
    const auto edits =
        vellamor::decodeEdits(vellamor::Json::parse(readFile(folder + "/edits.json")));
    auto balances =
        vellamor::decodeBalances(vellamor::Json::parse(readFile(folder + "/balances.json")));
    const double readMs = msSince(start);
    const vellamor::Ledger ledger(std::move(workspace), std::move(transactions), edits,
                                  std::move(balances));
    const double builtMs = msSince(start);
    const auto spending = vellamor::spending(ledger, today.substr(0, 7));
    const auto series = netWorthSeries(ledger, 365, today);
    const auto found = search(ledger, "coffee");
    const double askedMs = msSince(start);
    std::printf(
        "%zu entries, %zu spending rows, %zu net-worth days, %zu found; read %.1f ms, built %.1f "
        "ms, "
        "asked %.1f ms\n",
        ledger.entries().size(), spending.size(), series.size(), found.size(), readMs,
        builtMs - readMs, askedMs - builtMs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellamor_load: %s\n", error.what());
    return 1;
  }
  return 0;
}
