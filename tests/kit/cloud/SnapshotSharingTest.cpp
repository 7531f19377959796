/*
 * Builds snapshots from a filled store, sends them through the cloud database as one record with a
 * JSON payload file, and merges one back into a store. The data sits on both sides of each date
 * limit, so an error of one day changes an expected list. Tests that share a snapshot first point
 * TMPDIR at a folder of their own, which lets them check what is left behind. The clock is moved
 * by hand, and its value shows which of two saves is the one stored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "tests/kit/cloud/CloudTestSupport.h"
#include "tests/kit/platform/ScopedEnvironment.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::at;
using testing::CloudFixture;
using testing::dec;
using testing::edit;
using testing::modeOf;
using testing::readText;
using testing::ScopedEnvironment;
using testing::txn;

std::vector<std::string> idsOf(const std::vector<Transaction>& transactions) {
  std::vector<std::string> ids;
  for (const Transaction& t : transactions) ids.push_back(t.id);
  return ids;
}

class SnapshotSharing : public CloudFixture {
 protected:
  // Today is 2026-03-10 in New York (the tests' zone).
  void fill() {
    // The log entry is what later shows the difference between the two directions: a snapshot
    // leaves it out, and applying a snapshot must not wipe it from the store.
    store_.update([](Workspace& w) {
      w.agentLog = {AgentAction::make("claude", "set_note", "Noted", at("2026-03-01T00:00:00Z"))};
      Connection connection;
      connection.id = "c1";
      connection.kind = SourceKind::simplefin;
      connection.name = "Bank";
      connection.createdAt = at("2026-01-01T00:00:00Z");
      w.connections = {connection};
    });
    // With a 30-day window "since" is on the first day kept and "before" is one day too early.
    // "since" also belongs to another account, "hidden", which must not exclude it.
    store_.mergeTransactions({txn("future", "2026-03-12", "-1"), txn("today", "2026-03-10", "-2"),
                              txn("since", "2026-02-08", "-3", "PENDING SHOP", true, "hidden"),
                              txn("before", "2026-02-07", "-4")});
    store_.modifyEdits({}, [](TransactionEdits& edits) {
      // "nowhere" has no transaction and "future" gets no edit, so the edits in a snapshot can be
      // told apart from both the stored edits and the kept transactions.
      for (const char* id : {"today", "since", "before", "nowhere"}) {
        edits.insert_or_assign(id, edit(id, "2026-03-01T10:00:00Z"));
      }
    });
    // The first two days lie on either side of the 370-day limit for balances.
    store_.replaceBalances({{"a", "2025-03-04", dec("1")},
                            {"a", "2025-03-05", dec("2")},
                            {"a", "2026-03-09", dec("3")}});
  }
};

TEST_F(SnapshotSharing, MakesTheWindowOfRecentData) {
  fill();
  const Snapshot snapshot = CloudSync::makeSnapshot(store_, 30, clock_);
  EXPECT_EQ(snapshot.sharedAt, clock_);
  EXPECT_TRUE(snapshot.workspace.agentLog.empty());
  ASSERT_EQ(snapshot.workspace.connections.size(), 1u);
  // 30 days before 2026-03-10 is 2026-02-08, which is kept; later dates are kept too.
  EXPECT_EQ(idsOf(snapshot.transactions), (std::vector<std::string>{"future", "today", "since"}));
  // Collected into a set so that the check does not depend on the order of the edits.
  std::set<std::string> edited;
  for (const TransactionEdit& e : snapshot.edits) edited.insert(e.transactionID);
  EXPECT_EQ(edited, (std::set<std::string>{"today", "since"}));
  // 370 days before 2026-03-10 is 2025-03-05, whatever the window.
  ASSERT_EQ(snapshot.balances.size(), 2u);
  EXPECT_EQ(snapshot.balances[0].day, "2025-03-05");

  // A window of 0 days starts today, so "since" drops out. One edit is left because "future" has
  // none, and the balances do not shrink with the window.
  const Snapshot todayOnly = CloudSync::makeSnapshot(store_, 0, clock_);
  EXPECT_EQ(idsOf(todayOnly.transactions), (std::vector<std::string>{"future", "today"}));
  EXPECT_EQ(todayOnly.edits.size(), 1u);
  EXPECT_EQ(todayOnly.balances.size(), 2u);
}

TEST_F(SnapshotSharing, AnEmptyWorkspaceSharesTheDefaults) {
  const Snapshot snapshot = CloudSync::makeSnapshot(store_, 180, clock_);
  EXPECT_EQ(snapshot.workspace.toJson(), Workspace().toJson());
  EXPECT_TRUE(snapshot.transactions.empty());
  const Json json = snapshot.toJson();
  std::vector<std::string> keys;
  // Empty lists still get their keys, so a reader finds the same five in every snapshot checked
  // here.
  for (const auto& [key, value] : json.asObject()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"balances", "edits", "sharedAt", "transactions",
                                            "workspace"}));
}

TEST_F(SnapshotSharing, SharingWritesOneRecordAndLeavesNoTemporaryFile) {
  // Set before anything is shared, and the folder is created too, since fs::is_empty throws on a
  // missing path.
  const ScopedEnvironment tmp{{"TMPDIR", (root_ / "tmp").string()}};
  fs::create_directories(root_ / "tmp");
  fill();
  // The hook runs during the save, the one moment when the payload file can be examined, because
  // it is gone once shareSnapshot returns. The file lies in a private directory of its own below
  // TMPDIR, hence the two parent_path calls.
  database_->beforeSave = [&](const std::vector<CloudRecord>& records) {
    const fs::path file = *records.at(0).asset("payload")->fileURL;
    EXPECT_EQ(file.parent_path().parent_path(), root_ / "tmp");
    EXPECT_EQ(file.filename().string().rfind("vellamor-snapshot-", 0), 0u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
  };
  sync_.shareSnapshot(CloudSync::makeSnapshot(store_, 180, clock_));
  // The hour gives the second snapshot a different sharedAt, so the checks below can tell which
  // save the record holds.
  clock_ += std::chrono::hours(1);
  const Snapshot second = CloudSync::makeSnapshot(store_, 180, clock_);
  sync_.shareSnapshot(second);
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
  EXPECT_EQ(database_->savePolicies,
            (std::vector{CloudSavePolicy::changedKeys, CloudSavePolicy::changedKeys}));
  EXPECT_EQ(database_->saveAtomically, (std::vector{true, true}));

  const CloudRecord record = phone().fetchRecord(CloudSync::snapshotRecordID());
  EXPECT_EQ(record.recordType(), "Snapshot");
  EXPECT_EQ(*record.date("sharedAt"), clock_);
  EXPECT_EQ(readText(*record.asset("payload")->fileURL),
            second.toJson().dump(WorkspaceStore::encoder()));
  // Without a token the changes are listed from the beginning, so a second record would show up
  // here.
  std::optional<CloudChangeToken> none;
  const CloudZoneChanges changes = phone().zoneChanges(CloudSync::zoneID(), none);
  EXPECT_EQ(changes.modifications.size(), 1u) << "one record, saved twice";

  const std::optional<Snapshot> fetched = sync_.fetchSnapshot();
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->toJson(), second.toJson());
}

TEST_F(SnapshotSharing, AFailedSaveIsReportedAndTheFileStillRemoved) {
  const ScopedEnvironment tmp{{"TMPDIR", (root_ / "tmp").string()}};
  fs::create_directories(root_ / "tmp");
  // Makes the save fail after the payload has been prepared, so cleanup has to happen on the way
  // out of the exception as well.
  database_->failRecordSave = 1;
  EXPECT_THROW(sync_.shareSnapshot(CloudSync::makeSnapshot(store_, 180, clock_)), CloudError);
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
}

TEST_F(SnapshotSharing, FetchingWhenThereIsNothingGivesNone) {
  // The order matters: each step adds just one missing piece, first the zone, then a record
  // without its payload, and every stage gives an empty result instead of throwing.
  EXPECT_FALSE(sync_.fetchSnapshot()) << "no zone";
  sync_.ensureZone();
  EXPECT_FALSE(sync_.fetchSnapshot()) << "no record";
  CloudRecord withoutPayload("Snapshot", CloudSync::snapshotRecordID());
  withoutPayload.set("sharedAt", clock_);
  phoneSaves(withoutPayload);
  EXPECT_FALSE(sync_.fetchSnapshot()) << "no payload";
}

TEST_F(SnapshotSharing, ApplyingKeepsTheAgentLogAndNewerEdits) {
  fill();
  Snapshot snapshot = CloudSync::makeSnapshot(store_, 30, clock_);
  snapshot.workspace.rules.clear();
  snapshot.workspace.settings.shareWithIPhone = false;
  // The stored edits date from 2026-03-01, so this one is older and must lose, while the one for
  // "since", from 2026-03-05, must win.
  TransactionEdit older = edit("today", "2026-02-01T00:00:00Z", "iPhone");
  older.note = "older";
  TransactionEdit later = edit("since", "2026-03-05T00:00:00Z", "iPhone");
  later.note = "later";
  snapshot.edits = {older, later};

  CloudSync::applySnapshot(snapshot, store_);
  const Workspace workspace = store_.loadWorkspace();
  EXPECT_EQ(workspace.agentLog.size(), 1u);
  EXPECT_FALSE(workspace.settings.shareWithIPhone);
  // "before" is gone: transactions and balances are replaced by the snapshot's, unlike edits,
  // which are merged one by one by their time.
  EXPECT_EQ(idsOf(store_.loadTransactions()),
            (std::vector<std::string>{"future", "today", "since"}));
  EXPECT_EQ(store_.loadBalances(), snapshot.balances);
  const TransactionEdits edits = store_.loadEdits();
  EXPECT_FALSE(edits.at("today").note) << "the stored edit is newer";
  EXPECT_EQ(edits.at("since").note, "later");
}

}  // namespace
}  // namespace vellamor
