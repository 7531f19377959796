/*
 * Runs the folder database on temporary sharing folders and checks what its calls return and what
 * they leave on disk. A save writes record files, copies assets and appends a line per record to
 * the zone's change log; a read follows that log from a token and loads the records it names. Many
 * tests write zone files by hand, as the phone or an interrupted writer would, and then call the
 * database. The later ones bound memory, kill writers midway and run several at once, all relying
 * on a zone having been made first.
 */
#include "kit/cloud/FolderCloudDatabase.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kit/base/Json.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/InChild.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::at;
using testing::inChild;
using testing::readText;
using testing::TempFolder;
using testing::writeText;
using Code = CloudError::Code;

const CloudZoneID zone{"Vellamor"};

CloudRecordID idOf(std::string name) { return CloudRecordID{std::move(name), zone}; }

// A record with one string field, the smallest thing that can be saved; the type matters just to
// tests that look at it.
CloudRecord textRecord(std::string name, std::string text, std::string type = "Edit") {
  CloudRecord record(std::move(type), idOf(std::move(name)));
  record.set("payload", std::move(text));
  return record;
}

// The members are built in the order they are declared, and each needs the one before: the sharing
// path comes from the temporary folder and the database from the sharing path. The folder itself
// is created last, since the database does not make it.
class FolderDatabase : public ::testing::Test {
 protected:
  FolderDatabase() : sharing_(root_ / "sharing"), db_(sharing_, "iCloud.test") {
    fs::create_directories(sharing_);
  }

