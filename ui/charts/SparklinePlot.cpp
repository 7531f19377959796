/*
 * Feeds the stored values to the sparkline geometry and moves the resulting columns down to the
 * item's bottom.
 */
#include "ui/charts/SparklinePlot.h"

#include "ui/charts/geometry/BudgetGeometry.h"

namespace vellamor {

SparklinePlot::SparklinePlot(QQuickItem* parent) : ChartItem(parent) {
  setImplicitSize(0, charts::Sparkline::kHeight);
}

void SparklinePlot::setValues(const QList<qreal>& values) {
  if (values_ == values) return;
  values_ = values;
  // Three values ask for 3 × 3 + 2 × 2 = 13.
  setImplicitWidth(charts::Sparkline::width(static_cast<std::size_t>(values_.size())));
  emit valuesChanged();
  update();
}

void SparklinePlot::setColorIndex(int index) {
  if (colorIndex_ == index) return;
  colorIndex_ = index;
  emit colorIndexChanged();
  update();
}

charts::Scene SparklinePlot::scene() const {
  // The columns stand on the item's bottom edge.
  charts::Scene drawn =
      charts::Sparkline::scene(std::vector<double>(values_.begin(), values_.end()),
                               color(vellamorPalette().category(colorIndex_)));
  // The geometry works in a 22-tall box, so an item 30 tall moves its columns down by 8.
  const double shift = height() - charts::Sparkline::kHeight;
  for (charts::Shape& shape : drawn.shapes) {
    // Both edges of a band move by the same amount, which keeps the column heights.
    if (auto* band = std::get_if<charts::Band>(&shape)) {
      for (auto& p : band->a) p.y += shift;
      for (auto& p : band->b) p.y += shift;
    }
  }
  return drawn;
}

}  // namespace vellamor
