// Reading the numbers a model sends as tool arguments. A wrong type counts as absent;
// nothing here throws.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"

namespace vellamor::toolargs {

// A number's integer value, the fraction dropped toward zero and the value held inside
// ±9×10^18; nothing when the value is missing or not a number.
std::optional<std::int64_t> integer(const Json* value);

// A number as the nearest double; nothing when missing or not a number. A magnitude beyond
// a double's range gives ±infinity.
std::optional<double> real(const Json* value);

// A number read as a double and taken over as a decimal with that double's shortest
// digits (the exact digits when it is beyond a double's range); nothing otherwise.
std::optional<Decimal> amount(const Json* value);

// A decimal with the shortest digits of a finite double; nothing for infinity or NaN.
std::optional<Decimal> decimalOf(double value);

}  // namespace vellamor::toolargs
