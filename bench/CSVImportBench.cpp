// The import of a 50,000-row CSV export into a generated workspace: a money-app export
// with categories (some new to the workspace), tags, notes and exclusions over four
// accounts, so every step of an import has work to do. Goal: the whole import under 1 s
// at 100k on one core.
//
// CSVImportRun is BankSync::importCSV of a first import: reading the file, the new
// categories (workspace.json), the transaction merge (transactions.json read, 50k
// appended, written), the accounts and the new connection (workspace.json again) and the
// file's edits (edits.json read, 50k added, written). Each iteration starts from the
// generated files (restored untimed) in a private copy of the folder. CSVImportRead is
// CSVImport::run alone, the file's text to records.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/Fixtures.h"
#include "kit/banks/BankSync.h"
#include "kit/banks/CSVImport.h"
#include "kit/base/DayKey.h"
#include "kit/base/Timestamp.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::bench {
namespace {

constexpr std::size_t importedRows = 50'000;
const Timestamp importTime = *parseISO8601("2026-12-15T18:00:00Z");

// A money-app export of `rows` rows, newest first, about 30 a day.
std::string moneyAppExport(std::size_t rows) {
  struct Merchant {
    const char* name;
    const char* category;
    const char* parent;
  };
  static const Merchant merchants[] = {
      {"Blue Bottle Coffee", "Coffee Shops", "Food & Drink"},
      {"Trader Joe's", "Groceries", "Essentials"},
      {"\"Amazon, Marketplace\"", "Shopping", "Lifestyle"},
      {"Shell", "Gas", "Essentials"},
      {"Netflix", "Subscriptions", "Lifestyle"},
      {"Uber", "Rideshare", "Transport"},
      {"Sweetgreen", "Restaurants", "Food & Drink"},
      {"PG&E", "Utilities", "Essentials"},
      {"Chevron", "Gas", "Essentials"},
      {"REI", "Outdoor Gear", "Lifestyle"},
  };
  static const char* const accounts[] = {"Sapphire Preferred,4821", "Everyday Checking,0173",
                                         "Amex Gold,1009", "Apple Card,"};
  std::string text =
      "date,name,amount,status,category,parent category,excluded,tags,type,account,account "
      "mask,note,recurring\n";
  text.reserve(rows * 120);
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string day = DayKey::adding(-static_cast<long long>(i / 30), "2026-12-14");
    const Merchant& merchant = merchants[i % std::size(merchants)];
    const std::size_t cents = 150 + (i * 7919) % 25'000;
    text += day;
    text += ',';
    text += merchant.name;
    text += ',' + std::to_string(cents / 100) + '.' + std::to_string(10 + cents % 90);
    text += i < 60 ? ",pending," : ",posted,";
    text += merchant.category;
    text += ',';
    text += merchant.parent;
    text += i % 97 == 0 ? ",true," : ",false,";
    text += i % 5 == 0 ? "\"work,travel\"" : "";
    text += ",regular,";
    text += accounts[i % std::size(accounts)];
    text += ',';
    text += i % 11 == 0 ? "Split with Sam" : "";
    text += ",\n";
  }
  return text;
}

class ImportScene {
 public:
  explicit ImportScene(std::size_t transactions)
      : text(moneyAppExport(importedRows)),
        workspace(transactions, "csv-bench"),
        saved(workspace.folder()) {}

  const std::string text;
  MemoryKeychain keychain;
  ScratchWorkspace workspace;
  SavedFiles saved;  // as generated
};

ImportScene& scene(std::size_t transactions) {
  static std::map<std::size_t, std::unique_ptr<ImportScene>> made;
  auto& slot = made[transactions];
  if (!slot) slot = std::make_unique<ImportScene>(transactions);
  return *slot;
}

// Nothing is sent: an import never reaches the network.
class NoNetwork final : public HTTPClient {
 public:
  HTTPResponse send(const HTTPRequest&) override {
    throw std::logic_error("an import sent a request");
  }
};

void CSVImportRun(benchmark::State& state, std::size_t transactions) {
  ImportScene& scene = bench::scene(transactions);
  WorkspaceStore store(scene.workspace.folder());
  NoNetwork http;
  BankSync sync(store, http, scene.keychain, [](std::string_view) {});
  BankSync::ImportCounts counts;
  for (auto _ : state) {
    state.PauseTiming();
    scene.saved.restore();
    state.ResumeTiming();
    counts = sync.importCSV(scene.text, "Copilot Export.csv", importTime);
  }
  if (counts.transactions != importedRows) state.SkipWithError("the import lost rows");
  state.counters["rows"] = static_cast<double>(counts.transactions);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene.text.size()));
}
VELLAMOR_SIZED_BENCHMARK(CSVImportRun);

void CSVImportRead(benchmark::State& state, std::size_t transactions) {
  ImportScene& scene = bench::scene(transactions);
  const std::vector<Category> categories = decoded(transactions).workspace.categories;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CSVImport::run(scene.text, "bench-csv", categories, importTime));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scene.text.size()));
}
VELLAMOR_SIZED_BENCHMARK(CSVImportRead);

}  // namespace
}  // namespace vellamor::bench
