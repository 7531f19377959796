// Reading the three large workspace files (transactions, edits, balance points) straight
// from their text into records, without building a Json tree first: at 100k transactions
// the tree's small allocations, copies and frees cost more than the parse itself.
//
// Each function takes the plain form the store writes and anything else that reads the
// same way; it gives nullopt for text it does not take on: any syntax error, a value of
// the wrong type, a missing required key, a key repeated in a record, a key no record has
// (so a field these readers do not know is never dropped), a key written with escapes,
// edit ids that do not rise in byte order as the store writes them (so none repeats).
// The callers (decodeTransactionsText and its siblings in LargeFiles.h) then read the text
// through Json::parse and the Json decoders, so results and error sentences are always
// theirs. Whatever these functions accept, the Json path reads to equal records; whatever
// it refuses, these refuse.
//
// Stateless; safe from any thread. std::bad_alloc passes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "kit/base/Cores.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/TransactionBlocks.h"

namespace vellamor {

// Files are read in pieces of about this many bytes, so that the parser's buffers stay
// small and are reused (PieceReader.h says how the text is cut). Tests pass small sizes to
// cut between every two records.
inline constexpr std::size_t fastDecodePieceBytes = std::size_t{128} << 10;
// A filtered read keeps few records: smaller pieces keep its buffers in the heap, where the
// next file's read finds them again instead of faulting in fresh pages.
inline constexpr std::size_t fastDecodeFilteredPieceBytes = std::size_t{32} << 10;

// A large file is read in parts of at least this many bytes, at most this many at once, each
// on a thread of its own (as many as there are cores), where cutting it pays: the threads'
// heaps grow in large steps (configureAllocator), so even a file of a few MB (10k
// transactions) reads sooner in four parts than in one. Parts of a file read with a filter
// that keeps few records cost next to nothing to join, so they can be larger.
inline constexpr std::size_t fastDecodePartBytes = std::size_t{384} << 10;
inline constexpr std::size_t fastDecodeFilteredPartBytes = std::size_t{2} << 20;
inline constexpr std::size_t fastDecodeMostParts = 4;

// The vectors the scan of texts in the store's own form uses: the widest the processor has,
// unless a test asks for narrower ones (never wider) to check each on the machine it runs
// on. The results are the same whichever is used.
enum class PlainScanVectors { none, sse2, avx2, avx512 };
PlainScanVectors widestPlainScanVectors() noexcept;
void usePlainScanVectors(PlainScanVectors vectors) noexcept;

// Reads up to `size` bytes of a file, starting `offset` bytes into it, into `buffer`; gives
// how many it read, 0 only at the file's end. Whatever it throws passes through.
using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

// Which records a reader keeps: transactions by their day, edits by their transaction id.
// Every record is still read and checked, so a text is taken or refused exactly as without
// a filter; only the kept records are returned.
using KeepDay = std::function<bool(std::string_view day)>;
using KeepEdit = std::function<bool(std::string_view transactionID)>;

std::optional<std::vector<Transaction>> fastDecodeTransactions(
    std::string_view text, std::size_t pieceBytes = fastDecodePieceBytes);
std::optional<TransactionEdits> fastDecodeEdits(std::string_view text,
                                                std::size_t pieceBytes = fastDecodePieceBytes);
std::optional<std::vector<BalancePoint>> fastDecodeBalances(
    std::string_view text, std::size_t pieceBytes = fastDecodePieceBytes);

// The same from a file of about `sizeHint` bytes read through `read`, a few pieces at a
// time: the whole text is never in memory. nullopt when the file is not read whole this way
// (the caller then reads its whole text and decodes that).
//
// A file is cut into up to `parts` parts read at once on threads of their own (0: as many
// as its size and the cores allow; transactions all kept are read in one), so `read` and
// `keep` may be called from several threads at once. The result is the same whatever the
// parts.
std::optional<std::vector<Transaction>> fastReadTransactions(
    const ReadAt& read, std::size_t sizeHint, const KeepDay& keep = {},
    std::size_t pieceBytes = fastDecodePieceBytes, std::size_t parts = 0);
// The records fastReadTransactions() keeps without a filter, where the parts read them, in
// blocks (TransactionBlocks.h; 0 parts: as many as its size and the cores allow), not
// moved into one list. Each part's records begin a block.
std::optional<TransactionBlocks> fastReadTransactionBlocks(
    const ReadAt& read, std::size_t sizeHint, std::size_t pieceBytes = fastDecodePieceBytes,
    std::size_t parts = 0);
std::optional<TransactionEdits> fastReadEdits(const ReadAt& read, std::size_t sizeHint,
                                              const KeepEdit& keep = {},
                                              std::size_t pieceBytes = fastDecodePieceBytes,
                                              std::size_t parts = 0);
// What entries take of the edits fastReadEdits() keeps without a filter, as the parts were
// read, in order (0 parts: as many as its size and the cores allow), each part's in file
// order, an id edited twice listed twice (EntryEditList): no map is built.
std::optional<std::vector<EntryEditList>> fastReadEditLists(
    const ReadAt& read, std::size_t sizeHint, std::size_t pieceBytes = fastDecodePieceBytes,
    std::size_t parts = 0);
std::optional<std::vector<BalancePoint>> fastReadBalances(
    const ReadAt& read, std::size_t sizeHint, std::size_t pieceBytes = fastDecodePieceBytes,
    std::size_t parts = 0);

}  // namespace vellamor
