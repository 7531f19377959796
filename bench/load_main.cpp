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

#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/Spending.h"
#include "kit/store/WorkspaceStore.h"

namespace {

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
    // As the window and the agent server load: the store's readers, then the build.
    const vellamor::WorkspaceStore store(folder);
    const vellamor::Ledger ledger = store.loadLedger();
    const double builtMs = msSince(start);
    const auto spending = vellamor::spending(ledger, today.substr(0, 7));
    const auto series = netWorthSeries(ledger, 365, today);
    const auto found = search(ledger, "coffee");
    const double askedMs = msSince(start);
    std::printf(
        "%zu entries, %zu spending rows, %zu net-worth days, %zu found; read and built %.1f ms, "
        "asked %.1f ms\n",
        ledger.entries().size(), spending.size(), series.size(), found.size(), builtMs,
        askedMs - builtMs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellamor_load: %s\n", error.what());
    return 1;
  }
  return 0;
}
