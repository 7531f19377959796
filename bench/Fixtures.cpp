/*
 * Supplies the benchmarks with data and turns their recorded functions into Google Benchmark runs.
 * Data flows one way: workspaceFolder generates files on disk or reuses them, decoded reads them
 * into records, and builtLedger builds on those, each layer filling the one below on first use.
 * The in-memory caches live until the process ends and have no lock, so they are meant for one
 * thread. Registration has two steps: static initializers fill the registry before main, then
 * initializeSizedBenchmarks registers each entry at each size.
 */
#include "bench/Fixtures.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "bench/WorkspaceGenerator.h"
#include "kit/base/Json.h"
#include "kit/store/LargeFiles.h"
#include "kit/store/WorkspaceStore.h"

#ifndef VELLAMOR_BENCH_CACHE
// A relative default, so it is resolved against the directory the bench is started in.
#define VELLAMOR_BENCH_CACHE "bench-workspaces"
#endif

namespace vellamor::bench {

namespace {

// Bump when the generator's output changes, so cached folders are made again.
constexpr const char* generatorStamp = "vellamor-gen 2";

std::filesystem::path cacheFolder() {
  // The environment wins over the compiled-in folder, but a variable set to nothing counts as
  // unset.
  if (const char* custom = std::getenv("VELLAMOR_BENCH_CACHE");
      custom != nullptr && *custom != '\0') {
    return custom;
  }
  return VELLAMOR_BENCH_CACHE;
}

// Holds what decides the generated content, so a changed default seed or last day also makes the
// cached folders stale, without a new generatorStamp.
std::string stampFor(std::size_t transactions) {
  const GeneratorOptions defaults;
  return std::string(generatorStamp) + " transactions=" + std::to_string(transactions) +
         " seed=" + std::to_string(defaults.seed) + " today=" + defaults.today + "\n";
}

struct SizedEntry {
  std::string name;
  SizedBenchmark function;
};

// A local static is built on first use, which matters because other source files add entries
// during static initialization, in no fixed order between files.
std::vector<SizedEntry>& registry() {
  static std::vector<SizedEntry> entries;
  return entries;
}

template <class T>
using Cache = std::map<std::size_t, std::unique_ptr<T>>;

}  // namespace

// Only whole multiples are shortened: 1,500,000 gives "1500k" and 1,500 stays "1500". The label
// names the cache folder, the benchmark and the summary column, so all three change with it.
std::string sizeLabel(std::size_t transactions) {
  if (transactions >= 1'000'000 && transactions % 1'000'000 == 0)
    return std::to_string(transactions / 1'000'000) + "M";
  if (transactions >= 1'000 && transactions % 1'000 == 0)
    return std::to_string(transactions / 1'000) + "k";
  return std::to_string(transactions);
}

std::filesystem::path workspaceFolder(std::size_t transactions) {
  const std::filesystem::path folder = cacheFolder() / ("workspace-" + sizeLabel(transactions));
  const std::filesystem::path stampPath = folder / "generator.stamp";
  const std::string stamp = stampFor(transactions);
  std::error_code ignored;
  // The existence check comes first because readFile throws on a missing file.
  if (std::filesystem::exists(stampPath, ignored) && readFile(stampPath) == stamp) return folder;

  std::fprintf(stderr, "generating a workspace of %s transactions into %s ...\n",
               sizeLabel(transactions).c_str(), folder.string().c_str());
  GeneratorOptions options;
  options.transactions = transactions;
  writeWorkspace(generateWorkspace(options), folder);
  // Written last, so a generation that throws halfway leaves no matching stamp and the next call
  // starts again.
  std::ofstream(stampPath, std::ios::binary | std::ios::trunc) << stamp;
  return folder;
}

ScratchWorkspace::ScratchWorkspace(std::size_t transactions, const std::string& purpose) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("vellamor-" + purpose + "-XXXXXX")).string();
  // mkdtemp writes the unique name over the six X characters in place, so the folder is known only
  // after this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  const std::filesystem::path source = workspaceFolder(transactions);
  for (WorkspaceStore::File file : WorkspaceStore::allFiles) {
    const std::string name = WorkspaceStore::fileName(file);
    std::filesystem::copy_file(source / name, folder_ / name);
  }
}

