/*
 * Gives the on-device model two jobs and checks each reply in code before using it. reword sends a
 * recap's facts and accepts the new wording only if its dollar amounts all come from the recap;
 * otherwise the facts are returned as they were. categorize sends numbered transactions, and
 * parseReplyLine leads each answered number back to its entry, dropping lines that don't fit. Both
 * first check that the model is available and turn a std::exception from it into their fallback.
 * Nothing is kept between calls.
 */
#include "kit/ask/SmartModel.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>
#include <exception>

#include "kit/ask/AskText.h"
#include "kit/ledger/TextMatch.h"
#include "kit/model/Money.h"

namespace vellamor::SmartModel {

namespace {

constexpr std::string_view kMinus = "\u2212";

constexpr std::string_view kRewordInstructions =
    "Rewrite these facts about the user's month as a warm, plain three or four sentence recap. "
    "Keep every dollar amount exactly as written, add no new numbers, give no advice, no "
    "headings.";

bool available(const OnDeviceModel& model) {
  return model.availability() == OnDeviceModel::Availability::available;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Spaces, tabs and punctuation (not line breaks) at either end.
std::string_view trimmedForReply(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto trims = [](UChar32 c) {
    // The ICU macros below give a negative value for bytes that are not well-formed UTF-8. Such
    // bytes are never trimmed, so trimming stops there.
    if (c < 0) return false;
    if (c == ' ' || c == '\t' || u_charType(c) == U_SPACE_SEPARATOR) return true;
    // The mask covers every Unicode punctuation category, so "1." becomes "1" and "**dining**"
    // becomes "dining". Symbols such as "$" are not punctuation and stay.
    return (U_GET_GC_MASK(c) & U_GC_P_MASK) != 0;
  };
  std::int32_t start = 0;
  std::int32_t end = static_cast<std::int32_t>(text.size());
  while (start < end) {
    // Reads ahead on a copy, so `start` moves only once the character is known to be trimmable.
    // The backward loop does the same with `previous`.
    std::int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, end, c);
    if (!trims(c)) break;
    start = next;
  }
  // `start` is the lower bound here, so a text made only of trimmable characters ends as an empty
  // view.
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, start, previous, c);
    if (!trims(c)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Splits at the first separating ":" into at most two parts, dropping empty parts: colons
// that would leave an empty first part are passed over.
std::vector<std::string_view> splitAtColon(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != ':') continue;
    // In ":3: dining" the first colon has nothing before it and is passed over, giving "3" and "
    // dining". Only one split is made, so "3: a:b" keeps its second colon in the second part.
    if (at > start) {
      parts.push_back(line.substr(start, at - start));
      start = at + 1;
      break;
    }
    start = at + 1;
  }
  if (start < line.size()) parts.push_back(line.substr(start));
  return parts;
}

// A decimal integer with an optional sign and digits only; nothing on overflow.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  // std::from_chars does not accept a leading plus sign, so it is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) return std::nullopt;
  // The minus sign is put back before converting, not applied afterwards, because the lowest
  // 64-bit value has no positive counterpart that fits.
  std::string digits = negative ? "-" + std::string(text) : std::string(text);
  std::int64_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

// Removes the minus signs from the recap's figures because dollarAmounts starts each find at the
// "$" and so never includes a sign. A figure of minus $12.00 then matches "$12.00" in the reply.
std::set<std::string> unsignedAmounts(const Recap& recap) {
  std::set<std::string> amounts;
  for (std::string text : recap.allowedFigures()) {
    // The search goes on from the same position after an erase, because the rest of the text has
    // moved up to it.
    for (std::size_t at = text.find(kMinus); at != std::string::npos; at = text.find(kMinus, at)) {
      text.erase(at, kMinus.size());
    }
    amounts.insert(std::move(text));
  }
  return amounts;
}

// Scans for a "$" directly followed by a digit and returns each amount exactly as written, repeats
// included. A "$" followed by anything else is skipped.
std::vector<std::string> dollarAmounts(std::string_view text) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '$' || at + 1 >= text.size() || !isDigit(text[at + 1])) {
      ++at;
      continue;
    }
    std::size_t end = at + 2;
    while (end < text.size() && (isDigit(text[end]) || text[end] == ',')) ++end;
    // A point belongs to the amount only with two digits after it: "$5.25" is taken whole, while
    // "$5." at the end of a sentence gives "$5".
    if (end + 2 < text.size() && text[end] == '.' && isDigit(text[end + 1]) &&
        isDigit(text[end + 2])) {
      end += 3;
    }
    found.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return found;
}

// Looks for amounts that the recap doesn't have; one that was left out of the text doesn't fail
// the check. The comparison is by spelling, so "$12" does not match "$12.00".
bool amountsKept(std::string_view text, const Recap& recap) {
  const std::vector<std::string> found = dollarAmounts(text);
  if (found.empty()) return true;
  const std::set<std::string> allowed = unsignedAmounts(recap);
  return std::all_of(found.begin(), found.end(),
                     [&](const std::string& amount) { return allowed.contains(amount); });
}

