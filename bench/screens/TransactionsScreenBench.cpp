// vellamor_screen_bench: the transactions screen's view models on the generated workspaces
// (10k and 100k transactions, 1M with --large), without drawing: opening the page, one
// keystroke of the search, switching to the review queue, the filter bar's options and
// opening a transaction's detail. Goal: opening the page and each keystroke under 50 ms at
// 100k (the list builds only the rows in view, so the figures include the first screenful
// of rows; a keystroke's and a switch's search runs on a worker thread and is waited for).
// vellamor_list_bench measures the main thread's share of them with the list drawn.
//
//   vellamor_screen_bench [--large] [Google Benchmark flags]
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/screens/transactions/TransactionDetailModel.h"
#include "app/screens/transactions/TransactionFilterBarModel.h"
#include "app/screens/transactions/TransactionsModel.h"
#include "app/shell/AppModel.h"
#include "bench/Fixtures.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/store/WorkspaceStore.h"

namespace {

using namespace vellamor;
using namespace vellamor::bench;

// An app model per size on the generated folder, its clock on the bench's today and its
// insights built. Nothing is written to the folder.
AppModel& appModel(std::size_t transactions) {
  static std::map<std::size_t, std::unique_ptr<AppModel>> models;
  auto& model = models[transactions];
  if (!model) {
    AppModel::Parts parts;
    parts.onDevice.available = [] { return false; };
    const auto today = *DayKey::date(benchToday) + std::chrono::hours(12);
    model = std::make_unique<AppModel>(
        workspaceFolder(transactions), [](std::string_view) {}, Clock::fixed(today),
        std::move(parts));
    model->recomputeInsights();
  }
  return *model;
}

// Waits until the model has taken the answer to a change of the filter.
void waitForListing(const TransactionsModel& model, int revision) {
  while (model.revision() == revision) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// What the list draws first: a screenful of rows.
void drawFirstRows(const TransactionsModel& model) {
  const int rows = std::min(model.rowCount(), 20);
  for (int row = 0; row < rows; ++row) {
    benchmark::DoNotOptimize(model.data(model.index(row), TransactionsModel::RowRole));
  }
}

void TransactionsOpen(benchmark::State& state, std::size_t transactions) {
  AppModel& app = appModel(transactions);
  TransactionsFilter filter{nullptr};
  for (auto _ : state) {
    TransactionsModel model;
    model.setFilter(&filter);
    model.setAppModel(&app);
    drawFirstRows(model);
  }
}
VELLAMOR_SIZED_BENCHMARK(TransactionsOpen);

void TransactionsKeystroke(benchmark::State& state, std::size_t transactions) {
  AppModel& app = appModel(transactions);
  TransactionsFilter filter{nullptr};
  TransactionsModel model;
  model.setFilter(&filter);
  model.setAppModel(&app);
  // Typing "coffee" a letter at a time, then starting again.
  const QString word = QStringLiteral("coffee");
  int typed = 0;
  for (auto _ : state) {
    typed = typed % word.size() + 1;
    const int revision = model.revision();
    filter.setText(word.left(typed));
    waitForListing(model, revision);
    drawFirstRows(model);
  }
}
VELLAMOR_SIZED_BENCHMARK(TransactionsKeystroke);

void TransactionsReviewMode(benchmark::State& state, std::size_t transactions) {
  AppModel& app = appModel(transactions);
  TransactionsFilter filter{nullptr};
  TransactionsModel model;
  model.setFilter(&filter);
  model.setAppModel(&app);
  bool review = false;
  for (auto _ : state) {
    review = !review;
    const int revision = model.revision();
    filter.setMode(review ? TransactionsFilter::Mode::Review : TransactionsFilter::Mode::All);
    waitForListing(model, revision);
    drawFirstRows(model);
  }
}
VELLAMOR_SIZED_BENCHMARK(TransactionsReviewMode);

void TransactionsFilterBar(benchmark::State& state, std::size_t transactions) {
  AppModel& app = appModel(transactions);
  TransactionsFilter filter{nullptr};
  for (auto _ : state) {
    TransactionFilterBarModel bar;
    bar.setFilter(&filter);
    bar.setAppModel(&app);
    benchmark::DoNotOptimize(bar.tagOptions());
  }
}
VELLAMOR_SIZED_BENCHMARK(TransactionsFilterBar);

void TransactionsDetailOpen(benchmark::State& state, std::size_t transactions) {
  AppModel& app = appModel(transactions);
  const QString id = QString::fromStdString(app.ledger().entries().front().id());
  for (auto _ : state) {
    TransactionDetailModel detail;
    detail.setAppModel(&app);
    detail.setTransactionID(id);
    benchmark::DoNotOptimize(detail.ruleTitle());
  }
}
VELLAMOR_SIZED_BENCHMARK(TransactionsDetailOpen);

// A scratch copy of the workspace in which a tenth of the transactions have a category
// suggestion: unedited charges take the texts of a suggested one (so the same merchant,
// uncategorised) until there are enough.
class SuggestingWorkspace {
 public:
  explicit SuggestingWorkspace(std::size_t transactions) : scratch_(transactions, "accept-all") {
    const std::size_t wanted = transactions / 10;
    WorkspaceStore store(scratch_.folder());
    // Some retold charges are taken for something else (a transfer, a bill): again until
    // there are enough.
    std::unordered_set<std::string> retold;
    for (int round = 0; round < 5; ++round) {
      const Ledger ledger = store.loadLedger();
      const std::vector<CategorySuggestion> suggestions = historySuggestions(ledger);
      if (suggestions.size() >= wanted) break;
      const LedgerEntry* model = nullptr;
      for (const CategorySuggestion& suggestion : suggestions) {
        const LedgerEntry* entry = ledger.entry(suggestion.entryID);
        if (entry && !entry->edited && entry->amount().signum() < 0) {
          model = entry;
          break;
        }
      }
      if (!model) break;
      std::unordered_set<std::string> now;
      std::size_t suggested = suggestions.size();
      for (const LedgerEntry& entry : ledger.entries()) {
        if (suggested >= wanted) break;
        if (entry.edited || entry.isUncategorised() || entry.amount().signum() >= 0 ||
            !retold.insert(entry.id()).second) {
          continue;
        }
        now.insert(entry.id());
        ++suggested;
      }
      const Transaction text = model->transaction;
      store.modifyTransactions({}, [&](std::vector<Transaction>& list) {
        for (Transaction& transaction : list) {
          if (!now.contains(transaction.id)) continue;
          transaction.description = text.description;
          transaction.payee = text.payee;
          transaction.bankCategory = text.bankCategory;
        }
      });
    }
    edits_ = readFile(store.path(WorkspaceStore::File::edits));
  }

  const std::filesystem::path& folder() const { return scratch_.folder(); }
  // edits.json as it was before anything was accepted.
  void restoreEdits() const {
    WorkspaceStore(folder()).replaceFile(WorkspaceStore::File::edits, edits_);
  }

 private:
  ScratchWorkspace scratch_;
  std::string edits_;
};

// Accept all in the suggestion form, from the click until the button is free again: the
// edits written in batches and the ledger read again with them. A tenth of the ledger is
// suggested (10,000 at 100k). Goal: under 2 s at 100k.
void TransactionsAcceptAll(benchmark::State& state, std::size_t transactions) {
  const SuggestingWorkspace workspace(transactions);
  AppModel::Parts parts;
  parts.onDevice.available = [] { return false; };
  const auto today = *DayKey::date(benchToday) + std::chrono::hours(12);
  AppModel app(
      workspace.folder(), [](std::string_view) {}, Clock::fixed(today), std::move(parts));
  TransactionsFilter filter{nullptr};
  filter.setMode(TransactionsFilter::Mode::Suggestions);
  TransactionsModel model;
  model.setFilter(&filter);
  model.setAppModel(&app);
  std::size_t accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    workspace.restoreEdits();
    app.reload(true);
    while (app.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    accepted = static_cast<std::size_t>(model.visibleCount());
    state.ResumeTiming();
    model.acceptAll();
    while (model.accepting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (!app.message().isEmpty()) state.SkipWithError(app.message().toStdString().c_str());
  state.counters["suggestions"] = static_cast<double>(accepted);
  state.SetLabel("goal < 2 s at 100k");
}
VELLAMOR_SIZED_BENCHMARK(TransactionsAcceptAll);

}  // namespace
