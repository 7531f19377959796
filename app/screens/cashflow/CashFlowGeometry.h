// CashFlowGeometry: the cash-flow chart without drawing. Per month a pair of bars side by
// side (income, then spend) rising from zero, a line with a point per month for what was
// kept, a rule at zero over them, horizontal grid lines at round values with compact
// dollar labels on the trailing side, and month labels under the plot.
//
// Pure functions; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ledger/CashFlow.h"
#include "ui/charts/geometry/ChartScale.h"
#include "ui/charts/geometry/ChartScene.h"
#include "ui/charts/geometry/ChartTheme.h"

namespace vellamor::charts::CashFlow {

// "Mar", or "Mar 26" when the chart shows 13 months or more (two Marches stay apart): the
// first three characters of the month's title, then the year's last two digits.
std::string monthLabel(std::string_view month, bool withYear);

struct Month {
  std::string label;
  double income = 0;
  double spend = 0;
  double kept = 0;  // income − spend
};

struct Chart {
  ChartTheme theme = ChartTheme::afterhours;
  std::vector<Month> months;
  ValueRange range;           // always holds 0
  std::vector<double> ticks;  // round values inside the range, ascending
};

// About four round values on the value axis; the range is widened to the outer ones.
Chart prepare(const std::vector<CashFlowMonth>& flow, ChartTheme theme);

struct TextMetrics {
  std::function<double(const std::string&)> valueWidth;
  double valueHeight = 12;
  std::function<double(const std::string&)> monthWidth;
  double monthHeight = 12;
};

struct Label {
  std::string text;
  double x = 0;
  double y = 0;
  double width = 0;
};

struct Layout {
  Rect plot;
  std::vector<Label> values;  // trailing side, centred on their grid lines
  std::vector<Label> months;  // under the plot, centred on their month (thinned to fit)
};

Layout layout(const Chart& chart, double width, double height, const TextMetrics& metrics);

struct Colors {
  Color income;
  Color spend;
  Color kept;
  Color line;
};

// The x centre of month `index` and the bars' rectangles, for tests and the painter.
double monthCentre(const Rect& plot, std::size_t count, std::size_t index);
Rect incomeBar(const Chart& chart, const Rect& plot, std::size_t index);
Rect spendBar(const Chart& chart, const Rect& plot, std::size_t index);
double yOf(const Chart& chart, const Rect& plot, double value);

// Grid lines, bars, the kept line with its points, and the zero rule, in that order.
Scene scene(const Chart& chart, const Rect& plot, const Colors& colors);

}  // namespace vellamor::charts::CashFlow
