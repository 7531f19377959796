// vellamor_dashboard_bench: the view-model work of opening each dashboard screen on the
// generated workspaces (10k and 100k transactions, 1M with --large), without drawing: the
// overview (at its 90-day period), accounts, recurring, cash flow (one year) and
// investments (three months). Goal: each under 100 ms at 100k; the models do this work on
// Qt's thread pool, never on the main thread.
//
// AccountsTypedBalance: a balance typed into an account's field (a CSV or manual one), from Return
// until the page holds the stored balance (the write, the read after it and the page); the counter
// `shownMs` is the time until the account's row shows it (goal: under half a second).
//
//   vellamor_dashboard_bench [--large] [Google Benchmark flags]
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "app/screens/accounts/AccountsModel.h"
#include "app/screens/cashflow/CashFlowModel.h"
#include "app/screens/investments/InvestmentsModel.h"
#include "app/screens/overview/OverviewModel.h"
#include "app/screens/recurring/RecurringModel.h"
#include "app/shell/AppModel.h"
#include "bench/Fixtures.h"
#include "kit/base/DayKey.h"

namespace {

using namespace vellamor;
using namespace vellamor::bench;

Timestamp benchNow() { return *DayKey::date(benchToday) + std::chrono::hours(12); }

// An app model per size on the generated folder, its clock on the bench's today. Nothing is
// written to the folder.
AppModel& appModel(std::size_t transactions) {
  static std::map<std::size_t, std::unique_ptr<AppModel>> models;
  auto& model = models[transactions];
  if (!model) {
    AppModel::Parts parts;
    parts.onDevice.available = [] { return false; };
    model = std::make_unique<AppModel>(
        workspaceFolder(transactions), [](std::string_view) {}, Clock::fixed(benchNow()),
        std::move(parts));
  }
  return *model;
}

void OverviewOpen(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = appModel(transactions).ledger();
  const overview::AskTitle title = [](const Settings&) { return std::string("Ask"); };
  for (auto _ : state) benchmark::DoNotOptimize(overview::build(ledger, benchToday, 90, title));
}
VELLAMOR_SIZED_BENCHMARK(OverviewOpen);

void AccountsOpen(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = appModel(transactions).ledger();
  for (auto _ : state) benchmark::DoNotOptimize(accountsPage::build(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(AccountsOpen);

void RecurringOpen(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = appModel(transactions).ledger();
  for (auto _ : state) benchmark::DoNotOptimize(recurringPage::build(ledger, benchToday));
}
VELLAMOR_SIZED_BENCHMARK(RecurringOpen);

void CashFlowOpen(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = appModel(transactions).ledger();
  for (auto _ : state) benchmark::DoNotOptimize(cashFlowPage::build(ledger, benchToday, 12));
}
VELLAMOR_SIZED_BENCHMARK(CashFlowOpen);

void InvestmentsOpen(benchmark::State& state, std::size_t transactions) {
  const Ledger& ledger = appModel(transactions).ledger();
  for (auto _ : state) {
    benchmark::DoNotOptimize(investmentsPage::build(ledger, benchToday, 90, benchNow()));
  }
}
VELLAMOR_SIZED_BENCHMARK(InvestmentsOpen);

void AccountsTypedBalance(benchmark::State& state, std::size_t transactions) {
  const ScratchWorkspace workspace(transactions, "typed-balance");
  AppModel::Parts parts;
  parts.onDevice.available = [] { return false; };
  AppModel app(
      workspace.folder(), [](std::string_view) {}, Clock::fixed(benchNow()), std::move(parts));
  AccountsModel model(&app, nullptr);
  while (!model.ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QString accountID;
  for (const AccountRowData& row :
       static_cast<RowListModel<AccountRowData>*>(model.accounts())->rows()) {
    if (row.balanceEditable) accountID = row.accountID;
  }
  const auto rowBalance = [&] {
    for (const AccountRowData& row :
         static_cast<RowListModel<AccountRowData>*>(model.accounts())->rows()) {
      if (row.accountID == accountID) return row.balance;
    }
    return QString();
  };
  double shownMs = 0;
  int typed = 0;
  for (auto _ : state) {
    const QString balance = QString::number(1000 + ++typed) + QStringLiteral(".00");
    const auto start = std::chrono::steady_clock::now();
    model.setBalance(accountID, balance);
    while (rowBalance() != balance) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    shownMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    while (app.ledger().workspace().account(accountID.toStdString())->balance !=
               *Decimal::parse(balance.toStdString()) ||
           app.loading()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  if (accountID.isEmpty()) state.SkipWithError("no account with a typed balance");
  state.counters["shownMs"] = shownMs / std::max(1, typed);
  state.SetLabel("goal: shown < 500 ms at 100k");
}
VELLAMOR_SIZED_BENCHMARK(AccountsTypedBalance);

}  // namespace
