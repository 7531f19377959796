// The three looks a chart switches between, without the window's theme type (which lives
// with Qt): the chart items map the palette's theme onto it.
#pragma once

namespace vellamor::charts {

enum class ChartTheme { afterhours, evergreen, almanac };

}  // namespace vellamor::charts
