// Pushing this computer's edits and pulling the zone's changes.
#include <algorithm>
#include <new>

#include "kit/cloud/CloudSync.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

namespace {

CloudRecord editRecord(const TransactionEdit& edit) {
  CloudRecord record("Edit", CloudSync::editRecordID(edit.transactionID));
  record.set("transactionID", edit.transactionID);
  record.set("updatedAt", edit.updatedAt);
  record.set("payload", edit.toJson().dump(WorkspaceStore::encoder()));
  return record;
}

std::optional<TransactionEdit> readEdit(const CloudRecord& record) {
  const std::string* payload = record.string("payload");
  if (payload == nullptr) return std::nullopt;
  try {
    return TransactionEdit::fromJson(Json::parse(*payload));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The wallet data of a "WalletImport" record. Nothing with `unreadable` false: the record
// has no usable file and changes nothing; `unreadable` true: the file is there but is not
// a payload (or is over the bound), which drops a wallet import seen before it. Why it
// could not be used goes to `skipped`.
std::optional<BankPull> readWallet(CloudDatabase& db, const CloudRecord& record, bool& unreadable,
                                   std::vector<std::string>& skipped) {
  unreadable = false;
  const CloudAsset* payload = record.asset("payload");
  if (payload == nullptr || !payload->fileURL) return std::nullopt;
  std::optional<std::string> bytes;
  try {
    bytes = db.readAsset(*payload, CloudSync::payloadLimit);
  } catch (const VellamorError& error) {
    // A payload that is a link, unreadable or over the bound is left out like any other
    // record that cannot be used; a missing one changes nothing.
    skipped.emplace_back(error.what());
    unreadable = error.kind() != VellamorError::Kind::missing;
    return std::nullopt;
  }
  if (!bytes) return std::nullopt;
  try {
    WalletPayload wallet = WalletPayload::fromJson(Json::parse(*bytes));
    BankPull pull;
    pull.accounts = std::move(wallet.pull.accounts);
    pull.transactions = std::move(wallet.pull.transactions);
    return pull;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    skipped.push_back("The iPhone's Wallet data can't be read: " + std::string(error.what()));
    unreadable = true;
    return std::nullopt;
  }
}

}  // namespace

void CloudSync::pushEdits(const WorkspaceStore& store) {
  CloudDatabase& db = database();
  const Serial serial = serialize();
  ensureZoneLocked();
  const Timestamp pushTime = clock_.now();

  State state = readState();
  std::vector<TransactionEdit> pending;
  for (auto& [id, edit] : store.loadEdits()) {
    // At the watermark too: an edit made in the second of the last push may not be sent.
    if (!state.lastEditPush || edit.updatedAt >= *state.lastEditPush) {
      pending.push_back(std::move(edit));
    }
  }
  if (pending.empty()) return;
  std::sort(pending.begin(), pending.end(), [](const TransactionEdit& a, const TransactionEdit& b) {
    return a.transactionID < b.transactionID;
  });

  Timestamp latest = pending.front().updatedAt;
  for (std::size_t start = 0; start < pending.size(); start += editBatchSize) {
    const std::size_t end = std::min(pending.size(), start + editBatchSize);
    std::vector<CloudRecord> records;
    records.reserve(end - start);
    for (std::size_t i = start; i < end; ++i) {
      records.push_back(editRecord(pending[i]));
      latest = std::max(latest, pending[i].updatedAt);
    }
    db.saveRecords(records, CloudSavePolicy::allKeys, false);
  }
  // Never past now: a phone edit stamped in the future must not hide later edits here.
  state.lastEditPush = std::min(latest, pushTime);
  writeState(state);
}

CloudSync::PullResult CloudSync::pullChanges(WorkspaceStore& store) {
  database();
  const Serial serial = serialize();
  return pullOnce(store, false, true);
}

CloudSync::PullResult CloudSync::pullOnce(WorkspaceStore& store, bool fromStart,
                                          bool retryExpired) {
  CloudDatabase& db = database();
  State state = readState();
  std::optional<CloudChangeToken> token;
  if (!fromStart && state.zoneToken) token = CloudChangeToken::unarchive(*state.zoneToken);

  std::vector<TransactionEdit> edits;
  PullResult result;
  for (;;) {
    CloudZoneChanges changes;
    try {
      changes = db.zoneChanges(zoneID(), token);
    } catch (const CloudError& error) {
      if (error.code() == CloudError::Code::zoneNotFound) return PullResult{};
      if (error.code() == CloudError::Code::changeTokenExpired && retryExpired) {
        state.zoneToken.reset();
        writeState(state);
        return pullOnce(store, true, false);
      }
      throw;
    }
    for (const auto& [id, outcome] : changes.modifications) {
      const CloudRecord* record = std::get_if<CloudRecord>(&outcome);
      if (record == nullptr) {
        result.skipped.emplace_back(std::get<CloudError>(outcome).what());
        continue;
      }
      if (record->recordType() == "Edit") {
        if (std::optional<TransactionEdit> edit = readEdit(*record)) edits.push_back(*edit);
      } else if (record->recordType() == "WalletImport") {
        bool unreadable = false;
        std::optional<BankPull> wallet = readWallet(db, *record, unreadable, result.skipped);
        if (wallet) {
          result.walletPull = std::move(wallet);
        } else if (unreadable) {
          result.walletPull.reset();
        }
      } else if (record->recordType() == "Snapshot") {
        result.snapshotChanged = true;
      }
    }
    token = changes.changeToken;
    if (!changes.moreComing) break;
  }

  result.editsApplied = store.mergeEdits(edits);
  state.zoneToken = token->archive();
  writeState(state);
  return result;
}

}  // namespace vellamor
