#include "kit/cloud/FolderCloudDatabase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::at;
using testing::readText;
using testing::TempFolder;
using testing::writeText;
using Code = CloudError::Code;

const CloudZoneID zone{"Vellamor"};

CloudRecordID idOf(std::string name) { return CloudRecordID{std::move(name), zone}; }

CloudRecord textRecord(std::string name, std::string text, std::string type = "Edit") {
  CloudRecord record(std::move(type), idOf(std::move(name)));
  record.set("payload", std::move(text));
  return record;
}

class FolderDatabase : public ::testing::Test {
 protected:
  FolderDatabase() : sharing_(root_ / "sharing"), db_(sharing_, "iCloud.test") {
    fs::create_directories(sharing_);
  }

  // Every change from `since` on, page after page: (names of each page, last token).
  std::pair<std::vector<std::vector<std::string>>, CloudChangeToken> readAll(
      std::optional<CloudChangeToken> since = std::nullopt) {
    std::vector<std::vector<std::string>> pages;
    for (;;) {
      const CloudZoneChanges changes = db_.zoneChanges(zone, since);
      std::vector<std::string> names;
      for (const auto& [id, result] : changes.modifications) names.push_back(id.recordName);
      pages.push_back(names);
      since = changes.changeToken;
      if (!changes.moreComing) return {pages, *since};
    }
  }

  std::string payloadOf(const CloudRecord& record) { return *record.string("payload"); }

  TempFolder root_;
  fs::path sharing_;
  FolderCloudDatabase db_;
};

TEST_F(FolderDatabase, RecordsKeepTheirStringDateAndAssetFields) {
  db_.saveZone(zone);
  const fs::path source = root_ / "payload.json";
  writeText(source, "{\"a\":1}");
  CloudRecord record("Snapshot", idOf("mac-snapshot"));
  record.set("sharedAt", at("2026-03-01T10:00:00Z"));
  record.set("note", std::string("héllo \"quoted\"\n"));
  record.set("payload", CloudAsset{source});
  db_.saveRecords({record}, CloudSavePolicy::allKeys, true);
  fs::remove(source);  // the database holds its own copy

  const CloudRecord fetched = db_.fetchRecord(idOf("mac-snapshot"));
  EXPECT_EQ(fetched.recordType(), "Snapshot");
  EXPECT_EQ(*fetched.date("sharedAt"), at("2026-03-01T10:00:00Z"));
  EXPECT_EQ(*fetched.string("note"), "héllo \"quoted\"\n");
  ASSERT_NE(fetched.asset("payload"), nullptr);
  ASSERT_TRUE(fetched.asset("payload")->fileURL);
  EXPECT_EQ(readText(*fetched.asset("payload")->fileURL), "{\"a\":1}");
  EXPECT_TRUE(fetched.changedKeys().empty());
}

TEST_F(FolderDatabase, SavePoliciesAndReplacedAssets) {
  db_.saveZone(zone);
  const fs::path first = root_ / "first";
  const fs::path second = root_ / "second";
  writeText(first, "one");
  writeText(second, "two");
  CloudRecord record("Snapshot", idOf("mac-snapshot"));
  record.set("sharedAt", at("2026-03-01T10:00:00Z"));
  record.set("payload", CloudAsset{first});
  record.set("extra", std::string("kept?"));
  db_.saveRecords({record}, CloudSavePolicy::allKeys, true);

  // Changed keys: only the keys set on the record replace the stored ones.
  CloudRecord fetched = db_.fetchRecord(idOf("mac-snapshot"));
  const fs::path oldAsset = *fetched.asset("payload")->fileURL;
  fetched.set("payload", CloudAsset{second});
  db_.saveRecords({fetched}, CloudSavePolicy::changedKeys, true);
  fetched = db_.fetchRecord(idOf("mac-snapshot"));
  EXPECT_EQ(readText(*fetched.asset("payload")->fileURL), "two");
  EXPECT_EQ(*fetched.string("extra"), "kept?");
  EXPECT_EQ(*fetched.date("sharedAt"), at("2026-03-01T10:00:00Z"));
  EXPECT_FALSE(fs::exists(oldAsset)) << "a replaced asset is removed";

  // All keys: the record replaces the stored one whole.
  CloudRecord replacement("Snapshot", idOf("mac-snapshot"));
  replacement.set("sharedAt", at("2026-03-02T10:00:00Z"));
  db_.saveRecords({replacement}, CloudSavePolicy::allKeys, true);
  fetched = db_.fetchRecord(idOf("mac-snapshot"));
  EXPECT_EQ(fetched.fields().size(), 1u);
  EXPECT_EQ(fs::directory_iterator(db_.zoneFolder("Vellamor") / "assets"), fs::directory_iterator())
      << "no asset is left that no record names";
}

