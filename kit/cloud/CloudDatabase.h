// CloudDatabase: the user's private cloud database as the sync engine uses it, with exactly
// the calls it needs: account status, save a zone, save a zone subscription, save records,
// fetch one record, read a received asset and read a zone's changes since a token.
// FolderCloudDatabase is the implementation; tests put decorators around it.
//
// Errors: CloudError for what the database refuses (codes in CloudError.h), other
// VellamorErrors for file-system failures. Implementations are safe to call from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kit/cloud/CloudError.h"
#include "kit/cloud/CloudRecord.h"

namespace vellamor {

enum class CloudAccountStatus {
  couldNotDetermine = 0,
  available = 1,
  restricted = 2,
  noAccount = 3,
  temporarilyUnavailable = 4,
};

enum class CloudSavePolicy {
  changedKeys,  // only the keys set on the record replace the stored record's
  allKeys,      // the record replaces the stored one whole
};

// A subscription to every change of one zone; the database keeps it by its ID.
struct CloudZoneSubscription {
  std::string subscriptionID;
  CloudZoneID zoneID;
  bool contentAvailable = false;  // wake the app silently (no alert, badge or sound)
};

// One record's outcome within a call: the record, or its own error.
using CloudRecordResult = std::variant<CloudRecord, CloudError>;

// One page of a zone's changes.
struct CloudZoneChanges {
  // Changed records, each once, in the order of their latest change.
  std::vector<std::pair<CloudRecordID, CloudRecordResult>> modifications;
  std::vector<CloudRecordID> deletions;
  CloudChangeToken changeToken;  // read on from here
  bool moreComing = false;       // another page follows
};

class CloudDatabase {
 public:
  virtual ~CloudDatabase() = default;

  // Whether this user's database can be used now. Never throws.
  virtual CloudAccountStatus accountStatus() noexcept = 0;

  // Creates the zone; saving a zone that exists succeeds and changes nothing.
  virtual void saveZone(const CloudZoneID& zone) = 0;

  // Stores the subscription, replacing one with the same ID. Throws zoneNotFound when its
  // zone does not exist.
  virtual void saveSubscription(const CloudZoneSubscription& subscription) = 0;

  // Saves the records, deleting none. Throws for a failure of the whole call (zoneNotFound
  // when a record's zone does not exist). A record that fails on its own (an unusable
  // name, an asset whose file cannot be read) gets its error in the results while the
  // others are saved; with `atomically` one such failure saves none and throws it.
  virtual std::vector<std::pair<CloudRecordID, std::optional<CloudError>>> saveRecords(
      const std::vector<CloudRecord>& records, CloudSavePolicy policy, bool atomically) = 0;

  // The stored record. Throws zoneNotFound or unknownItem.
  virtual CloudRecord fetchRecord(const CloudRecordID& id) = 0;

  // The content of an asset of a record this database handed out, read from its file in
  // the database; nothing when that file is gone. Throws when the file holds more than
  // `limit` bytes, or is not a plain file of the database (a link, for one).
  virtual std::optional<std::string> readAsset(const CloudAsset& asset, std::size_t limit) = 0;

  // The next page of the zone's changes after `since` (from the zone's beginning when
  // absent). Throws zoneNotFound, or changeTokenExpired for a token the zone can no longer
  // read on from.
  virtual CloudZoneChanges zoneChanges(const CloudZoneID& zone,
                                       const std::optional<CloudChangeToken>& since) = 0;
};

}  // namespace vellamor
