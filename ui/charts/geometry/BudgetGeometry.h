// Budget progress and the sparkline without the window: the texts of one budget's month,
// which colour its bar takes, and the shapes of the ring, the bars and the sparkline's
// columns.
//
// Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "kit/ledger/Budgets.h"
#include "kit/ledger/Ledger.h"
#include "ui/charts/geometry/ChartScene.h"

namespace vellamor::charts::Budget {

// Whose colour the ring and the evergreen bar take.
enum class BarTone {
  onPace,  // the budget's own category colour
  ahead,   // spending runs more than 5 points ahead of the month: category colour 3
  over,    // overspent: the negative colour
};

struct Texts {
  std::string remaining;  // "$88 left", "$12 over"
  std::string percent;    // "112%", not capped
  std::string rollover;   // "+$40", "−$25"; empty when nothing was carried
  std::string spent;      // "$412"
  std::string available;  // "$500"
  std::string figures;    // almanac: "412 of 500", whole units rounded half to even
  // The lines the layouts show: "$412/$500" and "incl. +$40 rollover" (afterhours),
  // "$412 of $500 · +$40 rolled over" (evergreen; the rollover part only with one).
  std::string spentSlashAvailable;
  std::string rolloverNote;
  std::string spentOfAvailable;

  friend bool operator==(const Texts&, const Texts&) = default;
};

// Money texts are whole dollars, unsigned, except the signed rollover.
Texts texts(const BudgetStatus& status);

// The percentage of a fraction: rounded half away from zero, saturating at the limits
// of a 64-bit integer ("0%" for a fraction that is not a number).
std::string percentText(double fraction);

bool isOver(const BudgetStatus& status);
// How much of the ring or bar is filled: the fraction held to 0 … 1.
double fill(const BudgetStatus& status);
BarTone barTone(const BudgetStatus& status);

// The afterhours ring in a size × size box (44): a track of `line`, the filled arc from
// twelve o'clock clockwise, 6 wide with round ends, and the pace tick: a 2-wide radial mark
// across the ring, 1 beyond each edge, at the fraction `pace` of the turn. The strokes run
// on the box's inscribed circle, so they reach 3 (the tick 4) beyond the box.
Scene ringScene(double fill, double pace, double size, Color track, Color bar, Color tick);

// The evergreen bar in a width × 14 box: a 10-tall capsule track, the fill capsule and the
// 2 × 14 pace tick centred on width × pace.
Scene evergreenBarScene(double fill, double pace, double width, Color track, Color bar, Color tick);

// The almanac bar in a width × 9 box: a 1-tall hairline, the 2-tall fill and the 1.5 × 9
// pace tick starting at width × pace.
Scene almanacBarScene(double fill, double pace, double width, Color track, Color bar, Color tick);

}  // namespace vellamor::charts::Budget

namespace vellamor::charts::Sparkline {

constexpr double kHeight = 22;
constexpr double kBarWidth = 3;
constexpr double kSpacing = 2;

// The heights of the columns: (value − lowest) ÷ max(1, highest − lowest) × 18 + 4, so from
// 4 to 22. Values that are not finite are left out of the lowest and highest and get 4.
std::vector<double> barHeights(const std::vector<double>& values);

// The width of a sparkline of `count` columns.
double width(std::size_t count);

// The columns standing on the bottom of a 22-tall box, 3 wide and 2 apart, corner radius 1;
// the last one opaque, the others at 0.55.
Scene scene(const std::vector<double>& values, Color color);

}  // namespace vellamor::charts::Sparkline