  // Every change from `since` on, page after page: (names of each page, last token).
  std::pair<std::vector<std::vector<std::string>>, CloudChangeToken> readAll(
      std::optional<CloudChangeToken> since = std::nullopt) {
    // Pages are kept apart so that tests can check their sizes. Even a zone without changes gives
    // one page, an empty one, so front() can be used on the result.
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
  // A letter outside ASCII, quotes and a line break have to survive being written as JSON and read
  // back.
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
  // A fetched record starts with no changed keys. Saving with the changed-keys policy builds on
  // this: just what is set after the fetch gets written.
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
  // The path is noted before the save, because the record fetched afterwards points at the new
  // copy.
  const fs::path oldAsset = *fetched.asset("payload")->fileURL;
  // Setting the payload marks that one key as changed, so "extra" and "sharedAt" must come through
  // the save from the stored record.
  fetched.set("payload", CloudAsset{second});
  db_.saveRecords({fetched}, CloudSavePolicy::changedKeys, true);
  fetched = db_.fetchRecord(idOf("mac-snapshot"));
  EXPECT_EQ(readText(*fetched.asset("payload")->fileURL), "two");
  EXPECT_EQ(*fetched.string("extra"), "kept?");
  EXPECT_EQ(*fetched.date("sharedAt"), at("2026-03-01T10:00:00Z"));
  EXPECT_FALSE(fs::exists(oldAsset)) << "a replaced asset is removed";

  // All keys: the record replaces the stored one whole.
  CloudRecord replacement("Snapshot", idOf("mac-snapshot"));
  // The replacement carries a single field. Under the all-keys policy "extra" and the payload
  // disappear with the old record, and with the payload its asset file.
  replacement.set("sharedAt", at("2026-03-02T10:00:00Z"));
  db_.saveRecords({replacement}, CloudSavePolicy::allKeys, true);
  fetched = db_.fetchRecord(idOf("mac-snapshot"));
  EXPECT_EQ(fetched.fields().size(), 1u);
  // A directory iterator equals the default one when there is no entry, so this says that the
  // folder exists and is empty.
  EXPECT_EQ(fs::directory_iterator(db_.zoneFolder("Vellamor") / "assets"), fs::directory_iterator())
      << "no asset is left that no record names";
}

TEST_F(FolderDatabase, ChangesComeInPagesAndTokensReadOn) {
  db_.saveZone(zone);
  std::vector<CloudRecord> records;
  // 450 records with a page size of 200 give pages of 200, 200 and 50. The padded numbers make the
  // first and last names easy to check against the order of saving.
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
  // An unchanged position must give an equal token; callers can compare tokens to see whether
  // anything was read.
  EXPECT_EQ(none.changeToken, token);

  // A record saved twice after the token comes once, with its latest content, at the
  // place of its latest change.
  db_.saveRecords({textRecord("r005", "first")}, CloudSavePolicy::allKeys, false);
  // After the token the log now reads r005, r100, r005. The earlier r005 is dropped in favour of
  // the later one, which leaves r100 first and r005 second.
  db_.saveRecords({textRecord("r100", "x")}, CloudSavePolicy::allKeys, false);
  db_.saveRecords({textRecord("r005", "second")}, CloudSavePolicy::allKeys, false);
  const CloudZoneChanges later = db_.zoneChanges(zone, token);
  ASSERT_EQ(later.modifications.size(), 2u);
  EXPECT_EQ(later.modifications[0].first.recordName, "r100");
  EXPECT_EQ(later.modifications[1].first.recordName, "r005");
  EXPECT_EQ(payloadOf(std::get<CloudRecord>(later.modifications[1].second)), "second");
}

TEST_F(FolderDatabase, RefusalsCarryTheirCodes) {
  // Turns a call into the code of the CloudError it throws, or nothing if it succeeds. An
  // exception of another type passes through and fails the test.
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
  // Taken while the zone is empty and kept for the check after the zone is made again.
  const CloudChangeToken token = db_.zoneChanges(zone, std::nullopt).changeToken;
  // Text that is no token counts as expired rather than as a wrong argument, so a caller recovers
  // in the same way: by reading from the start.
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(zone, CloudChangeToken{"not a token"}); }),
            Code::changeTokenExpired);
  // A zone name becomes part of a path, so one that climbs out of its folder is refused before it
  // is used.
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(CloudZoneID{"../Vellamor"}, std::nullopt); }),
            Code::invalidArguments);

  // The zone removed and made again: old tokens have expired.
  fs::remove_all(db_.zoneFolder("Vellamor"));
  db_.saveZone(zone);
  // Both zones are empty, so the old position alone would still fit the new log. The token has to
  // be tied to this particular making of the zone to be recognised as old.
  EXPECT_EQ(codeOf([&] { db_.zoneChanges(zone, token); }), Code::changeTokenExpired);

  // A token that does not fall on a line start has expired too.
  db_.saveRecords({textRecord("a", "1"), textRecord("b", "2")}, CloudSavePolicy::allKeys, false);
  std::string data = db_.zoneChanges(zone, std::nullopt).changeToken.data;
  // Nine is the length of the key with its quotes and colon, so this is where the number starts;
  // it ends at the next comma or closing brace.
  const auto offset = data.find("\"offset\":") + 9;
  const auto end = data.find_first_of(",}", offset);
  // Byte 5 lies inside the first log line, as a line opens with its "batch" key. Reading on from
  // there would begin in the middle of a line.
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
  // A plain file at the path counts the same as no folder.
  writeText(sharing_, "a file, not a folder");
  EXPECT_EQ(db_.accountStatus(), CloudAccountStatus::noAccount);
  fs::remove(sharing_);
  fs::create_directories(sharing_);
  if (::geteuid() != 0) {  // root may use any folder
    // The folder can be listed but not written, which is reported as restricted and not as a
    // missing account.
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
  // The order matters: a good record with an asset comes first, so by the time the second one
  // fails there may already be a copy to take back, and a good record follows the failures to show
  // that the rest goes on.
  const std::vector<CloudRecord> batch = {withAsset, textRecord("../escape", "x"), missingFile,
                                          textRecord("fine", "y")};

  // Atomically: one failure saves none and leaves no copied asset behind.
  try {
    db_.saveRecords(batch, CloudSavePolicy::allKeys, true);
    FAIL() << "expected the atomic save to fail";
  } catch (const CloudError& error) {
    EXPECT_EQ(error.code(), Code::invalidArguments);
  }
  // Making a zone does not create the log; the first successful save does. Its absence shows that
  // nothing of the batch was announced.
  EXPECT_FALSE(fs::exists(logFile));
  EXPECT_FALSE(fs::exists(root_ / "escape.json"));
  const fs::path assets = db_.zoneFolder("Vellamor") / "assets";
  // Either the assets folder was never made or the copy was removed again; both are fine.
  EXPECT_TRUE(!fs::exists(assets) || fs::is_empty(assets));

  // Not atomically: the others are saved, each failure is reported for its record.
  const auto results = db_.saveRecords(batch, CloudSavePolicy::allKeys, false);
  // There is one result for each record, in the order of the batch, with an error set just for
  // those that failed.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_FALSE(results[0].second);
  ASSERT_TRUE(results[1].second);
  EXPECT_EQ(results[1].second->code(), Code::invalidArguments);
  ASSERT_TRUE(results[2].second);
  EXPECT_FALSE(results[3].second);
  auto [pages, token] = readAll();
  // Failed records leave no line in the log, so the phone does not learn of names it cannot fetch.
  EXPECT_EQ(pages.front(), (std::vector<std::string>{"with-asset", "fine"}));
}

