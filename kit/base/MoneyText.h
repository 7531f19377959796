// MoneyText: an amount as people write it, in a cell of a bank's or a money app's CSV
// export or typed into one of the window's fields, read by one set of rules everywhere.
//
// Spaces and tabs around the text are dropped. The text may carry one sign ("-", "+" or
// the minus sign "−" that money text shows) or accounting parentheses ("(12.50)" is
// −12.50), and one "$" before or after the number ("-$5.00", "$-5.00", "12.00$",
// "$(7.25)"). The number is digits with "," and "." as separators:
// - with both, the last one is the decimal separator, followed by one or two digits, and
//   the other one groups thousands: "1,234.56" and "1.234,56" are both 1234.56;
// - with one kind only, a single separator followed by one or two digits is the decimal
//   one ("12.5", "12,50", ".99"); commas otherwise group thousands ("1,234"), and so do
//   two points or more ("1.234.567");
// - thousands are grouped properly: one to three digits, then groups of exactly three.
// Anything else reads as nothing: more than two decimals ("12.345"), a lone point before
// three digits ("1.234" is 1234 in some countries and 1.234 in others), an exponent
// ("1e3"), grouping out of place ("1,23,4", "12,"), spaces inside, letters, more digits
// than a Decimal holds.
//
// Pure; any thread.
#pragma once

#include <optional>
#include <string_view>

#include "kit/base/Decimal.h"

namespace vellamor::MoneyText {

// The amount with the digits as written ("4.50" keeps its zero); nothing when the text is
// not an amount by the rules above. How large the amount may be is the caller's rule.
std::optional<Decimal> read(std::string_view text);

// What a field says of typed text that read() refuses.
inline constexpr std::string_view notAnAmount =
    "Type an amount such as 1,234.56, with at most two decimals.";

}  // namespace vellamor::MoneyText
