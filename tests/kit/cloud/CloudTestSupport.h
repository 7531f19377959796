// Fixtures for the cloud tests: a workspace and a sharing folder in a private temporary
// folder, a set clock, a database decorator that counts and fails calls, and the phone,
// which writes into the same sharing folder through a database object of its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/cloud/CloudSync.h"
#include "kit/cloud/FolderCloudDatabase.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor::testing {

// Passes every call on to a real database, counting them; each kind of call can be made
// to fail on a chosen call number (1 = the first).
class RecordingDatabase final : public CloudDatabase {
 public:
  explicit RecordingDatabase(std::shared_ptr<CloudDatabase> inner) : inner_(std::move(inner)) {}

  CloudAccountStatus accountStatus() noexcept override { return inner_->accountStatus(); }

  void saveZone(const CloudZoneID& zone) override {
    ++zoneSaves;
    fail(failZoneSave, zoneSaves);
    inner_->saveZone(zone);
  }

  void saveSubscription(const CloudZoneSubscription& subscription) override {
    inner_->saveSubscription(subscription);
  }

  std::vector<std::pair<CloudRecordID, std::optional<CloudError>>> saveRecords(
      const std::vector<CloudRecord>& records, CloudSavePolicy policy, bool atomically) override {
    ++recordSaves;
    savedBatchSizes.push_back(records.size());
    savePolicies.push_back(policy);
    saveAtomically.push_back(atomically);
    if (beforeSave) beforeSave(records);
    fail(failRecordSave, recordSaves);
    return inner_->saveRecords(records, policy, atomically);
  }

  CloudRecord fetchRecord(const CloudRecordID& id) override { return inner_->fetchRecord(id); }

  std::optional<std::string> readAsset(const CloudAsset& asset, std::size_t limit) override {
    return inner_->readAsset(asset, limit);
  }

  CloudZoneChanges zoneChanges(const CloudZoneID& zone,
                               const std::optional<CloudChangeToken>& since) override {
    ++changeReads;
    tokensAsked.push_back(since);
    if (alwaysExpired) {
      throw CloudError(CloudError::Code::changeTokenExpired, "expired");
    }
    return inner_->zoneChanges(zone, since);
  }

  int zoneSaves = 0;
  int recordSaves = 0;
  int changeReads = 0;
  std::vector<std::size_t> savedBatchSizes;
  std::vector<CloudSavePolicy> savePolicies;
  std::vector<bool> saveAtomically;
  std::vector<std::optional<CloudChangeToken>> tokensAsked;
  std::optional<int> failZoneSave;
  std::optional<int> failRecordSave;
  bool alwaysExpired = false;
  std::function<void(const std::vector<CloudRecord>&)> beforeSave;

 private:
  static void fail(const std::optional<int>& when, int count) {
    if (when && *when == count) {
      throw CloudError(CloudError::Code::internalError, "The save failed.");
    }
  }

  std::shared_ptr<CloudDatabase> inner_;
};

// A workspace, a sharing folder and a CloudSync between them on a set clock.
class CloudFixture : public ::testing::Test {
 protected:
  CloudFixture()
      : sharing_(root_ / "sharing"),
        store_(root_ / "workspace"),
        database_(std::make_shared<RecordingDatabase>(
            std::make_shared<FolderCloudDatabase>(sharing_, container()))),
        sync_(container(), store_, database_, Clock([this] { return clock_; })) {
    std::filesystem::create_directories(sharing_);
  }

  static std::string container() { return "iCloud.app.vellamor.Test"; }

  // The phone's own view of the shared database.
  FolderCloudDatabase phone() const { return FolderCloudDatabase(sharing_, container()); }

  // A phone edit saved as the phone saves it: one "Edit" record per transaction.
  void phoneSavesEdits(const std::vector<TransactionEdit>& edits) {
    FolderCloudDatabase database = phone();
    database.saveZone(CloudSync::zoneID());
    std::vector<CloudRecord> records;
    for (const TransactionEdit& edit : edits) {
      CloudRecord record("Edit", CloudSync::editRecordID(edit.transactionID));
      record.set("transactionID", edit.transactionID);
      record.set("updatedAt", edit.updatedAt);
      record.set("payload", edit.toJson().dump());
      records.push_back(record);
    }
    database.saveRecords(records, CloudSavePolicy::allKeys, false);
  }

  void phoneSaves(const CloudRecord& record) {
    FolderCloudDatabase database = phone();
    database.saveZone(CloudSync::zoneID());
    database.saveRecords({record}, CloudSavePolicy::allKeys, true);
  }

  std::optional<std::string> stateText() const {
    std::error_code error;
    if (!std::filesystem::exists(sync_.stateURL(), error)) return std::nullopt;
    return readText(sync_.stateURL());
  }

  TempFolder root_;
  std::filesystem::path sharing_;
  WorkspaceStore store_;
  std::shared_ptr<RecordingDatabase> database_;
  Timestamp clock_ = at("2026-03-10T15:00:00Z");
  CloudSync sync_;
};

}  // namespace vellamor::testing
