// The fast decoders' files: records read piece by piece (PieceReader.h), each piece in the
// store's own form by one pass (PlainScan.h), any other through simdjson (RecordReaders.h),
// into room made ready ahead (RecordRoom.h).
#include "kit/store/FastDecode.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "kit/store/NotPlain.h"
#include "kit/store/PieceReader.h"
#include "kit/store/PlainScan.h"
#include "kit/store/RecordReaders.h"
#include "kit/store/RecordRoom.h"

namespace vellamor {

using namespace fastdecode;

namespace {

// The transactions of a file whose day `keep` takes; the others are read and checked but
// never copied.
std::vector<Transaction> readKeptTransactions(Source& source, std::size_t pieceBytes, bool& cut,
                                              const KeepDay& keep) {
  PieceReader reader(source, '[', ']', pieceBytes);
  std::vector<Transaction> records;
  TransactionFields fields;
  PlainTexts texts;
  SharedTextPool shared;
  while (reader.take()) {
    cut = reader.cut();
    const std::size_t before = records.size();
    if (readPlainTransactions(reader.begin(), reader.end(), keep, records, shared)) continue;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    // Some record in another form: simdjson reads the piece, the scan each record it takes.
    reader.parse();
    for (auto element : reader.array()) {
      od::value value;
      check(element.get(value));
      if (readPlainTransaction(value, reader.end(), fields, texts)) {
        if (!keep(fields.day)) continue;
        if (!readPlainTexts(texts, fields)) notPlain();
      } else {
        readTransactionFields(value, fields);
        if (!keep(fields.day)) continue;
      }
      fields.assignTo(records.emplace_back(), shared);
    }
  }
  return records;
}

// The records of a file that holds one array of them. `bytesPerRecord` is on the small side
// of a record's text, so the first reservation usually holds them all; the slack is
// address space that is never touched.
//
// `plain(begin, end, records)` reads a piece in the store's own form, appending its records;
// for a piece it does not take, simdjson reads it again in full after its records are dropped.
template <class Record, class Read, class Plain>
std::vector<Record> readList(Source& source, std::size_t sizeHint, std::size_t pieceBytes,
                             std::size_t bytesPerRecord, Read read, Plain plain, bool& cut) {
  PieceReader reader(source, '[', ']', pieceBytes);
  std::vector<Record> records;
  reserveAdvised(records, sizeHint / bytesPerRecord + 1);
  const Record* at = nullptr;
  std::size_t present = 0;
  while (reader.take()) {
    cut = reader.cut();
    prefaultFor(records, static_cast<std::size_t>(reader.end() - reader.begin()), bytesPerRecord,
                at, present);
    const std::size_t before = records.size();
    if (plain(reader.begin(), reader.end(), records)) continue;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    reader.parse();
    for (auto element : reader.array()) {
      od::value value;
      check(element.get(value));
      read(value, appendRecord(records));
    }
  }
  return records;
}

// Edits in a map, with the order of their ids (IdOrder): a text whose ids do not rise is
// not plain, so no id is taken twice.
struct EditMap {
  TransactionEdits edits;
  IdOrder order;
};

struct EditList {
  EntryEditList edits;
  IdOrder order;
};

// Meets an id read by simdjson in `order`.
void meet(IdOrder& order, std::string_view id) {
  if (!order.next(id)) notPlain();
}

EditMap readEdits(Source& source, std::size_t sizeHint, std::size_t pieceBytes, bool& cut,
                  const KeepEdit& keep = {}) {
  PieceReader reader(source, '{', '}', pieceBytes);
  EditMap read;
  TransactionEdits& edits = read.edits;
  // Buckets are cheap; an estimate on the high side saves rehashing as the map grows.
  if (!keep) edits.reserve(sizeHint / 128);
  CheckedEdit skipped;
  PlainEdit plain;
  IdOrder before;
  while (reader.take()) {
    cut = reader.cut();
    before = read.order;
    if (readPlainEdits(reader.begin(), reader.end(), keep, edits, read.order, plain)) continue;
    read.order = before;
    reader.forEachMember([&](std::string_view key, od::value& value) {
      meet(read.order, key);
      if (keep && !keep(key)) {
        // Checked all the same: a bad edit fails the file.
        if (!skipPlainEdit(value, reader.end(), plain)) {
          skipped = CheckedEdit();
          readEdit(value, skipped);
        }
        return;
      }
      auto [at, inserted] = edits.try_emplace(std::string(key));
      if (inserted) {
        readEdit(value, at->second);
      } else {
        // Stored by the piece's plain read before it gave up: read afresh.
        TransactionEdit edit;
        readEdit(value, edit);
        at->second = std::move(edit);
      }
    });
  }
  return read;
}

// About the least an edit takes in a file, so that room reserved by the file's size holds all.
constexpr std::size_t editBytes = 80;

// All the edits of a file (or of one part of it) in file order.
EditList readEditList(Source& source, std::size_t sizeHint, std::size_t pieceBytes, bool& cut) {
  PieceReader reader(source, '{', '}', pieceBytes);
  EditList read;
  EntryEditList& edits = read.edits;
  reserveAdvised(edits.room(), sizeHint / editBytes + 1);
  PlainEdit plain;
  TransactionEdit edit;
  IdOrder orderBefore;
  const EntryEditList::Listed* at = nullptr;
  std::size_t present = 0;
  while (reader.take()) {
    cut = reader.cut();
    prefaultFor(edits.room(), static_cast<std::size_t>(reader.end() - reader.begin()), editBytes,
                at, present);
    const std::size_t before = edits.size();
    orderBefore = read.order;
    if (readPlainEditList(reader.begin(), reader.end(), edits, read.order, plain)) continue;
    read.order = orderBefore;
    // The dropped edits' ids stay in the list's blocks until it goes: one piece's worth.
    edits.room().erase(edits.room().begin() + static_cast<std::ptrdiff_t>(before),
                       edits.room().end());
    reader.forEachMember([&](std::string_view key, od::value& value) {
      meet(read.order, key);
      edit = TransactionEdit();
      readEdit(value, edit);
      appendRecord(edits, key) = EntryEdit(std::move(edit));
    });
  }
  return read;
}

// Whether the parts' ids rise from each part to the next, as within each (IdOrder).
template <class Part>
void requireRisingIds(const std::vector<std::optional<Part>>& parts) {
  IdOrder met;
  for (const auto& part : parts) {
    if (!met.before(part->order)) notPlain();
    met.extend(part->order);
  }
}

// Reads in pieces; when that fails after a cut, reads the text whole; gives nullopt when the
// text is not plain either way.
template <class Read>
auto attempt(std::string_view text, std::size_t pieceBytes, Read read)
    -> std::optional<decltype(read(std::declval<Source&>(), pieceBytes, std::declval<bool&>()))> {
  bool cut = false;
  try {
    Source source(text);
    return read(source, pieceBytes, cut);
  } catch (const NotPlain&) {
    if (!cut) return std::nullopt;
  }
  try {
    Source source(text);
    return read(source, std::numeric_limits<std::size_t>::max(), cut);
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

// Reads a file in pieces, and in parts on threads of their own where that pays (`parts` 0:
// as many as its size in parts of `partBytes` and the cores allow): `read(source,
// pieceBytes, sizeHint, cut)` reads one part, `merge(parts)` joins the parts' records in
// order. nullopt when a part is not plain, for the caller to read the text whole; otherwise
// the error met first in the file's order, as reading it in one go would meet it.
template <class Read, class Merge>
auto attemptFile(const ReadAt& readAt, std::size_t sizeHint, std::size_t pieceBytes,
                 std::size_t parts, std::size_t partBytes, char open, Read read, Merge merge)
    -> std::optional<std::invoke_result_t<
        Merge&, std::vector<std::optional<decltype(read(std::declval<Source&>(), pieceBytes,
                                                        sizeHint, std::declval<bool&>()))>>&>> {
  using Records =
      decltype(read(std::declval<Source&>(), pieceBytes, sizeHint, std::declval<bool&>()));
  const std::size_t cores = usableCores();
  if (parts == 0) parts = std::min({cores, fastDecodeMostParts, sizeHint / partBytes});
  const auto readSpan = [&](const Span& span, std::size_t hint) {
    // A part's buffer holds a few pieces, all of it fresh pages: for a small part, pieces of
    // an eighth of it keep the buffer well below the part's own size.
    const std::size_t bytes =
        std::min(pieceBytes, std::max(hint / 8, fastDecodeFilteredPieceBytes));
    bool cut = false;
    Source source(readAt, bytes, span.begin, span.end);
    return read(source, bytes, hint, cut);
  };
  const auto whole = [&] {
    std::vector<std::optional<Records>> one(1);
    one.front().emplace(readSpan(Span{}, sizeHint));
    return merge(one);
  };
  try {
    if (parts <= 1) return whole();
    const std::vector<Span> spans = spansOf(readAt, sizeHint, parts, open);
    if (spans.size() == 1) return whole();

    std::vector<std::optional<Records>> results(spans.size());
    runJobs(spans.size(), std::min(cores, spans.size()), [&](std::size_t i) {
      const Span& span = spans[i];
      const std::size_t hint =
          i + 1 < spans.size()
              ? static_cast<std::size_t>(span.end - span.begin)
              : (sizeHint > span.begin ? sizeHint - static_cast<std::size_t>(span.begin) : 0);
      results[i].emplace(readSpan(span, hint));
    });
    return merge(results);
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

constexpr std::size_t transactionBytes = 128;
constexpr std::size_t balanceBytes = 64;

// All the transactions of a file (or of one part of it), the texts that repeat shared
// among them.
std::vector<Transaction> readTransactionList(Source& source, std::size_t sizeHint,
                                             std::size_t pieceBytes, bool& cut) {
  SharedTextPool shared;
  return readList<Transaction>(
      source, sizeHint, pieceBytes, transactionBytes,
      [&](od::value& value, Transaction& t) { readTransaction(value, t, shared); },
      [&](const char* begin, const char* end, std::vector<Transaction>& records) {
        return readAllPlainTransactions(begin, end, records, shared);
      },
      cut);
}

// The same in blocks (TransactionBlocks.h): a new block is begun before a piece whose
// records might not fit in the current one, so that each piece's records lie in one block
// (dropped from it alone when simdjson must read the piece again) and a block is seldom
// moved to grow.
TransactionBlocks readTransactionBlocks(Source& source, std::size_t sizeHint,
                                        std::size_t pieceBytes, bool& cut) {
  SharedTextPool shared;
  PieceReader reader(source, '[', ']', pieceBytes);
  TransactionBlocks blocks;
  std::size_t taken = 0;  // bytes of the pieces read so far
  const auto begin = [&](std::size_t piece) {
    // The records the rest of the text may hold, bounded by a block's.
    const std::size_t rest = sizeHint > taken ? sizeHint - taken : 0;
    const std::size_t most = std::max(rest, piece) / transactionBytes + 1;
    reserveAdvised(blocks.emplace_back(), std::min(most, transactionBlockRecords));
  };
  begin(0);
  const Transaction* at = nullptr;
  std::size_t present = 0;
  while (reader.take()) {
    cut = reader.cut();
    const auto piece = static_cast<std::size_t>(reader.end() - reader.begin());
    if (!blocks.back().empty() &&
        blocks.back().size() + piece / transactionBytes + 1 > blocks.back().capacity()) {
      begin(piece);
    }
    taken += piece;
    TransactionBlock& records = blocks.back();
    prefaultFor(records, piece, transactionBytes, at, present);
    const std::size_t before = records.size();
    if (readAllPlainTransactions(reader.begin(), reader.end(), records, shared)) continue;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    reader.parse();
    for (auto element : reader.array()) {
      od::value value;
      check(element.get(value));
      readTransaction(value, appendRecord(records), shared);
    }
  }
  return blocks;
}

}  // namespace

std::optional<std::vector<Transaction>> fastDecodeTransactions(std::string_view text,
                                                               std::size_t pieceBytes) {
  return attempt(text, pieceBytes, [&](Source& source, std::size_t bytes, bool& cut) {
    return readTransactionList(source, text.size(), bytes, cut);
  });
}

std::optional<std::vector<BalancePoint>> fastDecodeBalances(std::string_view text,
                                                            std::size_t pieceBytes) {
  return attempt(text, pieceBytes, [&](Source& source, std::size_t bytes, bool& cut) {
    return readList<BalancePoint>(source, text.size(), bytes, balanceBytes, readBalance,
                                  readPlainBalances, cut);
  });
}

std::optional<TransactionEdits> fastDecodeEdits(std::string_view text, std::size_t pieceBytes) {
  std::optional<EditMap> read =
      attempt(text, pieceBytes, [&](Source& source, std::size_t bytes, bool& cut) {
        return readEdits(source, text.size(), bytes, cut);
      });
  if (!read) return std::nullopt;
  return std::move(read->edits);
}

// The parts' records in order, moved, so that their texts are not copied.
template <class Record>
std::vector<Record> joined(std::vector<std::optional<std::vector<Record>>>& parts) {
  std::size_t count = 0;
  for (const auto& part : parts) count += part->size();
  std::vector<Record> records = std::move(*parts.front());
  records.reserve(count);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::move(parts[i]->begin(), parts[i]->end(), std::back_inserter(records));
    parts[i].reset();
  }
  return records;
}

// The parts' edits in one map; their ids rise from part to part, so none is taken twice.
TransactionEdits joined(std::vector<std::optional<EditMap>>& parts) {
  requireRisingIds(parts);
  std::size_t count = 0;
  for (const auto& part : parts) count += part->edits.size();
  TransactionEdits edits = std::move(parts.front()->edits);
  edits.reserve(count);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    TransactionEdits& part = parts[i]->edits;
    while (!part.empty()) edits.insert(part.extract(part.begin()));
  }
  return edits;
}

std::optional<std::vector<Transaction>> fastReadTransactions(const ReadAt& read,
                                                             std::size_t sizeHint,
                                                             const KeepDay& keep,
                                                             std::size_t pieceBytes,
                                                             std::size_t parts) {
  // All records kept, joining parts would move each into fresh memory: that costs more
  // than reading them at once gains (the other files are read alongside instead).
  if (!keep && parts == 0) parts = 1;
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodeFilteredPartBytes, '[',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        if (keep) return readKeptTransactions(source, bytes, cut, keep);
        return readTransactionList(source, hint, bytes, cut);
      },
      [](auto& parts) { return joined(parts); });
}

std::optional<TransactionBlocks> fastReadTransactionBlocks(const ReadAt& read, std::size_t sizeHint,
                                                           std::size_t pieceBytes,
                                                           std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodePartBytes, '[',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readTransactionBlocks(source, hint, bytes, cut);
      },
      [](auto& parts) {
        std::size_t count = 0;
        for (const auto& part : parts) count += part->size();
        TransactionBlocks blocks;
        blocks.reserve(count);
        for (auto& part : parts) std::move(part->begin(), part->end(), std::back_inserter(blocks));
        return blocks;
      });
}

