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
//   zones/<zone>/copies.json       {"assets": [<file>]}: the asset copies of a save whose
//                                  batch file is not written yet
// A change token names the zone's epoch and a byte position in its log; a token of an
// earlier epoch (the zone was removed and made again) or one that does not fall on a line
// start of the log has expired. A read returns at most changesPerPage log lines.
//
// Another device writes the folder too, so everything in it is outside input. Below the
// sharing folder nothing is reached through a symbolic link: every file and folder is
// opened from its parent's descriptor without following one (ConfinedFolder), and a link
// where one is expected fails the call with a sentence naming it, except in zoneChanges,
// where a link or an unreadable file in place of a record or its asset is that record's
// own failure, so the other changes still come through. Files are read only when they are
// plain files and within their bound (recordLimit, batchLimit, zoneFileLimit, a log
// line's logLineLimit); a record over its bound is that record's own failure, an
// over-long log line counts as a change that cannot be read, and a save refuses records
// and batches over the bounds its own reads keep. A save that was killed leaves temporary
// files and asset copies behind; the next save removes them.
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
  // A record file: an edit's record is a few hundred bytes; a large file is not ours.
  static constexpr std::size_t recordLimit = 1024 * 1024;
  // A batch file: a save of 300 edits (the most the sync sends at once) is about 100 KB.
  static constexpr std::size_t batchLimit = 64 * 1024 * 1024;
  // The zone file: an epoch and a name.
  static constexpr std::size_t zoneFileLimit = 64 * 1024;
  // A line of the change log: a batch ID and a record name (at most 255 bytes).
  static constexpr std::size_t logLineLimit = 4096;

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
  std::optional<std::string> readAsset(const CloudAsset& asset, std::size_t limit) override;
  CloudZoneChanges zoneChanges(const CloudZoneID& zone,
                               const std::optional<CloudChangeToken>& since) override;

  // <sharing folder>/<container ID>.
  const std::filesystem::path& folder() const noexcept { return folder_; }
  std::filesystem::path zoneFolder(std::string_view zoneName) const;

  // Whether a name may become a file name here.
  static bool isUsableName(std::string_view name) noexcept;

 private:
  struct Locked;
  // The mutex, the container folder (made when missing) and its lock, after checking that
  // the sharing folder exists.
  Locked lock();

  const std::filesystem::path sharingFolder_;
  const std::string containerID_;
  const std::filesystem::path folder_;
  std::mutex mutex_;
};

}  // namespace vellamor
