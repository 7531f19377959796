// CashFlowPlot: the drawn part of CashFlowChart (grid, bars, the kept line and the zero
// rule) and the placed texts of its two axes, which CashFlowChart.qml shows as Text items.
// Everything is derived from `flow` and the palette's theme (CashFlowGeometry.h).
//
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QList>

#include <memory>
#include <vector>

#include "app/screens/cashflow/CashFlowGeometry.h"
#include "ui/charts/ChartItem.h"
#include "ui/charts/ChartSeries.h"

namespace vellamor {

// The months of a cash-flow window, oldest first, shared rather than copied.
class CashFlowSeries {
  Q_GADGET
  QML_VALUE_TYPE(cashFlowSeries)

  Q_PROPERTY(int count READ count FINAL)

 public:
  CashFlowSeries() = default;
  explicit CashFlowSeries(std::vector<CashFlowMonth> months);

  const std::vector<CashFlowMonth>& months() const;
  int count() const { return static_cast<int>(months().size()); }

  friend bool operator==(const CashFlowSeries& a, const CashFlowSeries& b) {
    return a.months_ == b.months_ || a.months() == b.months();
  }

 private:
  std::shared_ptr<const std::vector<CashFlowMonth>> months_;
};

class CashFlowPlot : public vellamor::ChartItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(vellamor::CashFlowSeries flow READ flow WRITE setFlow NOTIFY flowChanged FINAL)
  Q_PROPERTY(QList<vellamor::ChartLabel> valueLabels READ valueLabels NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QList<vellamor::ChartLabel> monthLabels READ monthLabels NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QFont valueFont READ valueFont NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QFont monthFont READ monthFont NOTIFY labelsChanged FINAL)

 public:
  explicit CashFlowPlot(QQuickItem* parent = nullptr);

  CashFlowSeries flow() const { return flow_; }
  void setFlow(const CashFlowSeries& flow);
  QList<ChartLabel> valueLabels() const { return valueLabels_; }
  QList<ChartLabel> monthLabels() const { return monthLabels_; }
  QFont valueFont() const { return vellamorPalette().numberFont(10, QFont::Normal); }
  QFont monthFont() const { return vellamorPalette().textFont(10, QFont::Normal); }

  // The spend bars' colour: the accent, or the second category colour where the accent is
  // the gain colour (the same rule as the legend's swatch).
  static QColor spendColor(const VellamorPalette& palette);
  // The colours of the marks on `ground`: the bars at their opacity, made legible.
  static charts::CashFlow::Colors colors(const VellamorPalette& palette);

 signals:
  void flowChanged();
  void labelsChanged();

 protected:
  charts::Scene scene() const override;
  void layoutChanged() override;

 private:
  void rebuild();

  CashFlowSeries flow_;
  charts::CashFlow::Chart chart_;
  charts::CashFlow::Layout layout_;
  QList<ChartLabel> valueLabels_;
  QList<ChartLabel> monthLabels_;
};

}  // namespace vellamor
