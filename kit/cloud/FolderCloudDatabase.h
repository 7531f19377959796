// FolderCloudDatabase: the private cloud database kept in a folder that the user shares
// with the phone (typically one a file-sync tool keeps in step on both devices).
//
// Layout under <sharing folder>/<container ID>/:
//   .lock                          lock file of every read and write
//   subscriptions/<id>.json        {"subscriptionID", "zoneName", "contentAvailable"}
//   zones/<zone>/zone.json         {"epoch": <UUID>, "zoneName"}; a new epoch per creation
//   zones/<zone>/records/<name>.json
//       {"recordName", "recordType", "fields": {<key>: {"type": "string"|"date"|"asset",
//        "value": <text; a date as ISO-8601; an asset as a file name in assets/>}}}
//   zones/<zone>/assets/<file>     asset files, copied in on save
//   zones/<zone>/changes.log       append-only, one line per saved record:
//                                  {"batch": <UUID>, "recordName": <name>}
//   zones/<zone>/batch.json        a save that has not finished; redone by the next call
// A change token names the zone's epoch and a byte position in its log; a token of an
// earlier epoch (the zone was removed and made again) or one that does not fall on a line
// start of the log has expired. A read returns at most changesPerPage log lines.
//
// Every file is replaced in one step (temporary file and rename) and every call runs under
// this object's mutex and an exclusive lock on ".lock", so several objects, threads and
// processes may use one folder at once. A save first writes its whole batch to batch.json
// (flushed to disk), then the record files, then the log lines in one append, flushes the
// file system once and removes batch.json; a call that finds batch.json finishes that
// batch before anything else, so a save interrupted half way (even by a power loss) is
// completed, never half applied. Names that become file names (container, zone, record,
// subscription, asset) must be 1 to 255 of A-Z a-z 0-9 . _ - and not start with a dot;
// others are refused (invalidArguments), also when they come from files in the folder.
//
// Identity type: not copyable. Thread-safe.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/cloud/CloudDatabase.h"

namespace vellamor {

class FolderCloudDatabase final : public CloudDatabase {
 public:
  static constexpr std::size_t changesPerPage = 200;

  // The database of `containerID` inside `sharingFolder`. Nothing is touched until the
  // first call. Throws VellamorError::invalid for a container ID that cannot be a folder
  // name.
  FolderCloudDatabase(std::filesystem::path sharingFolder, std::string containerID);

  FolderCloudDatabase(const FolderCloudDatabase&) = delete;
  FolderCloudDatabase& operator=(const FolderCloudDatabase&) = delete;

  // available when the sharing folder is a folder this user may read and write;
  // noAccount when it does not exist; restricted when it may not be used.
  CloudAccountStatus accountStatus() noexcept override;
  void saveZone(const CloudZoneID& zone) override;
  void saveSubscription(const CloudZoneSubscription& subscription) override;
  std::vector<std::pair<CloudRecordID, std::optional<CloudError>>> saveRecords(
      const std::vector<CloudRecord>& records, CloudSavePolicy policy, bool atomically) override;
  CloudRecord fetchRecord(const CloudRecordID& id) override;
  CloudZoneChanges zoneChanges(const CloudZoneID& zone,
                               const std::optional<CloudChangeToken>& since) override;

  // <sharing folder>/<container ID>.
  const std::filesystem::path& folder() const noexcept { return folder_; }
  std::filesystem::path zoneFolder(std::string_view zoneName) const;

  // Whether a name may become a file name here.
  static bool isUsableName(std::string_view name) noexcept;

 private:
  struct Locked;
  // The mutex and the folder lock, after checking that the sharing folder exists (the
  // container folder is made when missing).
  Locked lock();

  const std::filesystem::path sharingFolder_;
  const std::filesystem::path folder_;
  std::mutex mutex_;
};

}  // namespace vellamor
