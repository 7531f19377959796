// The values a balance sparkline shows: a few evenly spaced balances of a daily series.
//
// Pure; any thread.
#pragma once

#include <QList>

#include <vector>

#include "kit/ledger/NetWorth.h"

namespace vellamor {

// Nothing for fewer than 5 elements; every balance for 5 to 13; else the balances at
// positions 0, step, 2 × step … with step = n / 14 (whole division), so 60 days give 15
// values and the newest of them is 3 days old.
QList<qreal> sparklineSamples(const std::vector<DayBalance>& series);

}  // namespace vellamor
