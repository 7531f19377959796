/*
 * Cuts a fuzz input into eight pieces, writes them as the sync state and the files of a
 * folder-backed cloud database, and then pulls from that folder into a workspace that already
 * holds a connection of its own. Wallet data that comes out of the pull is applied, and the
 * workspace's own data must read the same as before. A record is then saved through the same
 * database, fetched again and looked for in the change log. The files are written before the store
 * and the database are built, so both meet the input from their first read.
 */
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/VellamorError.h"
#include "kit/cloud/CloudSync.h"
#include "kit/cloud/FolderCloudDatabase.h"
#include "kit/cloud/WalletImport.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/fuzz/FuzzScratch.h"

namespace vellamor::fuzz {
namespace {

namespace fs = std::filesystem;

// The pull's clock and the Wallet import both use this one moment, so a given input runs with the
// same time on each run.
const Timestamp pullTime = *parseISO8601("2026-03-10T15:00:00Z");
constexpr std::string_view container = "iCloud.app.vellamor.Fuzz";

// Makes the parent folders first, because ofstream does not create them. Binary mode keeps the
// bytes exactly as the input gave them.
void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A connection of this computer's own, which nothing from the phone may change.
void storeOwnData(WorkspaceStore& store) {
  // The ids tie the three pieces together: the account names connection "sf" and the transaction
  // names account "sf:chk". ownData looks for these same ids.
  Account checking;
  checking.id = "sf:chk";
  checking.connectionID = "sf";
  checking.name = "Checking";
  checking.institution = "Bank";
  checking.currency = "USD";
  store.update([&](Workspace& workspace) {
    Connection connection;
    connection.id = "sf";
    connection.kind = SourceKind::simplefin;
    connection.name = "Bridge";
    workspace.connections.push_back(connection);
    workspace.accounts.push_back(checking);
  });
  Transaction rent;
  rent.id = "sf:chk:t1";
  rent.accountID = "sf:chk";
  rent.day = "2026-03-01";
  rent.amount = *Decimal::parse("-10.00");
  rent.description = "RENT";
  store.mergeTransactions({rent});
}

// Joins the own accounts and transactions into one string, so a changed, added or removed item
// shows up as a difference. An account matches by connection or by id, so one that was moved to
// another connection is still seen.
std::string ownData(const WorkspaceStore& store) {
  std::string seen;
  for (const Account& account : store.loadWorkspace().accounts) {
    if (account.connectionID == "sf" || account.id == "sf:chk") seen += account.toJson().dump();
  }
  for (const Transaction& transaction : store.loadTransactions()) {
    if (transaction.accountID == "sf:chk") seen += transaction.toJson().dump();
  }
  return seen;
}

}  // namespace

void fuzzSharingFolder(std::string_view input) {
  const std::vector<std::string> parts = inputParts(input, 8);
  const fs::path& scratch = emptyScratch("sharing-folder");
  const fs::path sharing = scratch / "sharing";
  const fs::path zone = sharing / container / "zones" / "Vellamor";
  write(scratch / "workspace" / std::string(CloudSync::stateFileName), parts[0]);
  write(zone / "zone.json", parts[1]);
  write(zone / "changes.log", parts[2]);
  // An empty piece leaves this file and the next one out altogether, so inputs can reach the
  // missing-file case as well as damaged content. The other pieces are written even when empty.
  if (!parts[3].empty()) write(zone / "batch.json", parts[3]);
  if (!parts[4].empty()) write(zone / "copies.json", parts[4]);
  write(zone / "records" / "wallet-import.json", parts[5]);
  write(zone / "assets" / "payload.json", parts[6]);
  write(zone / "records" / "edit-1.json", parts[7]);

  WorkspaceStore store(scratch / "workspace");
  storeOwnData(store);
  const std::string before = ownData(store);
  auto database = std::make_shared<FolderCloudDatabase>(sharing, std::string(container));
  CloudSync sync(std::string(container), store, database, Clock([] { return pullTime; }));

  std::optional<CloudSync::PullResult> pulled;
  try {
    // When the pull throws, pulled stays empty and the import is skipped, but the save below is
    // still tried on the same folder.
    pulled = sync.pullChanges(store);
  } catch (const VellamorError&) {
    // What cannot be read fails the pull with a sentence.
  }
  if (pulled && pulled->walletPull) {
    WalletImport::apply(*pulled->walletPull, store, pullTime);
    require(ownData(store) == before, "the phone's Wallet data changed another connection's");
  }

  // A save goes through whatever the pull found (or fails with a sentence), and what it
  // saved is read back.
  CloudRecord edit("Edit", CloudRecordID{"edit-fuzz", CloudSync::zoneID()});
  edit.set("payload", std::string("{}"));
  try {
    // A refused save ends the run, since nothing was stored that could be read back.
    database->saveRecords({edit}, CloudSavePolicy::allKeys, true);
  } catch (const VellamorError&) {
    return;
  }
  const CloudRecord saved = database->fetchRecord(edit.recordID());
  // The pointer is tested before it is read, so a missing field is reported as a failed check.
  require(saved.string("payload") != nullptr && *saved.string("payload") == "{}",
          "a saved record does not read back");
  // The log, read from its start, reaches the saved record.
  std::optional<CloudChangeToken> token;
  bool found = false;
  // The limit keeps an endless log from hanging the run. If 1000 pages pass without the record,
  // found is still false and the last check fails.
  for (int page = 0; page < 1000; ++page) {
    const CloudZoneChanges changes = database->zoneChanges(CloudSync::zoneID(), token);
    for (const auto& [id, result] : changes.modifications) found = found || id == edit.recordID();
    // A page that promises more must hand back a new token, or the next call would ask for the
    // same page again. The first page has no earlier token to compare with.
    require(!token || changes.changeToken != *token || !changes.moreComing,
            "a page of changes did not move on");
    token = changes.changeToken;
    if (!changes.moreComing) break;
  }
  require(found, "a saved record is not in the change log");
}

}  // namespace vellamor::fuzz
