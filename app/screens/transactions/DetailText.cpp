/*
 * Works out the texts and values shown for one transaction and turns typed text back into tags and
 * amounts. The split functions form a cycle: startingParts supplies the first rows, splitRemainder
 * measures what the rows leave of splitTarget, addedPart takes up that remainder, and savedParts
 * decides what gets stored. No state is kept between calls, and the ids of new rules and parts
 * come in from the caller.
 */
#include "app/screens/transactions/DetailText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

#include "app/screens/common/TypedAmount.h"
#include "kit/base/DayKey.h"
#include "kit/base/Locale.h"
#include "kit/ledger/MerchantName.h"
#include "kit/model/Money.h"

namespace vellamor::DetailText {

namespace {

// The result is a view into the argument, so it must not outlive that text. Text made only of
// blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

}  // namespace

std::vector<std::string> parsedTags(std::string_view text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  // The last piece has no comma after it, so the text's end stands in for one. For "a,b" the
  // pieces start at 0 and 2, and the next start, 4, lies past size 3 and ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view piece = trimmed(text.substr(start, comma - start));
    if (!piece.empty()) tags.emplace_back(piece);
    start = comma + 1;
  }
  return tags;
}

std::string ruleMatchText(const Transaction& transaction) {
  const std::string& source = transaction.payee && !transaction.payee->empty()
                                  ? *transaction.payee
                                  : transaction.description.str();
  const std::string cleaned = Defaults::cleanName(source);
  std::string result;
  int words = 0;
  std::size_t start = 0;
  while (start < cleaned.size() && words < 2) {
    const std::size_t end = std::min(cleaned.find(' ', start), cleaned.size());
    // A doubled space gives an empty word, which is skipped without using up one of the two: "Blue
    // Bottle Cafe" still becomes "Blue Bottle".
    if (end > start) {
      if (!result.empty()) result += ' ';
      result.append(cleaned, start, end - start);
      ++words;
    }
    start = end + 1;
  }
  return result;
}

std::string ruleTitle(const std::string& matchText, const Category* category) {
  return "Always categorize \u201c" + matchText + "\u201d as " +
         (category ? category->name : std::string("this"));
}

Rule makeRule(const LedgerEntry& entry, std::string id) {
  Rule rule;
  rule.id = std::move(id);
  rule.matchText = ruleMatchText(entry.transaction);
  rule.setCategoryID = entry.categoryID;
  rule.markReviewed = false;
  rule.enabled = true;
  return rule;
}

std::string longDate(std::string_view day) {
  const std::optional<std::int64_t> number = DayKey::number(day);
  if (!number) return std::string(day);
  const icu::Locale locale(userLocaleID(LocaleCategory::time).c_str());
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kLong, locale));
  // ICU may fail to make a formatter; the plain day text is then shown instead.
  if (!format) return std::string(day);
  // The day's own calendar date, whatever the time zone: noon UTC, formatted in UTC.
  format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  // ICU counts milliseconds from the start of 1970, so day number 1 becomes (86400 + 43200) * 1000
  // = 129600000, noon on January 2.
  const UDate moment = (static_cast<double>(*number) * 86400.0 + 43200.0) * 1000.0;
  icu::UnicodeString text;
  format->format(moment, text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::string refundLink(const LedgerEntry& purchase) {
  return "Refund of " + purchase.name + ", " + DayKey::shortText(purchase.transaction.day);
}

std::string refundCard(const LedgerEntry& purchase) {
  return "Looks like a refund of " + purchase.name + " (" +
         Money::format(purchase.transaction.amount, true, false, "USD") + " on " +
         DayKey::shortText(purchase.transaction.day) + ").";
}

std::string fileUnderTitle(const Category& category) {
  return "File under " + category.icon() + " " + category.name;
}

// A charge of -80.00 and a refund of 80.00 both give 80.00, so parts carry no sign.
Decimal splitTarget(const Transaction& transaction) { return transaction.amount.magnitude(); }

Decimal splitRemainder(const Transaction& transaction, const std::vector<Split>& parts) {
  Decimal remainder = splitTarget(transaction);
  for (const Split& part : parts) remainder -= part.amount;
  return remainder;
}

std::string remainderText(const Decimal& remainder) {
  if (remainder.isZero()) return "Adds up";
  return Money::format(remainder, true, false, "USD") + " left";
}

std::vector<Split> startingParts(const LedgerEntry& entry, std::string newID) {
  // Saved parts keep their own ids; newID is used only when the whole amount becomes the first
  // part.
  if (!entry.splits.empty()) return entry.splits;
  Split whole;
  whole.id = std::move(newID);
  whole.amount = splitTarget(entry.transaction);
  whole.categoryID = entry.categoryID;
  return {whole};
}

Split addedPart(const Decimal& remainder, std::string newID) {
  Split part;
  part.id = std::move(newID);
  // With parts of 50 and 40 against 80 the remainder is -10. A negative part could not be typed in
  // the field either, so the new one starts at zero.
  part.amount = remainder.signum() < 0 ? Decimal() : remainder;
  part.categoryID = "other";
  return part;
}

std::vector<Split> savedParts(const std::vector<Split>& parts) {
  // A single part says no more than the entry's own category, so it is stored as no split.
  return parts.size() >= 2 ? parts : std::vector<Split>();
}

std::optional<Decimal> partAmount(std::string_view text) {
  // A part is a share of the charge: a sign or parentheses have no meaning here.
  const std::string_view plain = trimmed(text);
  // The Unicode minus takes several bytes in UTF-8, and find_first_of compares single bytes, so it
  // needs a test of its own.
  if (plain.find_first_of("+-()") != std::string_view::npos || plain.starts_with("\u2212")) {
    return std::nullopt;
  }
  const std::optional<Decimal> amount = typedAmount(plain);
  if (!amount) return std::nullopt;
  // Digits beyond the cents would not show in the field, yet would keep the remainder from
  // reaching zero.
  return amount->rounded(2);
}

std::string partAmountText(const Decimal& amount) { return amount.rounded(2).toString(); }

}  // namespace vellamor::DetailText
