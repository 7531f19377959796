/*
 * Turns the JSON arguments of a tool call into plain values and settles what absent, mistyped and
 * out-of-range input means. The basic readers look up a key and treat a value of the wrong JSON
 * type like an absent one, giving nothing or a fallback. The stricter readers build on them and
 * throw where a tool can't go on, so a required string sent as a number is reported as required.
 * Counts and rates pass through a double and are clamped; amounts keep their decimal text, so
 * binary rounding doesn't touch them.
 */
#include "kit/mcp/ToolArguments.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>

#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/mcp/ToolResults.h"
#include "kit/model/Money.h"

namespace vellamor::mcp {

namespace {

bool isTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The value of JSON number text as a double; ±infinity for magnitudes beyond a double,
// which callers clamp like any other large number. Read in the C locale: JSON writes a
// decimal point whatever the process locale says (the window sets one).
double numberValue(const Json& number) {
  // Made once, on first use, and kept for the life of the process; the initialization of a local
  // static is thread-safe.
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  return ::strtod_l(number.numberText().c_str(), nullptr, c);
}

}  // namespace

// ---- argument readers --------------------------------------------------------------------

std::optional<std::string> stringArgument(std::string_view key, const Json& arguments) {
  const Json* value = arguments.find(key);
  if (!value || !value->isString()) return std::nullopt;
  const std::string& text = value->asString();
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  if (begin == end) return std::nullopt;
  return text.substr(begin, end - begin);
}

std::string requiredString(std::string_view key, const Json& arguments) {
  std::optional<std::string> value = stringArgument(key, arguments);
  if (!value) throw VellamorError::missing(std::string(key) + " is required.");
  // The move is explicit because *value is not a plain local variable, so returning it would copy
  // the string.
  return std::move(*value);
}

std::optional<Decimal> decimalArgument(std::string_view key, const Json& arguments) {
  const Json* value = arguments.find(key);
  if (!value || !value->isNumber()) return std::nullopt;
  return Decimal::parse(value->numberText());
}

std::optional<Decimal> amountArgument(std::string_view key, const Json& arguments) {
  std::optional<Decimal> amount = decimalArgument(key, arguments);
  // Looked up again because an empty amount alone doesn't tell an absent key from a number Decimal
  // couldn't take. The double tells large from tiny: 1e400 becomes infinity and is refused, while
  // 1e-400 becomes 0 and would not be.
  const Json* value = arguments.find(key);
  // A number past Decimal's range reads as nothing above: too large when it is large.
  const bool tooLarge = amount ? !Money::isEnterable(*amount)
                               : value && value->isNumber() && std::fabs(numberValue(*value)) > 1;
  if (tooLarge) {
    throw VellamorError::invalid(std::string(key) + " must be at most " +
                                 Money::format(Money::maxEntered, false, false) + " in size.");
  }
  return amount;
}

std::int64_t integerArgument(std::string_view key, const Json& arguments, std::int64_t fallback,
                             std::int64_t max) {
  const Json* value = arguments.find(key);
  if (!value || !value->isNumber()) return fallback;
  const double number = numberValue(*value);
  if (std::isnan(number)) return fallback;
  // Anything beyond a double's range is a whole number too, and only clamps.
  if (std::isfinite(number) && number != std::trunc(number)) return fallback;
  // Runs after the whole-number test, so -3 gives 0 but -0.5 gives the fallback.
  if (number <= 0) return 0;
  // Must come before the cast, since converting a double outside the integer's range is undefined.
  // With max 500, both 501 and infinity stop here.
  if (number >= static_cast<double>(max)) return max;
  return static_cast<std::int64_t>(number);
}

bool booleanArgument(std::string_view key, const Json& arguments, bool fallback) {
  const Json* value = arguments.find(key);
  return value && value->isBool() ? value->asBool() : fallback;
}

std::int64_t savingsRateArgument(const Json& arguments) {
  const Json* value = arguments.find("savings_rate");
  if (!value || !value->isNumber()) return 20;
  const double number = numberValue(*value);
  // Unlike integerArgument, fractions are accepted: 12.7 gives 12, and 60.5 is caught by the next
  // test and gives 60.
  if (std::isnan(number) || number <= 0) return 0;
  if (number >= static_cast<double>(maxSavingsRate)) return maxSavingsRate;
  return static_cast<std::int64_t>(number);  // the integer part
}

std::optional<std::vector<std::string>> stringListArgument(std::string_view key,
                                                           const Json& arguments) {
  const Json* value = arguments.find(key);
  if (!value || !value->isArray()) return std::nullopt;
  std::vector<std::string> strings;
  strings.reserve(value->size());
  for (const Json& item : value->asArray()) {
    // One bad item discards the whole list rather than shortening it. An empty array still gives
    // an empty list, which callers can tell from nothing.
    if (!item.isString()) return std::nullopt;
    strings.push_back(item.asString());
  }
  return strings;
}

std::string monthArgument(const Json& arguments, std::string_view thisMonth) {
  std::optional<std::string> month = stringArgument("month", arguments);
  // A month of another JSON type lands here too: the number 202603 reads as this month, while the
  // string "202603" goes on to the validity check.
  if (!month) return std::string(thisMonth);
  if (!MonthKey::isValid(*month)) {
    throw VellamorError::missing("month must be a month written yyyy-MM, such as 2026-03.");
  }
  return std::move(*month);
}

std::string transactionArgument(const Json& arguments, const Ledger& ledger) {
  std::string id = requiredString("transaction_id", arguments);
  if (!hasEntry(id, ledger)) throw VellamorError::missing("No transaction " + id + ".");
  return id;
}

std::string categoryArgument(const Json& arguments, const Workspace& workspace) {
  std::string id = requiredString("category_id", arguments);
  if (!workspace.category(id)) {
    throw VellamorError::missing("No category " + id + ". Call list_categories.");
  }
  return id;
}

}  // namespace vellamor::mcp
