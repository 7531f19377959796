/*
 * Computes the overview page away from the main thread and publishes the result section by
 * section. A refresh takes the ledger, day and period on the calling thread and hands them to a
 * job that runs build; the finished View comes back through apply, which swaps it in and signals
 * the sections that differ. The getters only convert what view_ holds, so they show the last
 * applied result while a newer job is running. The actions at the end work on the app model
 * directly and don't wait for a job.
 */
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
#include "ui/base/QtText.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

namespace {

constexpr std::size_t kBudgetRows = 4;
constexpr std::size_t kRecentRows = 7;

}  // namespace

namespace overview {

std::string askTitle(const Settings& settings) {
  return AskVellamor::askButtonTitle(AskVellamor::activeAskProvider(settings), Keychain::shared());
}

// Works from its arguments alone and touches no model state, which is what lets refresh run it on
// another thread. The title function is passed in because it may be slow and belongs in the job
// too.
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
  // Keeps the title up to its first space, so "March 2025" becomes "March". Without a space, find
  // returns npos and substr keeps the whole title.
  view.spendingTitle = "Spending in " + title.substr(0, title.find(' '));
  view.spending = SpendingSeries::make(spending(ledger, month), ledger.workspace(), month);

  const std::vector<BudgetStatus> statuses = budgetStatus(ledger, month, today);
  // Taken from the full list, before the loop below cuts it to kBudgetRows.
  view.hasBudgets = !statuses.empty();
  for (std::size_t i = 0; i < std::min(kBudgetRows, statuses.size()); ++i) {
    const BudgetStatus& status = statuses[i];
    OverviewBudgetRow row;
    row.budgetID = qText(status.id());
    row.name = qText(budgetName(ledger, status.id()));
    // A group budget has no category of its own.
    const Category* category = ledger.category(status.id());
    // The lookup gives null for a group budget, which then takes color 1.
    row.colorIndex = category ? static_cast<int>(category->colorIndex) : 1;
    row.status = BudgetStatusValue(status);
    view.budgets.push_back(std::move(row));
  }

  const auto& entries = ledger.entries();
  for (std::size_t i = 0; i < std::min(kRecentRows, entries.size()); ++i) {
    OverviewRecentRow row;
    row.entryID = qText(entries[i].id());
    row.row = TransactionRowData::make(entries[i], ledger.workspace());
    view.recent.push_back(std::move(row));
  }

  view.hint = AskVellamor::overviewHint(ledger, today);
  view.placeholder = askTitle(ledger.workspace().settings) + " about your money…";
  return view;
}

// Moves two indices inward until each meets a character to keep. For two spaces, "hi", a line
// break and a space, start stops at 2 and end at 5, so the line break survives. In an all-blank
// question start reaches end and the result is empty.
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
    : PageModel(parent, Computes::offMain), askTitle_(std::move(askTitle)), jobs_(this) {
  // Called in the body, once askTitle_ and jobs_ exist, since refresh needs both.
  setAppModel(appModel);
}

OverviewModel::~OverviewModel() = default;

void OverviewModel::follow(AppModel& model) {
  PageModel::follow(model);
  refreshOn(&model, &AppModel::rangeChanged);
}

QVariantList OverviewModel::periodOptions() {
  QVariantList options;
  // The first three values match the cases of overview::periodLabel; 730 falls through to its "all
  // time".
  const std::pair<int, const char*> choices[] = {{30, "1M"}, {90, "3M"}, {365, "1Y"}, {730, "All"}};
  for (const auto& [days, title] : choices) {
    options.append(QVariantMap{{QStringLiteral("value"), days},
                               {QStringLiteral("title"), QString::fromLatin1(title)}});
  }
  return options;
}

