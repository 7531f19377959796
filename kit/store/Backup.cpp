/*
 * Packs the workspace's four data files into one JSON document and puts such a document back.
 * make() and the safety copy share document() and encodeDocument(), and so one layout. restore()
 * checks the backup, then saves the current files in the backups folder, and only then replaces
 * them; this order leaves those files untouched when the backup is refused or the safety copy
 * can't be written. Plaid cursors are cleared both when a document is built and when one is
 * restored.
 */
#include "kit/store/Backup.h"

#include <exception>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "kit/base/DayKey.h"
#include "kit/base/Digest.h"
#include "kit/base/VellamorError.h"
#include "kit/model/JsonCoding.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/DeviceName.h"
#include "kit/store/LargeFiles.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::Backup {

namespace {

namespace fs = std::filesystem;
using StoreFile = WorkspaceStore::File;

constexpr std::string_view notABackup = "That isn't a Vellamor backup.";
constexpr std::string_view fromNewerVersion =
    "That backup is from a newer Vellamor. Update Vellamor, then restore it.";
constexpr std::string_view backupExtension = ".vellamor-backup.json";
// Far more restores in one second than anyone makes; a bound so a folder that refuses
// every name cannot loop forever.
constexpr int maxSafetyCopyNumber = 1000;

// The connections keep their other fields. Plaid treats a transactions sync request without a
// cursor as one from the beginning.
void dropPlaidCursors(Workspace& workspace) {
  for (Connection& connection : workspace.connections) connection.plaidCursor.reset();
}

Json document(const File& file, const std::map<std::string, std::string>& unreadable) {
  Json::Object members{
      {"app", Json(file.app)},
      {"balances", encodeBalances(file.balances)},
      {"createdAt", Json::timestamp(file.createdAt)},
      {"device", Json(file.device)},
      {"edits", encodeEdits(file.edits)},
      {"format", Json(static_cast<long long>(file.format))},
      {"transactions", encodeTransactions(file.transactions)},
      {"workspace", file.workspace.toJson()},
  };
  // Only a safety copy can have this member. The bytes are in base64 because a file that failed to
  // decode may not even be valid text, which a JSON string needs.
  if (!unreadable.empty()) {
    Json::Object raw;
    for (const auto& [name, bytes] : unreadable) raw.emplace_back(name, Json(base64Encode(bytes)));
    members.emplace_back(std::string(unreadableFilesKey), Json(std::move(raw)));
  }
  return Json(std::move(members));
}

std::string encodeDocument(const Json& json) {
  Json::WriteOptions options = WorkspaceStore::encoder();
  options.pretty = true;
  return json.dump(options);
}

File newFile(Timestamp moment) {
  File file;
  file.app = std::string(appName);
  file.format = currentFormat;
  file.createdAt = moment;
  return file;
}

// The current files for the safety copy of a restore. A file that cannot be decoded gets
// its default value here and its raw bytes in `unreadable`, so it neither blocks the
// restore nor gets lost. A file that cannot be read at all still stops the restore.
File currentFilesForSafetyCopy(const WorkspaceStore& store, Timestamp moment,
                               std::map<std::string, std::string>& unreadable) {
  File file = newFile(moment);
  const auto take = [&](StoreFile which, auto decode) {
    const std::optional<std::string> bytes = readFile(store.path(which));
    if (!bytes) return;  // a missing file keeps its default
    try {
      decode(Json::parse(*bytes, Json::DuplicateKeys::refuse));
    } catch (const std::bad_alloc&) {
      // Running out of memory says nothing about the file's content, so it stops the restore
      // instead of marking a good file as unreadable.
      throw;
    } catch (const std::exception&) {
      unreadable.emplace(WorkspaceStore::fileName(which), *bytes);
    }
  };
  // Decoding finishes before the assignment, so a throw inside fromJson leaves the default in
  // place; the three calls below rely on the same order.
  take(StoreFile::workspace, [&](const Json& json) { file.workspace = Workspace::fromJson(json); });
  dropPlaidCursors(file.workspace);
  file.device = DeviceName::current();
  take(StoreFile::transactions,
       [&](const Json& json) { file.transactions = decodeTransactions(json); });
  take(StoreFile::edits, [&](const Json& json) { file.edits = decodeEdits(json); });
  take(StoreFile::balances, [&](const Json& json) { file.balances = decodeBalances(json); });
  return file;
}

// "2026-03-01T09-05-00Z": the moment in ISO-8601 with its colons made file-name safe.
std::string safetyCopyStamp(Timestamp moment) {
  std::string stamp = formatISO8601(moment);
  for (char& c : stamp) {
    if (c == ':') c = '-';
  }
  return stamp;
}

fs::path writeSafetyCopy(const fs::path& backups, Timestamp moment, const std::string& bytes) {
  const std::string stem = "Before restore " + safetyCopyStamp(moment);
  for (int number = 1; number <= maxSafetyCopyNumber; ++number) {
    const std::string name = number == 1 ? stem + std::string(backupExtension)
                                         : fmt::format("{} {}{}", stem, number, backupExtension);
    const fs::path target = backups / name;
    // A false result moves on to the next number, so an earlier copy is not overwritten. The
    // second copy in one second ends in "Z 2.vellamor-backup.json"; the first has no number.
    if (writeFileAtomically(target, bytes, ExistingFile::keep)) return target;
  }
  throw VellamorError::invalid(fmt::format(
      "Couldn't save a safety copy in \"{}\": too many copies were made in the same second.",
      backups.string()));
}

}  // namespace

