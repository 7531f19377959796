/*
 * Turns a net worth series and the current palette into prepared chart data, a layout with placed
 * labels, and a scene. A new series or a layout change goes through rebuild(), which refreshes
 * chart_, layout_ and the three label lists together. scene() later reads chart_ and layout_ and
 * adds only colours, so rebuild() has to come before the repaint.
 */
#include "ui/charts/NetWorthPlot.h"

#include <QFontMetricsF>

namespace vellamor {

namespace {

QList<ChartLabel> labels(const std::vector<charts::NetWorth::Label>& placed) {
  QList<ChartLabel> out;
  for (const auto& label : placed) {
    out.append({QString::fromStdString(label.text), label.x, label.y, label.width});
  }
  return out;
}

std::function<double(const std::string&)> widthIn(const QFont& font) {
  // The lambda owns its metrics, so the returned function stays usable after the font passed in is
  // gone.
  return [metrics = QFontMetricsF(font)](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
}

}  // namespace

NetWorthPlot::NetWorthPlot(QQuickItem* parent) : ChartItem(parent) { rebuild(); }

QFont NetWorthPlot::valueFont(const VellamorPalette& palette) {
  return palette.numberFont(10, QFont::Normal);
}

QFont NetWorthPlot::dayFont(const VellamorPalette& palette) {
  return palette.textFont(10, QFont::Normal);
}

QFont NetWorthPlot::todayFont(const VellamorPalette& palette) {
  return palette.serifFont(11, QFont::Normal, true);
}

void NetWorthPlot::setSeries(const NetWorthSeries& series) {
  if (series_ == series) return;
  series_ = series;
  // Has to precede rebuild(): with an unchanged theme, rebuild() would otherwise keep the chart_
  // of the previous series.
  stale_ = true;
  rebuild();
  emit seriesChanged();
  update();
}

QRectF NetWorthPlot::plotRect() const {
  const charts::Rect& r = layout_.plot;
  return {r.x, r.y, r.width, r.height};
}

int NetWorthPlot::bandCount() const {
  return chart_.theme == charts::ChartTheme::afterhours ? static_cast<int>(chart_.groups.size())
                                                        : 0;
}

void NetWorthPlot::layoutChanged() { rebuild(); }

void NetWorthPlot::rebuild() {
  const VellamorPalette palette = vellamorPalette();
  const charts::ChartTheme theme = chartTheme(palette.theme());
  // A mere resize skips this step and lays out the kept chart_ again.
  if (stale_ || chart_.theme != theme) {
    chart_ = charts::NetWorth::prepare(series_.points(), theme);
    stale_ = false;
  }
  charts::NetWorth::TextMetrics metrics;
  const QFont values = valueFont(palette), days = dayFont(palette);
  metrics.valueWidth = widthIn(values);
  metrics.valueHeight = QFontMetricsF(values).height();
  metrics.dayWidth = widthIn(days);
  metrics.dayHeight = QFontMetricsF(days).height();
  // Measured only when there is a today label: loading its face costs the window's start.
  if (!chart_.todayText.empty()) {
    const QFont today = todayFont(palette);
    metrics.annotationWidth = widthIn(today);
    metrics.annotationHeight = QFontMetricsF(today).height();
  }
  layout_ = charts::NetWorth::layout(chart_, width(), height(), metrics);
  valueLabels_ = labels(layout_.values);
  dayLabels_ = labels(layout_.days);
  todayLabels_ = labels(layout_.today);
  // This one signal also covers plotRect, the bounds, bandCount and the fonts, so it is emitted
  // only once chart_, layout_ and the lists agree.
  emit labelsChanged();
}

charts::Scene NetWorthPlot::scene() const {
  const VellamorPalette palette = vellamorPalette();
  charts::NetWorth::Colors colors;
  colors.accent = color(palette.accent());
  colors.text = color(palette.text());
  colors.line = color(palette.line());
  for (AccountGroup group : allCases<AccountGroup>()) {
    // The enumerator's number is the array index, so groups needs a slot for each AccountGroup
    // value.
    colors.groups[static_cast<std::size_t>(group)] = color(palette.groupColor(group));
  }
  return charts::NetWorth::scene(chart_, layout_.plot, colors);
}

}  // namespace vellamor