void OverviewModel::refresh() {
  if (!appModel()) return;
  const std::string today = this->today();
  // The date line is cheap and needs no ledger, so it is updated here at once and stays current
  // even when the ledger check below returns early.
  const QString subtitle = qText(overview::dateLine(today));
  if (subtitle != subtitle_) {
    subtitle_ = subtitle;
    emit subtitleChanged();
  }
  const std::shared_ptr<const Ledger> ledger = readLedger();
  if (!ledger) return;
  // The shared pointer keeps this ledger alive until the job ends, even if the app model installs
  // another meanwhile. Period and title function are copied for the same reason: the job must not
  // read the model from its thread.
  jobs_.start([ledger, today, range = appModel()->range(),
               title = askTitle_] { return overview::build(*ledger, today, range, title); },
              [this](overview::View view) { apply(std::move(view)); });
}

void OverviewModel::apply(overview::View view) {
  // The new view goes in before any signal, because handlers read it back through the getters. The
  // old one is kept only for comparison.
  const overview::View old = std::exchange(view_, std::move(view));
  const overview::View& now = view_;
  // Until the first result has been applied, ready() is false and each section signals even if it
  // equals the defaults.
  if (!ready() || old.hasAccounts != now.hasAccounts || old.figures != now.figures ||
      old.changeText != now.changeText || old.periodLabel != now.periodLabel ||
      old.sentence != now.sentence || old.groups != now.groups) {
    emit headerChanged();
  }
  if (!ready() || old.series != now.series) {
    // The chart has its own converted copy, which must be rebuilt before the signal since series()
    // returns it.
    series_ = NetWorthSeries(now.series);
    emit seriesChanged();
  }
  if (!ready() || old.spendingTitle != now.spendingTitle || !(old.spending == now.spending)) {
    emit spendingChanged();
  }
  budgets_.setRows(now.budgets);
  if (!ready() || old.hasBudgets != now.hasBudgets) emit budgetsChanged();
  recent_.setRows(now.recent);
  if (!ready() || old.hint != now.hint) emit hintChanged();
  if (!ready() || old.placeholder != now.placeholder) emit placeholderChanged();
  // Must come last: set earlier, it would turn off the unconditional signals of the first result.
  setReady();
}

QString OverviewModel::worth() const { return qText(view_.figures.worth.toString()); }
QString OverviewModel::changeText() const { return qText(view_.changeText); }
QString OverviewModel::periodLabel() const { return qText(view_.periodLabel); }
QString OverviewModel::netWorthSentence() const { return qText(view_.sentence); }
QString OverviewModel::spendingTitle() const { return qText(view_.spendingTitle); }
QString OverviewModel::hint() const { return view_.hint ? qText(*view_.hint) : QString(); }
QString OverviewModel::placeholder() const { return qText(view_.placeholder); }

QList<OverviewGroupTotal> OverviewModel::groups() const {
  QList<OverviewGroupTotal> groups;
  for (const overview::GroupTotal& total : view_.groups) {
    groups.append({qText(title(total.group)), VellamorPalette::groupColorIndex(total.group),
                   qText(Money::shortText(total.total))});
  }
  return groups;
}

void OverviewModel::setQuestion(const QString& question) {
  // Without this check, a field bound both ways would be notified again by its own write.
  if (question_ == question) return;
  question_ = question;
  emit questionChanged();
}

void OverviewModel::openEntry(const QString& id) {
  if (!appModel()) return;
  const LedgerEntry* entry = appModel()->ledger().entry(id.toStdString());
  // The row may come from an older view than the current ledger, so an entry that is no longer
  // found is ignored.
  if (!entry) return;
  appModel()->selectTransaction(*entry);
  appModel()->navigation().setSelection(Screen::Transactions);
}

void OverviewModel::ask() {
  if (!appModel()) return;
  const QString trimmed = overview::trimmedQuestion(question_);
  if (trimmed.isEmpty()) return;
  // The question is handed over before the screen changes, so Ask can find it on opening. The
  // trimmed text is a separate string, so emptying the field next doesn't affect it.
  appModel()->navigation().setPendingQuestion(trimmed);
  setQuestion(QString());
  appModel()->navigation().setSelection(Screen::Ask);
}

}  // namespace vellamor
