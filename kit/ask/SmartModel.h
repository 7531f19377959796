// SmartModel: two small uses of the on-device model outside the Ask conversation, both
// optional polish. reword() makes the monthly recap's sentences warmer and keeps the new
// text only when every dollar amount in it is one of the recap's own; categorize() asks the
// model to file up to 25 transactions into the user's expense categories. Whenever the
// model is unavailable or anything goes wrong, the caller gets the plain result: the
// recap's own sentences, or fewer (possibly no) suggestions.
//
// Stateless; every request opens a new session without tools. Never throws. Safe from any
// thread.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Recap.h"
#include "kit/model/Category.h"
#include "kit/model/Transaction.h"
#include "kit/platform/OnDeviceModel.h"

namespace vellamor::SmartModel {

struct Reworded {
  std::string text;
  bool reworded = false;  // the text is the model's, not the recap's own sentences

  bool operator==(const Reworded&) const = default;
};

// The recap as a warm paragraph when the model is available and keeps the amounts; else
// the recap's facts with `reworded` false.
Reworded reword(const Recap& recap, OnDeviceModel& model = OnDeviceModel::system());

// Category suggestions for the first 25 entries, in the order of the model's reply lines;
// empty when the model is unavailable, there are no entries, or the request fails.
std::vector<CategorySuggestion> categorize(std::span<const LedgerEntry* const> entries,
                                           const std::vector<Category>& categories,
                                           OnDeviceModel& model = OnDeviceModel::system());

// The recap's amounts as currency text, without minus signs.
std::set<std::string> unsignedAmounts(const Recap& recap);

// Whether every dollar amount in the text ("$" and a digit, digits and commas, optionally a
// point and two digits) is one of the recap's amounts; true when there is none.
bool amountsKept(std::string_view text, const Recap& recap);

// The dollar amounts in the text, left to right, as written.
std::vector<std::string> dollarAmounts(std::string_view text);

// The instructions of a categorisation: the usable categories as "id (name)".
std::string categorizeInstructions(const std::vector<Category>& usable);

// "<position + 1>. name | description | amount" for the entry at `position` of the batch.
std::string transactionLine(const LedgerEntry& entry, std::size_t position);

// The suggestion one reply line "number: category_id" gives, if any.
std::optional<CategorySuggestion> parseReplyLine(
    std::string_view line, std::span<const LedgerEntry* const> batch,
    const std::set<std::string, std::less<>>& allowedIDs, const std::vector<Category>& categories);

}  // namespace vellamor::SmartModel
