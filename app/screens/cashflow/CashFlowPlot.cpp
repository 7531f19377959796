/*
 * Turns a series of months into a chart that is ready to paint. rebuild() prepares the value axis,
 * measures the fonts and places the texts, leaving the results in chart_, layout_ and the label
 * lists. scene() draws from that stored state and reads only the colours afresh, so a change of
 * months or size has to pass through rebuild() before the repaint.
 */
#include "app/screens/cashflow/CashFlowPlot.h"

#include <QFontMetricsF>

#include <utility>

namespace vellamor {

namespace {

// Gives months() something to return by reference when a default-constructed series holds no
// vector.
const std::vector<CashFlowMonth>& noMonths() {
  static const std::vector<CashFlowMonth> none;
  return none;
}

QList<ChartLabel> labels(const std::vector<charts::CashFlow::Label>& placed) {
  QList<ChartLabel> out;
  for (const auto& label : placed) {
    out.append({QString::fromStdString(label.text), label.x, label.y, label.width});
  }
  return out;
}

// The metrics are captured by value because the returned function outlives this call and the font
// reference.
std::function<double(const std::string&)> widthIn(const QFont& font) {
  return [metrics = QFontMetricsF(font)](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
}

// `color` at `opacity` over `ground`, as one opaque colour.
QColor over(const QColor& color, double opacity, const QColor& ground) {
  // Each channel is a weighted mean: 0.2 at opacity 0.75 over a ground of 1.0 gives 0.15 + 0.25 =
  // 0.40.
  return QColor::fromRgbF(
      static_cast<float>(color.redF() * opacity + ground.redF() * (1 - opacity)),
      static_cast<float>(color.greenF() * opacity + ground.greenF() * (1 - opacity)),
      static_cast<float>(color.blueF() * opacity + ground.blueF() * (1 - opacity)));
}

}  // namespace

// The vector is const once shared, so copies of a series can point to it without one changing
// another.
CashFlowSeries::CashFlowSeries(std::vector<CashFlowMonth> months)
    : months_(std::make_shared<const std::vector<CashFlowMonth>>(std::move(months))) {}

const std::vector<CashFlowMonth>& CashFlowSeries::months() const {
  return months_ ? *months_ : noMonths();
}

// Builds the empty chart at once, so the labels and plot agree before a flow is set.
CashFlowPlot::CashFlowPlot(QQuickItem* parent) : ChartItem(parent) { rebuild(); }

void CashFlowPlot::setFlow(const CashFlowSeries& flow) {
  // Equality goes by content when the pointers differ, so a new series with the same months costs
  // no rebuild.
  if (flow_ == flow) return;
  flow_ = flow;
  // Rebuilt before flowChanged, so a handler that reads the labels finds those of the new months.
  rebuild();
  emit flowChanged();
  update();
}

// The width and height enter the layout and the theme enters prepare(), so both steps run again.
void CashFlowPlot::layoutChanged() { rebuild(); }

void CashFlowPlot::rebuild() {
  const VellamorPalette palette = vellamorPalette();
  chart_ = charts::CashFlow::prepare(flow_.months(), chartTheme(palette.theme()));
  charts::CashFlow::TextMetrics metrics;
  metrics.valueWidth = widthIn(valueFont());
  metrics.valueHeight = QFontMetricsF(valueFont()).height();
  metrics.monthWidth = widthIn(monthFont());
  metrics.monthHeight = QFontMetricsF(monthFont()).height();
  // Needs chart_ from prepare() above, as the texts to be measured and placed come from it.
  layout_ = charts::CashFlow::layout(chart_, width(), height(), metrics);
  valueLabels_ = labels(layout_.values);
  monthLabels_ = labels(layout_.months);
  // Sent on every rebuild, even if no label moved; the two font properties notify through it as
  // well.
  emit labelsChanged();
}

QColor CashFlowPlot::spendColor(const VellamorPalette& palette) {
  // A theme whose accent is its gain colour would draw both bars alike.
  return palette.accent() == palette.positive() ? palette.category(1) : palette.accent();
}

charts::CashFlow::Colors CashFlowPlot::colors(const VellamorPalette& palette) {
  // The bars are the chart's meaning: their colour, at the design's opacity over the
  // panel, is kept legible there.
  const double opacity = palette.isAlmanac() ? 0.75 : 0.85;
  // The same ground serves for blending and for the legibility check, so the check sees the bar as
  // it will appear.
  const QColor ground = palette.isAlmanac() ? palette.contentBackground() : palette.surface();
  charts::CashFlow::Colors colors;
  // Blending comes first: readableOn() has to judge the faded colour, and its result already
  // includes the opacity.
  colors.income = color(palette.readableOn(over(palette.positive(), opacity, ground), ground));
  colors.spend = color(palette.readableOn(over(spendColor(palette), opacity, ground), ground));
  colors.kept = color(palette.text());
  colors.line = color(palette.line());
  return colors;
}

charts::Scene CashFlowPlot::scene() const {
  return charts::CashFlow::scene(chart_, layout_.plot, colors(vellamorPalette()));
}

}  // namespace vellamor
