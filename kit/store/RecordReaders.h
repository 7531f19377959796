// Records read through simdjson's on-demand values, member by member, with the checks of
// Json::parse and of the record decoders: the fast decoders' way for text that is not in the
// store's own form (PlainScan.h reads that form). Each reader gives notPlain() for anything
// the Json path would read differently. Internal to kit/store.
#pragma once

#include <simdjson.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Timestamp.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"

namespace vellamor::fastdecode {

namespace od = simdjson::ondemand;

// A value's token: its text up to the next structural character, without the spaces
// before that character. Its first character tells the value's type, as simdjson's
// type() reads it.
std::string_view tokenOf(od::value& value);

// One transaction as read, its texts as views: checked in full, copied out only when kept.
struct TransactionFields {
  std::string_view id, accountID, day, description;
  std::optional<std::string_view> payee, bankCategory;
  Decimal amount;
  bool pending = false;
  Timestamp importedAt{};

  // The texts that repeat across records are shared through `texts`.
  void assignTo(Transaction& t, SharedTextPool& texts) const {
    t.id.assign(id);
    t.accountID = texts.text(accountID);
    t.day = texts.text(day);
    t.amount = amount;
    t.description = texts.text(description);
    t.payee = texts.optional(payee);
    t.bankCategory = texts.optional(bankCategory);
    t.pending = pending;
    t.importedAt = importedAt;
  }
};

// Reads a transaction's members into `t`.
void readTransactionFields(od::value& value, TransactionFields& t);
void readTransaction(od::value& value, Transaction& t, SharedTextPool& texts);

// An edit read only to be checked (one the caller leaves out): its fields as readEdit reads
// them, its texts as views.
struct CheckedEdit {
  std::optional<std::string_view> name, categoryID, note, refundOf;
  std::optional<std::vector<std::string_view>> tags;
  std::optional<bool> reviewed, excluded;
  std::optional<std::vector<Split>> splits;
  Timestamp updatedAt{};
  std::string_view device, transactionID;
};

// Reads into a TransactionEdit, or checks into a CheckedEdit.
template <class Edit>
void readEdit(od::value& value, Edit& edit);

void readBalance(od::value& value, BalancePoint& point);

}  // namespace vellamor::fastdecode
