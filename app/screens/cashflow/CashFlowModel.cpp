#include "app/screens/cashflow/CashFlowModel.h"

#include <QVariantMap>

#include <cmath>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool active(const CashFlowMonth& month) { return !month.income.isZero() || !month.spend.isZero(); }

}  // namespace

namespace cashFlowPage {

std::string percentText(double fraction) {
  // std::round takes halves away from zero: −0.125 reads -13%.
  return std::to_string(static_cast<long long>(std::round(fraction * 100))) + "%";
}

std::string money(const Decimal& amount) { return Money::format(amount, false, false); }

std::vector<CashFlowMonth> flow(const Ledger& ledger, int months, std::string_view month) {
  std::vector<CashFlowMonth> window = cashFlow(ledger, months, month);
  const auto first = std::find_if(window.begin(), window.end(), active);
  window.erase(window.begin(), first);
  return window;
}

View build(const Ledger& ledger, std::string_view today, int months) {
  View view;
  view.hasEntries = !ledger.entries().empty();
  const std::string month = MonthKey::of(today);
  view.flow = flow(ledger, months, month);

  const CashFlowAverages averages = cashFlowAverages(view.flow);
  view.tiles = {
      {QStringLiteral("Average income"), qs(money(averages.income)), MoneyTone::Positive},
      {QStringLiteral("Average spend"), qs(money(averages.spend)), MoneyTone::Text},
      {QStringLiteral("Average kept"), qs(money(averages.net)),
       averages.net.isNegative() ? MoneyTone::Negative : MoneyTone::Positive},
      {QStringLiteral("Savings rate"),
       averages.savingsRate ? qs(percentText(*averages.savingsRate)) : QStringLiteral("—"),
       MoneyTone::Text},
  };

  for (auto it = view.flow.rbegin(); it != view.flow.rend(); ++it) {
    if (!active(*it)) continue;
    const Decimal kept = it->net();
    const std::optional<double> rate = it->savingsRate();
    CashFlowTableRow row;
    row.month = qs(it->month);
    row.title = qs(MonthKey::title(it->month));
    row.income = qs(money(it->income));
    row.spend = qs(money(it->spend));
    row.kept = qs(money(kept));
    row.saved = rate ? qs(percentText(*rate)) : QStringLiteral("—");
    row.keptTone = kept.isNegative() ? MoneyTone::Negative : MoneyTone::Positive;
    view.table.push_back(std::move(row));
  }

  view.recap = recap(ledger, MonthKey::adding(-1, month), today);
  return view;
}

}  // namespace cashFlowPage

CashFlowModel::CashFlowModel(QObject* parent)
    : CashFlowModel(
          AppModel::shared(), [](const Recap& recap) { return SmartModel::reword(recap); },
          parent) {}

CashFlowModel::CashFlowModel(AppModel* appModel, cashFlowPage::Reword reword, QObject* parent)
    : QObject(parent), reword_(std::move(reword)), jobs_(this), wordings_(this) {
  setAppModel(appModel);
}

void CashFlowModel::setAppModel(AppModel* model) {
  if (appModel_ == model && ledgerConnection_) return;
  disconnect(ledgerConnection_);
  appModel_ = model;
  if (model) {
    ledgerConnection_ = connect(model, &AppModel::ledgerChanged, this, &CashFlowModel::refresh);
  }
  emit appModelChanged();
  refresh();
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
  if (months_ == months) return;
  months_ = months;
  emit monthsChanged();
  refresh();
}

void CashFlowModel::refresh() {
  if (!appModel_) return;
  // A new workspace's ledger stands in until the store is read: nothing to show from it.
  if (!appModel_->ledgerRead()) return;
  jobs_.start([ledger = appModel_->ledgerHandle(), today = DayKey::from(appModel_->now()),
               months = months_] { return cashFlowPage::build(*ledger, today, months); },
              [this](cashFlowPage::View view) { apply(std::move(view)); });
}

void CashFlowModel::apply(cashFlowPage::View view) {
  const cashFlowPage::View old = std::exchange(view_, std::move(view));
  table_.setRows(view_.table);
  if (!ready_ || old.hasEntries != view_.hasEntries || old.flow != view_.flow ||
      old.tiles != view_.tiles) {
    flow_ = CashFlowSeries(view_.flow);
    emit pageChanged();
  }
  // An equal recap keeps its wording and is not reworded again.
  if (!ready_ || old.recap != view_.recap) {
    emit recapChanged();
    if (view_.recap) startRewording(*view_.recap);
  }
  if (!ready_) {
    ready_ = true;
    emit readyChanged();
  }
}

void CashFlowModel::startRewording(const Recap& recap) {
  ++rewordings_;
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
  return view_.recap ? qs(MonthKey::title(view_.recap->month) + " in a nutshell") : QString();
}

QString CashFlowModel::recapText() const {
  if (text_) return qs(*text_);
  return view_.recap ? qs(view_.recap->facts()) : QString();
}

}  // namespace vellamor
