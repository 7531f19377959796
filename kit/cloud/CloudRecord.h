// The values of the cloud layer: zone and record identifiers, records with string, date and
// asset fields, and the opaque change token of a zone. Plain values; copy freely, any thread.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "kit/base/Timestamp.h"

namespace vellamor {

// A record zone of the private database. There is one user, so the owner is always the
// default one.
struct CloudZoneID {
  static constexpr std::string_view defaultOwnerName = "__defaultOwner__";

  std::string zoneName;
  std::string ownerName = std::string(defaultOwnerName);

  auto operator<=>(const CloudZoneID&) const = default;
};

struct CloudRecordID {
  std::string recordName;
  CloudZoneID zoneID;

  auto operator<=>(const CloudRecordID&) const = default;
};

// A file attached to a record. Saving copies the file into the database; a received
// record's asset names the database's copy. `fileURL` is absent for an asset whose file
// is not there.
struct CloudAsset {
  std::optional<std::filesystem::path> fileURL;

  bool operator==(const CloudAsset&) const = default;
};

using CloudValue = std::variant<std::string, Timestamp, CloudAsset>;

// One record: a type, an identifier and named fields. Setting a field marks it changed, so
// a save with the changed-keys policy writes only those; a fetched or received record
// starts with no changed keys.
class CloudRecord {
 public:
  CloudRecord(std::string recordType, CloudRecordID recordID)
      : recordType_(std::move(recordType)), recordID_(std::move(recordID)) {}

  const std::string& recordType() const noexcept { return recordType_; }
  const CloudRecordID& recordID() const noexcept { return recordID_; }

  // The field's value; nullptr when the record has no such field.
  const CloudValue* field(std::string_view key) const;
  // The field as that kind of value; nullptr when absent or of another kind.
  const std::string* string(std::string_view key) const;
  const Timestamp* date(std::string_view key) const;
  const CloudAsset* asset(std::string_view key) const;

  void set(const std::string& key, CloudValue value);

  const std::map<std::string, CloudValue, std::less<>>& fields() const noexcept { return fields_; }
  const std::set<std::string, std::less<>>& changedKeys() const noexcept { return changed_; }
  // Forgets which keys were set (what a database does to the records it hands out).
  void clearChangedKeys() noexcept { changed_.clear(); }

  bool operator==(const CloudRecord&) const = default;

 private:
  std::string recordType_;
  CloudRecordID recordID_;
  std::map<std::string, CloudValue, std::less<>> fields_;
  std::set<std::string, std::less<>> changed_;
};

// Where a zone's changes were read up to. Opaque: only the database that made it reads its
// content. It is kept between runs as an archive (a text with a type marker), and a text
// that is not such an archive gives no token.
struct CloudChangeToken {
  std::string data;

  std::string archive() const;
  static std::optional<CloudChangeToken> unarchive(std::string_view archive);

  bool operator==(const CloudChangeToken&) const = default;
};

}  // namespace vellamor