TEST_F(FolderDatabase, ChangesComeInPagesAndTokensReadOn) {
  db_.saveZone(zone);
  std::vector<CloudRecord> records;
  for (int i = 0; i < 450; ++i) records.push_back(textRecord(fmt::format("r{:03}", i), "x"));
  db_.saveRecords(records, CloudSavePolicy::allKeys, false);

  auto [pages, token] = readAll();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].size(), FolderCloudDatabase::changesPerPage);
  EXPECT_EQ(pages[1].size(), FolderCloudDatabase::changesPerPage);
  EXPECT_EQ(pages[2].size(), 50u);
  EXPECT_EQ(pages[0].front(), "r000");
  EXPECT_EQ(pages[2].back(), "r449");

  // Nothing new: an empty page, the same position.
  const CloudZoneChanges none = db_.zoneChanges(zone, token);
  EXPECT_TRUE(none.modifications.empty());
  EXPECT_FALSE(none.moreComing);
  EXPECT_EQ(none.changeToken, token);

  // A record saved twice after the token comes once, with its latest content, at the
  // place of its latest change.
  db_.saveRecords({textRecord("r005", "first")}, CloudSavePolicy::allKeys, false);
  db_.saveRecords({textRecord("r100", "x")}, CloudSavePolicy::allKeys, false);
  db_.saveRecords({textRecord("r005", "second")}, CloudSavePolicy::allKeys, false);
  const CloudZoneChanges later = db_.zoneChanges(zone, token);
  ASSERT_EQ(later.modifications.size(), 2u);
  EXPECT_EQ(later.modifications[0].first.recordName, "r100");
  EXPECT_EQ(later.modifications[1].first.recordName, "r005");
  EXPECT_EQ(payloadOf(std::get<CloudRecord>(later.modifications[1].second)), "second");
}

