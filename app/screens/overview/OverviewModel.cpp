#include "app/screens/overview/OverviewModel.h"

#include <QVariantMap>

#include <algorithm>
#include <utility>

#include "kit/ask/AskVellamor.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Spending.h"
#include "kit/model/Money.h"
#include "kit/platform/Keychain.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr std::size_t kBudgetRows = 4;
constexpr std::size_t kRecentRows = 7;

}  // namespace

namespace overview {

std::string askTitle(const Settings& settings) {
  return AskVellamor::askButtonTitle(AskVellamor::activeAskProvider(settings), Keychain::shared());
}

View build(const Ledger& ledger, std::string_view today, std::int64_t range,
           const AskTitle& askTitle) {
  View view;
  view.hasAccounts = !visibleAccounts(ledger).empty();
  view.figures = netWorthFigures(ledger, range, today);
  view.changeText = changeText(view.figures);
  view.periodLabel = periodLabel(range);
  view.sentence = netWorthSentence(ledger, today);
  view.groups = groupTotals(ledger);
  view.series = netWorthSeries(ledger, range, today);

  const std::string month = MonthKey::of(today);
  const std::string title = MonthKey::title(month);
  view.spendingTitle = "Spending in " + title.substr(0, title.find(' '));
  view.spending = SpendingSeries::make(spending(ledger, month), ledger.workspace(), month);

  const std::vector<BudgetStatus> statuses = budgetStatus(ledger, month, today);
  view.hasBudgets = !statuses.empty();
  for (std::size_t i = 0; i < std::min(kBudgetRows, statuses.size()); ++i) {
    const BudgetStatus& status = statuses[i];
    OverviewBudgetRow row;
    row.budgetID = qs(status.id());
    row.name = qs(budgetName(ledger, status.id()));
    // A group budget has no category of its own.
    const Category* category = ledger.category(status.id());
    row.colorIndex = category ? static_cast<int>(category->colorIndex) : 1;
    row.status = BudgetStatusValue(status);
    view.budgets.push_back(std::move(row));
  }

  const auto& entries = ledger.entries();
  for (std::size_t i = 0; i < std::min(kRecentRows, entries.size()); ++i) {
    OverviewRecentRow row;
    row.entryID = qs(entries[i].id());
    row.row = TransactionRowData::make(entries[i], ledger.workspace());
    view.recent.push_back(std::move(row));
  }

  view.hint = AskVellamor::overviewHint(ledger, today);
  view.placeholder = askTitle(ledger.workspace().settings) + " about your money…";
  return view;
}

QString trimmedQuestion(const QString& question) {
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  qsizetype start = 0;
  qsizetype end = question.size();
  while (start < end && blank(question[start])) ++start;
  while (end > start && blank(question[end - 1])) --end;
  return question.mid(start, end - start);
}

std::string dateLine(std::string_view today) { return DayKey::formatted(today, "EEEEMMMMd"); }

}  // namespace overview

OverviewModel::OverviewModel(QObject* parent)
    : OverviewModel(AppModel::shared(), &overview::askTitle, parent) {}

OverviewModel::OverviewModel(AppModel* appModel, overview::AskTitle askTitle, QObject* parent)
    : QObject(parent), askTitle_(std::move(askTitle)), jobs_(this) {
  setAppModel(appModel);
}

OverviewModel::~OverviewModel() = default;

void OverviewModel::setAppModel(AppModel* model) {
  if (appModel_ == model && ledgerConnection_) return;
  disconnect(ledgerConnection_);
  disconnect(rangeConnection_);
  appModel_ = model;
  if (model) {
    ledgerConnection_ = connect(model, &AppModel::ledgerChanged, this, &OverviewModel::refresh);
    rangeConnection_ = connect(model, &AppModel::rangeChanged, this, &OverviewModel::refresh);
  }
  emit appModelChanged();
  refresh();
}

