/*
 * Sets up the sync object and holds what its operations share: the record IDs, the lock, the zone
 * and the state file. An operation asks database() first, which throws when sharing is off, then
 * takes serialize() and only then makes sure of the zone. The state is a shortcut, so unreadable
 * content counts as empty and a failed write is dropped.
 */
#include "kit/cloud/CloudSync.h"

#include <cstdlib>
#include <new>

#include "AppInfo.h"
#include "kit/base/Digest.h"
#include "kit/base/Json.h"
#include "kit/cloud/FolderCloudDatabase.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/FileLock.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view zoneName = "Vellamor";
// Beside the state file: held for each whole operation, across processes.
constexpr std::string_view operationLockName = ".sync-state.lock";

std::shared_ptr<CloudDatabase> openConfiguredDatabase(const std::string& containerID) {
  const std::optional<fs::path> folder = CloudSync::sharingFolder();
  if (!folder) return nullptr;
  return std::make_shared<FolderCloudDatabase>(*folder, containerID);
}

}  // namespace

// Members are built in declaration order and destroyed in reverse: the mutex is taken before the
// lock file and released after it, so threads sharing one object queue on the mutex and go for the
// file one at a time.
CloudSync::Serial::Serial(std::mutex& mutex, const fs::path& lockFile)
    : guard_(mutex), file_(lockFile, 0) {}

std::string CloudSync::defaultContainerID() {
  return std::string("iCloud.") + AppInfo::bundleIdentifier;
}

const CloudZoneID& CloudSync::zoneID() {
  // Built on first use, so the record IDs below can call this while they are being built
  // themselves.
  static const CloudZoneID zone{std::string(zoneName)};
  return zone;
}

const CloudRecordID& CloudSync::snapshotRecordID() {
  static const CloudRecordID id{"mac-snapshot", zoneID()};
  return id;
}

const CloudRecordID& CloudSync::walletRecordID() {
  static const CloudRecordID id{"wallet-import", zoneID()};
  return id;
}

CloudRecordID CloudSync::editRecordID(std::string_view transactionID) {
  // Hashing gives a name of 5 + 64 = 69 characters whatever the ID holds, and the same ID reaches
  // the same record again.
  return CloudRecordID{"edit-" + sha256Hex(transactionID), zoneID()};
}

std::optional<fs::path> CloudSync::sharingFolder() {
  if (std::getenv(std::string(disableVariable).c_str()) != nullptr) return std::nullopt;
  const char* folder = std::getenv(std::string(sharingFolderVariable).c_str());
  if (folder == nullptr || *folder == '\0') return std::nullopt;
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  return error ? fs::path(folder) : absolute;
}

CloudSync::CloudSync(std::string containerID, const WorkspaceStore& store, Clock clock)
    : CloudSync(containerID, store, openConfiguredDatabase(containerID), std::move(clock)) {}

CloudSync::CloudSync(std::string containerID, const WorkspaceStore& store,
                     std::shared_ptr<CloudDatabase> database, Clock clock)
    : containerID_(std::move(containerID)),
      stateURL_(store.folder() / stateFileName),
      database_(std::move(database)),
      clock_(std::move(clock)) {}

CloudSync::Serial CloudSync::serialize() {
  return Serial(mutex_, stateURL_.parent_path() / operationLockName);
}

CloudDatabase& CloudSync::database() {
  if (!database_) throw VellamorError::notAllowed(std::string(unavailableMessage));
  return *database_;
}

bool CloudSync::accountStatus() noexcept {
  // Takes no lock, so it can answer while a long operation holds it.
  if (!database_) return false;
  return database_->accountStatus() == CloudAccountStatus::available;
}

void CloudSync::ensureZone() {
  // Called only for its throw, before the lock file is touched.
  database();
  const Serial serial = serialize();
  ensureZoneLocked();
}

void CloudSync::ensureZoneLocked() {
  // The caller must hold serialize(), which guards this flag. It is set only after saveZone
  // returns, so a failed save is tried again by the next call.
  if (zoneReady_) return;
  database().saveZone(zoneID());
  zoneReady_ = true;
}

void CloudSync::subscribe() {
  CloudDatabase& db = database();
  const Serial serial = serialize();
  ensureZoneLocked();
  db.saveSubscription(CloudZoneSubscription{std::string(subscriptionID), zoneID(), true});
}

CloudSync::State CloudSync::readState() const {
  try {
    const std::optional<std::string> bytes = readFile(stateURL_);
    if (!bytes) return {};
    const Json json = Json::parse(*bytes, Json::DuplicateKeys::refuse);
    if (!json.isObject()) return {};
    State state;
    if (const Json* push = json.find("lastEditPush"); push != nullptr && !push->isNull()) {
      state.lastEditPush = push->asTimestamp();
    }
    if (const Json* token = json.find("zoneToken"); token != nullptr && !token->isNull()) {
      std::optional<std::string> archive = base64Decode(token->asString());
      // A token that is not base64 discards the watermark read above too: the state is taken whole
      // or not at all.
      if (!archive) return {};
      state.zoneToken = std::move(*archive);
    }
    return state;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return {};
  }
}

void CloudSync::writeState(const State& state) const noexcept {
  try {
    Json::Object members;
    if (state.lastEditPush)
      members.emplace_back("lastEditPush", Json::timestamp(*state.lastEditPush));
    if (state.zoneToken) members.emplace_back("zoneToken", Json(base64Encode(*state.zoneToken)));
    writeFileAtomically(stateURL_, Json(std::move(members)).dump(WorkspaceStore::encoder()));
  } catch (...) {
    // The state only saves work: without it the next run repeats some.
  }
}

}  // namespace vellamor
