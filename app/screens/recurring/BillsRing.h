// BillsRing: the drawn part of the bills' progress ring: a full track in the line colour
// and, over it, the paid fraction in the accent colour, starting at the top and running
// clockwise with round ends. The percentage inside is a Text of the view.
//
// Main thread only, like every chart item.
#pragma once

#include <QtQml/qqmlregistration.h>

#include "ui/charts/ChartItem.h"

namespace vellamor {

namespace billsRing {
// The shapes of the ring in a square of `size` with a stroke of `lineWidth`.
charts::Scene scene(double size, double lineWidth, double fraction, charts::Color track,
                    charts::Color progress);
}  // namespace billsRing

class BillsRing : public vellamor::ChartItem {
  Q_OBJECT
  QML_ELEMENT

  // 0 … 1; values outside are clamped when drawn.
  Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY fractionChanged FINAL)

 public:
  static constexpr double lineWidth = 10;

  explicit BillsRing(QQuickItem* parent = nullptr);

  double fraction() const { return fraction_; }
  void setFraction(double fraction);

 signals:
  void fractionChanged();

 protected:
  charts::Scene scene() const override;

 private:
  double fraction_ = 0;
};

}  // namespace vellamor
