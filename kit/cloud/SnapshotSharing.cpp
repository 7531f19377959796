// Making, sharing, fetching and applying the snapshot.
#include <unordered_set>

#include "kit/base/DayKey.h"
#include "kit/base/Identifier.h"
#include "kit/cloud/CloudSync.h"
#include "kit/cloud/PrivateTempFile.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

namespace {

// Balance history goes back a little over a year whatever the transaction window, so the
// phone can draw a year of net worth.
constexpr int balanceDays = 370;

}  // namespace

// The window is inclusive: with days = 30 and a moment on 31 March, since is 1 March, so 31 day
// keys qualify. Day keys are compared as text, and there is no upper bound, so later-dated
// transactions stay in too.
Snapshot CloudSync::makeSnapshot(const WorkspaceStore& store, int days, Timestamp moment) {
  Snapshot snapshot;
  snapshot.workspace = store.loadWorkspace();
  // The agent log stays out of what is shared; applySnapshot() in turn keeps the receiver's own
  // log.
  snapshot.workspace.agentLog.clear();

  const std::string today = DayKey::from(moment);
  const std::string since = DayKey::adding(-static_cast<std::int64_t>(days), today);
  std::unordered_set<std::string> kept;
  for (Transaction& transaction : store.loadTransactions()) {
    if (transaction.day >= since) {
      // The ID is copied before the transaction is moved from, since the move may leave it empty.
      // The set then admits only edits whose transaction is in the snapshot.
      kept.insert(transaction.id);
      snapshot.transactions.push_back(std::move(transaction));
    }
  }
  snapshot.sharedAt = moment;

  for (auto& [id, edit] : store.loadEdits()) {
    if (kept.contains(edit.transactionID)) snapshot.edits.push_back(std::move(edit));
  }

  const std::string cutoff = DayKey::adding(-balanceDays, today);
  for (BalancePoint& point : store.loadBalances()) {
    if (point.day >= cutoff) snapshot.balances.push_back(std::move(point));
  }
  return snapshot;
}

void CloudSync::shareSnapshot(const Snapshot& snapshot) {
  CloudDatabase& db = database();
  const Serial serial = serialize();
  ensureZoneLocked();

  // The record carries only this file's path, so the file object has to stay in scope until
  // saveRecords() returns. The fresh identifier gives each share its own file name.
  const PrivateTempFile file("vellamor-snapshot-" + newIdentifier() + ".json",
                             snapshot.toJson().dump(WorkspaceStore::encoder()));
  CloudRecord record("Snapshot", snapshotRecordID());
  try {
    record = db.fetchRecord(snapshotRecordID());
  } catch (const VellamorError&) {
    // Not there yet, or not readable: a new record replaces it.
  }
  record.set("sharedAt", snapshot.sharedAt);
  record.set("payload", CloudAsset{file.path()});
  db.saveRecords({record}, CloudSavePolicy::changedKeys, true);
}

std::optional<Snapshot> CloudSync::fetchSnapshot() {
  CloudDatabase& db = database();
  const Serial serial = serialize();
  std::optional<CloudRecord> record;
  try {
    record = db.fetchRecord(snapshotRecordID());
  } catch (const CloudError& error) {
    // A missing record or zone means nothing has been shared yet, which is an ordinary empty
    // answer; other cloud errors reach the caller.
    if (error.code() == CloudError::Code::unknownItem ||
        error.code() == CloudError::Code::zoneNotFound) {
      return std::nullopt;
    }
    throw;
  }
  const CloudAsset* payload = record->asset("payload");
  if (payload == nullptr || !payload->fileURL) return std::nullopt;
  const std::optional<std::string> bytes = db.readAsset(*payload, payloadLimit);
  if (!bytes) return std::nullopt;
  return Snapshot::fromJson(Json::parse(*bytes));
}

void CloudSync::applySnapshot(const Snapshot& snapshot, WorkspaceStore& store) {
  store.modifyWorkspace(Workspace(), [&](Workspace& workspace) {
    // The log is taken out before the assignment below overwrites the whole workspace, then put
    // back.
    std::vector<AgentAction> agentLog = std::move(workspace.agentLog);
    workspace = snapshot.workspace;
    workspace.agentLog = std::move(agentLog);
  });
  // Emptying the list first makes the merge a replacement: stored transactions that the snapshot
  // lacks do not survive.
  store.modifyTransactions({},
                           [](std::vector<Transaction>& transactions) { transactions.clear(); });
  store.mergeTransactions(snapshot.transactions);
  store.replaceBalances(snapshot.balances);
  store.mergeEdits(snapshot.edits);
}

}  // namespace vellamor