ScratchWorkspace::~ScratchWorkspace() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

SavedFiles::SavedFiles(std::filesystem::path folder) : folder_(std::move(folder)) { save(); }

void SavedFiles::save() {
  // Lets a second save replace the first instead of adding to it.
  files_.clear();
  for (WorkspaceStore::File file : WorkspaceStore::allFiles) {
    const std::string name = WorkspaceStore::fileName(file);
    files_.emplace_back(name, readFile(folder_ / name));
  }
}

void SavedFiles::restore() const {
  for (const auto& [name, bytes] : files_) {
    // Truncating matters when a benchmark has made a file longer: the old bytes alone must remain.
    // Files outside the saved list are not touched.
    std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string text;
  in.seekg(0, std::ios::end);
  text.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0, std::ios::beg);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short read fails the stream, so the caller gets an exception rather than text padded with
  // zero bytes.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return text;
}

Decoded loadFolder(const std::filesystem::path& folder) {
  Decoded out;
  out.workspace = Workspace::fromJson(Json::parse(readFile(folder / "workspace.json")));
  out.transactions = decodeTransactionsText(readFile(folder / "transactions.json"));
  out.edits = decodeEditsText(readFile(folder / "edits.json"));
  out.balances = decodeBalancesText(readFile(folder / "balances.json"));
  return out;
}

const FileTexts& fileTexts(std::size_t transactions) {
  static Cache<FileTexts> cache;
  auto& slot = cache[transactions];
  // An empty slot means not made yet; if reading throws, it stays empty and a later call tries
  // again.
  if (!slot) {
    const std::filesystem::path folder = workspaceFolder(transactions);
    slot = std::make_unique<FileTexts>(
        FileTexts{readFile(folder / "workspace.json"), readFile(folder / "transactions.json"),
                  readFile(folder / "edits.json"), readFile(folder / "balances.json")});
  }
  return *slot;
}

const Decoded& decoded(std::size_t transactions) {
  static Cache<Decoded> cache;
  auto& slot = cache[transactions];
  if (!slot) slot = std::make_unique<Decoded>(loadFolder(workspaceFolder(transactions)));
  return *slot;
}

const Ledger& builtLedger(std::size_t transactions) {
  static Cache<Ledger> cache;
  auto& slot = cache[transactions];
  if (!slot) {
    const Decoded& d = decoded(transactions);
    slot = std::make_unique<Ledger>(d.workspace, d.transactions, d.edits, d.balances);
  }
  return *slot;
}

int addSizedBenchmark(const char* name, SizedBenchmark function) {
  registry().push_back({name, function});
  return 0;
}

std::vector<std::size_t> benchSizes(bool large) {
  // Kept in ascending order, since the summary compares each size with the one before it.
  std::vector<std::size_t> sizes{10'000, 100'000};
  if (large) sizes.push_back(1'000'000);
  return sizes;
}

void registerSizedBenchmarks(const std::vector<std::size_t>& sizes) {
  for (const SizedEntry& entry : registry()) {
    for (const std::size_t size : sizes) {
      // Captured by value, because the lambda runs long after this loop has ended.
      const SizedBenchmark function = entry.function;
      benchmark::RegisterBenchmark(
          (entry.name + "/" + sizeLabel(size)).c_str(),
          [function, size](benchmark::State& state) { function(state, size); })
          ->Unit(benchmark::kMillisecond);
    }
  }
}

std::optional<std::vector<std::size_t>> initializeSizedBenchmarks(int argc, char** argv) {
  const char* env = std::getenv("VELLAMOR_BENCH_LARGE");
  bool large = env != nullptr && std::strcmp(env, "1") == 0;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // Taken out of the list here, as Google Benchmark would report it as unknown; the program name
    // stays first, where Initialize expects it.
    if (std::strcmp(argv[i], "--large") == 0) {
      large = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  std::vector<std::size_t> sizes = benchSizes(large);
  registerSizedBenchmarks(sizes);
  // Removes the flags it knows and lowers count, so what is left after the program name is
  // unrecognized.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return std::nullopt;
  return sizes;
}

}  // namespace vellamor::bench
