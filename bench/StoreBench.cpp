// The store's write path: one WorkspaceStore::updateEdit on a generated workspace (about
// one edit per two transactions, so 50k edits at 100k), which reads and checks edits.json,
// replaces that edit's bytes and atomically rewrites the file. Goal: under 60 ms at 100k on
// one core. StoreUpdateEdits writes the same edit by decoding and encoding the whole map.
//
// Beside them, the parts of that write on their own: decoding and encoding the edit map in
// memory, and the atomic write of the file's bytes (temporary file, fsync, rename, fsync
// of the folder), so a regression shows where it comes from. Each benchmark works on a
// private copy of the generated folder, removed at exit.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/Fixtures.h"
#include "kit/base/Json.h"
#include "kit/platform/AtomicFile.h"
#include "kit/store/LargeFiles.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::bench {
namespace {

namespace fs = std::filesystem;

const ScratchWorkspace& scratch(std::size_t transactions) {
  static std::map<std::size_t, std::unique_ptr<ScratchWorkspace>> made;
  auto& slot = made[transactions];
  if (!slot) slot = std::make_unique<ScratchWorkspace>(transactions, "store-bench");
  return *slot;
}

// An edited transaction in the middle of the map, reviewed on and off by `write(store, id,
// reviewed)` once per iteration.
template <class Write>
void reviewInTurn(benchmark::State& state, std::size_t transactions, Write write) {
  WorkspaceStore store(scratch(transactions).folder());
  const std::vector<Transaction>& list = decoded(transactions).transactions;
  const std::string id = list[list.size() / 2].id;
  bool reviewed = false;
  for (auto _ : state) {
    reviewed = !reviewed;
    write(store, id, reviewed);
  }
}

void StoreUpdateEdit(benchmark::State& state, std::size_t transactions) {
  reviewInTurn(state, transactions,
               [](WorkspaceStore& store, const std::string& id, bool reviewed) {
                 benchmark::DoNotOptimize(
                     store.updateEdit(id, [&](TransactionEdit& e) { e.reviewed = reviewed; }));
               });
  state.counters["edits"] = static_cast<double>(decoded(transactions).edits.size());
}
VELLAMOR_SIZED_BENCHMARK(StoreUpdateEdit);

// The same edit through updateEdits, which decodes the whole map, changes it and encodes it
// again: what updateEdit would cost without its quick path (EditsFileScan.h).
void StoreUpdateEdits(benchmark::State& state, std::size_t transactions) {
  reviewInTurn(
      state, transactions, [](WorkspaceStore& store, const std::string& id, bool reviewed) {
        store.updateEdits({id}, [&](std::size_t, TransactionEdit& e) { e.reviewed = reviewed; });
      });
}
VELLAMOR_SIZED_BENCHMARK(StoreUpdateEdits);

// The in-memory part of an edit write: parse and decode the file, encode and write JSON.
void StoreEditsDecodeEncode(benchmark::State& state, std::size_t transactions) {
  const std::string& text = fileTexts(transactions).edits;
  for (auto _ : state) {
    TransactionEdits edits = decodeEdits(Json::parse(text));
    std::string out = encodeEdits(edits).dump(WorkspaceStore::encoder());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
VELLAMOR_SIZED_BENCHMARK(StoreEditsDecodeEncode);

// The disk part: the atomic replacement of a file of that size.
void StoreAtomicWrite(benchmark::State& state, std::size_t transactions) {
  const std::string& text = fileTexts(transactions).edits;
  const fs::path target = scratch(transactions).folder() / "atomic-write.json";
  for (auto _ : state) writeFileAtomically(target, text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
VELLAMOR_SIZED_BENCHMARK(StoreAtomicWrite);

}  // namespace
}  // namespace vellamor::bench
