#include "kit/cloud/FolderCloudDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include <fmt/format.h>

#include "kit/base/Identifier.h"
#include "kit/base/Json.h"
#include "kit/cloud/ConfinedFolder.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/Descriptor.h"
#include "kit/platform/FileError.h"
#include "kit/platform/FileLock.h"

namespace vellamor {

namespace fs = std::filesystem;

struct FolderCloudDatabase::Locked {
  std::unique_lock<std::mutex> guard;
  ConfinedFolder container;
  FileLock file;
};

namespace {

constexpr std::string_view lockFileName = ".lock";
constexpr std::string_view zonesFolderName = "zones";
constexpr std::string_view subscriptionsFolderName = "subscriptions";
constexpr std::string_view zoneFileName = "zone.json";
constexpr std::string_view logFileName = "changes.log";
constexpr std::string_view batchFileName = "batch.json";
constexpr std::string_view copiesFileName = "copies.json";
constexpr std::string_view recordsFolderName = "records";
constexpr std::string_view assetsFolderName = "assets";
constexpr std::size_t readChunk = 64 * 1024;

using Code = CloudError::Code;
using Flush = ConfinedFolder::Flush;

CloudError unusableName(std::string_view what, std::string_view name) {
  return CloudError(Code::invalidArguments,
                    fmt::format("\"{}\" can't be used as the name of a shared {}.", name, what));
}

void requireUsable(std::string_view what, std::string_view name) {
  if (!FolderCloudDatabase::isUsableName(name)) throw unusableName(what, name);
}

CloudError zoneNotFound(std::string_view zoneName) {
  return CloudError(Code::zoneNotFound,
                    fmt::format("The shared zone \"{}\" doesn't exist yet.", zoneName));
}

CloudError unreadableRecord(std::string_view recordName) {
  return CloudError(Code::internalError,
                    fmt::format("The shared record \"{}\" can't be read.", recordName));
}

std::string recordFileName(std::string_view recordName) {
  return std::string(recordName) + ".json";
}

// The zone's folder inside the container; made with its parent when `create`, else
// nothing when it is missing.
std::optional<ConfinedFolder> openZone(const ConfinedFolder& container, std::string_view zoneName,
                                       bool create) {
  const std::optional<ConfinedFolder> zones = container.folder(zonesFolderName, create);
  if (!zones) return std::nullopt;
  return zones->folder(zoneName, create);
}

// ---- Records on disk. Asset fields hold the file name inside assets/ as their fileURL.

Json encodeStored(const CloudRecord& record) {
  Json::Object fields;
  for (const auto& [key, value] : record.fields()) {
    Json::Object field;
    if (const auto* text = std::get_if<std::string>(&value)) {
      field = {{"type", Json("string")}, {"value", Json(*text)}};
    } else if (const auto* date = std::get_if<Timestamp>(&value)) {
      field = {{"type", Json("date")}, {"value", Json::timestamp(*date)}};
    } else {
      field = {{"type", Json("asset")},
               {"value", Json(std::get<CloudAsset>(value).fileURL->filename().string())}};
    }
    fields.emplace_back(key, Json(std::move(field)));
  }
  return Json(Json::Object{{"fields", Json(std::move(fields))},
                           {"recordName", Json(record.recordID().recordName)},
                           {"recordType", Json(record.recordType())}});
}

// The stored record, checked as outside input (the phone writes these files too).
CloudRecord decodeStored(const Json& json, const CloudRecordID& id) {
  const Json* name = json.find("recordName");
  const Json* type = json.find("recordType");
  const Json* fields = json.find("fields");
  if (name == nullptr || !name->isString() || name->asString() != id.recordName ||
      type == nullptr || !type->isString() || fields == nullptr || !fields->isObject()) {
    throw unreadableRecord(id.recordName);
  }
  CloudRecord record(type->asString(), id);
  for (const auto& [key, field] : fields->asObject()) {
    const Json* kind = field.find("type");
    const Json* value = field.find("value");
    if (kind == nullptr || !kind->isString() || value == nullptr || !value->isString()) {
      throw unreadableRecord(id.recordName);
    }
    const std::string& text = value->asString();
    if (kind->asString() == "string") {
      record.set(key, text);
    } else if (kind->asString() == "date") {
      const std::optional<Timestamp> date = parseISO8601(text);
      if (!date) throw unreadableRecord(id.recordName);
      record.set(key, *date);
    } else if (kind->asString() == "asset") {
      if (!FolderCloudDatabase::isUsableName(text)) throw unreadableRecord(id.recordName);
      record.set(key, CloudAsset{fs::path(text)});
    } else {
      throw unreadableRecord(id.recordName);
    }
  }
  record.clearChangedKeys();
  return record;
}

// The stored form of a record; nothing when there is no record file. A link in the way
// fails the call (notAllowed); a file that is there but cannot be used (too large, not a
// file, not a record) is the record's own failure.
std::optional<CloudRecord> loadStored(const ConfinedFolder& zone, const CloudRecordID& id) {
  std::optional<std::string> bytes;
  try {
    const std::optional<ConfinedFolder> records = zone.folder(recordsFolderName, false);
    if (!records) return std::nullopt;
    bytes = records->read(recordFileName(id.recordName), FolderCloudDatabase::recordLimit);
  } catch (const CloudError&) {
    throw;
  } catch (const VellamorError& error) {
    if (error.kind() == VellamorError::Kind::notAllowed) throw;
    throw CloudError(Code::internalError, error.what());
  }
  if (!bytes) return std::nullopt;
  try {
    return decodeStored(Json::parse(*bytes), id);
  } catch (const CloudError&) {
    throw;
  } catch (const VellamorError&) {
    throw unreadableRecord(id.recordName);
  }
}

// The record as callers see it: assets name their file in the zone, or no file when it
// is gone.
CloudRecord published(CloudRecord stored, const ConfinedFolder& zone) {
  std::optional<ConfinedFolder> assets;
  CloudRecord out(stored.recordType(), stored.recordID());
  for (const auto& [key, value] : stored.fields()) {
    if (const auto* asset = std::get_if<CloudAsset>(&value)) {
      if (!assets) assets = zone.folder(assetsFolderName, false);
      const std::string name = asset->fileURL->filename().string();
      // A link is refused (the call fails); a file of another kind counts as gone.
      bool there = false;
      try {
        there = assets && assets->openForReading(name).has_value();
      } catch (const VellamorError& error) {
        if (error.kind() == VellamorError::Kind::notAllowed) throw;
      }
      out.set(key, CloudAsset{there ? std::optional(assets->pathOf(name)) : std::nullopt});
    } else {
      out.set(key, value);
    }
  }
  out.clearChangedKeys();
  return out;
}

std::set<std::string> assetNames(const CloudRecord& stored) {
  std::set<std::string> names;
  for (const auto& [key, value] : stored.fields()) {
    if (const auto* asset = std::get_if<CloudAsset>(&value)) {
      names.insert(asset->fileURL->filename().string());
    }
  }
  return names;
}

// ---- The change log.

struct LogLine {
  std::string batch;
  std::string recordName;
};

std::optional<LogLine> parseLogLine(std::string_view line) {
  try {
    const Json json = Json::parse(line);
    const Json* batch = json.find("batch");
    const Json* name = json.find("recordName");
    if (batch == nullptr || !batch->isString() || name == nullptr || !name->isString()) {
      return std::nullopt;
    }
    return LogLine{batch->asString(), name->asString()};
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string readAt(int fd, off_t offset, std::size_t count, const fs::path& shown) {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        ::pread(fd, bytes.data() + done, count - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw fileError("read", shown, errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

off_t sizeOf(int fd, const fs::path& shown) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw fileError("read", shown, errno);
  return info.st_size;
}

// The offset just past the last newline before `size`; 0 when there is none. Reads back
// from the end a piece at a time, so an unfinished last line of any length costs no memory.
off_t endOfLastLine(int fd, off_t size, const fs::path& shown) {
  for (off_t end = size; end > 0;) {
    const off_t begin = std::max<off_t>(0, end - static_cast<off_t>(readChunk));
    const std::string piece = readAt(fd, begin, static_cast<std::size_t>(end - begin), shown);
    if (const void* newline = ::memrchr(piece.data(), '\n', piece.size())) {
      return begin + (static_cast<const char*>(newline) - piece.data()) + 1;
    }
    end = begin;
  }
  return 0;
}

// Cuts the log back before appending a batch: an unfinished last line (a writer that
// stopped half way) goes, and so do the last lines of `batch` when an interrupted run of
// the same batch had already appended some of them.
void trimLogTail(int fd, const fs::path& shown, std::string_view batch) {
  const off_t size = sizeOf(fd, shown);
  off_t keep = endOfLastLine(fd, size, shown);
  while (keep > 0) {
    // The line that ends at keep - 1; ours are never longer than the line bound, so a
    // longer one is not of this batch.
    const off_t begin =
        std::max<off_t>(0, keep - static_cast<off_t>(FolderCloudDatabase::logLineLimit) - 1);
    const std::string window = readAt(fd, begin, static_cast<std::size_t>(keep - begin), shown);
    const std::size_t previous =
        window.size() >= 2 ? window.rfind('\n', window.size() - 2) : std::string::npos;
    if (previous == std::string::npos && begin > 0) break;
    const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
    const std::optional<LogLine> line =
        parseLogLine(std::string_view(window).substr(start, window.size() - 1 - start));
    if (!line || line->batch != batch) break;
    keep = begin + static_cast<off_t>(start);
  }
  if (keep < size && ::ftruncate(fd, keep) != 0) throw fileError("write", shown, errno);
}

void appendToLog(const ConfinedFolder& zone, std::string_view batch,
                 const std::vector<std::string>& recordNames) {
  const fs::path shown = zone.pathOf(logFileName);
  const Descriptor fd = zone.openForUpdate(logFileName);
  trimLogTail(fd.get(), shown, batch);
  std::string lines;
  for (const std::string& name : recordNames) {
    lines += Json(Json::Object{{"batch", Json(batch)}, {"recordName", Json(name)}}).dump();
    lines += '\n';
  }
  // One write at the end: a batch's lines are contiguous in the log. The caller flushes.
  if (const int failure = writeAll(fd.get(), lines, sizeOf(fd.get(), shown))) {
    throw fileError("write", shown, failure);
  }
}

// ---- Batches: the redo record of a save.

struct Batch {
  std::string id;
  std::vector<CloudRecord> records;  // stored form
  std::vector<std::string> obsoleteAssets;
};

Json encodeBatch(const Batch& batch) {
  Json::Array records;
  for (const CloudRecord& record : batch.records) records.push_back(encodeStored(record));
  Json::Array obsolete;
  for (const std::string& name : batch.obsoleteAssets) obsolete.emplace_back(name);
  return Json(Json::Object{{"batch", Json(batch.id)},
                           {"obsoleteAssets", Json(std::move(obsolete))},
                           {"records", Json(std::move(records))}});
}

std::optional<Batch> decodeBatch(const Json& json, const CloudZoneID& zone) {
  const Json* id = json.find("batch");
  const Json* records = json.find("records");
  const Json* obsolete = json.find("obsoleteAssets");
  if (id == nullptr || !id->isString() || records == nullptr || !records->isArray() ||
      obsolete == nullptr || !obsolete->isArray()) {
    return std::nullopt;
  }
  Batch batch{id->asString(), {}, {}};
  for (const Json& item : records->asArray()) {
    const Json* name = item.find("recordName");
    if (name == nullptr || !name->isString() ||
        !FolderCloudDatabase::isUsableName(name->asString())) {
      return std::nullopt;
    }
    batch.records.push_back(decodeStored(item, CloudRecordID{name->asString(), zone}));
  }
  for (const Json& item : obsolete->asArray()) {
    if (!item.isString() || !FolderCloudDatabase::isUsableName(item.asString())) {
      return std::nullopt;
    }
    batch.obsoleteAssets.push_back(item.asString());
  }
  return batch;
}

void applyBatch(const ConfinedFolder& zone, const Batch& batch) {
  const ConfinedFolder records = *zone.folder(recordsFolderName, true);
  std::vector<std::string> names;
  for (const CloudRecord& record : batch.records) {
    records.write(recordFileName(record.recordID().recordName), encodeStored(record).dump(),
                  Flush::later);
    names.push_back(record.recordID().recordName);
  }
  appendToLog(zone, batch.id, names);
  // The batch file is the redo record: it goes only once the records and lines are on disk.
  zone.syncFileSystem();
  if (!batch.obsoleteAssets.empty()) {
    if (const std::optional<ConfinedFolder> assets = zone.folder(assetsFolderName, false)) {
      for (const std::string& name : batch.obsoleteAssets) assets->remove(name);
    }
  }
  // The copies' list goes first: without a batch file, a list found means its copies are
  // named by nothing.
  zone.remove(copiesFileName);
  zone.remove(batchFileName);
}

// ---- Asset copies: the files a save brings into assets/ before its batch file names
// them, listed in copies.json so that a save killed in between leaves no orphans.

Json encodeCopies(const std::vector<std::string>& names) {
  Json::Array list;
  for (const std::string& name : names) list.emplace_back(name);
  return Json(Json::Object{{"assets", Json(std::move(list))}});
}

// Removes the copies listed by a save that never wrote its batch file, and the list.
void removeOrphanCopies(const ConfinedFolder& zone) {
  std::optional<std::string> bytes;
  try {
    bytes = zone.read(copiesFileName, FolderCloudDatabase::recordLimit);
  } catch (const VellamorError& error) {
    if (error.kind() == VellamorError::Kind::notAllowed) throw;
  }
  if (bytes) {
    try {
      const Json json = Json::parse(*bytes);
      const Json* names = json.find("assets");
      const std::optional<ConfinedFolder> assets = zone.folder(assetsFolderName, false);
      if (names != nullptr && names->isArray() && assets) {
        for (const Json& name : names->asArray()) {
          if (name.isString() && FolderCloudDatabase::isUsableName(name.asString())) {
            assets->remove(name.asString());
          }
        }
      }
    } catch (const CloudError&) {
      throw;
    } catch (const VellamorError&) {
      // Not a list of ours: nothing to remove but the file.
    }
  }
  zone.remove(copiesFileName);
}

// Completes a save that was interrupted after its batch file was written, or clears up
// after one interrupted before.
void finishPendingBatch(const ConfinedFolder& zone, const CloudZoneID& zoneID) {
  std::optional<std::string> bytes;
  try {
    bytes = zone.read(batchFileName, FolderCloudDatabase::batchLimit);
  } catch (const VellamorError& error) {
    if (error.kind() == VellamorError::Kind::notAllowed) throw;
    // Too large or not a file: not ours; it cannot be redone.
    zone.remove(batchFileName);
  }
  if (!bytes) {
    if (zone.hasFile(copiesFileName)) removeOrphanCopies(zone);
    return;
  }
  std::optional<Batch> batch;
  try {
    batch = decodeBatch(Json::parse(*bytes), zoneID);
  } catch (const VellamorError&) {
  }
  if (!batch) {
    // Written atomically by us, so it was made by something else; it cannot be redone.
    zone.remove(batchFileName);
    if (zone.hasFile(copiesFileName)) removeOrphanCopies(zone);
    return;
  }
  applyBatch(zone, *batch);
}

// Removes the temporary files that writes killed half way left in the zone.
void removeLeftovers(const ConfinedFolder& zone) {
  zone.removeTemporaries();
  for (const std::string_view name : {recordsFolderName, assetsFolderName}) {
    if (const std::optional<ConfinedFolder> folder = zone.folder(name, false)) {
      folder->removeTemporaries();
    }
  }
}

// ---- Zones and tokens.

std::optional<std::string> zoneEpoch(const ConfinedFolder& zone) {
  const CloudError unreadable(Code::internalError,
                              fmt::format("The shared zone file \"{}\" can't be read.",
                                          zone.pathOf(zoneFileName).string()));
  std::optional<std::string> bytes;
  try {
    bytes = zone.read(zoneFileName, FolderCloudDatabase::zoneFileLimit);
  } catch (const VellamorError& error) {
    if (error.kind() == VellamorError::Kind::notAllowed) throw;
    throw unreadable;
  }
  if (!bytes) return std::nullopt;
  try {
    const Json json = Json::parse(*bytes);
    const Json* epoch = json.find("epoch");
    if (epoch != nullptr && epoch->isString()) return epoch->asString();
  } catch (const VellamorError&) {
  }
  throw unreadable;
}

struct TokenPosition {
  std::string zoneName;
  std::string epoch;
  std::int64_t offset = 0;
};

CloudChangeToken makeToken(const TokenPosition& position) {
  return CloudChangeToken{Json(Json::Object{{"epoch", Json(position.epoch)},
                                            {"offset", Json(position.offset)},
                                            {"zone", Json(position.zoneName)}})
                              .dump()};
}

std::optional<TokenPosition> readToken(const CloudChangeToken& token) {
  try {
    const Json json = Json::parse(token.data);
    const Json* epoch = json.find("epoch");
    const Json* offset = json.find("offset");
    const Json* zone = json.find("zone");
    if (epoch == nullptr || !epoch->isString() || offset == nullptr || !offset->isNumber() ||
        zone == nullptr || !zone->isString()) {
      return std::nullopt;
    }
    return TokenPosition{zone->asString(), epoch->asString(), offset->asInt64()};
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

CloudError tokenExpired() {
  return CloudError(Code::changeTokenExpired,
                    "The shared changes were reset; they will be read again from the start.");
}

struct ExistingZone {
  ConfinedFolder folder;
  std::string epoch;
};

// The zone, which must exist (zoneNotFound otherwise), with a save interrupted in it
// finished first.
ExistingZone existingZone(const ConfinedFolder& container, const CloudZoneID& zoneID) {
  std::optional<ConfinedFolder> zone = openZone(container, zoneID.zoneName, false);
  std::optional<std::string> epoch;
  if (zone) epoch = zoneEpoch(*zone);
  if (!epoch) throw zoneNotFound(zoneID.zoneName);
  finishPendingBatch(*zone, zoneID);
  return ExistingZone{std::move(*zone), std::move(*epoch)};
}

}  // namespace

FolderCloudDatabase::FolderCloudDatabase(fs::path sharingFolder, std::string containerID)
    : sharingFolder_(std::move(sharingFolder)),
      containerID_(std::move(containerID)),
      folder_(sharingFolder_ / containerID_) {
  if (!isUsableName(containerID_)) {
    throw VellamorError::invalid(
        fmt::format("\"{}\" can't be used as the name of a cloud container.", containerID_));
  }
}

bool FolderCloudDatabase::isUsableName(std::string_view name) noexcept {
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

fs::path FolderCloudDatabase::zoneFolder(std::string_view zoneName) const {
  return folder_ / zonesFolderName / zoneName;
}

FolderCloudDatabase::Locked FolderCloudDatabase::lock() {
  std::unique_lock guard(mutex_);
  std::error_code error;
  if (!fs::is_directory(sharingFolder_, error)) {
    throw CloudError(Code::notAuthenticated,
                     fmt::format("The phone sharing folder \"{}\" doesn't exist. Create it or "
                                 "choose another one.",
                                 sharingFolder_.string()));
  }
  // The sharing folder is the user's choice (a link to it is followed); nothing under it
  // is reached through a link.
  ConfinedFolder container = *ConfinedFolder::open(sharingFolder_).folder(containerID_, true);
  FileLock file(container.descriptor(), std::string(lockFileName), container.pathOf(lockFileName),
                0);
  return Locked{std::move(guard), std::move(container), std::move(file)};
}

CloudAccountStatus FolderCloudDatabase::accountStatus() noexcept {
  struct stat info {};
  if (::stat(sharingFolder_.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? CloudAccountStatus::noAccount
                                               : CloudAccountStatus::couldNotDetermine;
  }
  if (!S_ISDIR(info.st_mode)) return CloudAccountStatus::noAccount;
  if (::access(sharingFolder_.c_str(), R_OK | W_OK | X_OK) != 0) {
    return CloudAccountStatus::restricted;
  }
  return CloudAccountStatus::available;
}

void FolderCloudDatabase::saveZone(const CloudZoneID& zone) {
  requireUsable("zone", zone.zoneName);
  const Locked held = lock();
  const ConfinedFolder folder = *openZone(held.container, zone.zoneName, true);
  const Json content(
      Json::Object{{"epoch", Json(newIdentifier())}, {"zoneName", Json(zone.zoneName)}});
  folder.create(zoneFileName, content.dump());
}

void FolderCloudDatabase::saveSubscription(const CloudZoneSubscription& subscription) {
  requireUsable("subscription", subscription.subscriptionID);
  requireUsable("zone", subscription.zoneID.zoneName);
  const Locked held = lock();
  const std::optional<ConfinedFolder> zone =
      openZone(held.container, subscription.zoneID.zoneName, false);
  if (!zone || !zoneEpoch(*zone)) throw zoneNotFound(subscription.zoneID.zoneName);
  const ConfinedFolder folder = *held.container.folder(subscriptionsFolderName, true);
  folder.removeTemporaries();
  const Json content(Json::Object{{"contentAvailable", Json(subscription.contentAvailable)},
                                  {"subscriptionID", Json(subscription.subscriptionID)},
                                  {"zoneName", Json(subscription.zoneID.zoneName)}});
  folder.write(subscription.subscriptionID + ".json", content.dump(), Flush::now);
}

std::vector<std::pair<CloudRecordID, std::optional<CloudError>>> FolderCloudDatabase::saveRecords(
    const std::vector<CloudRecord>& records, CloudSavePolicy policy, bool atomically) {
  std::vector<std::pair<CloudRecordID, std::optional<CloudError>>> results;
  for (const CloudRecord& record : records) results.emplace_back(record.recordID(), std::nullopt);

  const Locked held = lock();
  // One batch per zone, records in the order given.
  std::map<std::string, std::vector<std::size_t>> byZone;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& zoneName = records[i].recordID().zoneID.zoneName;
    if (!isUsableName(zoneName)) throw unusableName("zone", zoneName);
    byZone[zoneName].push_back(i);
  }
  std::map<std::string, ConfinedFolder> zones;
  for (const auto& [zoneName, indices] : byZone) {
    ConfinedFolder zone =
        existingZone(held.container, records[indices.front()].recordID().zoneID).folder;
    removeLeftovers(zone);
    zones.emplace(zoneName, std::move(zone));
  }

  for (const auto& [zoneName, indices] : byZone) {
    const ConfinedFolder& zone = zones.at(zoneName);
    Batch batch{newIdentifier(), {}, {}};
    std::optional<ConfinedFolder> assets;
    std::vector<std::string> copied;  // assets brought in for this batch
    const auto dropCopies = [&] {
      for (const std::string& copy : copied) assets->remove(copy);
      zone.remove(copiesFileName);
    };
    std::set<std::string> replaced;
    // Two saves of one record in a call: the later one wins, built on the earlier.
    std::map<std::string, CloudRecord> pending;
    std::optional<CloudError> firstError;

    for (const std::size_t i : indices) {
      const CloudRecord& record = records[i];
      const std::string& name = record.recordID().recordName;
      try {
        if (!isUsableName(name)) throw unusableName("record", name);
        std::optional<CloudRecord> before;
        if (const auto it = pending.find(name); it != pending.end()) {
          before = it->second;
        } else {
          try {
            before = loadStored(zone, record.recordID());
          } catch (const CloudError&) {
            // A damaged stored record is overwritten rather than blocking every later save.
          }
        }
        CloudRecord stored(record.recordType(), record.recordID());
        if (policy == CloudSavePolicy::changedKeys && before) {
          for (const auto& [key, value] : before->fields()) stored.set(key, value);
        }
        for (const auto& [key, value] : record.fields()) {
          if (policy == CloudSavePolicy::changedKeys && !record.changedKeys().contains(key)) {
            continue;
          }
          if (const auto* asset = std::get_if<CloudAsset>(&value)) {
            if (!asset->fileURL) {
              throw CloudError(Code::invalidArguments,
                               fmt::format("The file of \"{}\" in the shared record \"{}\" is "
                                           "missing.",
                                           key, name));
            }
            std::optional<std::string> bytes;
            try {
              bytes = readFile(*asset->fileURL);
            } catch (const VellamorError& error) {
              throw CloudError(Code::invalidArguments, error.what());
            }
            if (!bytes) {
              throw CloudError(Code::invalidArguments,
                               fmt::format("The file \"{}\" of the shared record \"{}\" "
                                           "doesn't exist.",
                                           asset->fileURL->string(), name));
            }
            // Writing into the zone failing is the whole call's failure, not the record's.
            if (!assets) assets = zone.folder(assetsFolderName, true);
            const std::string copy = newIdentifier();
            copied.push_back(copy);
            // Listed before it is made: a save killed from here on leaves the list, and
            // the next call removes what it names unless a batch file names it.
            zone.write(copiesFileName, encodeCopies(copied).dump(), Flush::later);
            assets->write(copy, *bytes, Flush::later);
            stored.set(key, CloudAsset{fs::path(copy)});
          } else {
            stored.set(key, value);
          }
        }
        stored.clearChangedKeys();
        if (encodeStored(stored).dump().size() > recordLimit) {
          throw CloudError(
              Code::invalidArguments,
              fmt::format("The shared record \"{}\" is larger than {} bytes.", name, recordLimit));
        }
        if (before) {
          for (const std::string& asset : assetNames(*before)) replaced.insert(asset);
        }
        pending.insert_or_assign(name, stored);
        batch.records.push_back(std::move(stored));
      } catch (const CloudError& error) {
        results[i].second = error;
        if (!firstError) firstError = error;
      } catch (...) {
        dropCopies();
        throw;
      }
    }

    if (firstError && atomically) {
      dropCopies();
      throw *firstError;
    }
    if (batch.records.empty()) {
      dropCopies();
      continue;
    }
    // Assets still named by the final records stay; the others were replaced.
    for (const auto& [name, record] : pending) {
      for (const std::string& asset : assetNames(record)) replaced.erase(asset);
    }
    batch.obsoleteAssets.assign(replaced.begin(), replaced.end());
    // Only the last save of a record within the call is written.
    std::vector<CloudRecord> finalRecords;
    std::set<std::string> seen;
    for (auto it = batch.records.rbegin(); it != batch.records.rend(); ++it) {
      if (seen.insert(it->recordID().recordName).second) finalRecords.push_back(*it);
    }
    batch.records.assign(finalRecords.rbegin(), finalRecords.rend());
    try {
      const std::string encoded = encodeBatch(batch).dump();
      if (encoded.size() > batchLimit) {
        throw CloudError(Code::invalidArguments,
                         fmt::format("These {} shared records are larger than {} bytes together; "
                                     "save fewer at once.",
                                     batch.records.size(), batchLimit));
      }
      if (!copied.empty()) zone.syncFileSystem();  // assets before the batch that names them
      zone.write(batchFileName, encoded, Flush::now);
    } catch (...) {
      dropCopies();
      throw;
    }
    applyBatch(zone, batch);
  }
  return results;
}

CloudRecord FolderCloudDatabase::fetchRecord(const CloudRecordID& id) {
  requireUsable("zone", id.zoneID.zoneName);
  const Locked held = lock();
  const ConfinedFolder zone = existingZone(held.container, id.zoneID).folder;
  if (!isUsableName(id.recordName)) throw unusableName("record", id.recordName);
  std::optional<CloudRecord> stored = loadStored(zone, id);
  if (!stored) {
    throw CloudError(Code::unknownItem,
                     fmt::format("There is no shared record \"{}\".", id.recordName));
  }
  return published(std::move(*stored), zone);
}

std::optional<std::string> FolderCloudDatabase::readAsset(const CloudAsset& asset,
                                                          std::size_t limit) {
  if (!asset.fileURL) return std::nullopt;
  // <container>/zones/<zone>/assets/<name>, as published() names it.
  const fs::path relative = asset.fileURL->lexically_relative(folder_);
  const std::vector<fs::path> parts(relative.begin(), relative.end());
  if (parts.size() != 4 || parts[0] != zonesFolderName || parts[2] != assetsFolderName ||
      !isUsableName(parts[1].string()) || !isUsableName(parts[3].string())) {
    throw CloudError(
        Code::invalidArguments,
        fmt::format("\"{}\" isn't a file of the phone sharing folder.", asset.fileURL->string()));
  }
  const Locked held = lock();
  const std::optional<ConfinedFolder> zone = openZone(held.container, parts[1].string(), false);
  if (!zone) return std::nullopt;
  const std::optional<ConfinedFolder> assets = zone->folder(assetsFolderName, false);
  if (!assets) return std::nullopt;
  return assets->read(parts[3].string(), limit);
}

CloudZoneChanges FolderCloudDatabase::zoneChanges(const CloudZoneID& zoneID,
                                                  const std::optional<CloudChangeToken>& since) {
  requireUsable("zone", zoneID.zoneName);
  const Locked held = lock();
  const auto [zone, epoch] = existingZone(held.container, zoneID);

  const fs::path log = zone.pathOf(logFileName);
  const std::optional<Descriptor> fd = zone.openForReading(logFileName);
  const off_t size = fd ? sizeOf(fd->get(), log) : 0;
  const int logFD = fd ? fd->get() : -1;

  off_t start = 0;
  if (since) {
    const std::optional<TokenPosition> position = readToken(*since);
    if (!position || position->epoch != epoch || position->zoneName != zoneID.zoneName ||
        position->offset < 0 || position->offset > size) {
      throw tokenExpired();
    }
    start = static_cast<off_t>(position->offset);
    if (start > 0 && readAt(logFD, start - 1, 1, log) != "\n") throw tokenExpired();
  }

  // Complete lines from `start`, each byte looked at once: a page of them and whether
  // another follows. A line over the bound is not held: it counts as a change that cannot
  // be read, as does any line that does not parse, so a page always moves on.
  std::vector<std::string> names;
  off_t end = start;
  bool moreComing = false;
  std::string line;
  bool overLong = false;
  for (off_t at = start; at < size && !moreComing;) {
    const std::string chunk = readAt(
        logFD, at, std::min<std::size_t>(readChunk, static_cast<std::size_t>(size - at)), log);
    if (chunk.empty()) break;
    const off_t chunkStart = at;
    at += static_cast<off_t>(chunk.size());
    for (std::size_t from = 0; from < chunk.size();) {
      const void* found = std::memchr(chunk.data() + from, '\n', chunk.size() - from);
      const std::size_t to =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
                : chunk.size();
      const std::string_view piece(chunk.data() + from, to - from);
      if (!overLong && line.size() + piece.size() <= logLineLimit) {
        line += piece;
      } else {
        overLong = true;
        line.clear();
      }
      if (!found) break;
      if (names.size() == changesPerPage) {
        moreComing = true;
        break;
      }
      end = chunkStart + static_cast<off_t>(to) + 1;
      const std::optional<LogLine> parsed = overLong ? std::nullopt : parseLogLine(line);
      names.push_back(parsed ? parsed->recordName : std::string());
      line.clear();
      overLong = false;
      from = to + 1;
    }
  }

  CloudZoneChanges changes;
  changes.moreComing = moreComing;
  changes.changeToken = makeToken(TokenPosition{zoneID.zoneName, epoch, end});
  // A link in place of the zone's records or assets folder fails the whole read; below, a
  // link or an unreadable file is only its own record's failure.
  zone.folder(recordsFolderName, false);
  zone.folder(assetsFolderName, false);
  // Each record once, at its latest change in the page.
  std::map<std::string, std::size_t> last;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (isUsableName(names[i])) last[names[i]] = i;
  }
  std::vector<std::pair<std::size_t, std::string>> order;
  for (const auto& [name, index] : last) order.emplace_back(index, name);
  std::sort(order.begin(), order.end());
  for (const auto& [index, name] : order) {
    const CloudRecordID id{name, zoneID};
    try {
      std::optional<CloudRecord> stored = loadStored(zone, id);
      if (stored) {
        changes.modifications.emplace_back(id, published(std::move(*stored), zone));
      } else {
        changes.deletions.push_back(id);
      }
    } catch (const CloudError& error) {
      changes.modifications.emplace_back(id, error);
    } catch (const VellamorError& error) {
      // One bad record must not hold back every change after it.
      changes.modifications.emplace_back(id, CloudError(Code::internalError, error.what()));
    }
  }
  return changes;
}

}  // namespace vellamor