TEST_F(FolderDatabase, RefusalsCarryTheirCodes) {
  const auto codeOf = [](const std::function<void()>& call) -> std::optional<Code> {
    try {
      call();
    } catch (const CloudError& error) {
      return error.code();
    }
    return std::nullopt;
  };
  // Before the zone exists.
  EXPECT_EQ(codeOf([&] { db_.fetchRecord(idOf("x")); }), Code::zoneNotFound);
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(zone, std::nullopt); }), Code::zoneNotFound);
  EXPECT_EQ(
      codeOf([&] { db_.saveRecords({textRecord("x", "1")}, CloudSavePolicy::allKeys, false); }),
      Code::zoneNotFound);
  EXPECT_EQ(codeOf([&] {
              db_.saveSubscription(CloudZoneSubscription{"s", zone, true});
            }),
            Code::zoneNotFound);

  db_.saveZone(zone);
  db_.saveZone(zone);  // saving an existing zone is fine
  EXPECT_EQ(codeOf([&] { db_.fetchRecord(idOf("missing")); }), Code::unknownItem);
  const CloudChangeToken token = db_.zoneChanges(zone, std::nullopt).changeToken;
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(zone, CloudChangeToken{"not a token"}); }),
            Code::changeTokenExpired);
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(CloudZoneID{"../Vellamor"}, std::nullopt); }),
            Code::invalidArguments);

  // The zone removed and made again: old tokens have expired.
  fs::remove_all(db_.zoneFolder("Vellamor"));
  db_.saveZone(zone);
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(zone, token); }), Code::changeTokenExpired);

  // A token that does not fall on a line start has expired too.
  db_.saveRecords({textRecord("a", "1"), textRecord("b", "2")}, CloudSavePolicy::allKeys, false);
  std::string data = db_.zoneChanges(zone, std::nullopt).changeToken.data;
  const auto offset = data.find("\"offset\":") + 9;
  const auto end = data.find_first_of(",}", offset);
  data.replace(offset, end - offset, "5");
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(zone, CloudChangeToken{data}); }),
            Code::changeTokenExpired);

  // Without the sharing folder nothing can be used.
  fs::remove_all(sharing_);
  EXPECT_EQ(db_.accountStatus(), CloudAccountStatus::noAccount);
  EXPECT_EQ(codeOf([&] { db_.saveZone(zone); }), Code::notAuthenticated);
  EXPECT_FALSE(fs::exists(sharing_)) << "a missing sharing folder is not made";
}

