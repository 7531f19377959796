#include "kit/store/LargeFiles.h"

#include <simdjson.h>

#include <algorithm>
#include <limits>
#include <map>
#include <ostream>
#include <utility>

#include "kit/base/VellamorError.h"
#include "kit/model/StoredReading.h"
#include "kit/store/PieceReader.h"

namespace vellamor {

using namespace largefiles;
using stored::ReadContext;
using stored::readStored;

namespace {

// About the least a record takes in a file, so that room reserved by the file's size
// usually holds all.
constexpr std::size_t transactionBytes = 128;
constexpr std::size_t balanceBytes = 64;
constexpr std::size_t editBytes = 80;

constexpr std::size_t wholeText = std::numeric_limits<std::size_t>::max();

[[noreturn]] void throwNotA(char open, std::string_view what) {
  throw VellamorError::invalid("The " + std::string(what) + " must be a JSON " +
                               (open == '[' ? "array." : "object."));
}

// Each record of a list, read by `each(value)`.
template <class Each>
void eachItem(Source& source, std::size_t pieceBytes, Each each) {
  PieceReader reader(source, '[', ']', pieceBytes);
  while (reader.next()) {
    for (auto element : reader.array()) {
      stored::od::value value;
      stored::check(element.get(value));
      each(value);
    }
  }
}

// Each member of an object: `each(key, value)`, the key copied out first (simdjson's
// unescaped key lasts only until the value is read).
template <class Each>
void eachMember(Source& source, std::size_t pieceBytes, Each each) {
  PieceReader reader(source, '{', '}', pieceBytes);
  std::string key;
  while (reader.take()) {
    reader.forEachMember([&](std::string_view name, stored::od::value& value) {
      key.assign(name);
      each(key, value);
    });
  }
}

template <class Record>
std::vector<Record> readList(Source& source, std::size_t sizeHint, std::size_t pieceBytes,
                             std::size_t bytesPerRecord, ReadContext& cx) {
  std::vector<Record> records;
  records.reserve(sizeHint / bytesPerRecord + 1);
  eachItem(source, pieceBytes,
           [&](stored::od::value& value) { readStored(value, records.emplace_back(), cx); });
  return records;
}

std::vector<Transaction> readKeptTransactions(Source& source, std::size_t pieceBytes,
                                              const KeepDay& keep, ReadContext& cx) {
  std::vector<Transaction> records;
  eachItem(source, pieceBytes, [&](stored::od::value& value) {
    Transaction t;
    readStored(value, t, cx);
    if (keep(t.day)) records.push_back(std::move(t));
  });
  return records;
}

// The same in blocks (TransactionBlocks.h), a new one begun when the current is full.
TransactionBlocks readTransactionBlocks(Source& source, std::size_t sizeHint,
                                        std::size_t pieceBytes, ReadContext& cx) {
  TransactionBlocks blocks;
  std::size_t left = sizeHint / transactionBytes + 1;  // the records the rest may hold
  const auto begin = [&] {
    const std::size_t most = std::min(left, transactionBlockRecords);
    blocks.emplace_back().reserve(std::max<std::size_t>(most, 1));
    left -= std::min(left, most);
  };
  begin();
  eachItem(source, pieceBytes, [&](stored::od::value& value) {
    if (blocks.back().size() == blocks.back().capacity()) begin();
    readStored(value, blocks.back().emplace_back(), cx);
  });
  return blocks;
}

// The edits of a file, with the last of their ids. The store writes the ids in rising order:
// read in pieces, ids that do not rise are left for Json::parse to judge, so that none is
// taken twice.
template <class Edits>
struct IdedEdits {
  Edits edits;
  std::string last;
  bool any = false;

  void meet(const std::string& id, const ReadContext& cx) {
    if (!cx.checked && any && !(std::string_view(last) < id)) stored::unsure();
    last = id;
    any = true;
  }

