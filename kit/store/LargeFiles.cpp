#include "kit/store/LargeFiles.h"

#include <optional>
#include <ostream>
#include <utility>

#include "kit/base/VellamorError.h"
#include "kit/model/JsonCoding.h"
#include "kit/store/FastDecode.h"

namespace vellamor {

std::vector<Transaction> decodeTransactions(const Json& json) {
  if (!json.isArray()) throw VellamorError::invalid("The transactions must be a JSON array.");
  std::vector<Transaction> transactions;
  transactions.reserve(json.asArray().size());
  for (const Json& item : json.asArray()) transactions.push_back(Transaction::fromJson(item));
  return transactions;
}

std::vector<Transaction> decodeTransactionsText(std::string_view text) {
  if (std::optional<std::vector<Transaction>> records = fastDecodeTransactions(text)) {
    return std::move(*records);
  }
  return decodeTransactions(Json::parse(text));
}

Json encodeTransactions(const std::vector<Transaction>& transactions) {
  return JsonCoder<std::vector<Transaction>>::encode(transactions);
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
  return decodeEdits(Json::parse(text));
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
  return decodeBalances(Json::parse(text));
}

Json encodeBalances(const std::vector<BalancePoint>& points) {
  return JsonCoder<std::vector<BalancePoint>>::encode(points);
}

// ---- Writers ----

template <class Record>
ListFileWriter<Record>::ListFileWriter(std::ostream& out) : out_(out) {
  out_ << '[';
}

template <class Record>
void ListFileWriter<Record>::add(const Record& record) {
  if (count_++ > 0) out_ << ',';
  out_ << JsonCoder<Record>::encode(record).dump();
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
