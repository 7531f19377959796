// A large file's transactions as its read hands them to the ledger's build: in blocks of
// at most 2 MB each, in file order, so that the build can free each block as soon as it has
// taken its records instead of holding every record until it is done.
#pragma once

#include <cstddef>
#include <vector>

#include "kit/model/Transaction.h"

namespace vellamor {

using TransactionBlock = std::vector<Transaction>;
// Joined in order, the blocks are the transactions.
using TransactionBlocks = std::vector<TransactionBlock>;

// The records a reader puts in one block: 2 MB's worth (the last block of a part and a
// block a piece overfilled may differ).
inline constexpr std::size_t transactionBlockRecords = (std::size_t{2} << 20) / sizeof(Transaction);

}  // namespace vellamor