std::optional<TransactionEdits> fastReadEdits(const ReadAt& read, std::size_t sizeHint,
                                              const KeepEdit& keep, std::size_t pieceBytes,
                                              std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, keep ? fastDecodeFilteredPartBytes : fastDecodePartBytes,
      '{',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readEdits(source, hint, bytes, cut, keep);
      },
      [](auto& parts) { return joined(parts); });
}

std::optional<std::vector<EntryEditList>> fastReadEditLists(const ReadAt& read,
                                                            std::size_t sizeHint,
                                                            std::size_t pieceBytes,
                                                            std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodePartBytes, '{',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readEditList(source, hint, bytes, cut);
      },
      [](auto& parts) {
        requireRisingIds(parts);
        std::vector<EntryEditList> lists;
        lists.reserve(parts.size());
        for (auto& part : parts) lists.push_back(std::move(part->edits));
        return lists;
      });
}

std::optional<std::vector<BalancePoint>> fastReadBalances(const ReadAt& read, std::size_t sizeHint,
                                                          std::size_t pieceBytes,
                                                          std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodePartBytes, '[',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readList<BalancePoint>(source, hint, bytes, balanceBytes, readBalance,
                                      readPlainBalances, cut);
      },
      [](auto& parts) { return joined(parts); });
}

}  // namespace vellamor
