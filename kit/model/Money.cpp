#include "kit/model/Money.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>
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
// row, so each (locale, currency, digits) gets one, made on first use.
std::shared_ptr<const Formatter> formatterFor(const std::string& localeID,
                                              std::string_view currency, bool cents) {
  static std::shared_mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const Formatter>> formatters;

  std::string key = localeID;
  key.append(1, '|').append(currency).append(cents ? "|2" : "|0");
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
          .precision(icu::number::Precision::fixedFraction(cents ? 2 : 0))
          .roundingMode(UNUM_ROUND_HALFEVEN));

  std::unique_lock lock(mutex);
  if (formatters.size() >= 256) formatters.clear();  // bounded: codes come from bank data
  return formatters.try_emplace(std::move(key), std::move(formatter)).first->second;
}

// printf's %.Nf on the double's exact value, independent of the process locale.
std::string fixed(double value, int precision) {
  char buffer[400];  // enough for any double in fixed notation
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string format(const Decimal& amount, bool cents, bool isSigned, std::string_view currency) {
  auto formatter = formatterFor(userLocaleID(LocaleCategory::monetary), currency, cents);
  // The exact digits go to ICU, never a double, so halves round on the true value.
  const std::string magnitude = abs(amount).toString();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text =
      formatter
          ->formatDecimal(
              icu::StringPiece(magnitude.data(), static_cast<int32_t>(magnitude.size())), status)
          .toString(status);
  std::string out;
  if (U_FAILURE(status)) {
    out = magnitude;  // not expected for a valid decimal; plain digits beat an empty text
  } else {
    text.toUTF8String(out);
  }
  if (amount.signum() < 0) return std::string(kMinus) + out;
  if (isSigned && amount.signum() > 0) return "+" + out;
  return out;
}

std::string shortText(const Decimal& amount) { return shortText(amount, 0); }

std::string shortText(const Decimal& amount, double step) {
  const double value = amount.toDouble();
  const double m = std::fabs(value);
  double unit = 1;
  int digits = 0;
  const char* suffix = "";
  if (m >= 1'000'000) {
    unit = 1'000'000;
    digits = 1;
    suffix = "M";
  } else if (m >= 10'000) {
    unit = 1'000;
    suffix = "k";
  } else if (m >= 1'000) {
    unit = 1'000;
    digits = 1;
    suffix = "k";
  }
  // Steps are 1, 2 or 5 times a power of ten: this many digits show each one exactly.
  if (unit > 1 && step > 0 && std::isfinite(step)) {
    const double needed = std::ceil(-std::log10(step / unit) - 1e-9);
    digits = std::max(digits, static_cast<int>(std::min(needed, 6.0)));
  }
  std::string text(value < 0 ? kMinus : "");
  text += '$';
  text += fixed(m / unit, digits) + suffix;
  return text;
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
