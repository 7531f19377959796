// CloudSync: this computer's side of the exchange with the phone app through the user's
// private cloud database. It keeps one record zone ("Vellamor") with three kinds of
// records: the snapshot this computer shares ("Snapshot", "mac-snapshot"), one record per
// transaction edit, written by both sides ("Edit", "edit-" + SHA-256 of the transaction
// ID), and the Apple Wallet import the phone writes ("WalletImport", "wallet-import"). It
// subscribes to the zone's changes and keeps "sync-state.json" in the workspace folder:
// the zone's change token after the last pull and the watermark of the last edit push.
//
// Phone sharing is on when the environment names a sharing folder (sharingFolderVariable)
// and does not hold "VELLAMOR_NO_ICLOUD"; it is read once, at construction. Without it
// every operation but isAvailable and accountStatus fails with VellamorError::notAllowed
// and unavailableMessage, before it touches anything.
//
// Thread-safety: operations run one at a time, also across CloudSync objects and processes
// on one workspace (they hold a lock file beside the state file for their whole run), so
// a push and a pull never overwrite each other's state. Identity type: not copyable.
//
// Errors: VellamorError, including the CloudErrors of the database (CloudError.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/banks/BankPull.h"
#include "kit/base/Clock.h"
#include "kit/base/Timestamp.h"
#include "kit/cloud/CloudDatabase.h"
#include "kit/cloud/CloudRecord.h"
#include "kit/cloud/Snapshot.h"
#include "kit/cloud/WalletPayload.h"
#include "kit/platform/FileLock.h"

namespace vellamor {

class WorkspaceStore;

class CloudSync {
 public:
  // The content of "sync-state.json": {"lastEditPush": ISO-8601, "zoneToken": base64 of the
  // token's archive}, keys sorted, absent fields left out.
  struct State {
    std::optional<std::string> zoneToken;  // the archive's bytes
    std::optional<Timestamp> lastEditPush;

    bool operator==(const State&) const = default;
  };

  struct PullResult {
    std::size_t editsApplied = 0;        // pulled edits the store took
    std::optional<BankPull> walletPull;  // of the last readable "WalletImport" record
    bool snapshotChanged = false;        // a "Snapshot" record came in
    // Why changed records were left out (unreadable, over a bound), a sentence each.
    std::vector<std::string> skipped;
  };

  static constexpr std::string_view stateFileName = "sync-state.json";
  static constexpr std::string_view sharingFolderVariable = "VELLAMOR_CLOUD_FOLDER";
  static constexpr std::string_view disableVariable = "VELLAMOR_NO_ICLOUD";
  static constexpr std::string_view unavailableMessage =
      "iCloud sync needs a signed build with the iCloud entitlement.";
  static constexpr std::string_view subscriptionID = "vellamor-zone-changes";
  static constexpr std::size_t editBatchSize = 300;
  // The most of a snapshot or Wallet payload that is read: a decade of a busy household's
  // transactions (some 75,000 of about 260 bytes) with their edits and balances is about
  // 30 MB.
  static constexpr std::size_t payloadLimit = 128 * 1024 * 1024;

  // "iCloud." followed by the app's bundle identifier.
  static std::string defaultContainerID();
  static const CloudZoneID& zoneID();
  static const CloudRecordID& snapshotRecordID();
  static const CloudRecordID& walletRecordID();
  // "edit-" + the SHA-256 of the ID's UTF-8 bytes as 64 lower-case hexadecimal digits.
  static CloudRecordID editRecordID(std::string_view transactionID);

  // The sharing folder the environment names: nothing when "VELLAMOR_NO_ICLOUD" is set
  // (to any value, the empty text included) or sharingFolderVariable is unset or empty. A
  // relative folder is taken from the current folder.
  static std::optional<std::filesystem::path> sharingFolder();
  static bool isEnabled() { return sharingFolder().has_value(); }

