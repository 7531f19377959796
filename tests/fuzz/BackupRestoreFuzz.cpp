/*
 * Tries to restore arbitrary bytes as a backup and checks that reading and restoring agree on
 * whether they are acceptable. After a refusal the workspace files must be unchanged to the byte.
 * After a restore the store must hold the backup's content, and the safety copy must be able to
 * bring the former content back. Contents are compared as the JSON documents of the four files,
 * which Content collects from a store or from a backup.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/AtomicFile.h"
#include "kit/store/Backup.h"
#include "kit/store/LargeFiles.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/fuzz/FuzzWorkspace.h"

namespace vellamor::fuzz {
namespace {

namespace fs = std::filesystem;
using StoreFile = WorkspaceStore::File;

// What the store holds, as the four files' documents.
struct Content {
  // Both of() functions fill these by position, so their order has to stay in step with the braces
  // there.
  Json workspace, transactions, edits, balances;

  // Takes the store's documents as they are, Plaid cursors included. Comparing them with a
  // backup's content therefore relies on a store that has none.
  static Content of(const WorkspaceStore& store) {
    return {store.loadWorkspace().toJson(), encodeTransactions(store.loadTransactions()),
            encodeEdits(store.loadEdits()), encodeBalances(store.loadBalances())};
  }

  // The backup's content as a restore writes it: without Plaid cursors.
  static Content of(Backup::File file) {
    // The file was passed by value, so clearing the cursors leaves the caller's backup as it was.
    for (Connection& connection : file.workspace.connections) connection.plaidCursor.reset();
    return {file.workspace.toJson(), encodeTransactions(file.transactions), encodeEdits(file.edits),
            encodeBalances(file.balances)};
  }

  bool operator==(const Content&) const = default;
};

// Stricter than comparing Content: the raw bytes must match, and a missing or unreadable file
// counts as touched. A Backups folder would mean that the refused restore had already begun to
// write its safety copy.
bool filesUntouched(FuzzWorkspace& workspace) {
  for (const StoreFile file : WorkspaceStore::allFiles) {
    const std::optional<std::string> bytes = readFile(workspace.store().path(file));
    if (!bytes || *bytes != workspace.original(file)) return false;
  }
  return !fs::exists(workspace.store().folder() / Backup::backupsFolderName);
}

}  // namespace

void fuzzBackupRestore(std::string_view input) {
  FuzzWorkspace& workspace = FuzzWorkspace::instance();
  workspace.reset();
  WorkspaceStore& store = workspace.store();
  const Timestamp moment = *parseISO8601("2026-03-07T18:00:00Z");

  // Exactly one of these two is set after the read: the backup if it was accepted, the sentence if
  // not. The restore is measured against both.
  std::optional<Backup::File> backup;
  std::string refusal;
  try {
    backup = Backup::read(input);
  } catch (const VellamorError& error) {
    refusal = error.what();
    require(
        refusal == "That isn't a Vellamor backup." ||
            refusal == "That backup is from a newer Vellamor. Update Vellamor, then restore it.",
        "a refused backup without one of the two sentences: " + refusal);
  }
  // Has to be taken before the restore, which replaces what the store holds.
  const Content before = Content::of(store);

  fs::path safetyCopy;
  try {
    safetyCopy = Backup::restore(input, store, moment);
  } catch (const VellamorError& error) {
    // Together with the check after this block, this makes read() and restore() accept the same
    // inputs.
    require(!backup, std::string("a backup that reads failed to restore: ") + error.what());
    require(error.what() == refusal, "the restore refused with another sentence than the read");
    require(filesUntouched(workspace), "a refused restore touched the workspace");
    return;
  }
  require(backup.has_value(), "a restore took bytes that read() refuses");

  // The store now holds the backup, readable as a whole ledger.
  require(Content::of(store) == Content::of(*backup), "the store does not hold the backup");
  // Files that decode one by one may still not fit together, so the ledger is built from them as
  // well.
  try {
    (void)store.loadLedger();
  } catch (const VellamorError& error) {
    require(false, std::string("a restored backup gives no ledger: ") + error.what());
  }
  // A backup made now reads back as what was restored.
  require(Content::of(Backup::read(Backup::make(store, moment))) == Content::of(*backup),
          "a backup of the restored store does not read back as it");

  // The safety copy holds what was there, and restoring it puts that back.
  require(safetyCopy.parent_path() == store.folder() / Backup::backupsFolderName,
          "the safety copy is outside the Backups folder");
  // Read into memory first, so the second restore works from these bytes whatever it does in the
  // Backups folder.
  const std::optional<std::string> copy = readFile(safetyCopy);
  require(copy.has_value(), "the safety copy is missing");
  require(Content::of(Backup::read(*copy)) == before,
          "the safety copy does not hold the store as it was");
  (void)Backup::restore(*copy, store, moment);
  require(Content::of(store) == before, "restoring the safety copy does not put the store back");
}

}  // namespace vellamor::fuzz
