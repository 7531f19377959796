/*
 * Reads the input as decimal numbers in three ways and checks that the values obey the rules of
 * text, hashing, order and arithmetic. Each value a reader accepts is checked alone and kept, and
 * afterwards the kept values are combined in pairs. Results of that arithmetic go through the same
 * single-value check, so computed numbers are held to the same rules as parsed ones. A text that a
 * reader refuses is simply passed over.
 */
#include <compare>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/MoneyText.h"
#include "kit/model/Money.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {
namespace {

// Runs `operation`, which may fail only as documented: a result beyond Decimal's range
// (std::overflow_error) or a division by zero (std::domain_error).
template <class Operation>
std::optional<Decimal> attempt(Operation operation) {
  // Both handlers are empty, so a documented failure falls through to nullopt. FuzzFailure derives
  // from std::logic_error, not std::domain_error, so a broken check inside the operation would
  // still get out.
  try {
    return operation();
  } catch (const std::overflow_error&) {
  } catch (const std::domain_error&) {
  }
  return std::nullopt;
}

void checkValue(const Decimal& value, const std::string& from) {
  const std::string text = value.toString();
  const std::string where = from + " read as " + text + ": ";
  require(Json::isNumberText(text), where + "its text is not a JSON number");
  const std::optional<Decimal> again = Decimal::parse(text);
  // Comparing the text as well as the value catches a change in written digits that numeric
  // equality alone could miss.
  require(again && *again == value && again->toString() == text,
          where + "its text does not read back to the same value and text");
  require(again->hash() == value.hash(), where + "equal values hash differently");
  require(Json(value).dump() == text, where + "JSON writes other digits");
  require(-(-value) == value && (value <=> value) == 0, where + "negation or order is broken");
  require(!value.magnitude().isNegative(), where + "its magnitude is negative");
  // The result's scale is compared only for 0, 2 and 7; for -3 it is enough that rounding finishes
  // or fails in a documented way.
  for (const int scale : {0, 2, 7, -3}) {
    if (const auto rounded = attempt([&] { return value.rounded(scale); })) {
      require(
          scale < 0 || rounded->scale() == scale,
          where + "rounding to " + std::to_string(scale) + " places gave " + rounded->toString());
    }
  }
  // The result is dropped: the call is there to exercise the conversion under the sanitizers.
  value.toDouble();
  for (const bool cents : {true, false}) {
    require(!Money::format(value, cents, true, "USD").empty(), where + "no money text");
  }
  require(!Money::shortText(value).empty(), where + "no short money text");
}

void checkPair(const Decimal& a, const Decimal& b, const std::string& from) {
  const std::string where = from + " (" + a.toString() + ", " + b.toString() + "): ";
  const auto sum = attempt([&] { return a + b; });
  const auto reversedSum = attempt([&] { return b + a; });
  // Both orders must succeed or both must fail. Once that holds, a present sum means the reversed
  // one is present too, so both can be dereferenced.
  require(sum.has_value() == reversedSum.has_value() && (!sum || *sum == *reversedSum),
          where + "addition does not commute");
  const auto product = attempt([&] { return a * b; });
  const auto reversedProduct = attempt([&] { return b * a; });
  require(product.has_value() == reversedProduct.has_value() &&
              (!product || *product == *reversedProduct),
          where + "multiplication does not commute");
  const auto difference = attempt([&] { return a - b; });
  const auto reversedDifference = attempt([&] { return b - a; });
  require(difference.has_value() == reversedDifference.has_value() &&
              (!difference || *difference == -*reversedDifference),
          where + "a - b is not -(b - a)");
  // Division has no reversed counterpart to compare with, so only the quotient itself is checked.
  if (const auto quotient = attempt([&] { return a / b; })) checkValue(*quotient, from + " a/b");
  for (const auto& result : {sum, product, difference}) {
    if (result) checkValue(*result, from + " result");
  }
  const std::weak_ordering order = a <=> b;
  // Comparing 0 with an ordering flips it: when a is less than b, order is less, the right side is
  // greater, and b against a must be greater too.
  require((b <=> a) == (0 <=> order), where + "order is not antisymmetric");
  require((a == b) == (order == 0), where + "equality and order disagree");
  require(a != b || a.hash() == b.hash(), where + "equal values hash differently");
}

}  // namespace

void fuzzDecimalText(std::string_view input) {
  // The whole input, and its two halves around the first line break, as number text and as
  // money text.
  std::vector<std::string_view> texts = {input};
  // For the input 1.5, a line break and 2, the texts are the whole input, 1.5 and 2. Only the
  // first break cuts, so later ones stay in the second half.
  if (const auto cut = input.find('\n'); cut != std::string_view::npos) {
    texts.push_back(input.substr(0, cut));
    texts.push_back(input.substr(cut + 1));
  }
  std::vector<Decimal> values;
  for (const std::string_view text : texts) {
    if (const auto value = Decimal::parse(text)) {
      checkValue(*value, "number text");
      values.push_back(*value);
    }
    if (const auto value = Decimal::fromMoney(text)) {
      checkValue(*value, "money text");
      values.push_back(*value);
    }
    if (const auto value = MoneyText::read(text)) {
      checkValue(*value, "typed money text");
      require(value->exponent() <= 0 && value->scale() <= 2,
              "typed money text " + value->toString() + " has more than cents or an exponent");
      // Typed money must be accepted again by its own reader, which checkValue does not cover
      // since it rereads through Decimal::parse.
      const auto again = MoneyText::read(value->toString());
      require(again && *again == *value,
              "typed money text " + value->toString() + " does not read back as typed money text");
      values.push_back(*value);
    }
  }
  // Starting j at i also pairs each value with itself, and skips mirrored pairs because checkPair
  // tries both orders. Three texts with three readers give at most 9 values and so 45 pairs.
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = i; j < values.size(); ++j) checkPair(values[i], values[j], "pair");
  }
}

}  // namespace vellamor::fuzz