// The phone writes the folder too: what it writes is checked before it becomes a path.
TEST_F(FolderDatabase, OutsideFilesCannotReachOtherPaths) {
  db_.saveZone(zone);
  const fs::path zoneFolder = db_.zoneFolder("Vellamor");
  writeText(root_ / "secret", "not for the pull");
  fs::create_directories(zoneFolder / "records");
  // Counted from the assets folder, the five steps up lead through the zone, "zones", the
  // container and the sharing folder to the root, where the file "secret" lies.
  writeText(zoneFolder / "records" / "sneaky.json",
            R"({"fields":{"payload":{"type":"asset","value":"../../../../../secret"}},)"
            R"("recordName":"sneaky","recordType":"WalletImport"})");
  // The file name and the name inside disagree. The record is refused rather than delivered under
  // either name.
  writeText(zoneFolder / "records" / "misnamed.json",
            R"({"fields":{},"recordName":"other","recordType":"Edit"})");
  // The first two lines have no usable record name and are skipped. The last two name record files
  // that exist but cannot be accepted, so they come back as errors, which gives two modifications.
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
  // The skipped name is not taken for a deleted record either, although no record file belongs to
  // it.
  EXPECT_TRUE(changes.deletions.empty());
}

// What the phone has to write, by hand, exactly as docs/phone-sharing.md describes it.
TEST_F(FolderDatabase, ReadsRecordsWrittenInTheDocumentedLayout) {
  // The path is spelled out and the zone is not made through the database, so the folder layout
  // itself is under test. A change to the layout has to be made on the phone's side as well.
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
  // A name in the log without a record file means that the record was deleted.
  ASSERT_EQ(changes.deletions.size(), 1u);
  EXPECT_EQ(changes.deletions[0].recordName, "gone");
  // The unfinished line does not count as something to fetch; reporting more to come would keep a
  // paging caller in a loop.
  EXPECT_FALSE(changes.moreComing);

  // Our next save cuts the unfinished line before appending; the token still reads on.
  db_.saveRecords({textRecord("mine", "1")}, CloudSavePolicy::allKeys, false);
  // The earlier token stops at the end of the last complete line, before the unfinished one.
  // Cutting that line leaves the position valid, and the new line begins exactly there.
  const CloudZoneChanges next = db_.zoneChanges(zone, changes.changeToken);
  ASSERT_EQ(next.modifications.size(), 1u);
  EXPECT_EQ(next.modifications[0].first.recordName, "mine");
  const std::string log = readText(zoneFolder / "changes.log");
  EXPECT_EQ(log.find("half-writ"), std::string::npos);
}

TEST_F(FolderDatabase, AnInterruptedSaveIsFinishedOnceByTheNextCall) {
  db_.saveZone(zone);
  db_.saveRecords({textRecord("before", "0")}, CloudSavePolicy::allKeys, false);
  // Taken after "before", so the read below shows nothing but the interrupted batch.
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
    // The first line is complete and the second breaks off within its key. Finishing the batch has
    // to keep "one", cut the fragment and write "two" whole.
    log << "{\"batch\":\"B1\",\"recordName\":\"one\"}\n{\"batch\":\"B1\",\"reco";
  }

  // A plain read is enough to finish the batch. The two records exist just in the batch file at
  // this point, so their content must come from there.
  const CloudZoneChanges changes = db_.zoneChanges(zone, token);
  ASSERT_EQ(changes.modifications.size(), 2u);
  EXPECT_EQ(payloadOf(std::get<CloudRecord>(changes.modifications[0].second)), "1");
  EXPECT_EQ(payloadOf(std::get<CloudRecord>(changes.modifications[1].second)), "2");
  EXPECT_FALSE(fs::exists(zoneFolder / "batch.json"));
  const std::string log = readText(zoneFolder / "changes.log");
  // The batch ID of "before" is made by the database, so it is cut out of the log itself: the text
  // before it is 10 characters long, and the ID runs to the next quote. The lines after it are
  // exact, which shows that "one" was not logged a second time.
  EXPECT_EQ(log, "{\"batch\":\"" + log.substr(10, log.find('"', 10) - 10) +
                     "\",\"recordName\":\"before\"}\n"
                     "{\"batch\":\"B1\",\"recordName\":\"one\"}\n"
                     "{\"batch\":\"B1\",\"recordName\":\"two\"}\n");
}

