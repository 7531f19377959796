// The three large workspace files: transactions.json (a JSON array of transactions),
// edits.json (a JSON object from transaction id to edit) and balances.json (a JSON array of
// balance points). Their records are written and read through their one description
// (kit/model/StoredRecord.h, StoredReading.h); this is where the files as a whole are read
// and written.
//
// A file is read in pieces of about a hundred KB, each parsed by simdjson's On Demand API,
// so that the whole text is never in memory.
// Should anything in a piece fail (or need the whole text to judge: a key no record has),
// the text is read whole: Json::parse's sentence for a text that is not valid JSON, else the
// sentence of the first record in file order that cannot be read. Reading fails as a whole
// (VellamorError::invalid) when the value has the wrong type or any record cannot be read;
// a key no field has is ignored.
//
// Stateless functions, safe from any thread. The writers are plain objects for one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/ledger/TransactionBlocks.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// Reads up to `size` bytes of a file, starting `offset` bytes into it, into `buffer`; gives
// how many it read, 0 only at the file's end. Whatever it throws passes through.
using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

// Which records a reader keeps: transactions by their day, edits by their transaction id.
// Every record is still read and checked, so a text is taken or refused exactly as without
// a filter; only the kept records are returned.
using KeepDay = std::function<bool(std::string_view day)>;
using KeepEdit = std::function<bool(std::string_view transactionID)>;

// How a file is cut: pieces of about `pieceBytes` (tests pass small sizes to cut between
// every two records). The records read are the same whatever the cuts.
struct FileCuts {
  static constexpr std::size_t defaultPieceBytes = std::size_t{128} << 10;
  std::size_t pieceBytes = defaultPieceBytes;
};

std::vector<Transaction> decodeTransactions(const Json& json);
std::vector<Transaction> decodeTransactionsText(std::string_view text, FileCuts cuts = {});
Json encodeTransactions(const std::vector<Transaction>& transactions);
// encodeTransactions(transactions).dump(), written straight from the records.
std::string encodeTransactionsText(const std::vector<Transaction>& transactions);

// Keys are taken as they stand; an edit's transactionID is not compared with its key.
TransactionEdits decodeEdits(const Json& json);
TransactionEdits decodeEditsText(std::string_view text, FileCuts cuts = {});
Json encodeEdits(const TransactionEdits& edits);
// encodeEdits(edits).dump(), written straight from the records.
std::string encodeEditsText(const TransactionEdits& edits);

std::vector<BalancePoint> decodeBalances(const Json& json);
std::vector<BalancePoint> decodeBalancesText(std::string_view text, FileCuts cuts = {});
Json encodeBalances(const std::vector<BalancePoint>& points);
std::string encodeBalancesText(const std::vector<BalancePoint>& points);

// The three files read through `read` (a file of about `sizeHint` bytes) a few pieces at a
// time. The same records and errors as the text decoders give, less the records `keep`
// leaves out (every record is still read and checked).
std::vector<Transaction> readTransactionsFile(const ReadAt& read, std::size_t sizeHint,
                                              const KeepDay& keep = {}, FileCuts cuts = {});
// All of transactions.json as readTransactionsFile() reads it, in blocks (in order; joined,
// they are its records; TransactionBlocks.h), so that no record is moved into a list of
// all.
TransactionBlocks readTransactionsFileBlocks(const ReadAt& read, std::size_t sizeHint,
                                             FileCuts cuts = {});
TransactionEdits readEditsFile(const ReadAt& read, std::size_t sizeHint, const KeepEdit& keep = {},
                               FileCuts cuts = {});
// What entries take of all of edits.json as readEditsFile() reads it (the same records
// taken, the same errors), as one list (EntryEditList) in file order: read so, the edits go
// into no map. A text read whole gives the list of the map readEditsFile() gives.
std::vector<EntryEditList> readEditsFileLists(const ReadAt& read, std::size_t sizeHint,
                                              FileCuts cuts = {});
std::vector<BalancePoint> readBalancesFile(const ReadAt& read, std::size_t sizeHint,
                                           FileCuts cuts = {});

// Writes transactions.json or balances.json one record at a time: byte for byte what
// encodeTransactionsText / encodeBalancesText of all the records would give, for files too
// large to hold as one text. The text is complete after finish().
template <class Record>
class ListFileWriter {
 public:
  explicit ListFileWriter(std::ostream& out);
  ListFileWriter(const ListFileWriter&) = delete;
  ListFileWriter& operator=(const ListFileWriter&) = delete;

  void add(const Record& record);
  void finish();

 private:
  std::ostream& out_;
  std::string text_;
  std::size_t count_ = 0;
};

extern template class ListFileWriter<Transaction>;
extern template class ListFileWriter<BalancePoint>;

// The same for edits.json. The encoder sorts members by id, so the ids must come in
// strictly increasing byte order; add() throws VellamorError::invalid for one that does
// not, before writing anything of it.
class EditsFileWriter {
 public:
  explicit EditsFileWriter(std::ostream& out);
  EditsFileWriter(const EditsFileWriter&) = delete;
  EditsFileWriter& operator=(const EditsFileWriter&) = delete;

  void add(std::string_view transactionID, const TransactionEdit& edit);
  void finish();

 private:
  std::ostream& out_;
  std::string previous_;
  std::string text_;
  std::size_t count_ = 0;
};

}  // namespace vellamor
