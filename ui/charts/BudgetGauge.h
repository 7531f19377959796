// BudgetGauge: the drawn part of BudgetProgress — the afterhours ring (44 × 44, its stroke
// reaching 3 beyond the box), the evergreen capsule bar with its pace tick (14 tall, the bar
// itself 10) or the almanac hairline with its pace tick (9 tall) — and the two colours the
// texts beside it take.
//
// Main thread only.
#pragma once

#include <QColor>

#include "ui/charts/ChartItem.h"
#include "ui/charts/ChartSeries.h"

namespace vellamor {

// The base is named in full: Qt 6.4's type registrar leaves a bare one out of the QML
// type information, and qmllint then knows none of the item's properties.
class BudgetGauge : public vellamor::ChartItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(
      vellamor::BudgetStatusValue status READ status WRITE setStatus NOTIFY statusChanged FINAL)
  Q_PROPERTY(int colorIndex READ colorIndex WRITE setColorIndex NOTIFY colorIndexChanged FINAL)
  // The ring's and the evergreen bar's colour: negative when over, category colour 3 when
  // spending runs ahead of pace, else the budget's own category colour.
  Q_PROPERTY(QColor barColor READ barColor NOTIFY colorsChanged FINAL)
  // The remaining text's colour: negative when over, else secondary text (afterhours,
  // evergreen) or text (almanac).
  Q_PROPERTY(QColor remainingColor READ remainingColor NOTIFY colorsChanged FINAL)

 public:
  explicit BudgetGauge(QQuickItem* parent = nullptr);

  BudgetStatusValue status() const { return status_; }
  void setStatus(const BudgetStatusValue& status);
  int colorIndex() const { return colorIndex_; }
  void setColorIndex(int index);

  QColor barColor() const;
  QColor remainingColor() const;

  static constexpr double ringSize = 44;
  static constexpr double evergreenHeight = 14;
  static constexpr double almanacHeight = 9;

 signals:
  void statusChanged();
  void colorIndexChanged();
  void colorsChanged();

 protected:
  charts::Scene scene() const override;
  void layoutChanged() override;

 private:
  BudgetStatusValue status_;
  int colorIndex_ = 0;
  charts::ChartTheme theme_ = charts::ChartTheme::afterhours;
};

}  // namespace vellamor
