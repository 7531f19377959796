#include "kit/cloud/FolderCloudDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <new>
#include <set>

#include <fmt/format.h>

#include "kit/base/Identifier.h"
#include "kit/base/Json.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/Descriptor.h"
#include "kit/platform/FileError.h"
#include "kit/platform/FileLock.h"

namespace vellamor {

namespace fs = std::filesystem;

struct FolderCloudDatabase::Locked {
  std::unique_lock<std::mutex> guard;
  FileLock file;
};

namespace {

constexpr std::string_view lockFileName = ".lock";
constexpr std::string_view zoneFileName = "zone.json";
constexpr std::string_view logFileName = "changes.log";
constexpr std::string_view batchFileName = "batch.json";
constexpr std::string_view recordsFolderName = "records";
constexpr std::string_view assetsFolderName = "assets";
constexpr std::size_t readChunk = 64 * 1024;

using Code = CloudError::Code;

// Replaces a file in one step (temporary file and rename) without flushing it: the
// callers flush the whole file system once for many files (syncFileSystem), which costs
// one journal commit instead of one per file.
void writeUnsynced(const fs::path& path, std::string_view bytes) {
  std::string pattern =
      (path.parent_path() / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) throw fileError("write", path, errno);
  int failure = writeAll(fd, bytes);
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(pattern.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(pattern.c_str());
    throw fileError("write", path, failure);
  }
}

// Makes everything written so far under `folder` durable.
void syncFileSystem(const fs::path& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) throw fileError("write", folder, errno);
  // Only a lost write is a failure; a file system that cannot flush this way has taken
  // the files all the same.
  if (::syncfs(fd.get()) != 0 && (errno == EIO || errno == ENOSPC || errno == EDQUOT)) {
    throw fileError("write", folder, errno);
  }
}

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

fs::path recordPath(const fs::path& zone, std::string_view recordName) {
  return zone / recordsFolderName / (std::string(recordName) + ".json");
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

// The stored form of a record; nothing when there is no record file. Throws
// unreadableRecord for a file that is there but cannot be used.
std::optional<CloudRecord> loadStored(const fs::path& zone, const CloudRecordID& id) {
  std::optional<std::string> bytes;
  try {
    bytes = readFile(recordPath(zone, id.recordName));
  } catch (const VellamorError&) {
    throw unreadableRecord(id.recordName);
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
CloudRecord published(CloudRecord stored, const fs::path& zone) {
  CloudRecord out(stored.recordType(), stored.recordID());
  for (const auto& [key, value] : stored.fields()) {
    if (const auto* asset = std::get_if<CloudAsset>(&value)) {
      const fs::path file = zone / assetsFolderName / *asset->fileURL;
      std::error_code error;
      out.set(key,
              CloudAsset{fs::is_regular_file(file, error) ? std::optional(file) : std::nullopt});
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

// Cuts the log back before appending a batch: an unfinished last line (a writer that
// stopped half way) goes, and so do the last lines of `batch` when an interrupted run of
// the same batch had already appended some of them.
void trimLogTail(int fd, const fs::path& shown, std::string_view batch) {
  const off_t size = sizeOf(fd, shown);
  for (off_t window = static_cast<off_t>(readChunk);; window *= 2) {
    const off_t base = std::max<off_t>(0, size - window);
    const std::string tail = readAt(fd, base, static_cast<std::size_t>(size - base), shown);
    std::size_t cut = tail.size();
    if (!tail.empty() && tail.back() != '\n') {
      const std::size_t newline = tail.rfind('\n');
      if (newline == std::string::npos && base > 0) continue;  // the line starts earlier
      cut = newline == std::string::npos ? 0 : newline + 1;
    }
    bool needMore = false;
    while (cut > 0) {
      // The line that ends with the newline at cut - 1.
      const std::size_t previous = cut >= 2 ? tail.rfind('\n', cut - 2) : std::string::npos;
      if (previous == std::string::npos && base > 0) {
        needMore = true;  // it may start before the window
        break;
      }
      const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
      const std::optional<LogLine> line =
          parseLogLine(std::string_view(tail).substr(start, cut - 1 - start));
      if (!line || line->batch != batch) break;
      cut = start;
    }
    if (needMore) continue;
    const off_t keep = base + static_cast<off_t>(cut);
    if (keep < size && ::ftruncate(fd, keep) != 0) throw fileError("write", shown, errno);
    return;
  }
}

void appendToLog(const fs::path& log, std::string_view batch,
                 const std::vector<std::string>& recordNames) {
  Descriptor fd(::open(log.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) throw fileError("write", log, errno);
  trimLogTail(fd.get(), log, batch);
  std::string lines;
  for (const std::string& name : recordNames) {
    lines += Json(Json::Object{{"batch", Json(batch)}, {"recordName", Json(name)}}).dump();
    lines += '\n';
  }
  // One write at the end: a batch's lines are contiguous in the log. The caller flushes.
  if (const int failure = writeAll(fd.get(), lines, sizeOf(fd.get(), log))) {
    throw fileError("write", log, failure);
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

void applyBatch(const fs::path& zone, const Batch& batch) {
  createFolders(zone / recordsFolderName);
  std::vector<std::string> names;
  for (const CloudRecord& record : batch.records) {
    writeUnsynced(recordPath(zone, record.recordID().recordName), encodeStored(record).dump());
    names.push_back(record.recordID().recordName);
  }
  appendToLog(zone / logFileName, batch.id, names);
  // The batch file is the redo record: it goes only once the records and lines are on disk.
  syncFileSystem(zone);
  for (const std::string& name : batch.obsoleteAssets) {
    std::error_code ignored;  // a leftover file costs only space
    fs::remove(zone / assetsFolderName / name, ignored);
  }
  std::error_code ignored;
  fs::remove(zone / batchFileName, ignored);
}

// Completes a save that was interrupted after its batch file was written.
void finishPendingBatch(const fs::path& zone, const CloudZoneID& zoneID) {
  const fs::path file = zone / batchFileName;
  const std::optional<std::string> bytes = readFile(file);
  if (!bytes) return;
  std::optional<Batch> batch;
  try {
    batch = decodeBatch(Json::parse(*bytes), zoneID);
  } catch (const VellamorError&) {
  }
  if (!batch) {
    // Written atomically by us, so it was made by something else; it cannot be redone.
    std::error_code ignored;
    fs::remove(file, ignored);
    return;
  }
  applyBatch(zone, *batch);
}

// ---- Zones and tokens.

std::optional<std::string> zoneEpoch(const fs::path& zone) {
  const std::optional<std::string> bytes = readFile(zone / zoneFileName);
  if (!bytes) return std::nullopt;
  try {
    const Json json = Json::parse(*bytes);
    const Json* epoch = json.find("epoch");
    if (epoch != nullptr && epoch->isString()) return epoch->asString();
  } catch (const VellamorError&) {
  }
  throw CloudError(Code::internalError, fmt::format("The shared zone file \"{}\" can't be read.",
                                                    (zone / zoneFileName).string()));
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

}  // namespace

FolderCloudDatabase::FolderCloudDatabase(fs::path sharingFolder, std::string containerID)
    : sharingFolder_(std::move(sharingFolder)), folder_(sharingFolder_ / containerID) {
  if (!isUsableName(containerID)) {
    throw VellamorError::invalid(
        fmt::format("\"{}\" can't be used as the name of a cloud container.", containerID));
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
  return folder_ / "zones" / zoneName;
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
  createFolders(folder_);
  return Locked{std::move(guard), FileLock(folder_ / lockFileName, 0)};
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
  const fs::path folder = zoneFolder(zone.zoneName);
  createFolders(folder);
  const Json content(
      Json::Object{{"epoch", Json(newIdentifier())}, {"zoneName", Json(zone.zoneName)}});
  writeFileAtomically(folder / zoneFileName, content.dump(), ExistingFile::keep);
}

void FolderCloudDatabase::saveSubscription(const CloudZoneSubscription& subscription) {
  requireUsable("subscription", subscription.subscriptionID);
  requireUsable("zone", subscription.zoneID.zoneName);
  const Locked held = lock();
  if (!zoneEpoch(zoneFolder(subscription.zoneID.zoneName))) {
    throw zoneNotFound(subscription.zoneID.zoneName);
  }
  const fs::path folder = folder_ / "subscriptions";
  createFolders(folder);
  const Json content(Json::Object{{"contentAvailable", Json(subscription.contentAvailable)},
                                  {"subscriptionID", Json(subscription.subscriptionID)},
                                  {"zoneName", Json(subscription.zoneID.zoneName)}});
  writeFileAtomically(folder / (subscription.subscriptionID + ".json"), content.dump());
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
  for (const auto& [zoneName, indices] : byZone) {
    const fs::path zone = zoneFolder(zoneName);
    if (!zoneEpoch(zone)) throw zoneNotFound(zoneName);
    finishPendingBatch(zone, records[indices.front()].recordID().zoneID);
  }

  for (const auto& [zoneName, indices] : byZone) {
    const fs::path zone = zoneFolder(zoneName);
    Batch batch{newIdentifier(), {}, {}};
    std::vector<fs::path> copied;  // assets brought in for this batch
    const auto dropCopies = [&] {
      for (const fs::path& copy : copied) {
        std::error_code ignored;
        fs::remove(copy, ignored);
      }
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
            createFolders(zone / assetsFolderName);
            const fs::path copy = zone / assetsFolderName / newIdentifier();
            copied.push_back(copy);
            writeUnsynced(copy, *bytes);
            stored.set(key, CloudAsset{copy.filename()});
          } else {
            stored.set(key, value);
          }
        }
        stored.clearChangedKeys();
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
    if (batch.records.empty()) continue;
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
      if (!copied.empty()) syncFileSystem(zone);  // assets before the batch that names them
      writeFileAtomically(zone / batchFileName, encodeBatch(batch).dump());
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
  const fs::path zone = zoneFolder(id.zoneID.zoneName);
  if (!zoneEpoch(zone)) throw zoneNotFound(id.zoneID.zoneName);
  finishPendingBatch(zone, id.zoneID);
  if (!isUsableName(id.recordName)) throw unusableName("record", id.recordName);
  std::optional<CloudRecord> stored = loadStored(zone, id);
  if (!stored) {
    throw CloudError(Code::unknownItem,
                     fmt::format("There is no shared record \"{}\".", id.recordName));
  }
  return published(std::move(*stored), zone);
}

CloudZoneChanges FolderCloudDatabase::zoneChanges(const CloudZoneID& zoneID,
                                                  const std::optional<CloudChangeToken>& since) {
  requireUsable("zone", zoneID.zoneName);
  const Locked held = lock();
  const fs::path zone = zoneFolder(zoneID.zoneName);
  const std::optional<std::string> epoch = zoneEpoch(zone);
  if (!epoch) throw zoneNotFound(zoneID.zoneName);
  finishPendingBatch(zone, zoneID);

  const fs::path log = zone / logFileName;
  Descriptor fd(::open(log.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 && errno != ENOENT) throw fileError("read", log, errno);
  const off_t size = fd.get() < 0 ? 0 : sizeOf(fd.get(), log);

  off_t start = 0;
  if (since) {
    const std::optional<TokenPosition> position = readToken(*since);
    if (!position || position->epoch != *epoch || position->zoneName != zoneID.zoneName ||
        position->offset < 0 || position->offset > size) {
      throw tokenExpired();
    }
    start = static_cast<off_t>(position->offset);
    if (start > 0 && readAt(fd.get(), start - 1, 1, log) != "\n") throw tokenExpired();
  }

  // Complete lines from `start`: a page of them and whether another follows.
  std::vector<std::string> names;
  off_t end = start;
  bool moreComing = false;
  std::string pending;
  off_t at = start;
  while (at < size && !moreComing) {
    const std::string chunk = readAt(
        fd.get(), at, std::min<std::size_t>(readChunk, static_cast<std::size_t>(size - at)), log);
    if (chunk.empty()) break;
    at += static_cast<off_t>(chunk.size());
    pending += chunk;
    std::size_t lineStart = 0;
    for (std::size_t newline; (newline = pending.find('\n', lineStart)) != std::string::npos;
         lineStart = newline + 1) {
      if (names.size() == changesPerPage) {
        moreComing = true;
        break;
      }
      end += static_cast<off_t>(newline + 1 - lineStart);
      const std::optional<LogLine> line =
          parseLogLine(std::string_view(pending).substr(lineStart, newline - lineStart));
      // A line that cannot be read still counts as a change of the page, so a page
      // always moves on.
      names.push_back(line ? line->recordName : std::string());
    }
    pending.erase(0, lineStart);
  }

  CloudZoneChanges changes;
  changes.moreComing = moreComing;
  changes.changeToken = makeToken(TokenPosition{zoneID.zoneName, *epoch, end});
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
    }
  }
  return changes;
}

}  // namespace vellamor
