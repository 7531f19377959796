/*
 * Wraps ledger results in value types that QML can read, with their figures already turned into
 * text. The charts geometry functions supply the numbers and strings; the code here converts UTF-8
 * to QString and maps the tone to its QML enum. The budget getters work from the stored
 * BudgetStatus on each call, so no derived value has to be kept in step with it.
 */
#include "ui/charts/ChartSeries.h"

#include "kit/base/DayKey.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Spending.h"
#include "ui/base/QtText.h"
#include "ui/charts/geometry/BudgetGeometry.h"

namespace vellamor {

namespace {

// A default-constructed series holds no vector, yet points() returns a reference; the static gives
// it something that outlives the call.
const std::vector<NetWorthPoint>& noPoints() {
  static const std::vector<NetWorthPoint> none;
  return none;
}

}  // namespace

// The vector is moved in and const from then on, so copies of the series can share it.
NetWorthSeries::NetWorthSeries(std::vector<NetWorthPoint> points)
    : points_(std::make_shared<const std::vector<NetWorthPoint>>(std::move(points))) {}

const std::vector<NetWorthPoint>& NetWorthSeries::points() const {
  return points_ ? *points_ : noPoints();
}

SpendingSeries SpendingSeries::make(const std::vector<SpendingRow>& rows,
                                    const Workspace& workspace, std::string_view month) {
  SpendingSeries out;
  out.parts = charts::Spending::slices(rows, workspace);
  out.total = charts::Spending::total(rows);
  out.monthName = qText(charts::Spending::monthName(month));
  return out;
}

SpendingSeries SpendingSeries::make(const std::vector<SpendingRow>& rows,
                                    const Workspace& workspace) {
  // The month is read once, at this call; a series kept past the month's end keeps its old name.
  return make(rows, workspace, MonthKey::current());
}

QList<SpendingSlice> SpendingSeries::sliceList() const {
  QList<SpendingSlice> out;
  // A full width of 1.0 turns widths into shares: amounts of 200 and 50 give 1 and 0.25.
  const std::vector<double> shares = charts::Spending::ruleWidths(parts, 1.0);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The position i serves as colour index and also picks the share, so shares must run parallel
    // to parts.
    out.append(
        {qText(parts[i].name), qText(parts[i].amount.toString()), static_cast<int>(i), shares[i]});
  }
  return out;
}

BudgetStatusValue::BudgetStatusValue(BudgetStatus status) : status_(std::move(status)) {}

QString BudgetStatusValue::remainingText() const {
  return qText(charts::Budget::texts(status_).remaining);
}

QString BudgetStatusValue::percentText() const {
  // Uses progress() rather than fill(), which stops at 1 and could not give "112%".
  return qText(charts::Budget::percentText(status_.progress()));
}

QString BudgetStatusValue::rolloverText() const {
  return qText(charts::Budget::texts(status_).rollover);
}

QString BudgetStatusValue::rolloverNote() const {
  return qText(charts::Budget::texts(status_).rolloverNote);
}

QString BudgetStatusValue::spentOfAvailable() const {
  return qText(charts::Budget::texts(status_).spentOfAvailable);
}

QString BudgetStatusValue::spentSlashAvailable() const {
  return qText(charts::Budget::texts(status_).spentSlashAvailable);
}

QString BudgetStatusValue::figuresText() const {
  return qText(charts::Budget::texts(status_).figures);
}

bool BudgetStatusValue::over() const { return charts::Budget::isOver(status_); }

double BudgetStatusValue::fill() const { return charts::Budget::fill(status_); }

BudgetTones::Value BudgetStatusValue::tone() const {
  switch (charts::Budget::barTone(status_)) {
    case charts::Budget::BarTone::over:
      return BudgetTones::Value::Over;
    case charts::Budget::BarTone::ahead:
      return BudgetTones::Value::Ahead;
    case charts::Budget::BarTone::onPace:
      break;
  }
  return BudgetTones::Value::OnPace;
}

}  // namespace vellamor