Reworded reword(const Recap& recap, OnDeviceModel& model) {
  // The facts are built first because they are both the prompt and the result whenever the
  // rewording can't be used. The false beside them tells the caller that the text was not
  // reworded.
  std::string facts = recap.facts();
  if (!available(model)) return {std::move(facts), false};
  std::string reply;
  try {
    reply = model.respond(kRewordInstructions, {}, facts);
  } catch (const std::exception&) {
    return {std::move(facts), false};
  }
  const std::string text(asktext::trimmedWhitespace(reply));
  // The test for an empty text is needed because amountsKept accepts any text without amounts, an
  // empty one included.
  if (!text.empty() && amountsKept(text, recap)) return {text, true};
  return {std::move(facts), false};
}

std::string categorizeInstructions(const std::vector<Category>& usable) {
  std::string text = "You sort bank transactions into budget categories. The categories are: ";
  for (std::size_t i = 0; i < usable.size(); ++i) {
    if (i > 0) text += ", ";
    text += usable[i].id + " (" + usable[i].name + ")";
  }
  return text +
         ". For each line, answer one line \"number: category_id\", or \"number: none\" when "
         "unsure. Nothing else.";
}

// `position` counts from 0 but the printed number from 1; parseReplyLine subtracts the 1 again, so
// the two must change together.
std::string transactionLine(const LedgerEntry& entry, std::size_t position) {
  return std::to_string(position + 1) + ". " + entry.name + " | " + entry.transaction.description +
         " | " + Money::format(entry.transaction.amount, true, false);
}

std::optional<CategorySuggestion> parseReplyLine(
    std::string_view line, std::span<const LedgerEntry* const> batch,
    const std::set<std::string, std::less<>>& allowedIDs, const std::vector<Category>& categories) {
  const std::vector<std::string_view> parts = splitAtColon(line);
  if (parts.size() != 2) return std::nullopt;
  // Trimming lets a loosely written answer through: "3. : Dining" splits into "3. " and " Dining",
  // which become the number 3 and the id "dining".
  const std::optional<std::int64_t> number = wholeNumber(trimmedForReply(parts[0]));
  // This has to come before the index below, since 0 or a number past the batch would read outside
  // it.
  if (!number || *number < 1 || *number > static_cast<std::int64_t>(batch.size())) {
    return std::nullopt;
  }
  // The reply is put in lower case before the lookup, so a category's id must itself be lower case
  // to match. The answer "none" is dropped here like any other id that wasn't offered.
  const std::string id = ledgertext::lowered(trimmedForReply(parts[1]));
  if (!allowedIDs.contains(id)) return std::nullopt;
  const LedgerEntry& entry = *batch[static_cast<std::size_t>(*number - 1)];
  std::string name = id;
  for (const Category& category : categories) {
    if (category.id == id) {
      name = category.name;
      break;
    }
  }
  return CategorySuggestion{entry.transaction.id, id,
                            "Apple Intelligence thinks " + entry.name + " is " + name + "."};
}

std::vector<CategorySuggestion> categorize(std::span<const LedgerEntry* const> entries,
                                           const std::vector<Category>& categories,
                                           OnDeviceModel& model) {
  if (!available(model) || entries.empty()) return {};
  std::vector<Category> usable;
  std::set<std::string, std::less<>> allowedIDs;
  // Both lists are filled in the same step, so the ids offered in the instructions are exactly the
  // ids parseReplyLine accepts.
  for (const Category& category : categories) {
    if (category.kind == CategoryKind::expense && category.id != "other") {
      usable.push_back(category);
      allowedIDs.insert(category.id);
    }
  }
  // Only the first 25 entries are sent; later ones get no suggestion from this call. The minimum
  // is needed because first() must not be asked for more than the span holds.
  const auto batch = entries.first(std::min<std::size_t>(entries.size(), 25));
  std::string prompt;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (i > 0) prompt += '\n';
    prompt += transactionLine(*batch[i], i);
  }

  std::string reply;
  try {
    reply = model.respond(categorizeInstructions(usable), {}, prompt);
  } catch (const std::exception&) {
    return {};
  }
  std::vector<CategorySuggestion> suggestions;
  // `rest` and `line` are views into `reply`, which must stay unchanged until the loop ends.
  std::string_view rest = reply;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The last line may have no line break. substr has then already taken everything left, and
    // emptying `rest` ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    // A line that doesn't parse is skipped without losing the others, so the result can be shorter
    // than the batch and follows the order of the reply.
    if (auto suggestion = parseReplyLine(line, batch, allowedIDs, categories)) {
      suggestions.push_back(std::move(*suggestion));
    }
  }
  return suggestions;
}

}  // namespace vellamor::SmartModel
