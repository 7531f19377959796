#include "kit/model/Money.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "kit/base/Locale.h"

namespace vellamor::Money {

namespace {

constexpr std::string_view kMinus = "\u2212";

using Formatter = icu::number::LocalizedNumberFormatter;

// Formatters are immutable and thread-safe in ICU, but costly to build; lists format every
// row, so each (locale, currency, digits, grouping) gets one, made on first use.
// `groupFour` groups four-digit numbers as the locale does; without it only numbers of
// five digits or more are grouped, as the short form wants ("$1000k").
std::shared_ptr<const Formatter> formatterFor(const std::string& localeID,
                                              std::string_view currency, int fractionDigits,
                                              bool groupFour) {
  static std::shared_mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const Formatter>> formatters;

  std::string key = localeID;
  key.append(1, '|').append(currency).append(1, '|');
  key.append(std::to_string(fractionDigits)).append(groupFour ? "|4" : "|5");
  {
    std::shared_lock lock(mutex);
    if (auto found = formatters.find(key); found != formatters.end()) return found->second;
  }

  // An unusable code leaves the unit at ICU's "no currency" (XXX), shown as "¤".
  UErrorCode status = U_ZERO_ERROR;
  icu::CurrencyUnit unit(icu::StringPiece(currency.data(), static_cast<int32_t>(currency.size())),
                         status);
  auto formatter = std::make_shared<const Formatter>(
      icu::number::NumberFormatter::withLocale(icu::Locale(localeID.c_str()))
          .unit(unit)
          .precision(icu::number::Precision::fixedFraction(fractionDigits))
          .grouping(groupFour ? UNUM_GROUPING_AUTO : UNUM_GROUPING_MIN2)
          .roundingMode(UNUM_ROUND_HALFEVEN));

  std::unique_lock lock(mutex);
  if (formatters.size() >= 256) formatters.clear();  // bounded: codes come from bank data
  return formatters.try_emplace(std::move(key), std::move(formatter)).first->second;
}

// A magnitude in the user's currency format.
icu::number::FormattedNumber formatted(const Decimal& magnitude, std::string_view currency,
                                       int fractionDigits, bool groupFour, UErrorCode& status) {
  auto formatter =
      formatterFor(userLocaleID(LocaleCategory::monetary), currency, fractionDigits, groupFour);
  // The exact digits go to ICU, never a double, so halves round on the true value.
  const std::string digits = magnitude.toString();
  return formatter->formatDecimal(
      icu::StringPiece(digits.data(), static_cast<int32_t>(digits.size())), status);
}

// The same with where its number ends (`digitsEnd`) and where its decimal separator stands
// (`fractionStart`, the text's end without one), in UTF-16 units of `text`. Kept apart from
// format(), which lists call for every row: finding the fields adds half to its time.
struct Formatted {
  icu::UnicodeString text;
  int32_t digitsEnd = 0;
  int32_t fractionStart = 0;
};

Formatted formattedWithFields(const Decimal& magnitude, std::string_view currency,
                              int fractionDigits, bool groupFour) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::number::FormattedNumber number =
      formatted(magnitude, currency, fractionDigits, groupFour, status);
  Formatted out{number.toString(status)};
  out.fractionStart = out.text.length();
  icu::ConstrainedFieldPosition field;
  field.constrainCategory(UFIELD_CATEGORY_NUMBER);
  while (U_SUCCESS(status) && number.nextPosition(field, status)) {
    switch (field.getField()) {
      case UNUM_DECIMAL_SEPARATOR_FIELD:
        out.fractionStart = field.getStart();
        [[fallthrough]];
      case UNUM_INTEGER_FIELD:
      case UNUM_FRACTION_FIELD:
        out.digitsEnd = std::max(out.digitsEnd, field.getLimit());
        break;
      default:
        break;
    }
  }
  if (U_FAILURE(status) || out.digitsEnd == 0) {
    // Not expected for a valid decimal; plain digits beat an empty text.
    const std::string digits = magnitude.toString();
    out.text = icu::UnicodeString::fromUTF8(digits);
    out.digitsEnd = out.text.length();
    const std::size_t point = digits.find('.');
    out.fractionStart =
        point == std::string::npos ? out.text.length() : static_cast<int32_t>(point);
  }
  return out;
}

std::string utf8(const icu::UnicodeString& text, int32_t start, int32_t limit) {
  std::string out;
  text.tempSubStringBetween(start, limit).toUTF8String(out);
  return out;
}

std::string sign(const Decimal& amount, bool isSigned) {
  if (amount.signum() < 0) return std::string(kMinus);
  if (isSigned && amount.signum() > 0) return "+";
  return {};
}

}  // namespace

std::string format(const Decimal& amount, bool cents, bool isSigned, std::string_view currency) {
  const Decimal magnitude = abs(amount);
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text =
      formatted(magnitude, currency, cents ? 2 : 0, true, status).toString(status);
  std::string out = sign(amount, isSigned);
  if (U_FAILURE(status)) {
    out += magnitude.toString();  // not expected for a valid decimal; plain digits beat nothing
  } else {
    text.toUTF8String(out);
  }
  return out;
}

SplitText formatSplit(const Decimal& amount, std::string_view currency) {
  const Formatted text = formattedWithFields(abs(amount), currency, 2, true);
  return {sign(amount, false) + utf8(text.text, 0, text.fractionStart),
          utf8(text.text, text.fractionStart, text.text.length())};
}

std::string shortText(const Decimal& amount) { return shortText(amount, 0); }

std::string shortText(const Decimal& amount, double step) {
  const Decimal magnitude = abs(amount);
  int power = 0;
  int digits = 0;
  std::string_view suffix;
  if (magnitude >= 1'000'000) {
    power = 6;
    digits = 1;
    suffix = "M";
  } else if (magnitude >= 10'000) {
    power = 3;
    suffix = "k";
  } else if (magnitude >= 1'000) {
    power = 3;
    digits = 1;
    suffix = "k";
  }
  // Steps are 1, 2 or 5 times a power of ten: this many digits show each one exactly.
  if (power > 0 && step > 0 && std::isfinite(step)) {
    const double needed = std::ceil(-std::log10(step) + power - 1e-9);
    digits = std::max(digits, static_cast<int>(std::min(needed, 6.0)));
  }
  // Exact: only the exponent moves, and an amount of a thousand or more has room for it.
  const Decimal scaled = Decimal::fromParts(magnitude.coefficient(), magnitude.exponent() - power);
  const Formatted text = formattedWithFields(scaled, "USD", digits, false);
  return sign(amount, false) + utf8(text.text, 0, text.digitsEnd) + std::string(suffix) +
         utf8(text.text, text.digitsEnd, text.text.length());
}

bool isEnterable(const Decimal& amount) { return abs(amount) <= maxEntered; }

Decimal rounded(const Decimal& amount, int scale) {
  try {
    return amount.rounded(scale);
  } catch (const std::overflow_error&) {
    return amount;
  }
}

}  // namespace vellamor::Money
