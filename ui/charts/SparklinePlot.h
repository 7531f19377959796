// SparklinePlot: a run of values as a row of thin columns standing on a common bottom, the
// last one opaque and the others at 0.55 opacity, in one category colour. Its implicit
// size is exactly the columns' row, 22 tall.
//
// Main thread only.
#pragma once

#include <QList>

#include "ui/charts/ChartItem.h"

namespace vellamor {

// The base is named in full: Qt 6.4's type registrar leaves a bare one out of the QML
// type information, and qmllint then knows none of the item's properties.
class SparklinePlot : public vellamor::ChartItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY valuesChanged FINAL)
  Q_PROPERTY(int colorIndex READ colorIndex WRITE setColorIndex NOTIFY colorIndexChanged FINAL)

 public:
  explicit SparklinePlot(QQuickItem* parent = nullptr);

  QList<qreal> values() const { return values_; }
  void setValues(const QList<qreal>& values);
  int colorIndex() const { return colorIndex_; }
  void setColorIndex(int index);

 signals:
  void valuesChanged();
  void colorIndexChanged();

 protected:
  charts::Scene scene() const override;

 private:
  QList<qreal> values_;
  int colorIndex_ = 0;
};

}  // namespace vellamor