  // On the folder database of sharingFolder() when isEnabled(), else without a database.
  // Keeps nothing of the store but the location of its state file.
  CloudSync(std::string containerID, const WorkspaceStore& store, Clock clock = Clock());
  // On the given database (none: phone sharing off).
  CloudSync(std::string containerID, const WorkspaceStore& store,
            std::shared_ptr<CloudDatabase> database, Clock clock = Clock());

  CloudSync(const CloudSync&) = delete;
  CloudSync& operator=(const CloudSync&) = delete;

  const std::string& containerID() const noexcept { return containerID_; }
  const std::filesystem::path& stateURL() const noexcept { return stateURL_; }

  bool isAvailable() const noexcept { return database_ != nullptr; }
  // Whether the account can be used now; never throws (every failure gives false).
  bool accountStatus() noexcept;

  // ---- Snapshot (SnapshotSharing.cpp) ----

  // The snapshot of the last `days` days: the workspace without its agent log, the
  // transactions dated on or after today minus `days` (later dates included), their edits
  // and the balance points of the last 370 days, made at `moment`. Throws the store's read
  // errors.
  static Snapshot makeSnapshot(const WorkspaceStore& store, int days, Timestamp moment);
  // Writes the record "mac-snapshot" with the snapshot as its payload file.
  void shareSnapshot(const Snapshot& snapshot);
  // The shared snapshot; nothing when there is none (no record, no zone, no payload file).
  // Throws for a payload over payloadLimit.
  std::optional<Snapshot> fetchSnapshot();
  // Puts a received snapshot into a store: the workspace (keeping the stored agent log),
  // the transactions (replacing the stored ones), the balances and the edits (a stored
  // edit that is as new or newer stays). Five writes; the first failure ends it.
  static void applySnapshot(const Snapshot& snapshot, WorkspaceStore& store);

  // ---- Edits and changes (EditSync.cpp) ----

  // Saves an "Edit" record for every stored edit whose updatedAt is at or after the last
  // push's watermark, in batches of editBatchSize; then moves the watermark to the latest
  // updatedAt pushed, but never past the time of this push, so an edit made in the same
  // second or behind a phone edit stamped in the future is still sent next time. A failed
  // batch leaves the watermark where it was (the next push sends everything again).
  void pushEdits(const WorkspaceStore& store);
  // Reads the zone's changes since the stored token and merges the incoming edits into the
  // store (an edit replaces the stored one only when strictly later), then stores the new
  // token. Records that cannot be used are left out, each with its reason in `skipped`;
  // a Wallet payload over payloadLimit counts as unreadable. A zone that does not exist yet gives
  // an empty result and writes nothing; an expired token is cleared and the zone read again from
  // its start, once.
  PullResult pullChanges(WorkspaceStore& store);

  // ---- Apple Wallet (WalletImport.cpp) ----

  // The sending side of the phone's wallet import: writes the record "wallet-import" with
  // the pull's accounts and transactions (its removed IDs, cursor and warnings stay here).
  // Received on this side by pullChanges, applied with WalletImport::apply.
  void shareWalletImport(const BankPull& pull);

  // ---- Zone ----

  // Saves the zone subscription "vellamor-zone-changes" (silent pushes).
  void subscribe();
  // Saves the zone once per object; later calls return at once.
  void ensureZone();

  // The stored state; a missing or unreadable file gives an empty state.
  State readState() const;

 private:
  // Held for a whole operation: this object's mutex and the operation lock file.
  class Serial {
   public:
    Serial(std::mutex& mutex, const std::filesystem::path& lockFile);

   private:
    std::unique_lock<std::mutex> guard_;
    FileLock file_;
  };
  Serial serialize();
  CloudDatabase& database();  // throws notAllowed without one
  void ensureZoneLocked();
  void writeState(const State& state) const noexcept;
  PullResult pullOnce(WorkspaceStore& store, bool fromStart, bool retryExpired);

  const std::string containerID_;
  const std::filesystem::path stateURL_;
  const std::shared_ptr<CloudDatabase> database_;
  const Clock clock_;
  std::mutex mutex_;  // one operation at a time on this object
  bool zoneReady_ = false;
};

}  // namespace vellamor
