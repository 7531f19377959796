/*
 * Converts a snapshot to and from one JSON object; both directions must name the same keys, since
 * reading requires each one.
 */
#include "kit/cloud/Snapshot.h"

#include "kit/model/JsonCoding.h"

namespace vellamor {

Json Snapshot::toJson() const {
  RecordWriter writer(5);
  // Keys are put in alphabetical order, as in the stored form.
  writer.put("balances", balances);
  writer.put("edits", edits);
  writer.put("sharedAt", sharedAt);
  writer.put("transactions", transactions);
  writer.put("workspace", workspace);
  return std::move(writer).finish();
}

Snapshot Snapshot::fromJson(const Json& json) {
  const RecordReader reader(json, "a snapshot");
  Snapshot snapshot;
  // A throw here discards the local, so callers never get a half-filled snapshot.
  snapshot.balances = reader.required<std::vector<BalancePoint>>("balances");
  snapshot.edits = reader.required<std::vector<TransactionEdit>>("edits");
  snapshot.sharedAt = reader.required<Timestamp>("sharedAt");
  snapshot.transactions = reader.required<std::vector<Transaction>>("transactions");
  snapshot.workspace = reader.required<Workspace>("workspace");
  return snapshot;
}

}  // namespace vellamor
