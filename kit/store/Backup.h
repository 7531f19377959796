// Backup: one JSON file holding the content of the four store files, made from the
// settings screen, and the restore that puts such a file back, after saving what is there
// now as a safety copy in the workspace's "Backups" folder. The CSV export of the ledger
// lives in the same namespace (CsvExport.h).
//
// No secrets are in a backup: connections carry only their IDs and settings (credentials
// stay in the keychain), and every connection's Plaid cursor is left out, so the first
// sync after a restore asks Plaid from the start and merges into the restored list.
//
// Stateless; every function may be called from any thread. Errors: VellamorError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Timestamp.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

class WorkspaceStore;

namespace Backup {

// The backup document. Written pretty-printed with sorted keys; all eight keys are required
// when it is read.
struct File {
  std::string app;  // "Vellamor"
  std::int64_t format = 1;
  Timestamp createdAt{};
  std::string device;  // the computer that made it
  Workspace workspace;
  std::vector<Transaction> transactions;
  TransactionEdits edits;
  std::vector<BalancePoint> balances;
};

inline constexpr std::string_view appName = "Vellamor";
inline constexpr std::int64_t currentFormat = 1;
// Where restores keep their safety copies, inside the workspace folder.
inline constexpr std::string_view backupsFolderName = "Backups";
// The key under which a safety copy keeps the raw bytes (base64) of store files that could
// not be decoded, by file name; absent when every file read.
inline constexpr std::string_view unreadableFilesKey = "unreadableFiles";

// The backup document of the store's current files, dated `moment`, as bytes. Reads the
// files without locking. Throws when a store file cannot be read or decoded.
std::string make(const WorkspaceStore& store, Timestamp moment);

// "Vellamor <day key of moment>.vellamor-backup.json".
std::string fileName(Timestamp moment);

// Decodes and checks a backup. Throws VellamorError::invalid "That isn't a Vellamor
// backup." when the bytes are not a backup document (not JSON, a key missing, a wrong type,
// an unreadable date, or an `app` other than exactly "Vellamor"), and "That backup is from
// a newer Vellamor. Update Vellamor, then restore it." when its format is 2 or more.
File read(std::string_view bytes);

// Restores a backup into the store and returns the path of the safety copy:
// 1. read() the bytes; nothing is touched when that fails.
// 2. Write the safety copy "Backups/Before restore <moment, ':' as '-'>.vellamor-backup.json"
//    (with " 2", " 3", ... before the extension when that name is taken, so two restores in
//    one second keep both copies). It is the backup of the current files; a file that
//    cannot be decoded is in it with its default value, and its raw bytes are kept under
//    unreadableFilesKey, so a damaged file does not block the restore and is not lost.
// 3. Replace workspace.json (Plaid cursors removed), transactions.json, edits.json and
//    balances.json in that order, each under the store's locks. The first failure is
//    thrown; files replaced before it stay replaced, and the safety copy holds the
//    state from before the restore.
std::filesystem::path restore(std::string_view bytes, WorkspaceStore& store, Timestamp moment);

}  // namespace Backup

}  // namespace vellamor
