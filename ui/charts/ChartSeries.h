// The finished values the charts take and give: the net-worth series, the month's spending
// slices, one budget's month with its texts, and a placed label. Screens' models build them
// in C++ from the ledger and QML only binds them.
//
// Plain copyable values (QML value types); safe from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "kit/ledger/Budgets.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Spending.h"
#include "kit/model/Workspace.h"
#include "ui/charts/geometry/SpendingGeometry.h"

namespace vellamor {

// The ledger's daily net-worth series, oldest first, shared rather than copied.
class NetWorthSeries {
  Q_GADGET
  QML_VALUE_TYPE(netWorthSeries)

  Q_PROPERTY(int count READ count FINAL)

 public:
  NetWorthSeries() = default;
  explicit NetWorthSeries(std::vector<NetWorthPoint> points);

  const std::vector<NetWorthPoint>& points() const;
  int count() const { return static_cast<int>(points().size()); }

  friend bool operator==(const NetWorthSeries& a, const NetWorthSeries& b) {
    return a.points_ == b.points_ || a.points() == b.points();
  }

 private:
  std::shared_ptr<const std::vector<NetWorthPoint>> points_;
};

// One slice of the spending chart: its name, its amount as decimal text and its colour (the
// slice's position).
class SpendingSlice {
  Q_GADGET
  QML_VALUE_TYPE(spendingSlice)

  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(int colorIndex MEMBER colorIndex FINAL)
  Q_PROPERTY(double ruleShare MEMBER ruleShare FINAL)

 public:
  QString name;
  QString amount;  // decimal text
  int colorIndex = 0;
  // The almanac rule's width over the full width: this amount over the first slice's.
  double ruleShare = 0;

  friend bool operator==(const SpendingSlice&, const SpendingSlice&) = default;
};

// The month's spending as the chart shows it: at most six slices ("Rest" gathering the
// rows after the fifth when there are more than six), the total of every row, and the
// current month's name for the donut's hole.
class SpendingSeries {
  Q_GADGET
  QML_VALUE_TYPE(spendingSeries)

  Q_PROPERTY(QList<vellamor::SpendingSlice> slices READ sliceList FINAL)
  Q_PROPERTY(QString total READ totalText FINAL)
  Q_PROPERTY(QString monthName MEMBER monthName FINAL)
  Q_PROPERTY(bool empty READ empty FINAL)

 public:
  SpendingSeries() = default;
  // `rows` as the overview passes them (amounts above 0, largest first); `workspace` names
  // the categories; `month` is the month whose name the donut shows ("yyyy-MM").
  static SpendingSeries make(const std::vector<SpendingRow>& rows, const Workspace& workspace,
                             std::string_view month);
  // The same for the current month.
  static SpendingSeries make(const std::vector<SpendingRow>& rows, const Workspace& workspace);

  std::vector<charts::Spending::Slice> parts;
  Decimal total;
  QString monthName;

  QList<SpendingSlice> sliceList() const;
  QString totalText() const { return QString::fromStdString(total.toString()); }
  bool empty() const { return parts.empty(); }

  friend bool operator==(const SpendingSeries&, const SpendingSeries&) = default;
};

// Whose colour a budget's ring or bar takes: its own category colour, category colour 3
// when spending runs ahead of the month's pace, the negative colour when over.
namespace BudgetTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(BudgetTone)

enum class Value { OnPace, Ahead, Over };
Q_ENUM_NS(Value)
}  // namespace BudgetTones

// One budget's month with the texts the budget-progress views show.
class BudgetStatusValue {
  Q_GADGET
  QML_VALUE_TYPE(budgetStatus)

  Q_PROPERTY(QString remainingText READ remainingText FINAL)
  Q_PROPERTY(QString percentText READ percentText FINAL)
  Q_PROPERTY(bool hasRollover READ hasRollover FINAL)
  Q_PROPERTY(QString rolloverText READ rolloverText FINAL)
  Q_PROPERTY(QString rolloverNote READ rolloverNote FINAL)
  Q_PROPERTY(QString spentOfAvailable READ spentOfAvailable FINAL)
  Q_PROPERTY(QString spentSlashAvailable READ spentSlashAvailable FINAL)
  Q_PROPERTY(QString figuresText READ figuresText FINAL)
  Q_PROPERTY(bool over READ over FINAL)
  Q_PROPERTY(double fill READ fill FINAL)
  Q_PROPERTY(double pace READ pace FINAL)
  Q_PROPERTY(vellamor::BudgetTones::Value tone READ tone FINAL)

 public:
  BudgetStatusValue() = default;
  explicit BudgetStatusValue(BudgetStatus status);

  const BudgetStatus& status() const { return status_; }

  QString remainingText() const;  // "$88 left", "$12 over"
  QString percentText() const;    // "112%"
  bool hasRollover() const { return !status_.carried.isZero(); }
  QString rolloverText() const;         // "+$40"; empty without a rollover
  QString rolloverNote() const;         // afterhours: "incl. +$40 rollover"
  QString spentOfAvailable() const;     // evergreen: "$412 of $500 · +$40 rolled over"
  QString spentSlashAvailable() const;  // afterhours: "$412/$500"
  QString figuresText() const;          // almanac: "412 of 500"
  bool over() const;
  double fill() const;  // 0 … 1
  double pace() const { return status_.pace; }
  BudgetTones::Value tone() const;

  friend bool operator==(const BudgetStatusValue&, const BudgetStatusValue&) = default;

 private:
  BudgetStatus status_;
};

// A text placed by a chart: its top-left corner and the width it was measured at.
class ChartLabel {
  Q_GADGET
  QML_VALUE_TYPE(chartLabel)

  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(double x MEMBER x FINAL)
  Q_PROPERTY(double y MEMBER y FINAL)
  Q_PROPERTY(double width MEMBER width FINAL)

 public:
  QString text;
  double x = 0;
  double y = 0;
  double width = 0;

  friend bool operator==(const ChartLabel&, const ChartLabel&) = default;
};

}  // namespace vellamor