// ---- The sharing folder is another device's input.

// Whatever another device puts in the folder, nothing under it is reached through a
// symbolic link: the call fails naming the link, and what the link points at is left as
// it was.
TEST_F(FolderDatabase, ALinkUnderTheSharingFolderIsRefusedAndNamed) {
  struct Case {
    const char* name;
    // Where the link goes, relative to the container folder (empty: the container).
    std::function<fs::path(const fs::path& container)> where;
    // A call that has to touch the path in question; one that never reached it would succeed and
    // fail the case.
    std::function<void(FolderCloudDatabase&)> call;
  };
  // Hides the date helper of the same name within this test. It returns a function that ignores
  // the container and gives a fixed relative path.
  const auto at = [](const char* relative) {
    return [relative](const fs::path&) { return fs::path(relative); };
  };
  // The file name of an asset is the database's choice, so it is read from the folder. The set-up
  // saves one asset, which makes the first entry the right one.
  const auto firstAsset = [](const fs::path& container) {
    const fs::path assets = container / "zones/Vellamor/assets";
    return fs::directory_iterator(assets)->path().lexically_relative(container);
  };
  const auto saveEdit = [](FolderCloudDatabase& db) {
    db.saveRecords({textRecord("edit-1", "1")}, CloudSavePolicy::allKeys, false);
  };
  const auto read = [](FolderCloudDatabase& db) { db.zoneChanges(zone, std::nullopt); };
  const auto fetchSnapshot = [](FolderCloudDatabase& db) { db.fetchRecord(idOf("mac-snapshot")); };
  const Case cases[] = {
      {"the container", at(""), [](FolderCloudDatabase& db) { db.saveZone(zone); }},
      {"the zones", at("zones"), [](FolderCloudDatabase& db) { db.saveZone(zone); }},
      {"the zone", at("zones/Vellamor"), saveEdit},
      {"the records", at("zones/Vellamor/records"), saveEdit},
      {"the records, when reading", at("zones/Vellamor/records"), read},
      {"the assets", at("zones/Vellamor/assets"), fetchSnapshot},
      {"an asset", firstAsset, fetchSnapshot},
      {"the change log, when saving", at("zones/Vellamor/changes.log"), saveEdit},
      {"the change log, when reading", at("zones/Vellamor/changes.log"), read},
      {"the zone file", at("zones/Vellamor/zone.json"), read},
      {"the batch file",
       [](const fs::path& container) {
         // A finished save leaves no batch file, so one is put there to be swapped for a link.
         writeText(container / "zones/Vellamor/batch.json", "{}");
         return fs::path("zones/Vellamor/batch.json");
       },
       read},
      {"the lock file", at(".lock"), read},
      {"the subscriptions", at("subscriptions"),
       [](FolderCloudDatabase& db) {
         db.saveSubscription(CloudZoneSubscription{"changes", zone, true});
       }},
      {"a record", at("zones/Vellamor/records/edit-1.json"),
       [](FolderCloudDatabase& db) { db.fetchRecord(idOf("edit-1")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path sharing = temp / "sharing";
    const fs::path container = sharing / "iCloud.test";
    fs::create_directories(sharing);
    {
      // A zone with records, an asset and a subscription, as both sides leave it.
      FolderCloudDatabase before(sharing, "iCloud.test");
      before.saveZone(zone);
      before.saveSubscription(CloudZoneSubscription{"changes", zone, true});
      writeText(temp / "payload.json", "{}");
      CloudRecord snapshot("Snapshot", idOf("mac-snapshot"));
      snapshot.set("payload", CloudAsset{temp / "payload.json"});
      before.saveRecords({textRecord("edit-1", "0"), snapshot}, CloudSavePolicy::allKeys, true);
    }
    const fs::path relative = c.where(container);
    // Joining an empty path would add a trailing separator, and the link has to take the place of
    // the container itself.
    const fs::path link = relative.empty() ? container : container / relative;
    // What the link points at: a copy of what was there, so that following it would work.
    const fs::path outside = temp / "outside";
    fs::copy(link, outside, fs::copy_options::recursive);
    fs::remove_all(link);
    fs::create_symlink(outside, link);
    // Records the state of the link's target: the text of a single file, or the paths in a folder
    // with the content of its files. The list is sorted because a directory is walked in no fixed
    // order.
    const auto contents = [&] {
      if (!fs::is_directory(outside)) return std::vector<std::string>{readText(outside)};
      std::vector<std::string> seen;
      for (const auto& entry : fs::recursive_directory_iterator(outside)) {
        seen.push_back(entry.path().string() +
                       (entry.is_regular_file() ? "=" + readText(entry.path()) : ""));
      }
      std::sort(seen.begin(), seen.end());
      return seen;
    };
    const std::vector<std::string> before = contents();

    FolderCloudDatabase db(sharing, "iCloud.test");
    try {
      c.call(db);
      // Does not leave the test, so the check for writes through the link still runs after a wrong
      // success.
      ADD_FAILURE() << "the link was followed";
    } catch (const VellamorError& error) {
      const std::string what = error.what();
      // The message has to quote the full path of the link, so that a user can find what to
      // remove.
      EXPECT_NE(what.find("\"" + link.string() + "\""), std::string::npos) << what;
      EXPECT_NE(what.find("is a symbolic link"), std::string::npos) << what;
    }
    EXPECT_EQ(contents(), before) << "something was written through the link";
    // Refusing is all that happens: the link is neither deleted nor replaced by a real file.
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// Records are small; a file far larger, or one that is not a plain file (a link included),
// is that record's failure, read no further than its bound, and the others are read.
TEST_F(FolderDatabase, RecordsAreReadWithinTheirBoundAndOnlyFromFiles) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
  };
  const Case cases[] = {
      {"a valid record padded past the bound",
       [](const fs::path& file) {
         // Trailing spaces keep the JSON valid, so the size is the one reason to refuse it. With
         // the text before them the file is longer than the limit by the length of that text.
         writeText(file, R"({"fields":{},"recordName":"big","recordType":"Edit"})" +
                             std::string(FolderCloudDatabase::recordLimit, ' '));
       }},
      {"a gigabyte of nothing",
       [](const fs::path& file) {
         writeText(file, "");
         // Extending the file writes no data, yet reading it whole would need 1 GiB, four times
         // the bound given to the child below.
         fs::resize_file(file, std::uintmax_t(1) << 30);
       }},
      {"a named pipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }},
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
      {"a symbolic link to a good record",
       [this](const fs::path& file) {
         // The target is a valid record with the right name, so following the link would yield a
         // record and the case would fail.
         writeText(root_ / "elsewhere.json",
                   R"({"fields":{},"recordName":"big","recordType":"Edit"})");
         fs::create_symlink(root_ / "elsewhere.json", file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with a new zone, which also clears away a pipe, folder or link left by the
    // one before.
    fs::remove_all(sharing_ / "iCloud.test");
    db_.saveZone(zone);
    db_.saveRecords({textRecord("small", "1"), textRecord("big", "2")}, CloudSavePolicy::allKeys,
                    false);
    const fs::path file = db_.zoneFolder("Vellamor") / "records" / "big.json";
    // The log still names "big". With something else in its place it must come back as an error,
    // whereas a missing file would be read as a deletion.
    fs::remove(file);
    c.make(file);
    // The read runs in a child with a bound of 256 MiB, which a read of the whole large file would
    // exceed. Opening the pipe could also block, as no writer ever comes. The outcome returns as
    // text, in log order.
    const std::string said = inChild(
        [&] {
          const CloudZoneChanges changes = db_.zoneChanges(zone, std::nullopt);
          std::string seen;
          for (const auto& [id, result] : changes.modifications) {
            seen += id.recordName +
                    (std::holds_alternative<CloudRecord>(result) ? ":record " : ":error ");
          }
          return seen;
        },
        std::size_t(256) << 20);
    EXPECT_EQ(said, "small:record big:error ");
  }
}

// A log line holds a batch ID and a record name: a far longer one is skipped as a change
// that cannot be read, and an unfinished one of any length is never held in memory.
TEST_F(FolderDatabase, LogLinesAreReadWithinTheirBound) {
  db_.saveZone(zone);
  db_.saveRecords({textRecord("first", "1"), textRecord("after", "2")}, CloudSavePolicy::allKeys,
                  false);
  const fs::path log = db_.zoneFolder("Vellamor") / "changes.log";
  // The spaces stand before the closing brace, so the line is valid JSON naming an existing
  // record. Its length alone is the reason to skip it.
  const std::string padded = "{\"batch\":\"p\",\"recordName\":\"first\"" +
                             std::string(FolderCloudDatabase::logLineLimit, ' ') + "}\n";
  // Puts the overlong line ahead of a good one, to show that skipping finds the start of the next
  // line.
  writeText(log, padded + "{\"batch\":\"p\",\"recordName\":\"after\"}\n");
  const CloudZoneChanges changes = db_.zoneChanges(zone, std::nullopt);
  ASSERT_EQ(changes.modifications.size(), 1u);
  EXPECT_EQ(changes.modifications[0].first.recordName, "after");
  EXPECT_FALSE(changes.moreComing);

  // A writer that never finishes its line: a read and a save go past it in bounded memory.
  {
    std::ofstream out(log, std::ios::app);
    // Begins a line like any other but stops within the record name, with no line break.
    out << "{\"batch\":\"q\",\"recordName\":\"";
  }
  // Adds 256 MiB to the unfinished line. The child below gets 64 MiB, so neither the read nor the
  // save can hold the line as a whole.
  fs::resize_file(log, fs::file_size(log) + (std::uintmax_t(256) << 20));  // no newline in it
  const std::string said = inChild(
      [&] {
        const CloudZoneChanges more = db_.zoneChanges(zone, changes.changeToken);
        // The token must not move into the unfinished line. If it did, the writer's completed line
        // would later be read from its middle, or missed.
        if (!more.modifications.empty() || more.changeToken != changes.changeToken) {
          return std::string("the unfinished line was taken");
        }
        db_.saveRecords({textRecord("mine", "3")}, CloudSavePolicy::allKeys, false);
        // Read from the same token as before the save: the new line took the place of the cut one,
        // so the position still falls on a line start.
        const CloudZoneChanges mine = db_.zoneChanges(zone, changes.changeToken);
        return mine.modifications.size() == 1 ? mine.modifications[0].first.recordName
                                              : std::string("nothing");
      },
      std::size_t(64) << 20);
  EXPECT_EQ(said, "mine");
  EXPECT_LT(fs::file_size(log), std::uintmax_t(1) << 20) << "the unfinished line was not cut";
}

// A push killed at any point leaves temporary files or copied assets behind; the next one
// removes them, so nothing but records, their assets and the log travels to the phone.
TEST_F(FolderDatabase, ThePushAfterAKilledOneRemovesItsLeftovers) {
  db_.saveZone(zone);
  // The payload is 4 MiB, so that copying the asset takes time in which a kill can land.
  writeText(root_ / "payload.json", std::string(4 << 20, 'p'));
  // Each push replaces the same snapshot, which needs a new asset copy and makes the previous one
  // obsolete, and adds an edit under a new name. That passes through every kind of file a save
  // handles.
  const auto push = [&](FolderCloudDatabase& db, int round) {
    CloudRecord snapshot("Snapshot", idOf("mac-snapshot"));
    snapshot.set("payload", CloudAsset{root_ / "payload.json"});
    db.saveRecords({snapshot, textRecord("edit-" + std::to_string(round), "x")},
                   CloudSavePolicy::allKeys, true);
  };
  // A fixed seed repeats the same delays on each run; where in a push the kill lands still depends
  // on the machine.
  std::mt19937 random(20261217);
  for (int round = 0; round < 30; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child opens the folder through an object of its own, so its lock is not one inherited
      // from the parent. Its loop has no end, and it leaves only by being killed, without any
      // clean-up.
      FolderCloudDatabase own(sharing_, "iCloud.test");
      for (int i = 0;; ++i) push(own, round * 1000 + i);
    }
    // Between 2 and 41 milliseconds. The child is then killed and waited for, so no two of them
    // run at once and none is left when the folder is inspected.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + random() % 40));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  // And what a push killed between its steps leaves, whatever the timing above hit: a
  // temporary record and an asset copy that no batch names.
  db_.zoneChanges(zone, std::nullopt);  // finishes a batch the kills left
  const fs::path zoneFolder = db_.zoneFolder("Vellamor");
  fs::create_directories(zoneFolder / "records");
  fs::create_directories(zoneFolder / "assets");
  writeText(zoneFolder / "records" / ".edit-x.json.tmp-AbC123", "{");
  writeText(zoneFolder / "assets" / "orphan", "p");
  // Lists the copy as one made for a save; together with the missing record this is what tells the
  // next push that "orphan" can go.
  writeText(zoneFolder / "copies.json", R"({"assets": ["orphan"]})");
  // The push whose clean-up is under test; what follows compares the folder with what its records
  // refer to.
  push(db_, 99999);

  std::set<std::string> named;
  for (const auto& entry : fs::directory_iterator(zoneFolder / "records")) {
    if (entry.path().filename().string().starts_with(".")) {
      // A name with a leading dot marks a temporary file. It is skipped after the failure is
      // noted, since its content may not be JSON.
      ADD_FAILURE() << "left behind: " << entry.path();
      continue;
    }
    const Json json = Json::parse(readText(entry.path()));
    for (const auto& [key, field] : json.find("fields")->asObject()) {
      // Gathers the asset files that the records name, which are the ones allowed to remain.
      if (field.find("type")->asString() == "asset") named.insert(field.find("value")->asString());
    }
  }
  for (const auto& entry : fs::directory_iterator(zoneFolder / "assets")) {
    EXPECT_TRUE(named.contains(entry.path().filename().string()))
        << "left behind: " << entry.path().filename();
  }
  for (const auto& entry : fs::directory_iterator(zoneFolder)) {
    const std::string name = entry.path().filename().string();
    // The batch file and the list of copies belong to a save in progress, so they must be gone as
    // well once it has finished.
    EXPECT_TRUE(name == "records" || name == "assets" || name == "zone.json" ||
                name == "changes.log")
        << "left behind: " << name;
  }
}

constexpr int writers = 4;
// The counts checked at the end are worked out from these two, so either can be changed on its
// own.
constexpr int rounds = 10;

// One writer's rounds through a database object of its own (its own lock descriptor): a
// record of its own per round and one record it saves every round.
void writeRounds(const fs::path& sharing, int writer) {
  FolderCloudDatabase own(sharing, "iCloud.test");
  for (int r = 0; r < rounds; ++r) {
    // Both records go out in one batch. The shared one carries the number of the round, so its
    // final content shows which save came last.
    own.saveRecords({textRecord(fmt::format("w{}-r{}", writer, r), "x"),
                     textRecord(fmt::format("w{}-shared", writer), std::to_string(r))},
                    CloudSavePolicy::allKeys, false);
  }
}

// Lets the same writers run as threads and as processes over one folder, and checks both with the
// same counts. The writers must have ended before the check runs.
class ConcurrentWriters : public FolderDatabase {
 protected:
  void expectNothingLost() {
    std::set<std::string> seen;
    auto [pages, token] = readAll();
    for (const auto& page : pages) seen.insert(page.begin(), page.end());
    // Each writer leaves 10 records of its own and one shared one, so 4 writers give 4 * 11 = 44
    // names. The set also absorbs a name that turns up on more than one page.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(writers * (rounds + 1)));
    const std::string log = readText(db_.zoneFolder("Vellamor") / "changes.log");
    // The log keeps a line for every save, repeats included: 4 writers * 10 rounds * 2 records =
    // 80. Fewer would mean that one writer overwrote another's lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), writers * rounds * 2);
    for (int w = 0; w < writers; ++w) {
      // A writer saves its rounds in order, so its shared record has to end with "9", the last of
      // rounds 0 to 9.
      EXPECT_EQ(payloadOf(db_.fetchRecord(idOf(fmt::format("w{}-shared", w)))),
                std::to_string(rounds - 1));
    }
  }
};

TEST_F(ConcurrentWriters, Threads) {
  db_.saveZone(zone);
  std::vector<std::thread> threads;
  // The writer's number is captured by value, because the loop variable changes while the threads
  // are starting.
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
      // An exception must not leave this block: the child is a copy of the test process and would
      // otherwise carry on inside the test framework. It becomes exit status 1, which the parent
      // checks.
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
    // A child ended by a signal fails here too, not just one that returned a status other than 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  expectNothingLost();
}

}  // namespace
}  // namespace vellamor
