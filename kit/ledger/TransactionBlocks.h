// A large file's transactions as its read hands them to the ledger's build: in blocks of
// at most a huge page each, in file order, so that the build can free each block as soon
// as it has taken its records instead of holding every record until it is done. Blocks on
// the standard allocator instead took vellamor_load of 1M from 1.25 to 1.64 s to read and
// build (3.0 -> 3.4 s of CPU, peak 444 -> 460 MiB; 16 runs each, 2026-12-18, load 2-7): the
// reading thread then writes the records onto small pages.
#pragma once

#include <cstddef>
#include <vector>

#include "kit/memory/MappedAllocator.h"
#include "kit/model/Transaction.h"

namespace vellamor {

using TransactionBlock = std::vector<Transaction, MappedAllocator<Transaction>>;
// Joined in order, the blocks are the transactions.
using TransactionBlocks = std::vector<TransactionBlock>;

// The records a reader puts in one block: a huge page's worth (the last block and a block a
// piece overfilled may differ).
inline constexpr std::size_t transactionBlockRecords = (std::size_t{2} << 20) / sizeof(Transaction);

}  // namespace vellamor
