// The sending side of the Apple Wallet import (the phone's part; kept for its tests and
// tools).
#include "kit/base/Identifier.h"
#include "kit/cloud/CloudSync.h"
#include "kit/cloud/PrivateTempFile.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

void CloudSync::shareWalletImport(const BankPull& pull) {
  CloudDatabase& db = database();
  const Serial serial = serialize();
  ensureZoneLocked();

  const Timestamp moment = clock_.now();
  const WalletPayload payload{moment, SharedBankPull{pull.accounts, pull.transactions}};
  const PrivateTempFile file("vellamor-wallet-" + newIdentifier() + ".json",
                             payload.toJson().dump(WorkspaceStore::encoder()));
  CloudRecord record("WalletImport", walletRecordID());
  try {
    record = db.fetchRecord(walletRecordID());
  } catch (const VellamorError&) {
    // Not there yet, or not readable: a new record replaces it.
  }
  record.set("importedAt", moment);
  record.set("payload", CloudAsset{file.path()});
  db.saveRecords({record}, CloudSavePolicy::changedKeys, true);
}

}  // namespace vellamor
