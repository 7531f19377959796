// The three large workspace files: transactions.json (a JSON array of transactions),
// edits.json (a JSON object from transaction id to edit) and balances.json (a JSON array of
// balance points). Their records are coded by the records' own toJson/fromJson; this is
// where the files as a whole are read and written.
//
// Each file has two decoders that read the same: from a Json tree (decodeX), and from its
// text (decodeXText), which reads the records straight from the text when it is in the
// plain form the store writes (FastDecode.h) and otherwise through Json::parse and decodeX,
// so records and error sentences are always the tree's. Reading fails as a whole
// (VellamorError::invalid) when the value has the wrong type or any record cannot be read.
//
// Stateless functions, safe from any thread. The writers are plain objects for one thread.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/TransactionBlocks.h"
#include "kit/store/FastDecode.h"

namespace vellamor {

std::vector<Transaction> decodeTransactions(const Json& json);
std::vector<Transaction> decodeTransactionsText(std::string_view text);
Json encodeTransactions(const std::vector<Transaction>& transactions);
// encodeTransactions(transactions).dump() written straight from the records, without a Json
// tree: the same bytes.
std::string encodeTransactionsText(const std::vector<Transaction>& transactions);
// Appends transaction.toJson().dump() the same way.
void appendTransactionText(std::string& out, const Transaction& transaction);

// Keys are taken as they stand; an edit's transactionID is not compared with its key.
TransactionEdits decodeEdits(const Json& json);
TransactionEdits decodeEditsText(std::string_view text);
Json encodeEdits(const TransactionEdits& edits);

std::vector<BalancePoint> decodeBalances(const Json& json);
std::vector<BalancePoint> decodeBalancesText(std::string_view text);
Json encodeBalances(const std::vector<BalancePoint>& points);

// The three files read through `read` (a file of about `sizeHint` bytes) in pieces, so that
// the whole text is never in memory; a text the pieces do not take is then read whole and
// decoded as by the text decoders. The same records and errors as the text decoders give,
// less the records `keep` leaves out (every record is still read and checked). A large file
// is read in parts on several threads (FastDecode.h): `read` and `keep` must allow calls
// from several threads at once.
std::vector<Transaction> readTransactionsFile(const ReadAt& read, std::size_t sizeHint,
                                              const KeepDay& keep = {});
// All of transactions.json as readTransactionsFile() reads it, in blocks (in order; joined,
// they are its records; TransactionBlocks.h), so that no record is moved into a list of all.
TransactionBlocks readTransactionsFileBlocks(const ReadAt& read, std::size_t sizeHint);
TransactionEdits readEditsFile(const ReadAt& read, std::size_t sizeHint, const KeepEdit& keep = {});
// What entries take of all of edits.json as readEditsFile() reads it (the same records
// taken, the same errors), as lists in file order (EntryEditList), one per part it was read
// in: read so, the edits go into no map. A file in another form than the store's comes as
// one list, of the map readEditsFile() gives.
std::vector<EntryEditList> readEditsFileLists(const ReadAt& read, std::size_t sizeHint);
std::vector<BalancePoint> readBalancesFile(const ReadAt& read, std::size_t sizeHint);

// Writes transactions.json or balances.json one record at a time: byte for byte what
// encodeTransactions / encodeBalances of all the records, dumped, would give, with only one
// record's Json tree in memory, for files too large to build as one tree. The text is
// complete after finish().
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
  std::size_t count_ = 0;
};

}  // namespace vellamor
