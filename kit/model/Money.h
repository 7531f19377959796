// Money as display text: currency text in the user's locale and the compact dollar form of
// charts. Stored and compared amounts stay Decimal; these texts are for people only.
//
// Every function may be called from any thread.
#pragma once

#include <string>
#include <string_view>

#include "kit/base/Decimal.h"

namespace vellamor::Money {

// The amount as currency text in the user's locale (LC_MONETARY, followed when it changes),
// with exactly two fraction digits when `cents` is true and none when false; digits dropped
// round half-even on the exact value. Negative amounts start with "−" (U+2212); positive
// ones start with "+" when `isSigned`; zero never carries a sign. A currency code ICU does
// not accept is shown with the generic currency sign "¤".
std::string format(const Decimal& amount, bool cents, bool isSigned,
                   std::string_view currency = "USD");

// Compact dollar text for charts and tight spaces: "$999", "$1.5k", "$12k", "$2.5M", with
// "−" (U+2212) before negative amounts. Rounds the amount's double value as printf does.
std::string shortText(const Decimal& amount);

}  // namespace vellamor::Money
