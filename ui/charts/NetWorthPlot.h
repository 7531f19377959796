// NetWorthPlot: the drawn part of NetWorthChart — grid lines and the theme's marks — plus
// the placed texts of its axes and of today's marker, which NetWorthChart.qml shows as Text
// items. Everything is derived from `series` and the palette's theme (NetWorthGeometry.h).
//
// Main thread only.
#pragma once

#include <QList>
#include <QRectF>

#include "ui/charts/ChartItem.h"
#include "ui/charts/ChartSeries.h"
#include "ui/charts/geometry/NetWorthGeometry.h"

namespace vellamor {

// The base is named in full: Qt 6.4's type registrar leaves a bare one out of the QML
// type information, and qmllint then knows none of the item's properties.
class NetWorthPlot : public vellamor::ChartItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(vellamor::NetWorthSeries series READ series WRITE setSeries NOTIFY seriesChanged FINAL)
  // The y axis texts (centred on their grid lines), the x axis texts and the almanac's
  // today annotation (none or one), placed in the item.
  Q_PROPERTY(QList<vellamor::ChartLabel> valueLabels READ valueLabels NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QList<vellamor::ChartLabel> dayLabels READ dayLabels NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QList<vellamor::ChartLabel> todayLabels READ todayLabels NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QRectF plotRect READ plotRect NOTIFY labelsChanged FINAL)
  // The value range of the y axis and how many account-group bands are stacked.
  Q_PROPERTY(double lowerBound READ lowerBound NOTIFY labelsChanged FINAL)
  Q_PROPERTY(double upperBound READ upperBound NOTIFY labelsChanged FINAL)
  Q_PROPERTY(int bandCount READ bandCount NOTIFY labelsChanged FINAL)
  // The fonts the labels were measured in, for the Text items that show them.
  Q_PROPERTY(QFont valueFont READ valueFont NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QFont dayFont READ dayFont NOTIFY labelsChanged FINAL)
  Q_PROPERTY(QFont todayFont READ todayFont NOTIFY labelsChanged FINAL)

 public:
  explicit NetWorthPlot(QQuickItem* parent = nullptr);

  NetWorthSeries series() const { return series_; }
  void setSeries(const NetWorthSeries& series);

  QList<ChartLabel> valueLabels() const { return valueLabels_; }
  QList<ChartLabel> dayLabels() const { return dayLabels_; }
  QList<ChartLabel> todayLabels() const { return todayLabels_; }
  QRectF plotRect() const;
  double lowerBound() const { return chart_.range.lower; }
  double upperBound() const { return chart_.range.upper; }
  int bandCount() const;

  QFont valueFont() const { return valueFont(vellamorPalette()); }
  QFont dayFont() const { return dayFont(vellamorPalette()); }
  QFont todayFont() const { return todayFont(vellamorPalette()); }
  static QFont valueFont(const VellamorPalette& palette);
  static QFont dayFont(const VellamorPalette& palette);
  static QFont todayFont(const VellamorPalette& palette);

 signals:
  void seriesChanged();
  void labelsChanged();

 protected:
  charts::Scene scene() const override;
  void layoutChanged() override;

 private:
  void rebuild();

  NetWorthSeries series_;
  bool stale_ = true;  // chart_ was prepared from another series
  charts::NetWorth::Chart chart_;
  charts::NetWorth::Layout layout_;
  QList<ChartLabel> valueLabels_;
  QList<ChartLabel> dayLabels_;
  QList<ChartLabel> todayLabels_;
};

}  // namespace vellamor
