/*
 * Exercises sharing between a workspace and a folder that serves as the cloud database: record
 * names, the environment settings that turn sharing on, zone creation, the state file and
 * operations running at once. The availability tests build a CloudSync that depends on the
 * environment; the zone tests take theirs from the fixture, whose recording database counts and
 * fails calls. A zone must exist before records can be saved into it, and the state file carries
 * the change token and last push time between operations.
 */
#include "kit/cloud/CloudSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/cloud/CloudTestSupport.h"
#include "tests/kit/platform/ScopedEnvironment.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::at;
using testing::CloudFixture;
using testing::readText;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::writeText;

// The name is computed from the transaction ID alone, so both sides of the sharing arrive at the
// same record for one transaction. IDs that differ only in case get different names.
TEST(CloudSyncIdentifiers, EditRecordNamesAreTheSha256OfTheTransactionID) {
  EXPECT_EQ(CloudSync::editRecordID("abc").recordName,
            "edit-ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(CloudSync::editRecordID("abc"), CloudSync::editRecordID("abc"));
  EXPECT_NE(CloudSync::editRecordID("abc"), CloudSync::editRecordID("ABC"));
  for (const std::string& id :
       std::vector<std::string>{"", "x", std::string(5000, 'z'), "caf\xC3\xA9"}) {
    // The prefix "edit-" is 5 characters and a SHA-256 in hex is 64, which makes 69 however long
    // the ID is, empty included.
    EXPECT_EQ(CloudSync::editRecordID(id).recordName.size(), 69u) << id.size();
  }
  EXPECT_EQ(CloudSync::editRecordID("abc").zoneID, CloudSync::zoneID());
  EXPECT_EQ(CloudSync::zoneID().zoneName, "Vellamor");
  EXPECT_EQ(CloudSync::snapshotRecordID().recordName, "mac-snapshot");
  EXPECT_EQ(CloudSync::walletRecordID().recordName, "wallet-import");
  EXPECT_EQ(CloudSync::defaultContainerID().rfind("iCloud.", 0), 0u);
}

// Sharing needs a non-empty VELLAMOR_CLOUD_FOLDER and VELLAMOR_NO_ICLOUD not set at all: the mere
// presence of the second turns it off, even with an empty value.
TEST(CloudSyncAvailability, TheEnvironmentTurnsPhoneSharingOnAndOff) {
  struct Case {
    const char* name;
    std::optional<std::string> folder;
    std::optional<std::string> disable;
    std::optional<std::string> expected;  // nullopt: off
  };
  const Case cases[] = {
      {"folder set", "/srv/share", std::nullopt, "/srv/share"},
      {"no folder", std::nullopt, std::nullopt, std::nullopt},
      {"empty folder", "", std::nullopt, std::nullopt},
      {"turned off", "/srv/share", "1", std::nullopt},
      {"turned off by an empty value", "/srv/share", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const ScopedEnvironment env{{"VELLAMOR_CLOUD_FOLDER", c.folder},
                                {"VELLAMOR_NO_ICLOUD", c.disable}};
    const std::optional<fs::path> folder = CloudSync::sharingFolder();
    EXPECT_EQ(folder ? std::optional(folder->string()) : std::nullopt, c.expected) << c.name;
    EXPECT_EQ(CloudSync::isEnabled(), c.expected.has_value()) << c.name;
  }
  const ScopedEnvironment relative{{"VELLAMOR_CLOUD_FOLDER", "share"},
                                   {"VELLAMOR_NO_ICLOUD", std::nullopt}};
  EXPECT_EQ(*CloudSync::sharingFolder(), fs::current_path() / "share");
}

TEST(CloudSyncAvailability, WithoutAFolderEveryOperationIsRefusedBeforeTouchingAnything) {
  TempFolder root;
  // The folder is named here; what turns sharing off is VELLAMOR_NO_ICLOUD, set though empty.
  const ScopedEnvironment env{{"VELLAMOR_CLOUD_FOLDER", (root.path() / "share").string()},
                              {"VELLAMOR_NO_ICLOUD", ""}};
  WorkspaceStore store(root.path() / "workspace");
  CloudSync sync(CloudSync::defaultContainerID(), store);
  EXPECT_FALSE(sync.isAvailable());
  EXPECT_FALSE(sync.accountStatus());
  const std::function<void()> operations[] = {
      [&] { sync.ensureZone(); },
      [&] { sync.subscribe(); },
      [&] { sync.shareSnapshot(Snapshot{}); },
      [&] { sync.fetchSnapshot(); },
      [&] { sync.pushEdits(store); },
      [&] { sync.pullChanges(store); },
      [&] { sync.shareWalletImport(BankPull{}); },
  };
  for (const auto& operation : operations) {
    try {
      operation();
      ADD_FAILURE() << "expected a refusal";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::notAllowed);
      EXPECT_STREQ(error.what(), "iCloud sync needs a signed build with the iCloud entitlement.");
    }
  }
  // is_empty throws for a folder that does not exist, so this also needs the store to have made
  // the workspace. The refused calls may leave no state file or other trace in it.
  EXPECT_TRUE(fs::is_empty(root.path() / "workspace"));
}

TEST(CloudSyncAvailability, AConfiguredFolderMakesItAvailable) {
  TempFolder root;
  fs::create_directories(root.path() / "share");
  const ScopedEnvironment env{{"VELLAMOR_CLOUD_FOLDER", (root.path() / "share").string()},
                              {"VELLAMOR_NO_ICLOUD", std::nullopt}};
  WorkspaceStore store(root.path() / "workspace");
  CloudSync sync(CloudSync::defaultContainerID(), store);
  EXPECT_TRUE(sync.isAvailable());
  EXPECT_TRUE(sync.accountStatus());
  // No ensureZone comes before this, so zone.json below shows that subscribe saves the zone
  // itself.
  sync.subscribe();
  const fs::path container = root.path() / "share" / CloudSync::defaultContainerID();
  EXPECT_TRUE(fs::exists(container / "zones" / "Vellamor" / "zone.json"));
  EXPECT_EQ(readText(container / "subscriptions" / "vellamor-zone-changes.json"),
            R"({"contentAvailable":true,"subscriptionID":"vellamor-zone-changes",)"
            R"("zoneName":"Vellamor"})");

  // A folder that went away: the account cannot be used.
  fs::remove_all(root.path() / "share");
  EXPECT_FALSE(sync.accountStatus());
}

using CloudSyncZone = CloudFixture;

TEST_F(CloudSyncZone, TheZoneIsSavedOncePerObjectAndAgainAfterAFailure) {
  // Makes the first zone save throw before it reaches the folder. The object must not remember the
  // zone as saved then: the second ensureZone tries again, and the third and subscribe find it
  // done, hence 2 saves.
  database_->failZoneSave = 1;
  EXPECT_THROW(sync_.ensureZone(), CloudError);
  sync_.ensureZone();
  sync_.ensureZone();
  sync_.subscribe();
  EXPECT_EQ(database_->zoneSaves, 2);

  // A zone that disappears is not made again by this object: saves meet the missing zone.
  fs::remove_all(phone().zoneFolder("Vellamor"));
  store_.updateEdit("t1", [](TransactionEdit& e) { e.note = "n"; });
  try {
    sync_.pushEdits(store_);
    FAIL() << "expected the missing zone";
  } catch (const CloudError& error) {
    EXPECT_EQ(error.code(), CloudError::Code::zoneNotFound);
  }
  EXPECT_EQ(database_->zoneSaves, 2);
  // A pull treats the missing zone as nothing to apply instead of throwing as the push does.
  EXPECT_EQ(sync_.pullChanges(store_).editsApplied, 0u);
}

TEST_F(CloudSyncZone, StateFileReading) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file
    // Lists the token archive first, then the time of the last push. One unreadable field empties
    // both: with a bad date the good token is dropped too.
    CloudSync::State expected;
  };
  const std::string archive = CloudChangeToken{"position"}.archive();
  const std::string archive64 = "eyJjbGFzcyI6IkNsb3VkQ2hhbmdlVG9rZW4iLCJkYXRhIjoicG9zaXRpb24ifQ==";
  // The token rows expect this archive, which the file holds in base64 as archive64. If the
  // archive's form changed, those rows could not match, so the test stops here.
  ASSERT_EQ(archive, R"({"class":"CloudChangeToken","data":"position"})");
  const Case cases[] = {
      {"no file", std::nullopt, {}},
      {"empty object", "{}", {}},
      {"not JSON", "{lastEditPush", {}},
      {"not an object", "[]", {}},
      {"push only",
       R"({"lastEditPush":"2026-03-01T10:00:00Z"})",
       {std::nullopt, at("2026-03-01T10:00:00Z")}},
      {"token only", R"({"zoneToken":")" + archive64 + "\"}", {archive, std::nullopt}},
      {"both",
       R"({"lastEditPush":"2026-03-01T10:00:00Z","zoneToken":")" + archive64 + "\"}",
       {archive, at("2026-03-01T10:00:00Z")}},
      {"bad date", R"({"lastEditPush":"yesterday","zoneToken":")" + archive64 + "\"}", {}},
      {"bad base64", R"({"lastEditPush":"2026-03-01T10:00:00Z","zoneToken":"%%"})", {}},
      // Either token could skip changes: the file is damaged, as the others above.
      {"a key twice",
       R"({"zoneToken":")" + archive64 + R"(","zoneToken":")" + archive64 + "\"}",
       {}},
  };
  for (const Case& c : cases) {
    fs::remove(sync_.stateURL());
    if (c.text) writeText(sync_.stateURL(), *c.text);
    EXPECT_EQ(sync_.readState(), c.expected) << c.name;
  }
}

