// Reading the three large workspace files (transactions, edits, balance points) straight
// from their text into records, without building a Json tree first: at 100k transactions
// the tree's small allocations, copies and frees cost more than the parse itself.
//
// Each function takes the plain form the store writes and anything else that reads the
// same way; it gives nullopt for text it does not take on: any syntax error, a value of
// the wrong type, a missing required key, a key repeated in a record, a key no record has
// (so a field these readers do not know is never dropped), a key written with escapes.
// The callers (decodeTransactionsText and its siblings in LargeFiles.h) then read the text
// through Json::parse and the Json decoders, so results and error sentences are always
// theirs. Whatever these functions accept, the Json path reads to equal records; whatever
// it refuses, these refuse.
//
// Stateless; safe from any thread. std::bad_alloc passes through.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// Files are read in pieces of about this many bytes, so that the parser's buffers stay
// small and are reused (FastDecode.cpp says how the text is cut). Tests pass small sizes to
// cut between every two records.
inline constexpr std::size_t fastDecodePieceBytes = std::size_t{256} << 10;

std::optional<std::vector<Transaction>> fastDecodeTransactions(
    std::string_view text, std::size_t pieceBytes = fastDecodePieceBytes);
std::optional<TransactionEdits> fastDecodeEdits(std::string_view text,
                                                std::size_t pieceBytes = fastDecodePieceBytes);
std::optional<std::vector<BalancePoint>> fastDecodeBalances(
    std::string_view text, std::size_t pieceBytes = fastDecodePieceBytes);

}  // namespace vellamor
