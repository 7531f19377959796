// vellamor_gen: writes a generated workspace folder for benchmarks and manual testing.
//
//   vellamor_gen [--transactions N] [--seed S] [--today yyyy-MM-dd] [--years Y] FOLDER
//
// N accepts a k or M suffix (100k, 1M). The same options always write the same bytes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "bench/WorkspaceGenerator.h"

namespace {

bool parseCount(std::string_view text, std::size_t& out) {
  std::size_t multiplier = 1;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) multiplier = 1'000;
  if (!text.empty() && (text.back() == 'm' || text.back() == 'M')) multiplier = 1'000'000;
  if (multiplier != 1) text.remove_suffix(1);
  if (text.empty() || text.size() > 12) return false;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  out = value * multiplier;
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: vellamor_gen [--transactions N] [--seed S] [--today yyyy-MM-dd] [--years Y] "
               "FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vellamor::bench::GeneratorOptions options;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    std::size_t number = 0;
    if (arg == "--transactions" && hasValue) {
      if (!parseCount(argv[++i], options.transactions)) return usage();
    } else if (arg == "--seed" && hasValue) {
      if (!parseCount(argv[++i], number)) return usage();
      options.seed = number;
    } else if (arg == "--today" && hasValue) {
      options.today = argv[++i];
    } else if (arg == "--years" && hasValue) {
      if (!parseCount(argv[++i], number) || number > 100) return usage();
      options.years = static_cast<int>(number);
    } else if (arg == "-h" || arg == "--help") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
      folder = arg;
    } else {
      return usage();
    }
  }
  if (folder.empty()) return usage();
  try {
    const auto started = std::chrono::steady_clock::now();
    const auto generated = vellamor::bench::generateWorkspace(options);
    vellamor::bench::writeWorkspace(generated, folder);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %zu transactions, %zu edits, %zu balance points, %zu accounts (%.1f s)\n",
                folder.c_str(), generated.transactions.size(), generated.edits.size(),
                generated.balances.size(), generated.workspace.find("accounts")->size(), seconds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellamor_gen: %s\n", error.what());
    return 1;
  }
  return 0;
}