QVariantList OverviewModel::periodOptions() {
  QVariantList options;
  const std::pair<int, const char*> choices[] = {{30, "1M"}, {90, "3M"}, {365, "1Y"}, {730, "All"}};
  for (const auto& [days, title] : choices) {
    options.append(QVariantMap{{QStringLiteral("value"), days},
                               {QStringLiteral("title"), QString::fromLatin1(title)}});
  }
  return options;
}

void OverviewModel::refresh() {
  if (!appModel_) return;
  const std::string today = DayKey::from(appModel_->now());
  const QString subtitle = qs(overview::dateLine(today));
  if (subtitle != subtitle_) {
    subtitle_ = subtitle;
    emit subtitleChanged();
  }
  // A new workspace's ledger stands in until the store is read: nothing to show from it.
  if (!appModel_->ledgerRead()) return;
  jobs_.start([ledger = appModel_->ledgerHandle(), today, range = appModel_->range(),
               title = askTitle_] { return overview::build(*ledger, today, range, title); },
              [this](overview::View view) { apply(std::move(view)); });
}

void OverviewModel::apply(overview::View view) {
  const overview::View old = std::exchange(view_, std::move(view));
  const overview::View& now = view_;
  if (!ready_ || old.hasAccounts != now.hasAccounts || old.figures != now.figures ||
      old.changeText != now.changeText || old.periodLabel != now.periodLabel ||
      old.sentence != now.sentence || old.groups != now.groups) {
    emit headerChanged();
  }
  if (!ready_ || old.series != now.series) {
    series_ = NetWorthSeries(now.series);
    emit seriesChanged();
  }
  if (!ready_ || old.spendingTitle != now.spendingTitle || !(old.spending == now.spending)) {
    emit spendingChanged();
  }
  budgets_.setRows(now.budgets);
  if (!ready_ || old.hasBudgets != now.hasBudgets) emit budgetsChanged();
  recent_.setRows(now.recent);
  if (!ready_ || old.hint != now.hint) emit hintChanged();
  if (!ready_ || old.placeholder != now.placeholder) emit placeholderChanged();
  if (!ready_) {
    ready_ = true;
    emit readyChanged();
  }
}

QString OverviewModel::worth() const { return qs(view_.figures.worth.toString()); }
QString OverviewModel::changeText() const { return qs(view_.changeText); }
QString OverviewModel::periodLabel() const { return qs(view_.periodLabel); }
QString OverviewModel::netWorthSentence() const { return qs(view_.sentence); }
QString OverviewModel::spendingTitle() const { return qs(view_.spendingTitle); }
QString OverviewModel::hint() const { return view_.hint ? qs(*view_.hint) : QString(); }
QString OverviewModel::placeholder() const { return qs(view_.placeholder); }

QList<OverviewGroupTotal> OverviewModel::groups() const {
  QList<OverviewGroupTotal> groups;
  for (const overview::GroupTotal& total : view_.groups) {
    groups.append({qs(title(total.group)), VellamorPalette::groupColorIndex(total.group),
                   qs(Money::shortText(total.total))});
  }
  return groups;
}

void OverviewModel::setQuestion(const QString& question) {
  if (question_ == question) return;
  question_ = question;
  emit questionChanged();
}

void OverviewModel::openEntry(const QString& id) {
  if (!appModel_) return;
  const LedgerEntry* entry = appModel_->ledger().entry(id.toStdString());
  if (!entry) return;
  appModel_->selectTransaction(*entry);
  appModel_->navigation().setSelection(Screen::Transactions);
}

void OverviewModel::ask() {
  if (!appModel_) return;
  const QString trimmed = overview::trimmedQuestion(question_);
  if (trimmed.isEmpty()) return;
  appModel_->navigation().setPendingQuestion(trimmed);
  setQuestion(QString());
  appModel_->navigation().setSelection(Screen::Ask);
}

}  // namespace vellamor
