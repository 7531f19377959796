// Budgets, cash flow, the recap and the smart plan: what the budgets and cash-flow screens,
// the assistant's summary and the agents' budget tools ask after every reload.
#include <map>
#include <memory>
#include <mutex>

#include "bench/Fixtures.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/Recap.h"
#include "kit/ledger/SmartBudgetPlan.h"

namespace vellamor::bench {
namespace {

// The generated ledger with 40 budgets that all roll over from the first month of the
// history: the most carry-over work a budgets screen can ask for. Built once per size.
const Ledger& fortyBudgetLedger(std::size_t transactions) {
  static std::mutex mutex;
  static std::map<std::size_t, std::unique_ptr<Ledger>> ledgers;
  std::lock_guard lock(mutex);
  auto& slot = ledgers[transactions];
  if (!slot) {
    const Decoded& d = decoded(transactions);
    Workspace workspace = d.workspace;
    const Ledger& built = builtLedger(transactions);
    const std::string firstMonth =
        MonthKey::of(built.entries().empty() ? benchToday : built.entries().back().transaction.day);
    std::vector<std::string> ids;
    for (const CategoryGroup& g : workspace.groups) ids.push_back(g.id);
    for (const Category& c : workspace.categories) ids.push_back(c.id);
    workspace.budgets.clear();
    for (std::size_t i = 0; workspace.budgets.size() < 40; ++i) {
      const std::string& id = ids[i % ids.size()];
      Budget budget(id, Decimal(100 + static_cast<int>(i) * 25), true, firstMonth);
      if (i % 5 == 0) budget.monthAmounts = {{{std::string(benchLastFullMonth), Decimal(50)}}};
      workspace.budgets.push_back(std::move(budget));
    }
    slot = std::make_unique<Ledger>(std::move(workspace), d.transactions, d.edits, d.balances);
  }
  return *slot;
}

// The budgets screen: 40 statuses of the current month, carry-over from the first month.
void BudgetStatus40(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = fortyBudgetLedger(transactions);
  const std::string month = MonthKey::of(benchToday);
  for (auto _ : state) benchmark::DoNotOptimize(budgetStatus(ledger, month, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(BudgetStatus40);

// The budgets screen's suggestions over the last three full months.
void BudgetSuggestions(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) benchmark::DoNotOptimize(budgetSuggestions(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(BudgetSuggestions);

// The cash-flow screen's longest run: 24 months through this month, with their averages.
void CashFlow24(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  const std::string month = MonthKey::of(benchToday);
  for (auto _ : state) {
    const auto flow = cashFlow(ledger, 24, month);
    benchmark::DoNotOptimize(cashFlowAverages(flow));
  }
}
VELLAMOR_SIZED_BENCHMARK(CashFlow24);

// The recap panel: last month's facts and their sentences.
void Recap(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) {
    const auto recap = vellamor::recap(ledger, benchLastFullMonth, benchToday);
    benchmark::DoNotOptimize(recap ? recap->facts() : std::string());
  }
}
VELLAMOR_SIZED_BENCHMARK(Recap);

// The smart-budget walkthrough and the agents' plan tool at the default rate.
void SmartPlan(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = builtLedger(transactions);
  for (auto _ : state) {
    const SmartBudgetPlan plan = smartBudgetPlan(ledger, 20, benchToday);
    benchmark::DoNotOptimize(plan.summary());
  }
}
VELLAMOR_SIZED_BENCHMARK(SmartPlan);

}  // namespace
}  // namespace vellamor::bench
