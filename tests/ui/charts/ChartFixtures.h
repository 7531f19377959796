// The charts' fixture data for the Qt Quick tests and the screenshots: named series,
// spending months, budget months and sparklines, built in C++ the way the screens' models
// build them from the ledger.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace vellamor::testing {

class ChartFixtures : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // A netWorthSeries: "growing" (90 days, cash, investments and other, a credit card),
  // "negative" (sliding from 4k to −9k), "year" (365 days), "empty".
  Q_INVOKABLE QVariant netWorth(const QString& name) const;
  // A spendingSeries for March 2026: "six", "many" (eight rows, so "Rest"), "unknown" (a
  // category the workspace lacks), "empty".
  Q_INVOKABLE QVariant spending(const QString& name) const;
  // A budgetStatus: "onPace", "ahead", "over", "rollover", "negativeCarry", "exact".
  Q_INVOKABLE QVariant budget(const QString& name) const;
  // Sparkline values: "rising", "flat", "empty".
  Q_INVOKABLE QList<qreal> sparkline(const QString& name) const;

  // Screenshots of the hardware path: paint the triangles instead of the shapes.
  Q_INVOKABLE void setPaintsTriangles(bool on) const;
};

}  // namespace vellamor::testing
