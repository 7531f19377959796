#include "kit/store/LargeFiles.h"

#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "kit/base/Timestamp.h"
#include "kit/base/VellamorError.h"
#include "kit/model/JsonCoding.h"
#include "kit/store/FastDecode.h"

namespace vellamor {

std::vector<Transaction> decodeTransactions(const Json& json) {
  if (!json.isArray()) throw VellamorError::invalid("The transactions must be a JSON array.");
  std::vector<Transaction> transactions;
  transactions.reserve(json.asArray().size());
  SharedTextPool shared;
  for (const Json& item : json.asArray()) {
    transactions.push_back(Transaction::fromJson(item, shared));
  }
  return transactions;
}

std::vector<Transaction> decodeTransactionsText(std::string_view text) {
  if (std::optional<std::vector<Transaction>> records = fastDecodeTransactions(text)) {
    return std::move(*records);
  }
  return decodeTransactions(Json::parse(text, Json::DuplicateKeys::refuse));
}

Json encodeTransactions(const std::vector<Transaction>& transactions) {
  return JsonCoder<std::vector<Transaction>>::encode(transactions);
}

void appendTransactionText(std::string& out, const Transaction& transaction) {
  // The members in toJson()'s sorted order; absent optionals are left out, as there.
  const auto text = [&](std::string_view key, std::string_view value) {
    out.append(key);
    Json::appendString(out, value);
  };
  text("{\"accountID\":", transaction.accountID);
  out.append(",\"amount\":");
  out.append(transaction.amount.toString());
  if (transaction.bankCategory) text(",\"bankCategory\":", *transaction.bankCategory);
  text(",\"day\":", transaction.day);
  text(",\"description\":", transaction.description);
  text(",\"id\":", transaction.id);
  text(",\"importedAt\":", formatISO8601(transaction.importedAt));
  if (transaction.payee) text(",\"payee\":", *transaction.payee);
  out.append(transaction.pending ? ",\"pending\":true}" : ",\"pending\":false}");
}

std::string encodeTransactionsText(const std::vector<Transaction>& transactions) {
  std::string out;
  // Records take about 260 bytes (more with long descriptions): reserving on the high side
  // keeps it to one allocation, where a reservation one byte short copies the whole text
  // into a buffer twice as large at the end. The slack is address space never touched.
  out.reserve(2 + transactions.size() * 384);
  out.push_back('[');
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendTransactionText(out, transactions[i]);
  }
  out.push_back(']');
  return out;
}

TransactionEdits decodeEdits(const Json& json) {
  if (!json.isObject()) {
    throw VellamorError::invalid("The transaction edits must be a JSON object.");
  }
  TransactionEdits edits;
  edits.reserve(json.size());
  for (const auto& [transactionID, item] : json.asObject()) {
    edits.emplace(transactionID, TransactionEdit::fromJson(item));
  }
  return edits;
}

TransactionEdits decodeEditsText(std::string_view text) {
  if (std::optional<TransactionEdits> edits = fastDecodeEdits(text)) return std::move(*edits);
  return decodeEdits(Json::parse(text, Json::DuplicateKeys::refuse));
}

Json encodeEdits(const TransactionEdits& edits) {
  Json::Object members;
  members.reserve(edits.size());
  for (const auto& [transactionID, edit] : edits)
    members.emplace_back(transactionID, edit.toJson());
  return Json(std::move(members));
}

std::vector<BalancePoint> decodeBalances(const Json& json) {
  if (!json.isArray()) throw VellamorError::invalid("The balances must be a JSON array.");
  std::vector<BalancePoint> points;
  points.reserve(json.asArray().size());
  for (const Json& item : json.asArray()) points.push_back(BalancePoint::fromJson(item));
  return points;
}

std::vector<BalancePoint> decodeBalancesText(std::string_view text) {
  if (std::optional<std::vector<BalancePoint>> points = fastDecodeBalances(text)) {
    return std::move(*points);
  }
  return decodeBalances(Json::parse(text, Json::DuplicateKeys::refuse));
}

Json encodeBalances(const std::vector<BalancePoint>& points) {
  return JsonCoder<std::vector<BalancePoint>>::encode(points);
}

// ---- Reading files in pieces ----

namespace {

// The whole file through `read`, for the texts the pieces do not take.
std::string wholeText(const ReadAt& read, std::size_t sizeHint) {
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

}  // namespace

std::vector<Transaction> readTransactionsFile(const ReadAt& read, std::size_t sizeHint,
                                              const KeepDay& keep) {
  if (auto records = fastReadTransactions(
          read, sizeHint, keep, keep ? fastDecodeFilteredPieceBytes : fastDecodePieceBytes)) {
    return std::move(*records);
  }
  std::vector<Transaction> records = decodeTransactionsText(wholeText(read, sizeHint));
  if (keep) std::erase_if(records, [&](const Transaction& t) { return !keep(t.day); });
  return records;
}

TransactionBlocks readTransactionsFileBlocks(const ReadAt& read, std::size_t sizeHint) {
  if (auto blocks = fastReadTransactionBlocks(read, sizeHint)) return std::move(*blocks);
  std::vector<Transaction> records = decodeTransactionsText(wholeText(read, sizeHint));
  TransactionBlocks whole(1);
  whole.front().assign(std::make_move_iterator(records.begin()),
                       std::make_move_iterator(records.end()));
  return whole;
}

TransactionEdits readEditsFile(const ReadAt& read, std::size_t sizeHint, const KeepEdit& keep) {
  if (auto edits = fastReadEdits(read, sizeHint, keep,
                                 keep ? fastDecodeFilteredPieceBytes : fastDecodePieceBytes)) {
    return std::move(*edits);
  }
  TransactionEdits edits = decodeEditsText(wholeText(read, sizeHint));
  if (keep) std::erase_if(edits, [&](const auto& member) { return !keep(member.first); });
  return edits;
}

std::vector<EntryEditList> readEditsFileLists(const ReadAt& read, std::size_t sizeHint) {
  if (auto lists = fastReadEditLists(read, sizeHint)) return std::move(*lists);
  TransactionEdits edits = decodeEditsText(wholeText(read, sizeHint));
  std::vector<EntryEditList> one(1);
  one.front().room().reserve(edits.size());
  while (!edits.empty()) {
    auto node = edits.extract(edits.begin());
    one.front().add(node.key(), EntryEdit(std::move(node.mapped())));
  }
  return one;
}

std::vector<BalancePoint> readBalancesFile(const ReadAt& read, std::size_t sizeHint) {
  if (auto points = fastReadBalances(read, sizeHint)) return std::move(*points);
  return decodeBalancesText(wholeText(read, sizeHint));
}

// ---- Writers ----

template <class Record>
ListFileWriter<Record>::ListFileWriter(std::ostream& out) : out_(out) {
  out_ << '[';
}

template <class Record>
void ListFileWriter<Record>::add(const Record& record) {
  if (count_++ > 0) out_ << ',';
  if constexpr (std::is_same_v<Record, Transaction>) {
    std::string text;
    appendTransactionText(text, record);
    out_ << text;
  } else {
    out_ << JsonCoder<Record>::encode(record).dump();
  }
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
  if (count_++ > 0) out_ << ',';
  out_ << Json(transactionID).dump() << ':' << edit.toJson().dump();
  previous_.assign(transactionID);
}

void EditsFileWriter::finish() { out_ << '}'; }

}  // namespace vellamor
