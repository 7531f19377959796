/*
 * Chooses the drawn form and the implicit size from the cached theme_, together with series_ and
 * compact_. layoutChanged() refreshes theme_ from the palette, and both markCount() and scene()
 * switch on that cached value, so the count belongs to the form being drawn.
 */
#include "ui/charts/SpendingPlot.h"

#include <algorithm>

#include "ui/charts/geometry/SpendingGeometry.h"

namespace vellamor {

// Sets the first implicit size and replaces the default theme_ with the palette's.
SpendingPlot::SpendingPlot(QQuickItem* parent) : ChartItem(parent) { layoutChanged(); }

void SpendingPlot::setSeries(const SpendingSeries& series) {
  if (series_ == series) return;
  series_ = series;
  emit seriesChanged();
  emit marksChanged();
  update();
}

void SpendingPlot::setCompact(bool compact) {
  if (compact_ == compact) return;
  compact_ = compact;
  updateImplicitSize();
  emit compactChanged();
  update();
}

int SpendingPlot::markCount() const {
  switch (theme_) {
    case charts::ChartTheme::afterhours:
      return static_cast<int>(charts::Spending::sectors(series_.parts).size());
    case charts::ChartTheme::evergreen:
      return static_cast<int>(series_.parts.size());
    case charts::ChartTheme::almanac:
      break;
  }
  return 0;
}

void SpendingPlot::layoutChanged() {
  const charts::ChartTheme theme = chartTheme(vellamorPalette().theme());
  if (theme != theme_) {
    theme_ = theme;
    emit marksChanged();
  }
  // Runs even when the theme is unchanged: a new item in the afterhours theme already matches the
  // default theme_ and would otherwise get no implicit size.
  updateImplicitSize();
}

void SpendingPlot::updateImplicitSize() {
  switch (theme_) {
    case charts::ChartTheme::afterhours:
      setImplicitSize(donutSize(compact_), donutSize(compact_));
      break;
    case charts::ChartTheme::evergreen:
      setImplicitSize(0, barHeight);
      break;
    case charts::ChartTheme::almanac:
      setImplicitSize(0, 0);
      break;
  }
}

charts::Scene SpendingPlot::scene() const {
  const VellamorPalette palette = vellamorPalette();
  charts::Spending::CategoryColors colors;
  for (std::size_t i = 0; i < colors.size(); ++i)
    colors[i] = color(palette.category(static_cast<qint64>(i)));
  switch (theme_) {
    case charts::ChartTheme::afterhours:
      // The shorter side bounds the donut: an item of 200 × 140 gets one of 140.
      return charts::Spending::donutScene(series_.parts, std::min(width(), height()), colors);
    case charts::ChartTheme::evergreen:
      return charts::Spending::barScene(series_.parts, series_.total, width(), height(), colors);
    case charts::ChartTheme::almanac:
      break;
  }
  return {};
}

}  // namespace vellamor
