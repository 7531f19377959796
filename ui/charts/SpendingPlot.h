// SpendingPlot: the drawn part of SpendingChart — the donut in the afterhours theme, the
// capsule bar of coloured segments in the evergreen theme, nothing in the almanac theme
// (whose rules are plain rectangles). Slice i takes the palette's category colour i.
//
// Its implicit size is the donut's square (110 compact, 140 otherwise) or the bar's
// height (14); the donut fills the largest square at the item's top-left.
//
// Main thread only.
#pragma once

#include "ui/charts/ChartItem.h"
#include "ui/charts/ChartSeries.h"

namespace vellamor {

// The base is named in full: Qt 6.4's type registrar leaves a bare one out of the QML
// type information, and qmllint then knows none of the item's properties.
class SpendingPlot : public vellamor::ChartItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(vellamor::SpendingSeries series READ series WRITE setSeries NOTIFY seriesChanged FINAL)
  Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged FINAL)
  // How many sectors or segments are drawn.
  Q_PROPERTY(int markCount READ markCount NOTIFY marksChanged FINAL)

 public:
  explicit SpendingPlot(QQuickItem* parent = nullptr);

  SpendingSeries series() const { return series_; }
  void setSeries(const SpendingSeries& series);
  bool compact() const { return compact_; }
  void setCompact(bool compact);
  int markCount() const;

  static constexpr double donutSize(bool compact) { return compact ? 110 : 140; }
  static constexpr double barHeight = 14;

 signals:
  void seriesChanged();
  void compactChanged();
  void marksChanged();

 protected:
  charts::Scene scene() const override;
  void layoutChanged() override;

 private:
  void updateImplicitSize();

  SpendingSeries series_;
  bool compact_ = false;
  charts::ChartTheme theme_ = charts::ChartTheme::afterhours;
};

}  // namespace vellamor
