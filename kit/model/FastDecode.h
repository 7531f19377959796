// Reading the three large workspace files (transactions, edits, balance points) straight
// from their text into records, without building a Json tree first: at 100k transactions
// the tree's small allocations, copies and frees cost more than the parse itself.
//
// Each function takes the plain form the store writes and anything else that reads the
// same way; it gives nullopt for text it does not take on: any syntax error, a value of
// the wrong type, a missing required key, a repeated key, a key with escapes. The callers
// (decodeTransactionsText and its siblings) then read the text through Json::parse and the
// Json decoders, so results and error sentences are always theirs. Whatever these
// functions accept, the Json path reads to equal records.
//
// Stateless; safe from any thread. std::bad_alloc passes through.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"

namespace vellamor {

std::optional<std::vector<Transaction>> fastDecodeTransactions(std::string_view text);
std::optional<TransactionEdits> fastDecodeEdits(std::string_view text);
std::optional<std::vector<BalancePoint>> fastDecodeBalances(std::string_view text);

}  // namespace vellamor
