// The texts the charts put on their axes and marks, and the day arithmetic behind the date
// axis. Amounts use the kit's money texts; dates follow the user's LC_TIME locale.
//
// Every function may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Decimal.h"

namespace vellamor::charts {

// The position of a day key on the date axis: days since 1970-01-01, or nothing when the
// key does not parse.
std::optional<std::int64_t> dayNumber(std::string_view dayKey);
// The day key of a day number.
std::string dayKeyOf(std::int64_t dayNumber);

// The nearest Decimal of a finite double (its shortest exact text); nothing otherwise.
std::optional<Decimal> decimalOf(double value);
// The compact dollar text of an axis value ("$12k"), with the digits that tell it from
// values `step` apart (Money::shortText; 0 for none); empty when the value is not finite.
std::string compactMoney(double value, double step = 0);

// The abbreviated month of a day ("Mar"), in the user's locale.
std::string monthAbbreviation(std::int64_t dayNumber);
// The abbreviated month and the year of a day ("Mar 2026"), in the user's locale.
std::string monthAndYear(std::int64_t dayNumber);
// The abbreviated month and day ("Mar 14"), in the user's locale.
std::string monthAndDay(std::int64_t dayNumber);

}  // namespace vellamor::charts
