// Money as display text: currency text in the user's locale, in full and in the short form
// of charts, both through one locale-aware formatter. Stored and compared amounts stay
// Decimal; these texts are for people only.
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

// format()'s text with cents, cut where the fraction starts, for a headline that sets its
// cents apart: "$1,234" and ".50" in US English, "834.261" and ",69 $" in German. The
// sign stays with the whole part.
struct SplitText {
  std::string whole;
  std::string fraction;

  bool operator==(const SplitText&) const = default;
};
SplitText formatSplit(const Decimal& amount, std::string_view currency = "USD");

// Short dollar text for charts and tight spaces: thousands as "k" and millions as "M"
// after the digits, in the locale's currency format ("$999", "$1.5k", "$12k", "$2.5M" in
// US English; "1,5k $" in German), with "−" (U+2212) before negative amounts. One fraction
// digit for millions and for thousands below ten thousand, none otherwise; rounded
// half-even on the exact value. Four-digit numbers are not grouped ("$1000k").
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
