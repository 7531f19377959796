/*
 * Turns JSON values that may be missing or of the wrong type into optional numbers: real() checks
 * the type for integer() and amount() and turns a number too large for a double into an infinity,
 * which integer() clamps and amount() reads again as a decimal.
 */
#include "kit/ask/ToolArguments.h"

#include <algorithm>
#include <cmath>

#include "kit/base/VellamorError.h"

namespace vellamor::toolargs {

std::optional<double> real(const Json* value) {
  if (value == nullptr || !value->isNumber()) return std::nullopt;
  try {
    return value->asDouble();
  } catch (const VellamorError&) {
    return value->numberText().starts_with('-') ? -HUGE_VAL : HUGE_VAL;
  }
}

std::optional<std::int64_t> integer(const Json* value) {
  const std::optional<double> number = real(value);
  if (!number) return std::nullopt;
  constexpr double limit = 9.0e18;
  // Clamping comes before the cast because converting a double outside the integer's range is
  // undefined. Infinity becomes 9×10^18, and -2.7 becomes -2.
  return static_cast<std::int64_t>(std::trunc(std::clamp(*number, -limit, limit)));
}

std::optional<Decimal> decimalOf(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return Decimal::parse(Json::number(value).numberText());
}

std::optional<Decimal> amount(const Json* value) {
  const std::optional<double> number = real(value);
  if (!number) return std::nullopt;
  if (std::isfinite(*number)) return decimalOf(*number);
  try {
    return value->asDecimal();
  } catch (const VellamorError&) {
    return std::nullopt;
  }
}

}  // namespace vellamor::toolargs
