/*
 * Draws one budget's progress as a ring or a bar, the form following the palette's theme.
 * layoutChanged() caches the theme and sets the implicit size, and scene() picks its geometry
 * builder from that cached theme. The setters store a value, emit the signals that depend on it
 * and request a repaint.
 */
#include "ui/charts/BudgetGauge.h"

#include "ui/charts/geometry/BudgetGeometry.h"

namespace vellamor {

// Inside the constructor this virtual call runs this class's own override, giving the item a size
// before any environment is attached.
BudgetGauge::BudgetGauge(QQuickItem* parent) : ChartItem(parent) { layoutChanged(); }

void BudgetGauge::setStatus(const BudgetStatusValue& status) {
  if (status_ == status) return;
  status_ = status;
  emit statusChanged();
  emit colorsChanged();
  update();
}

void BudgetGauge::setColorIndex(int index) {
  if (colorIndex_ == index) return;
  colorIndex_ = index;
  emit colorIndexChanged();
  emit colorsChanged();
  update();
}

QColor BudgetGauge::barColor() const {
  const VellamorPalette palette = vellamorPalette();
  switch (status_.tone()) {
    case BudgetTones::Value::Over:
      return palette.negative();
    case BudgetTones::Value::Ahead:
      return palette.category(3);
    case BudgetTones::Value::OnPace:
      break;
  }
  return palette.category(colorIndex_);
}

QColor BudgetGauge::remainingColor() const {
  const VellamorPalette palette = vellamorPalette();
  if (status_.over()) return palette.negative();
  return palette.isAlmanac() ? palette.text() : palette.secondaryText();
}

// A new implicit size may resize the item and re-enter here through geometryChange(); the second
// pass sets the same size, so it stops there.
void BudgetGauge::layoutChanged() {
  theme_ = chartTheme(vellamorPalette().theme());
  switch (theme_) {
    case charts::ChartTheme::afterhours:
      setImplicitSize(ringSize, ringSize);
      break;
    case charts::ChartTheme::evergreen:
      setImplicitSize(0, evergreenHeight);
      break;
    case charts::ChartTheme::almanac:
      setImplicitSize(0, almanacHeight);
      break;
  }
  emit colorsChanged();
}

charts::Scene BudgetGauge::scene() const {
  const VellamorPalette palette = vellamorPalette();
  const double fill = status_.fill(), pace = status_.pace();
  const charts::Color track = color(palette.line()), bar = color(barColor());
  switch (theme_) {
    case charts::ChartTheme::afterhours:
      // The smaller side is used, so a 60 × 44 item gets a ring for 44.
      return charts::Budget::ringScene(fill, pace, std::min(width(), height()), track, bar,
                                       color(palette.text()));
    case charts::ChartTheme::evergreen:
      return charts::Budget::evergreenBarScene(fill, pace, width(), track, bar,
                                               color(palette.text()));
    case charts::ChartTheme::almanac:
      // The hairline does not use bar, so spending ahead of pace leaves its colour unchanged.
      return charts::Budget::almanacBarScene(
          fill, pace, width(), track, color(status_.over() ? palette.negative() : palette.text()),
          color(palette.accent()));
  }
  return {};
}

}  // namespace vellamor