// Two syncers on one workspace (the window's and another's): an operation of one waits for
// the other's to end, so neither writes the state file from an older reading.
TEST_F(CloudSyncZone, OperationsOnOneWorkspaceRunOneAtATime) {
  std::atomic<bool> saving = false;
  std::atomic<bool> overlapped = false;
  std::promise<void> started;
  // Runs inside the push, just before the records are saved. A promise can be set only once, so
  // the push must make a single save; the one edit below keeps it to that.
  database_->beforeSave = [&](const std::vector<CloudRecord>&) {
    saving = true;
    started.set_value();
    // Holds the save open long enough for the pull to run into it if nothing kept the two apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    saving = false;
  };
  store_.updateEdit("t1", [](TransactionEdit& e) { e.note = "n"; });

  std::thread push([&] { sync_.pushEdits(store_); });
  // Without this wait the pull could finish before the push had begun saving, and the test would
  // prove nothing.
  started.get_future().wait();
  // A second syncer whose database notes a read of the zone during the push's save.
  struct Probe final : CloudDatabase {
    std::shared_ptr<CloudDatabase> inner;
    std::atomic<bool>* saving;
    std::atomic<bool>* overlapped;
    CloudAccountStatus accountStatus() noexcept override { return inner->accountStatus(); }
    void saveZone(const CloudZoneID& zone) override { inner->saveZone(zone); }
    void saveSubscription(const CloudZoneSubscription& s) override { inner->saveSubscription(s); }
    std::vector<std::pair<CloudRecordID, std::optional<CloudError>>> saveRecords(
        const std::vector<CloudRecord>& records, CloudSavePolicy policy, bool atomic) override {
      return inner->saveRecords(records, policy, atomic);
    }
    CloudRecord fetchRecord(const CloudRecordID& id) override { return inner->fetchRecord(id); }
    std::optional<std::string> readAsset(const CloudAsset& asset, std::size_t limit) override {
      return inner->readAsset(asset, limit);
    }
    CloudZoneChanges zoneChanges(const CloudZoneID& zone,
                                 const std::optional<CloudChangeToken>& since) override {
      if (*saving) *overlapped = true;
      return inner->zoneChanges(zone, since);
    }
  };
  auto probe = std::make_shared<Probe>();
  // A database object of its own on the same folder, so the waiting cannot come from a shared
  // database object; what the two syncers share is the store.
  probe->inner = std::make_shared<FolderCloudDatabase>(sharing_, container());
  probe->saving = &saving;
  probe->overlapped = &overlapped;
  CloudSync puller(container(), store_, probe, Clock([this] { return clock_; }));
  puller.pullChanges(store_);
  push.join();
  EXPECT_FALSE(overlapped);
  // Both parts must be there: the push's time and the pull's token. A pull that wrote from a state
  // read before the push ended would lose the time.
  const CloudSync::State state = sync_.readState();
  EXPECT_TRUE(state.lastEditPush) << "the pull kept the push's watermark";
  EXPECT_TRUE(state.zoneToken);
}

}  // namespace
}  // namespace vellamor
