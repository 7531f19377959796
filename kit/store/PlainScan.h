// Records in the store's own form, read in one pass over their bytes.
//
// Walking each member through simdjson costs more than all the rest of a read (and a
// filtered read checks every record and keeps few). A record written exactly as the store
// writes it (members in sorted order, no spaces, no escapes, no nulls, numbers without
// exponents) is read here instead; anything else is left to the readers of RecordReaders.h.
// What this takes, they take, with the same fields: the texts hold no quote or backslash,
// and the piece's UTF-8 and control characters are checked. The scan looks for the end of
// each text with the widest vectors the processor has (usePlainScanVectors in
// FastDecode.h). Internal to kit/store.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/TransactionBlocks.h"
#include "kit/store/FastDecode.h"
#include "kit/store/NotPlain.h"
#include "kit/store/RecordReaders.h"

namespace vellamor::fastdecode {

// The texts of a scanned transaction that are read into values only when it is kept.
struct PlainTexts {
  std::string_view amount, importedAt;
};

// An edit as the scan reads it, its texts as views into the piece; turned into a
// TransactionEdit only when kept.
struct PlainEdit {
  struct PlainSplit {
    std::string_view amount, categoryID, id;
    std::optional<std::string_view> note;
  };
  std::optional<std::string_view> categoryID, name, note, refundOf;
  std::string_view device, transactionID, updatedAtText;
  std::optional<bool> excluded, reviewed;
  bool hasTags = false;
  std::vector<std::string_view> tags;
  bool hasSplits = false;
  std::vector<PlainSplit> splits;

  // The edit as a TransactionEdit (its texts copied).
  void assignTo(TransactionEdit& edit) const;
  // What an entry takes of it (its texts copied).
  void assignTo(EntryEdit& edit) const;
};

// Reads a kept transaction's amount and moment; false where they do not read (their
// grammar and isMoment make that impossible).
bool readPlainTexts(const PlainTexts& texts, TransactionFields& t);

// A transaction in the store's own form read from simdjson's `value`, which it moves past:
// into `t`, but for its amount and moment, whose texts go into `texts` (readPlainTexts
// reads them); false, having read nothing, for any other form.
bool readPlainTransaction(od::value& value, const char* end, TransactionFields& t,
                          PlainTexts& texts);

// Checks an edit in the store's own form and moves simdjson past it; false, having read
// nothing, for any other.
bool skipPlainEdit(od::value& value, const char* end, PlainEdit& edit);

// A piece of a transactions file with every record in the store's own form, read without
// simdjson: the kept ones (all, without `keep`) appended to `records`. False for any other
// piece, whose records `records` may then hold some of. The scan checks everything
// simdjson's parse of the piece would but UTF-8, checked here first. Repeated texts are
// shared through `shared`.
bool readPlainTransactions(const char* begin, const char* end, const KeepDay& keep,
                           std::vector<Transaction>& records, SharedTextPool& shared);

// The kept edits of a piece stored in `edits`, every id met in `order`; false for ids that
// do not rise. On false, `edits` may hold some of the piece's edits, which reading the piece
// again stores again, in the same order, and `order` may have met some of its ids.
bool readPlainEdits(const char* begin, const char* end, const KeepEdit& keep,
                    TransactionEdits& edits, IdOrder& order, PlainEdit& edit);

// All edits of a piece appended to `edits` in file order, every id met in `order`. On
// false, `edits` may hold some of the piece's edits and `order` may have met some of its ids.
bool readPlainEditList(const char* begin, const char* end, EntryEditList& edits, IdOrder& order,
                       PlainEdit& edit);

// readPlainTransactions keeping all.
bool readAllPlainTransactions(const char* begin, const char* end, std::vector<Transaction>& records,
                              SharedTextPool& shared);
bool readAllPlainTransactions(const char* begin, const char* end, TransactionBlock& records,
                              SharedTextPool& shared);

// The same for a piece of a balances file.
bool readPlainBalances(const char* begin, const char* end, std::vector<BalancePoint>& records);

}  // namespace vellamor::fastdecode