TEST_F(FolderDatabase, AccountStatusFollowsTheSharingFolder) {
  EXPECT_EQ(db_.accountStatus(), CloudAccountStatus::available);
  fs::remove_all(sharing_);
  writeText(sharing_, "a file, not a folder");
  EXPECT_EQ(db_.accountStatus(), CloudAccountStatus::noAccount);
  fs::remove(sharing_);
  fs::create_directories(sharing_);
  if (::geteuid() != 0) {  // root may use any folder
    fs::permissions(sharing_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(db_.accountStatus(), CloudAccountStatus::restricted);
    fs::permissions(sharing_, fs::perms::owner_all);
  }
}

TEST_F(FolderDatabase, RecordsThatFailOnTheirOwn) {
  db_.saveZone(zone);
  const fs::path logFile = db_.zoneFolder("Vellamor") / "changes.log";
  const fs::path goodAsset = root_ / "good";
  writeText(goodAsset, "ok");
  CloudRecord withAsset("Snapshot", idOf("with-asset"));
  withAsset.set("payload", CloudAsset{goodAsset});
  CloudRecord missingFile("Snapshot", idOf("missing-file"));
  missingFile.set("payload", CloudAsset{root_ / "nothing-here"});
  const std::vector<CloudRecord> batch = {withAsset, textRecord("../escape", "x"), missingFile,
                                          textRecord("fine", "y")};

  // Atomically: one failure saves none and leaves no copied asset behind.
  try {
    db_.saveRecords(batch, CloudSavePolicy::allKeys, true);
    FAIL() << "expected the atomic save to fail";
  } catch (const CloudError& error) {
    EXPECT_EQ(error.code(), Code::invalidArguments);
  }
  EXPECT_FALSE(fs::exists(logFile));
  EXPECT_FALSE(fs::exists(root_ / "escape.json"));
  const fs::path assets = db_.zoneFolder("Vellamor") / "assets";
  EXPECT_TRUE(!fs::exists(assets) || fs::is_empty(assets));

  // Not atomically: the others are saved, each failure is reported for its record.
  const auto results = db_.saveRecords(batch, CloudSavePolicy::allKeys, false);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_FALSE(results[0].second);
  ASSERT_TRUE(results[1].second);
  EXPECT_EQ(results[1].second->code(), Code::invalidArguments);
  ASSERT_TRUE(results[2].second);
  EXPECT_FALSE(results[3].second);
  auto [pages, token] = readAll();
  EXPECT_EQ(pages.front(), (std::vector<std::string>{"with-asset", "fine"}));
}

// The phone writes the folder too: what it writes is checked before it becomes a path.
TEST_F(FolderDatabase, OutsideFilesCannotReachOtherPaths) {
  db_.saveZone(zone);
  const fs::path zoneFolder = db_.zoneFolder("Vellamor");
  writeText(root_ / "secret", "not for the pull");
  fs::create_directories(zoneFolder / "records");
  writeText(zoneFolder / "records" / "sneaky.json",
            R"({"fields":{"payload":{"type":"asset","value":"../../../../../secret"}},)"
            R"("recordName":"sneaky","recordType":"WalletImport"})");
  writeText(zoneFolder / "records" / "misnamed.json",
            R"({"fields":{},"recordName":"other","recordType":"Edit"})");
  writeText(zoneFolder / "changes.log",
            "{\"batch\":\"p\",\"recordName\":\"../../../secret\"}\n"
            "not json at all\n"
            "{\"batch\":\"p\",\"recordName\":\"sneaky\"}\n"
            "{\"batch\":\"p\",\"recordName\":\"misnamed\"}\n");
  const CloudZoneChanges changes = db_.zoneChanges(zone, std::nullopt);
  ASSERT_EQ(changes.modifications.size(), 2u);
  for (const auto& [id, result] : changes.modifications) {
    ASSERT_TRUE(std::holds_alternative<CloudError>(result)) << id.recordName;
    EXPECT_EQ(std::get<CloudError>(result).code(), Code::internalError);
  }
  EXPECT_TRUE(changes.deletions.empty());
}

// What the phone has to write, by hand, exactly as the README describes it.
TEST_F(FolderDatabase, ReadsRecordsWrittenInTheDocumentedLayout) {
  const fs::path zoneFolder = sharing_ / "iCloud.test" / "zones" / "Vellamor";
  fs::create_directories(zoneFolder / "records");
  fs::create_directories(zoneFolder / "assets");
  writeText(zoneFolder / "zone.json", R"({"epoch":"E1","zoneName":"Vellamor"})");
  writeText(zoneFolder / "assets" / "wallet-1.json", R"({"hello":"phone"})");
  writeText(zoneFolder / "records" / "wallet-import.json",
            R"({"fields":{"importedAt":{"type":"date","value":"2026-03-01T08:00:00Z"},)"
            R"("payload":{"type":"asset","value":"wallet-1.json"}},)"
            R"("recordName":"wallet-import","recordType":"WalletImport"})");
  writeText(zoneFolder / "changes.log",
            "{\"batch\":\"phone-1\",\"recordName\":\"wallet-import\"}\n"
            "{\"batch\":\"phone-2\",\"recordName\":\"gone\"}\n"
            "{\"batch\":\"phone-3\",\"recordName\":\"half-writ");  // unfinished last line

  const CloudZoneChanges changes = db_.zoneChanges(zone, std::nullopt);
  ASSERT_EQ(changes.modifications.size(), 1u);
  const CloudRecord& record = std::get<CloudRecord>(changes.modifications[0].second);
  EXPECT_EQ(record.recordType(), "WalletImport");
  EXPECT_EQ(*record.date("importedAt"), at("2026-03-01T08:00:00Z"));
  EXPECT_EQ(readText(*record.asset("payload")->fileURL), R"({"hello":"phone"})");
  ASSERT_EQ(changes.deletions.size(), 1u);
  EXPECT_EQ(changes.deletions[0].recordName, "gone");
  EXPECT_FALSE(changes.moreComing);

  // Our next save cuts the unfinished line before appending; the token still reads on.
  db_.saveRecords({textRecord("mine", "1")}, CloudSavePolicy::allKeys, false);
  const CloudZoneChanges next = db_.zoneChanges(zone, changes.changeToken);
  ASSERT_EQ(next.modifications.size(), 1u);
  EXPECT_EQ(next.modifications[0].first.recordName, "mine");
  const std::string log = readText(zoneFolder / "changes.log");
  EXPECT_EQ(log.find("half-writ"), std::string::npos);
}

TEST_F(FolderDatabase, AnInterruptedSaveIsFinishedOnceByTheNextCall) {
  db_.saveZone(zone);
  db_.saveRecords({textRecord("before", "0")}, CloudSavePolicy::allKeys, false);
  const CloudChangeToken token = db_.zoneChanges(zone, std::nullopt).changeToken;
  const fs::path zoneFolder = db_.zoneFolder("Vellamor");
  // A writer that stopped after its batch file and one and a half of its log lines.
  writeText(
      zoneFolder / "batch.json",
      R"({"batch":"B1","obsoleteAssets":[],"records":[)"
      R"({"fields":{"payload":{"type":"string","value":"1"}},"recordName":"one","recordType":"Edit"},)"
      R"({"fields":{"payload":{"type":"string","value":"2"}},"recordName":"two","recordType":"Edit"}]})");
  {
    std::ofstream log(zoneFolder / "changes.log", std::ios::app);
    log << "{\"batch\":\"B1\",\"recordName\":\"one\"}\n{\"batch\":\"B1\",\"reco";
  }

  const CloudZoneChanges changes = db_.zoneChanges(zone, token);
  ASSERT_EQ(changes.modifications.size(), 2u);
  EXPECT_EQ(payloadOf(std::get<CloudRecord>(changes.modifications[0].second)), "1");
  EXPECT_EQ(payloadOf(std::get<CloudRecord>(changes.modifications[1].second)), "2");
  EXPECT_FALSE(fs::exists(zoneFolder / "batch.json"));
  const std::string log = readText(zoneFolder / "changes.log");
  EXPECT_EQ(log, "{\"batch\":\"" + log.substr(10, log.find('"', 10) - 10) +
                     "\",\"recordName\":\"before\"}\n"
                     "{\"batch\":\"B1\",\"recordName\":\"one\"}\n"
                     "{\"batch\":\"B1\",\"recordName\":\"two\"}\n");
}

constexpr int writers = 4;
constexpr int rounds = 10;

// One writer's rounds through a database object of its own (its own lock descriptor): a
// record of its own per round and one record it saves every round.
void writeRounds(const fs::path& sharing, int writer) {
  FolderCloudDatabase own(sharing, "iCloud.test");
  for (int r = 0; r < rounds; ++r) {
    own.saveRecords({textRecord(fmt::format("w{}-r{}", writer, r), "x"),
                     textRecord(fmt::format("w{}-shared", writer), std::to_string(r))},
                    CloudSavePolicy::allKeys, false);
  }
}

class ConcurrentWriters : public FolderDatabase {
 protected:
  void expectNothingLost() {
    std::set<std::string> seen;
    auto [pages, token] = readAll();
    for (const auto& page : pages) seen.insert(page.begin(), page.end());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(writers * (rounds + 1)));
    const std::string log = readText(db_.zoneFolder("Vellamor") / "changes.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), writers * rounds * 2);
    for (int w = 0; w < writers; ++w) {
      EXPECT_EQ(payloadOf(db_.fetchRecord(idOf(fmt::format("w{}-shared", w)))),
                std::to_string(rounds - 1));
    }
  }
};

TEST_F(ConcurrentWriters, Threads) {
  db_.saveZone(zone);
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) threads.emplace_back([&, w] { writeRounds(sharing_, w); });
  for (std::thread& thread : threads) thread.join();
  expectNothingLost();
}

TEST_F(ConcurrentWriters, Processes) {
  db_.saveZone(zone);
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        writeRounds(sharing_, w);
      } catch (...) {
        status = 1;
      }
      ::_exit(status);  // without the parent's clean-up
    }
    children.push_back(pid);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  expectNothingLost();
}

}  // namespace
}  // namespace vellamor
