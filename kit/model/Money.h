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
// The same for one of a chart axis's values `step` apart, with more fraction digits in
// thousands and millions where fewer would show neighbours alike or off their line
// ("$449.5k" beside "$450.0k", not "$450k" twice). Dollars keep none.
std::string shortText(const Decimal& amount, double step);

// The largest size of an amount that people and agents may enter (a budget, a rule's
// bounds): far past any real account, far inside what Decimal and JSON readers carry.
inline const Decimal maxEntered = Decimal::fromParts(1, 15);

// Whether an entered amount lies within ±maxEntered.
bool isEnterable(const Decimal& amount);

// The amount rounded to `scale` places, halves to even. A value too large to carry that
// many places (Decimal holds 38 digits) already has fewer places and comes back as it is,
// so a stored amount of any size can always be shown.
Decimal rounded(const Decimal& amount, int scale);

}  // namespace vellamor::Money
