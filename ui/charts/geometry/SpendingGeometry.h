// The spending chart without the window: the month's spending rows become at most six
// named slices; the afterhours donut, the evergreen split bar and the almanac rules are
// sized from them.
//
// Slice i takes category colour i in every theme: colours follow the position in the list,
// not the category.
//
// Pure functions; any thread.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Spending.h"
#include "kit/model/Workspace.h"
#include "ui/charts/geometry/ChartScene.h"

namespace vellamor::charts::Spending {

struct Slice {
  std::string name;
  Decimal amount;

  friend bool operator==(const Slice&, const Slice&) = default;
};

// The rows' name and amount in row order: a row is named after its category, or after its
// category id when the workspace has no such category. More than six rows keep the first
// five and put the rest into one slice named "Rest". The rows are not sorted here.
std::vector<Slice> slices(const std::vector<SpendingRow>& rows, const Workspace& workspace);

// The sum of every row, in row order from 0.
Decimal total(const std::vector<SpendingRow>& rows);

// The first word of a month's title ("March" of "March 2026"); empty when there is none.
std::string monthName(std::string_view month);

// One segment of the evergreen bar: its left edge and width.
struct Segment {
  double x = 0;
  double width = 0;

  friend bool operator==(const Segment&, const Segment&) = default;
};

// The evergreen bar's segments in a bar `width` wide: slice i is max(2, width × share − 2)
// wide, share being its amount over the total (over 1 when the total is 1 or less), with 2
// between segments; the row is centred in the bar.
std::vector<Segment> barSegments(const std::vector<Slice>& slices, const Decimal& total,
                                 double width);

// The almanac rule under each slice: width × amount over the first slice's amount (over 1
// when that is 1 or less). Not capped: a "Rest" larger than the first slice runs past width.
std::vector<double> ruleWidths(const std::vector<Slice>& slices, double width);

// A donut sector: clockwise from twelve o'clock, in radians (screen angles, clockwise from
// three o'clock). Slices of 0 or less get none.
struct Sector {
  std::size_t slice = 0;
  double startAngle = 0;
  double endAngle = 0;
};
std::vector<Sector> sectors(const std::vector<Slice>& slices);

// A ring sector between two radii, its sides pulled in by `inset` (half the gap between
// neighbours) and its four corners rounded with `cornerRadius`, as a band from its start
// side to its end side. Empty when the inset leaves nothing.
Band sectorBand(Point centre, double innerRadius, double outerRadius, double startAngle,
                double endAngle, double inset, double cornerRadius, Paint paint);

using CategoryColors = std::array<Color, 6>;

// The donut in a square of `size` (110 compact, 140 otherwise): inner radius 0.68 of the
// outer, 1.5 between sectors, corners of radius 3.
Scene donutScene(const std::vector<Slice>& slices, double size, const CategoryColors& colors);

// The evergreen bar, `width` × `height`, clipped to a capsule.
Scene barScene(const std::vector<Slice>& slices, const Decimal& total, double width, double height,
               const CategoryColors& colors);

}  // namespace vellamor::charts::Spending
