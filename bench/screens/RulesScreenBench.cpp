// vellamor_rules_bench: the categories and rules screen's view models on the generated
// workspaces (10k and 100k transactions, 1M with --large), without drawing:
// - CategoriesOpen: the page's two models made and computing what they show, as on opening
//   it, until both are in (CPU: the main thread's share, goal under 100 ms at 100k; the rest
//   runs on Qt's thread pool);
// - RulePreview: one keystroke of a new rule's text and its preview, on the main thread;
// - AddRuleOverridingHandFiled: adding a rule that matches most transactions with "Also
//   change the … you filed by hand", from the click until the page is free again: the hand
//   filed edits written in batches with the rule, and the ledger read again.
//
//   vellamor_rules_bench [--large] [Google Benchmark flags]
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/screens/categories/CategoriesModel.h"
#include "app/screens/categories/RulesModel.h"
#include "app/shell/AppModel.h"
#include "bench/Fixtures.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/RuleMatches.h"
#include "kit/store/WorkspaceStore.h"

namespace {

using namespace vellamor;
using namespace vellamor::bench;

// The text of the rule: matches most of the generated transactions.
constexpr const char* ruleText = "e";

Timestamp benchNow() { return *DayKey::date(benchToday) + std::chrono::hours(12); }

std::unique_ptr<AppModel> openAppModel(const std::filesystem::path& folder) {
  AppModel::Parts parts;
  parts.onDevice.available = [] { return false; };
  return std::make_unique<AppModel>(
      folder, [](std::string_view) {}, Clock::fixed(benchNow()), std::move(parts));
}

// An app model per size on the generated folder. Nothing is written to the folder.
AppModel& appModel(std::size_t transactions) {
  static std::map<std::size_t, std::unique_ptr<AppModel>> models;
  auto& model = models[transactions];
  if (!model) model = openAppModel(workspaceFolder(transactions));
  return *model;
}

void waitUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The category most of the rule's hand-filed matches are not in.
std::string ruleCategory(const Ledger& ledger) {
  for (const Category& category : ledger.workspace().categories) {
    if (category.kind == CategoryKind::expense) return category.id;
  }
  return {};
}

void CategoriesOpen(benchmark::State& state, std::size_t transactions) {
  AppModel& app = appModel(transactions);
  for (auto _ : state) {
    CategoriesModel categories(&app);
    RulesModel rules(&app);
    waitUntil([&] { return categories.ready() && rules.ready(); });
  }
  state.counters["rules"] = static_cast<double>(app.ledger().workspace().rules.size());
  state.SetLabel("goal < 100 ms at 100k");
}
VELLAMOR_SIZED_BENCHMARK(CategoriesOpen);

void RulePreview(benchmark::State& state, std::size_t transactions) {
  AppModel& app = appModel(transactions);
  RulesModel rules(&app);
  rules.setRuleCategory(QString::fromStdString(ruleCategory(app.ledger())));
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    rules.setRuleText(longer ? QStringLiteral("ea") : QStringLiteral("e"));
  }
}
VELLAMOR_SIZED_BENCHMARK(RulePreview);

// A scratch copy of the workspace whose edits.json and workspace.json each iteration starts
// from again.
class RuleWorkspace {
 public:
  explicit RuleWorkspace(std::size_t transactions) : scratch_(transactions, "rules") {
    const WorkspaceStore store(scratch_.folder());
    workspace_ = readFile(store.path(WorkspaceStore::File::workspace));
    edits_ = readFile(store.path(WorkspaceStore::File::edits));
  }

  const std::filesystem::path& folder() const { return scratch_.folder(); }
  void restore() const {
    WorkspaceStore store(folder());
    store.replaceFile(WorkspaceStore::File::workspace, workspace_);
    store.replaceFile(WorkspaceStore::File::edits, edits_);
  }

 private:
  ScratchWorkspace scratch_;
  std::string workspace_;
  std::string edits_;
};

void AddRuleOverridingHandFiled(benchmark::State& state, std::size_t transactions) {
  const RuleWorkspace workspace(transactions);
  const std::unique_ptr<AppModel> app = openAppModel(workspace.folder());
  RulesModel rules(app.get());
  const QString category = QString::fromStdString(ruleCategory(app->ledger()));
  std::size_t matches = 0, handFiled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    workspace.restore();
    app->reload(true);
    waitUntil([&] { return !app->loading(); });
    rules.setRuleText(QString::fromLatin1(ruleText));
    rules.setRuleCategory(category);
    rules.setRuleOverridesEdits(true);
    Rule probe;
    probe.matchText = ruleText;
    probe.setCategoryID = category.toStdString();
    const RuleMatches found = entriesMatchingRule(app->ledger(), probe);
    matches = found.matches.size();
    handFiled = found.handFiled.size();
    state.ResumeTiming();
    rules.addRule();
    waitUntil([&] { return !rules.saving(); });
  }
  if (!app->message().isEmpty()) state.SkipWithError(app->message().toStdString().c_str());
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["handFiled"] = static_cast<double>(handFiled);
}
VELLAMOR_SIZED_BENCHMARK(AddRuleOverridingHandFiled);

}  // namespace
