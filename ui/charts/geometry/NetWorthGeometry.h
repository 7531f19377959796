// The net-worth chart without the window: from the ledger's daily net-worth series and the
// theme, the points it plots, the stacked account-group bands, the value range, the month
// ends, the axis ticks with their texts, where everything goes in a given frame and the
// shapes it draws.
//
//   afterhours  cash, investments and other stacked as bands under the net-worth line
//   evergreen   one accent area under a smooth line
//   almanac     a thin line, a dot on each month's last day and a marked, labelled today
//
// The value range covers negative net worth: a plot never hides values below 0, and areas
// fill towards 0.
//
// Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "kit/model/Enums.h"
#include "ui/charts/geometry/ChartScale.h"
#include "ui/charts/geometry/ChartScene.h"
#include "ui/charts/geometry/ChartTheme.h"

namespace vellamor::charts {

using NetWorthPoints = std::vector<NetWorthPoint>;

namespace NetWorth {

// A point of the series whose day parses: its day number and its place in the series.
struct DatedPoint {
  std::int64_t day = 0;
  std::size_t index = 0;

  friend bool operator==(const DatedPoint&, const DatedPoint&) = default;
};

// One account group's band on one day: from `start` (the bands below it) to `end`.
struct Layer {
  std::string id;  // group raw value, "-", day key: "cash-2026-03-14"
  std::int64_t day = 0;
  AccountGroup group = AccountGroup::cash;
  double start = 0;
  double end = 0;

  friend bool operator==(const Layer&, const Layer&) = default;
};

// A value on the y axis and its text ("$12k").
struct ValueTick {
  double value = 0;
  std::string label;

  friend bool operator==(const ValueTick&, const ValueTick&) = default;
};

// A day on the x axis and its text ("Mar 14", or "Mar" for long series).
struct DayTick {
  std::int64_t day = 0;
  std::string label;

  friend bool operator==(const DayTick&, const DayTick&) = default;
};

// The points whose day parses, in series order. The others are drawn nowhere, but still
// widen the value range.
std::vector<DatedPoint> datedPoints(const NetWorthPoints& series);

// The groups drawn as bands: cash, investments and other, in that order, each only when
// some point has more than 0 in it. Credit and loans only lower the total.
std::vector<AccountGroup> stackedGroups(const NetWorthPoints& series);

// For each dated point, one layer per stacked group, stacked from 0 in group order; an
// amount below 0 (or missing) stacks as 0.
std::vector<Layer> layers(const NetWorthPoints& series, const std::vector<DatedPoint>& points,
                          const std::vector<AccountGroup>& groups);

// The values the range must cover: every total, and in afterhours every day's stack top
// and the top of its lowest band (so that a range zoomed onto the line shows every band).
std::vector<double> domainValues(const NetWorthPoints& series, ChartTheme theme);

// The last dated point of each month (a later point replaces an earlier one only when its
// day is strictly later), earliest month first.
std::vector<DatedPoint> monthEnds(const NetWorthPoints& series,
                                  const std::vector<DatedPoint>& points);

// About three round values inside the range, with compact money texts that tell them apart.
std::vector<ValueTick> valueTicks(const ValueRange& range);

// About six days between the first and the last dated day: whole days, weeks (Sundays) or
// month starts, labelled with month and day when the series has fewer than 121 points and
// with the month alone otherwise, or the month and year when the days fall in more than
// one year.
std::vector<DayTick> dayTicks(const NetWorthPoints& series, const std::vector<DatedPoint>& points);

// Everything the chart derives from its series and theme; nothing depends on the frame.
struct Chart {
  ChartTheme theme = ChartTheme::afterhours;
  NetWorthPoints series;
  std::vector<DatedPoint> points;
  std::vector<AccountGroup> groups;
  std::vector<Layer> layers;
  ValueRange range;
  std::vector<DatedPoint> monthEnds;  // almanac only
  std::vector<ValueTick> valueTicks;
  std::vector<DayTick> dayTicks;
  std::string todayText;  // almanac with a dated point: "$48k today"
};

Chart prepare(NetWorthPoints series, ChartTheme theme);

// Text sizes, measured by whoever draws the texts.
// Missing functions count 6 pixels a byte.
struct TextMetrics {
  std::function<double(const std::string&)> valueWidth;  // y axis labels
  double valueHeight = 12;
  std::function<double(const std::string&)> dayWidth;  // x axis labels
  double dayHeight = 12;
  std::function<double(const std::string&)> annotationWidth;  // today's label
  double annotationHeight = 13;
};

// A text's box in the chart's frame.
struct Label {
  std::string text;
  double x = 0;
  double y = 0;
  double width = 0;

  friend bool operator==(const Label&, const Label&) = default;
};

struct Layout {
  Rect plot;                  // the marks' area; the value labels sit right of it
  std::vector<Label> values;  // y axis, centred on their grid lines
  std::vector<Label> days;    // x axis, under the plot, centred on their day
  std::vector<Label> today;   // almanac: the annotation above today's point
};

// Where the plot and every label go in a width × height frame.
Layout layout(const Chart& chart, double width, double height, const TextMetrics& metrics);

struct Colors {
  Color accent;
  Color text;
  Color line;
  std::array<Color, 5> groups;  // by AccountGroup, in declared order
};

// The value that areas fill towards: 0, held inside the range.
double baselineValue(const ValueRange& range);

// Grid lines, then the theme's marks, in the layout's plot.
Scene scene(const Chart& chart, const Rect& plot, const Colors& colors);

// The pixel position of a dated point (x by day, y by total) in `plot`.
Point position(const Chart& chart, const Rect& plot, const DatedPoint& point);

}  // namespace NetWorth
}  // namespace vellamor::charts