  // Reads the edit under `id`; false when it cannot be read. Json::parse's tree holds the
  // members by id, the later of two under one id alone: in a text it has taken, the failure
  // reported is that of the first id whose last edit fails.
  bool read(stored::od::value& value, TransactionEdit& edit, const std::string& id,
            ReadContext& cx) {
    if (!cx.checked) {
      readStored(value, edit, cx);
      return true;
    }
    try {
      readStored(value, edit, cx);
      problems.erase(id);
      return true;
    } catch (const VellamorError& error) {
      problems.insert_or_assign(id, error.what());
      return false;
    }
  }

  void requireReadable() const {
    if (!problems.empty()) throw VellamorError::invalid(problems.begin()->second);
  }

  std::map<std::string, std::string> problems;
};

// Of two edits under one id (in a text Json::parse has taken), the later one counts.
IdedEdits<TransactionEdits> readEditMap(Source& source, std::size_t sizeHint,
                                        std::size_t pieceBytes, const KeepEdit& keep,
                                        ReadContext& cx) {
  IdedEdits<TransactionEdits> read;
  // Buckets are cheap; an estimate on the high side saves rehashing as the map grows.
  if (!keep) read.edits.reserve(sizeHint / 128);
  eachMember(source, pieceBytes, [&](const std::string& id, stored::od::value& value) {
    read.meet(id, cx);
    TransactionEdit edit;
    const bool readable = read.read(value, edit, id, cx);
    if (keep && !keep(id)) return;
    if (readable) {
      read.edits.insert_or_assign(id, std::move(edit));
    } else {
      read.edits.erase(id);
    }
  });
  read.requireReadable();
  return read;
}

IdedEdits<EntryEditList> readEditList(Source& source, std::size_t sizeHint, std::size_t pieceBytes,
                                      ReadContext& cx) {
  IdedEdits<EntryEditList> read;
  read.edits.room().reserve(sizeHint / editBytes + 1);
  eachMember(source, pieceBytes, [&](const std::string& id, stored::od::value& value) {
    read.meet(id, cx);
    TransactionEdit edit;
    if (read.read(value, edit, id, cx)) read.edits.add(id, EntryEdit(std::move(edit)));
  });
  read.requireReadable();
  return read;
}

// `read(source, pieceBytes, sizeHint, cx)` over a text Json::parse has taken, whole: the
// sentence of a text that is not valid JSON is Json::parse's, that of a root of the wrong
// type the file's, and otherwise that of the first record in file order that fails.
template <class Read>
auto readChecked(std::string_view text, char open, std::string_view what, Read read) {
  {
    const Json json = Json::parse(text, Json::DuplicateKeys::refuse);
    if (open == '[' ? !json.isArray() : !json.isObject()) throwNotA(open, what);
  }
  SharedTextPool texts;
  ReadContext cx{&texts, true};
  Source source(text);
  try {
    return read(source, wholeText, text.size(), cx);
  } catch (const stored::Unsure&) {
    // Json::parse took what simdjson's On Demand API does not: never seen, but said as a
    // failure all the same.
    throw VellamorError::invalid("The " + std::string(what) + " could not be read.");
  }
}

// `read` over a text in memory, in pieces; read whole after Json::parse should that fail.
template <class Read>
auto readText(std::string_view text, std::size_t pieceBytes, char open, std::string_view what,
              Read read) {
  try {
    SharedTextPool texts;
    ReadContext cx{&texts, false};
    Source source(text);
    return read(source, pieceBytes, text.size(), cx);
  } catch (const stored::Unsure&) {
  } catch (const VellamorError&) {
  }
  return readChecked(text, open, what, read);
}

// The whole file through `read`, for the texts the pieces do not take.
std::string wholeTextOf(const ReadAt& read, std::size_t sizeHint) {
  std::string text(sizeHint + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) text.resize(2 * text.size());
    const std::size_t got = read(filled, text.data() + filled, text.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  text.resize(filled);
  return text;
}

// Reads a file in pieces: `read(source, pieceBytes, sizeHint, cx)` reads its records and
// `whole(records)` turns them into the result. Should that fail, the whole text is read
// through readChecked() instead.
template <class Read, class Whole>
auto readFile(const ReadAt& readAt, std::size_t sizeHint, FileCuts cuts, char open,
              std::string_view what, Read read, Whole whole) {
  try {
    // One shared text per 2 KB of the file, the default below 64 MB: with the default's 32k
    // at 1M transactions, the texts met after the first 32k were each held apart, 28 MB more
    // at the peak of a read and build (vellamor_load 481 against 452 MB).
    SharedTextPool texts(std::max(SharedTextPool::defaultMost, sizeHint / 2048));
    ReadContext cx{&texts, false};
    Source source(readAt, cuts.pieceBytes);
    return whole(read(source, cuts.pieceBytes, sizeHint, cx));
  } catch (const stored::Unsure&) {
  } catch (const VellamorError&) {
  }
  const std::string text = wholeTextOf(readAt, sizeHint);
  return whole(readChecked(text, open, what, read));
}

constexpr auto editsOf = [](auto read) { return std::move(read.edits); };

constexpr auto same = [](auto records) { return records; };

const auto transactionList = [](Source& source, std::size_t pieceBytes, std::size_t hint,
                                ReadContext& cx) {
  return readList<Transaction>(source, hint, pieceBytes, transactionBytes, cx);
};
const auto balanceList = [](Source& source, std::size_t pieceBytes, std::size_t hint,
                            ReadContext& cx) {
  return readList<BalancePoint>(source, hint, pieceBytes, balanceBytes, cx);
};
const auto editMap = [](Source& source, std::size_t pieceBytes, std::size_t hint, ReadContext& cx) {
  return readEditMap(source, hint, pieceBytes, {}, cx).edits;
};

constexpr std::string_view transactionsName = "transactions";
constexpr std::string_view editsName = "transaction edits";
constexpr std::string_view balancesName = "balances";

// A JSON list of stored records. `bytesEach` errs on the high side of a record's length: one
// allocation, whose slack is address space never touched.
template <class Record>
std::string encodeList(const std::vector<Record>& records, std::size_t bytesEach) {
  std::string out;
  out.reserve(2 + records.size() * bytesEach);
  out.push_back('[');
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendStored(out, records[i]);
  }
  out.push_back(']');
  return out;
}

}  // namespace

// ---- Texts ----

std::vector<Transaction> decodeTransactions(const Json& json) {
  if (!json.isArray()) throwNotA('[', transactionsName);
  return decodeTransactionsText(json.dump());
}

std::vector<Transaction> decodeTransactionsText(std::string_view text, FileCuts cuts) {
  return readText(text, cuts.pieceBytes, '[', transactionsName, transactionList);
}

std::string encodeTransactionsText(const std::vector<Transaction>& transactions) {
  // Records take about 260 bytes (more with long descriptions).
  return encodeList(transactions, 384);
}

Json encodeTransactions(const std::vector<Transaction>& transactions) {
  return Json::parse(encodeTransactionsText(transactions));
}

TransactionEdits decodeEdits(const Json& json) {
  if (!json.isObject()) throwNotA('{', editsName);
  return decodeEditsText(json.dump());
}

TransactionEdits decodeEditsText(std::string_view text, FileCuts cuts) {
  return readText(text, cuts.pieceBytes, '{', editsName, editMap);
}

std::string encodeEditsText(const TransactionEdits& edits) {
  // The ids as views beside their edits: the sort compares them without going through the
  // map's nodes.
  std::vector<std::pair<std::string_view, const TransactionEdit*>> sorted;
  sorted.reserve(edits.size());
  for (const auto& [id, edit] : edits) sorted.emplace_back(id, &edit);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  out.reserve(2 + edits.size() * 160);
  out += '{';
  for (const auto& [id, edit] : sorted) {
    if (out.size() > 1) out += ',';
    Json::appendString(out, id);
    out += ':';
    appendStored(out, *edit);
  }
  out += '}';
  return out;
}

Json encodeEdits(const TransactionEdits& edits) { return Json::parse(encodeEditsText(edits)); }

std::vector<BalancePoint> decodeBalances(const Json& json) {
  if (!json.isArray()) throwNotA('[', balancesName);
  return decodeBalancesText(json.dump());
}

std::vector<BalancePoint> decodeBalancesText(std::string_view text, FileCuts cuts) {
  return readText(text, cuts.pieceBytes, '[', balancesName, balanceList);
}

std::string encodeBalancesText(const std::vector<BalancePoint>& points) {
  return encodeList(points, 80);
}

Json encodeBalances(const std::vector<BalancePoint>& points) {
  return Json::parse(encodeBalancesText(points));
}

// ---- Files ----

std::vector<Transaction> readTransactionsFile(const ReadAt& read, std::size_t sizeHint,
                                              const KeepDay& keep, FileCuts cuts) {
  return readFile(
      read, sizeHint, cuts, '[', transactionsName,
      [&](Source& source, std::size_t bytes, std::size_t hint, ReadContext& cx) {
        if (keep) return readKeptTransactions(source, bytes, keep, cx);
        return transactionList(source, bytes, hint, cx);
      },
      same);
}

TransactionBlocks readTransactionsFileBlocks(const ReadAt& read, std::size_t sizeHint,
                                             FileCuts cuts) {
  return readFile(
      read, sizeHint, cuts, '[', transactionsName,
      [](Source& source, std::size_t bytes, std::size_t hint, ReadContext& cx) {
        return readTransactionBlocks(source, hint, bytes, cx);
      },
      same);
}

TransactionEdits readEditsFile(const ReadAt& read, std::size_t sizeHint, const KeepEdit& keep,
                               FileCuts cuts) {
  return readFile(
      read, sizeHint, cuts, '{', editsName,
      [&](Source& source, std::size_t bytes, std::size_t hint, ReadContext& cx) {
        return readEditMap(source, hint, bytes, keep, cx);
      },
      editsOf);
}

std::vector<EntryEditList> readEditsFileLists(const ReadAt& read, std::size_t sizeHint,
                                              FileCuts cuts) {
  return readFile(
      read, sizeHint, cuts, '{', editsName,
      [](Source& source, std::size_t bytes, std::size_t hint, ReadContext& cx) {
        return readEditList(source, hint, bytes, cx);
      },
      [](IdedEdits<EntryEditList> read) {
        std::vector<EntryEditList> one;
        one.push_back(std::move(read.edits));
        return one;
      });
}

std::vector<BalancePoint> readBalancesFile(const ReadAt& read, std::size_t sizeHint,
                                           FileCuts cuts) {
  return readFile(read, sizeHint, cuts, '[', balancesName, balanceList, same);
}

// ---- Writers ----

template <class Record>
ListFileWriter<Record>::ListFileWriter(std::ostream& out) : out_(out) {
  out_ << '[';
}

template <class Record>
void ListFileWriter<Record>::add(const Record& record) {
  text_.clear();
  if (count_++ > 0) text_ += ',';
  appendStored(text_, record);
  out_ << text_;
}

template <class Record>
void ListFileWriter<Record>::finish() {
  out_ << ']';
}

template class ListFileWriter<Transaction>;
template class ListFileWriter<BalancePoint>;

EditsFileWriter::EditsFileWriter(std::ostream& out) : out_(out) { out_ << '{'; }

void EditsFileWriter::add(std::string_view transactionID, const TransactionEdit& edit) {
  if (count_ > 0 && !(std::string_view(previous_) < transactionID)) {
    throw VellamorError::invalid("The edits must be written in increasing order of their ids.");
  }
  text_.clear();
  if (count_++ > 0) text_ += ',';
  Json::appendString(text_, transactionID);
  text_ += ':';
  appendStored(text_, edit);
  out_ << text_;
  previous_.assign(transactionID);
}

void EditsFileWriter::finish() { out_ << '}'; }

}  // namespace vellamor
