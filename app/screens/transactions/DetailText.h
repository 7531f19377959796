// The rules of the transaction detail that need no drawing: tag parsing, the rule made from
// a transaction, the texts of the summary and of the insight cards, and the arithmetic of
// the split editor.
//
// Pure functions of their arguments; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/model/Rule.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor::DetailText {

// A tags text split at commas, each piece trimmed of spaces and tabs, empty pieces
// dropped; order, duplicates and letter case kept.
std::vector<std::string> parsedTags(std::string_view text);

// The text a rule made from the transaction looks for: the payee when it is not empty,
// else the bank's description, cleaned like merchant names, cut to its first two words.
// Empty when nothing is left.
std::string ruleMatchText(const Transaction& transaction);

// "Always categorize “<match>” as <category>", with "this" when the category is unknown.
std::string ruleTitle(const std::string& matchText, const Category* category);

// The rule made from the entry: enabled, setting the entry's category.
Rule makeRule(const LedgerEntry& entry, std::string id);

// The day as a long date in the user's locale ("March 3, 2026"); the text itself when it
// is not a day.
std::string longDate(std::string_view day);

// "Refund of <name>, <Mar 3>".
std::string refundLink(const LedgerEntry& purchase);
// "Looks like a refund of <name> (<−$80.00> on <Mar 3>)."
std::string refundCard(const LedgerEntry& purchase);
// "File under <emoji> <name>".
std::string fileUnderTitle(const Category& category);

// The magnitude of the transaction's amount, which the parts must add up to.
Decimal splitTarget(const Transaction& transaction);
// The target minus the parts; negative when they add up to more.
Decimal splitRemainder(const Transaction& transaction, const std::vector<Split>& parts);
// "Adds up" at zero, else the remainder as money with cents and " left".
std::string remainderText(const Decimal& remainder);
// What the editor starts with: the saved parts, or one part of the whole amount in the
// entry's category.
std::vector<Split> startingParts(const LedgerEntry& entry, std::string newID);
// The part "Add part" appends: the remainder (zero when it is negative) in "other".
Split addedPart(const Decimal& remainder, std::string newID);
// What "Save split" stores: the parts when there are two or more, else none.
std::vector<Split> savedParts(const std::vector<Split>& parts);
// A typed part amount: money text (typedAmount) of zero or more, without a sign or
// parentheses, at two decimals; nothing for anything else.
std::optional<Decimal> partAmount(std::string_view text);
// The amount as the part's field shows it: two decimals, no grouping.
std::string partAmountText(const Decimal& amount);

}  // namespace vellamor::DetailText