// Unlike the safety copy, this catches nothing: an error from a load call goes to the caller and
// no partial backup is returned.
std::string make(const WorkspaceStore& store, Timestamp moment) {
  File file = newFile(moment);
  file.workspace = store.loadWorkspace();
  dropPlaidCursors(file.workspace);
  file.device = DeviceName::current();
  file.transactions = store.loadTransactions();
  file.edits = store.loadEdits();
  file.balances = store.loadBalances();
  return encodeDocument(document(file, {}));
}

std::string fileName(Timestamp moment) {
  return "Vellamor " + DayKey::from(moment) + std::string(backupExtension);
}

File read(std::string_view bytes) {
  File file;
  try {
    const Json json = Json::parse(bytes, Json::DuplicateKeys::refuse);
    const RecordReader reader(json, "a backup");
    file.app = reader.required<std::string>("app");
    file.format = reader.required<std::int64_t>("format");
    file.createdAt = reader.required<Timestamp>("createdAt");
    file.device = reader.required<std::string>("device");
    file.workspace = reader.required<Workspace>("workspace");
    // A missing list is an error and not an empty list; otherwise restoring a damaged backup would
    // replace the stored records with nothing.
    const auto list = [&](std::string_view key) -> const Json& {
      const Json* value = reader.value(key);
      if (value == nullptr) throwMissingKey(key, reader.record());
      return *value;
    };
    file.transactions = decodeTransactions(list("transactions"));
    file.edits = decodeEdits(list("edits"));
    file.balances = decodeBalances(list("balances"));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // Whatever failed inside, the user chose a file that is not a backup we can read.
    throw VellamorError::invalid(std::string(notABackup));
  }
  if (file.app != appName) throw VellamorError::invalid(std::string(notABackup));
  // Reached only once the whole document has decoded. Formats up to and including currentFormat
  // pass; only a higher one is refused.
  if (file.format > currentFormat) throw VellamorError::invalid(std::string(fromNewerVersion));
  return file;
}

fs::path restore(std::string_view bytes, WorkspaceStore& store, Timestamp moment) {
  // Comes first because it throws on a bad backup, before any folder is created or file written.
  File backup = read(bytes);

  const fs::path backups = store.folder() / backupsFolderName;
  createFolders(backups);
  std::map<std::string, std::string> unreadable;
  const File current = currentFilesForSafetyCopy(store, moment, unreadable);
  const fs::path safetyCopy =
      writeSafetyCopy(backups, moment, encodeDocument(document(current, unreadable)));

  // make() writes no cursors, but the bytes given here may come from elsewhere and still hold
  // some.
  dropPlaidCursors(backup.workspace);
  const auto encode = [](const Json& json) { return json.dump(WorkspaceStore::encoder()); };
  // The files are replaced one after another, not as a unit: if the third call throws, the first
  // two already hold the backup's data and the fourth hasn't been touched. The previous contents
  // are in the safety copy by then.
  store.replaceFile(StoreFile::workspace, encode(backup.workspace.toJson()));
  store.replaceFile(StoreFile::transactions, encode(encodeTransactions(backup.transactions)));
  store.replaceFile(StoreFile::edits, encode(encodeEdits(backup.edits)));
  store.replaceFile(StoreFile::balances, encode(encodeBalances(backup.balances)));
  return safetyCopy;
}

}  // namespace vellamor::Backup
