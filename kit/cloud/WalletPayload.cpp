/*
 * Converts the phone's Wallet payload to and from JSON in two nested levels, the import time
 * outside and the accounts and transactions inside. Each toJson() writes the same keys that its
 * fromJson() requires, so a key renamed on one side must be renamed on the other.
 */
#include "kit/cloud/WalletPayload.h"

#include "kit/model/JsonCoding.h"

namespace vellamor {

Json SharedBankPull::toJson() const {
  RecordWriter writer(2);
  writer.put("accounts", accounts);
  writer.put("transactions", transactions);
  // finish() is called on an rvalue, so the writer is spent here and takes no more fields.
  return std::move(writer).finish();
}

SharedBankPull SharedBankPull::fromJson(const Json& json) {
  const RecordReader reader(json, "a shared bank pull");
  SharedBankPull pull;
  pull.accounts = reader.required<std::vector<Account>>("accounts");
  pull.transactions = reader.required<std::vector<Transaction>>("transactions");
  return pull;
}

Json WalletPayload::toJson() const {
  RecordWriter writer(2);
  writer.put("importedAt", importedAt);
  writer.put("pull", pull);
  return std::move(writer).finish();
}

WalletPayload WalletPayload::fromJson(const Json& json) {
  const RecordReader reader(json, "an Apple Wallet import");
  WalletPayload payload;
  payload.importedAt = reader.required<Timestamp>("importedAt");
  payload.pull = reader.required<SharedBankPull>("pull");
  return payload;
}

}  // namespace vellamor
