/*
 * Computes the cash-flow page in a job and puts the result on show in one place. refresh() hands
 * the shared ledger, today and the window to build(), which works from those values alone and
 * touches no member. apply() then swaps the new View in, compares it with the old one and signals
 * what differs. A differing recap starts a second job, and its wording is matched against the
 * shown recap before text_ and reworded_ change.
 */
#include "app/screens/cashflow/CashFlowModel.h"

#include <QVariantMap>

#include <cmath>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/model/Money.h"
#include "ui/base/QtText.h"

namespace vellamor {

namespace {

// Tests both sides rather than the net, so a month with 500 in and 500 out still counts.
bool active(const CashFlowMonth& month) { return !month.income.isZero() || !month.spend.isZero(); }

}  // namespace

namespace cashFlowPage {

// The cast to an integer also drops a negative zero: −0.004 rounds to −0.0 and reads 0%, not -0%.
std::string percentText(double fraction) {
  // std::round takes halves away from zero: −0.125 reads -13%.
  return std::to_string(static_cast<long long>(std::round(fraction * 100))) + "%";
}

std::string money(const Decimal& amount) { return Money::format(amount, false, false); }

std::vector<CashFlowMonth> flow(const Ledger& ledger, int months, std::string_view month) {
  std::vector<CashFlowMonth> window = cashFlow(ledger, months, month);
  // Cuts at the first active month only. Idle months after it stay, so they still reach the
  // averages and the chart. If no month is active, first is end() and the result is empty.
  const auto first = std::find_if(window.begin(), window.end(), active);
  window.erase(window.begin(), first);
  return window;
}

View build(const Ledger& ledger, std::string_view today, int months) {
  View view;
  view.hasEntries = !ledger.entries().empty();
  // The window ends with the month that holds today, so its last entry may be a month still
  // running.
  const std::string month = MonthKey::of(today);
  view.flow = flow(ledger, months, month);

  const CashFlowAverages averages = cashFlowAverages(view.flow);
  view.tiles = {
      {QStringLiteral("Average income"), qText(money(averages.income)), MoneyTone::Positive},
      {QStringLiteral("Average spend"), qText(money(averages.spend)), MoneyTone::Text},
      {QStringLiteral("Average kept"), qText(money(averages.net)),
       averages.net.isNegative() ? MoneyTone::Negative : MoneyTone::Positive},
      {QStringLiteral("Savings rate"),
       averages.savingsRate ? qText(percentText(*averages.savingsRate)) : QStringLiteral("—"),
       MoneyTone::Text},
  };

  // Walks the flow backwards to turn its oldest-first order into newest-first rows. Idle months
  // inside the window get no row, although the flow keeps them.
  for (auto it = view.flow.rbegin(); it != view.flow.rend(); ++it) {
    if (!active(*it)) continue;
    const Decimal kept = it->net();
    const std::optional<double> rate = it->savingsRate();
    CashFlowTableRow row;
    row.month = qText(it->month);
    row.title = qText(MonthKey::title(it->month));
    row.income = qText(money(it->income));
    row.spend = qText(money(it->spend));
    row.kept = qText(money(kept));
    row.saved = rate ? qText(percentText(*rate)) : QStringLiteral("—");
    row.keptTone = kept.isNegative() ? MoneyTone::Negative : MoneyTone::Positive;
    view.table.push_back(std::move(row));
  }

  // The recap looks one month further back than the window's end: with today in March 2026 it
  // covers February.
  view.recap = recap(ledger, MonthKey::adding(-1, month), today);
  return view;
}

}  // namespace cashFlowPage

CashFlowModel::CashFlowModel(QObject* parent)
    : CashFlowModel(
          AppModel::shared(), [](const Recap& recap) { return SmartModel::reword(recap); },
          parent) {}

// setAppModel() waits for the body because refresh() is virtual and uses jobs_, which does not
// exist while the base is being constructed.
CashFlowModel::CashFlowModel(AppModel* appModel, cashFlowPage::Reword reword, QObject* parent)
    : PageModel(parent, Computes::offMain),
      reword_(std::move(reword)),
      jobs_(this),
      wordings_(this) {
  setAppModel(appModel);
}

QVariantList CashFlowModel::monthOptions() {
  QVariantList options;
  const std::pair<int, const char*> choices[] = {{6, "6M"}, {12, "1Y"}, {24, "2Y"}};
  for (const auto& [months, title] : choices) {
    options.append(QVariantMap{{QStringLiteral("value"), months},
                               {QStringLiteral("title"), QString::fromLatin1(title)}});
  }
  return options;
}

void CashFlowModel::setMonths(int months) {
  // Choosing the current window again neither signals nor starts a job.
  if (months_ == months) return;
  months_ = months;
  emit monthsChanged();
  refresh();
}

void CashFlowModel::refresh() {
  const std::shared_ptr<const Ledger> ledger = readLedger();
  // Without a ledger the shown page and its ready state stay as they are.
  if (!ledger) return;
  // The job holds its own reference to the ledger, which keeps it alive until build() returns, and
  // copies of the date and window, so a later setMonths() cannot alter a running job.
  jobs_.start([ledger, today = today(),
               months = months_] { return cashFlowPage::build(*ledger, today, months); },
              [this](cashFlowPage::View view) { apply(std::move(view)); });
}

void CashFlowModel::apply(cashFlowPage::View view) {
  // view_ must hold the new page before any signal goes out, because the getters read it. The old
  // page is kept only for the comparisons.
  const cashFlowPage::View old = std::exchange(view_, std::move(view));
  table_.setRows(view_.table);
  // The first result is announced even if it equals the empty View the model began with.
  if (!ready() || old.hasEntries != view_.hasEntries || old.flow != view_.flow ||
      old.tiles != view_.tiles) {
    // Wrapped anew only on a change; otherwise flow_ keeps its shared vector and comparing it
    // stays a pointer test.
    flow_ = CashFlowSeries(view_.flow);
    emit pageChanged();
  }
  // An equal recap keeps its wording and is not reworded again.
  if (!ready() || old.recap != view_.recap) {
    emit recapChanged();
    if (view_.recap) startRewording(*view_.recap);
  }
  // Comes last, since both conditions above use ready() to recognise the first result.
  setReady();
}

void CashFlowModel::startRewording(const Recap& recap) {
  // Counts starts, so a wording that is dropped later is included.
  ++rewordings_;
  // The job takes copies of the recap and the function, and sends the recap back with the answer
  // so the two can be matched.
  wordings_.start(
      [recap, reword = reword_] {
        return Wording{recap, reword(recap)};
      },
      [this](Wording wording) {
        // A late answer for a recap no longer shown changes nothing.
        if (!view_.recap || !(*view_.recap == wording.recap)) return;
        text_ = std::move(wording.result.text);
        reworded_ = wording.result.reworded;
        emit recapChanged();
      });
}

QList<CashFlowTile> CashFlowModel::tiles() const {
  return QList<CashFlowTile>(view_.tiles.begin(), view_.tiles.end());
}

QString CashFlowModel::recapTitle() const {
  return view_.recap ? qText(MonthKey::title(view_.recap->month) + " in a nutshell") : QString();
}

QString CashFlowModel::recapText() const {
  if (text_) return qText(*text_);
  return view_.recap ? qText(view_.recap->facts()) : QString();
}

}  // namespace vellamor
