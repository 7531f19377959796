/*
 * Reads an amount of money as people write it into an exact Decimal, or gives nothing when the
 * text does not fit. read() strips blanks, the dollar sign and the sign of the amount, then
 * readNumber decides whether comma and point group digits or mark decimals. readGrouped checks the
 * groups. The helpers append to one plain text, which may be left half filled on failure, so
 * read() drops it then. Decimal::parse turns the finished text into the value.
 */
#include "kit/base/MoneyText.h"

#include <algorithm>
#include <string>

namespace vellamor::MoneyText {
namespace {

// Three bytes in UTF-8, so it is matched and removed as a prefix, not as one char.
constexpr std::string_view minusSign = "\u2212";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

// Digits grouped by `separator`: one to three, then groups of exactly three. The digits
// are appended to `out`.
bool readGrouped(std::string_view text, char separator, std::string& out) {
  std::size_t start = 0;
  bool first = true;
  while (true) {
    // No further separator means the last group runs to the end. "1,234," leaves an empty last
    // group, which the size check refuses.
    const std::size_t end = std::min(text.find(separator, start), text.size());
    const std::string_view group = text.substr(start, end - start);
    const bool sized = first ? !group.empty() && group.size() <= 3 : group.size() == 3;
    if (!sized || !allDigits(group)) return false;
    out.append(group);
    if (end == text.size()) return true;
    start = end + 1;
    first = false;
  }
}

// The number without sign or currency, as plain decimal text appended to `out`.
bool readNumber(std::string_view text, std::string& out) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!isDigit(c) && c != ',' && c != '.') return false;
  }
  const std::size_t lastComma = text.rfind(',');
  const std::size_t lastPoint = text.rfind('.');
  if (lastComma == std::string_view::npos && lastPoint == std::string_view::npos) {
    out.append(text);
    return true;
  }
  std::size_t decimal = std::string_view::npos;
  char grouping = 0;
  if (lastComma != std::string_view::npos && lastPoint != std::string_view::npos) {
    // With both kinds present the later one marks the decimals: "1.234,56" has its comma at 5, so
    // '.' groups and the result is 1234.56.
    decimal = std::max(lastComma, lastPoint);
    grouping = decimal == lastComma ? '.' : ',';
    // The decimal separator comes once; every earlier separator is the other kind.
    if (text.find(text[decimal]) != decimal) return false;
  } else {
    const char separator = lastComma != std::string_view::npos ? ',' : '.';
    const std::size_t last = separator == ',' ? lastComma : lastPoint;
    const std::size_t after = text.size() - last - 1;
    const bool single = text.find(separator) == last;
    // One separator with one or two digits after it marks decimals, as in "12,5". Otherwise commas
    // group ("1,234"), and so do repeated points ("1.234.567"). A single point as in "1.234" could
    // mean either and is refused.
    if (single && (after == 1 || after == 2)) {
      decimal = last;
    } else if (separator == ',' || !single) {
      grouping = separator;
    } else {
      return false;  // "12." or a lone point before three digits or more
    }
  }
  const std::string_view whole =
      text.substr(0, decimal == std::string_view::npos ? text.size() : decimal);
  if (grouping != 0) {
    if (!readGrouped(whole, grouping, out)) return false;
  } else {
    // ".5" becomes "0.5".
    out.append(whole.empty() ? "0" : whole);
  }
  if (decimal != std::string_view::npos) {
    const std::string_view fraction = text.substr(decimal + 1);
    // Matters when both separators occur, since the other branch has already counted the digits:
    // "1,234.567" is refused here.
    if (fraction.empty() || fraction.size() > 2) return false;
    out += '.';
    out.append(fraction);
  }
  return true;
}

}  // namespace

std::optional<Decimal> read(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

  bool negative = false;
  bool hasSign = false;
  bool dollar = false;
  // Takes at most one dollar sign and one sign, in either order, so "-$5" and "$-5" read alike. A
  // second one stays in the text and makes readNumber fail.
  while (!text.empty()) {
    if (text.front() == '$' && !dollar) {
      dollar = true;
      text.remove_prefix(1);
    } else if ((text.front() == '-' || text.front() == '+') && !hasSign) {
      hasSign = true;
      negative = text.front() == '-';
      text.remove_prefix(1);
    } else if (text.starts_with(minusSign) && !hasSign) {
      hasSign = negative = true;
      text.remove_prefix(minusSign.size());
    } else {
      break;
    }
  }
  if (!dollar && text.ends_with('$')) {
    dollar = true;
    text.remove_suffix(1);
  }
  // Accounting style: "(12.50)" and "($12.50)" are negative. After an explicit sign the
  // parentheses stay and the text is refused, so "-(5)" is not negated twice.
  if (!hasSign && text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
    if (!dollar && text.starts_with('$')) {
      text.remove_prefix(1);
    } else if (!dollar && text.ends_with('$')) {
      text.remove_suffix(1);
    }
  }

  std::string plain;
  if (negative) plain += '-';
  if (!readNumber(text, plain)) return std::nullopt;
  // More digits than a Decimal holds would be rounded away: not the amount written.
  const std::size_t point = plain.find('.');
  // "12.50" has two places, so the exponent must be -2. Rounding away digits raises the exponent,
  // and the comparison below then refuses the amount.
  const int places = point == std::string::npos ? 0 : static_cast<int>(plain.size() - point - 1);
  const std::optional<Decimal> amount = Decimal::parse(plain);
  if (!amount || amount->exponent() != -places) return std::nullopt;
  return amount;
}

}  // namespace vellamor::MoneyText
