// Pushing edits to the zone and pulling the phone's changes, with the phone played by a
// database object of its own on the same sharing folder.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/base/Digest.h"
#include "kit/base/Json.h"
#include "tests/kit/cloud/CloudTestSupport.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::at;
using testing::CloudFixture;
using testing::edit;
using testing::writeText;

// Builds an edit through the shared helper and then sets its name, a field the helper leaves
// unset. The device defaults to the phone's; tests that need an edit of our own side pass "Laptop"
// instead.
TransactionEdit named(std::string id, const char* updatedAt, std::string name,
                      std::string device = "iPhone") {
  TransactionEdit e = edit(std::move(id), updatedAt, std::move(device));
  e.name = std::move(name);
  return e;
}

// Works on the fixture's store, sync object and recording database. The pull tests use this class
// under the alias ChangePull, so a change to these helpers affects both groups.
class EditPush : public CloudFixture {
 protected:
  // Puts edits straight into the store without touching the sync state. An edit with an ID already
  // stored replaces the old one, and the others stay, so repeated calls add up within a test.
  void storeEdits(const std::vector<TransactionEdit>& edits) {
    store_.modifyEdits({}, [&](TransactionEdits& stored) {
      for (const TransactionEdit& e : edits) stored.insert_or_assign(e.transactionID, e);
    });
  }

  // The transaction IDs of the "Edit" records the phone sees, in change order.
  std::vector<std::string> phoneReceives(std::optional<CloudChangeToken>& token) {
    // The token is read and written: it says where to start and is left at the end of what was
    // read. Passing the same variable again therefore gives just the changes made since the
    // previous call, while an empty one reads from the start.
    FolderCloudDatabase db = phone();
    std::vector<std::string> ids;
    for (;;) {
      const CloudZoneChanges changes = db.zoneChanges(CloudSync::zoneID(), token);
      for (const auto& [id, result] : changes.modifications) {
        // A record that failed to read makes std::get throw, so the test fails here instead of
        // quietly missing an ID.
        ids.push_back(*std::get<CloudRecord>(result).string("transactionID"));
      }
      // Stored before the return, or the last page would be delivered again on the next call.
      token = changes.changeToken;
      if (!changes.moreComing) return ids;
    }
  }
};

TEST_F(EditPush, SendsEachEditAsARecordAndMovesTheWatermark) {
  // The two edits are four days apart, so the watermark check can tell the later time from the
  // earlier one: 1 March and 5 March must leave 5 March in the state.
  TransactionEdit first = named("abc", "2026-03-01T10:00:00Z", "Coffee", "Laptop");
  first.tags = std::vector<std::string>{"work"};
  storeEdits({first, named("def", "2026-03-05T10:00:00Z", "Rent", "Laptop")});
  sync_.pushEdits(store_);

  const CloudRecord record = phone().fetchRecord(CloudSync::editRecordID("abc"));
  EXPECT_EQ(record.recordType(), "Edit");
  EXPECT_EQ(*record.string("transactionID"), "abc");
  EXPECT_EQ(*record.date("updatedAt"), at("2026-03-01T10:00:00Z"));
  // The payload is compared as exact text, so the order of its keys and the absence of unset
  // fields are part of what is checked. A new field that is written even when unset would break
  // this.
  EXPECT_EQ(*record.string("payload"),
            R"({"device":"Laptop","name":"Coffee","tags":["work"],"transactionID":"abc",)"
            R"("updatedAt":"2026-03-01T10:00:00Z"})");
  // One entry in each list means that both edits went out in a single save call, and that call was
  // not atomic.
  EXPECT_EQ(database_->savePolicies, std::vector{CloudSavePolicy::allKeys});
  EXPECT_EQ(database_->saveAtomically, std::vector{false});
  EXPECT_EQ(stateText(), R"({"lastEditPush":"2026-03-05T10:00:00Z"})");
}

TEST_F(EditPush, WhatIsSentAgainAndWhatIsNot) {
  storeEdits({named("a", "2026-03-01T10:00:00Z", "A"), named("b", "2026-03-05T10:00:00Z", "B")});
  sync_.pushEdits(store_);
  // This token is carried through the whole test. After this first read it stands behind both
  // records, so the later reads show just what was sent again.
  std::optional<CloudChangeToken> token;
  EXPECT_EQ(phoneReceives(token).size(), 2u);

  // Nothing at or after the watermark: no save, the state untouched.
  fs::remove(store_.path(WorkspaceStore::File::edits));
  // With the edits file gone, "a" is the one stored edit. Its time, 1 March, lies before the
  // watermark of 5 March left by the first push, so nothing is pending.
  storeEdits({named("a", "2026-03-01T10:00:00Z", "A")});
  const auto stateBefore = stateText();
  sync_.pushEdits(store_);
  // Still the one save from the first push.
  EXPECT_EQ(database_->recordSaves, 1);
  EXPECT_EQ(stateText(), stateBefore);

  // An edit made in the very second of the last pushed one is still sent (with the one
  // at the watermark, which is harmless).
  storeEdits({named("b", "2026-03-05T10:00:00Z", "B"), named("c", "2026-03-05T10:00:00Z", "C")});
  sync_.pushEdits(store_);
  const std::vector<std::string> sent = phoneReceives(token);
  // The comparison with the watermark includes equality: "b" and "c" both carry 5 March and are
  // sent, while "a" from 1 March is not. Sets are compared because the order within the push does
  // not matter here.
  EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()), (std::set<std::string>{"b", "c"}));

  // Editing an already pushed transaction again makes it pending again.
  storeEdits({named("a", "2026-03-06T09:00:00Z", "A2", "Laptop")});
  sync_.pushEdits(store_);
  const std::vector<std::string> again = phoneReceives(token);
  // "a" now carries 6 March and passes the watermark of 5 March; "b" and "c" sit exactly on it and
  // go along once more. Afterwards the watermark moves to 6 March.
  EXPECT_EQ(std::set<std::string>(again.begin(), again.end()),
            (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(*phone().fetchRecord(CloudSync::editRecordID("a")).string("payload"),
            named("a", "2026-03-06T09:00:00Z", "A2", "Laptop").toJson().dump());
  EXPECT_EQ(stateText(), R"({"lastEditPush":"2026-03-06T09:00:00Z"})");
}

// The watermark never passes the current time. The edit is stamped 16:00 but pushed at 15:00, so
// 15:00 is stored. Had 16:00 been stored, the edit made at 15:10 would lie before it and would not
// be sent.
TEST_F(EditPush, AFutureStampedEditDoesNotHideLaterOnes) {
  clock_ = at("2026-03-10T15:00:00Z");
  // A phone whose clock runs an hour ahead.
  storeEdits({named("phone", "2026-03-10T16:00:00Z", "P")});
  sync_.pushEdits(store_);
  EXPECT_EQ(stateText(), R"({"lastEditPush":"2026-03-10T15:00:00Z"})");

  clock_ = at("2026-03-10T15:10:00Z");
  storeEdits({named("mac", "2026-03-10T15:10:00Z", "M", "Laptop")});
  sync_.pushEdits(store_);
  std::optional<CloudChangeToken> token;
  const std::vector<std::string> sent = phoneReceives(token);
  // The read starts without a token and so lists "phone" as well; the check is just that "mac" is
  // among the IDs.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "mac"), sent.end());
}

TEST_F(EditPush, SavesBatchesOf300) {
  std::vector<TransactionEdit> edits;
  for (int i = 0; i < 301; ++i) {
    // Padding to three digits gives t000 to t300, so sorting by ID and sorting by number agree,
    // and the last edit built is also the last by ID.
    edits.push_back(named(fmt::format("t{:03}", i), "2026-03-01T10:00:00Z", "N"));
  }
  // One edit is a day later than the other 300. The watermark must be the latest time over both
  // batches, here 2 March.
  edits.back().updatedAt = at("2026-03-02T10:00:00Z");
  storeEdits(edits);
  sync_.pushEdits(store_);
  EXPECT_EQ(database_->savedBatchSizes, (std::vector<std::size_t>{300, 1}));
  const std::string pushed = *stateText();

  EXPECT_EQ(pushed, R"({"lastEditPush":"2026-03-02T10:00:00Z"})");

  // Of the 301 stored edits, t000 now has 3 March and t300 has 2 March, which is the watermark.
  // The other 299 still have 1 March and stay behind it, so two records go out.
  storeEdits({named("t000", "2026-03-03T10:00:00Z", "changed")});
  database_->savedBatchSizes.clear();
  sync_.pushEdits(store_);
  EXPECT_EQ(database_->savedBatchSizes, (std::vector<std::size_t>{2}))
      << "the edit at the watermark and the changed one";
  EXPECT_EQ(stateText(), R"({"lastEditPush":"2026-03-03T10:00:00Z"})");
}

// The watermark is written after the last batch has been saved, not batch by batch. If the second
// batch fails, the first 300 records are already in the zone but no state exists, so the next push
// sends all 301 again. Saving a record twice does no harm, while a watermark moved too early would
// lose the rest.
TEST_F(EditPush, AFailedBatchSendsAllPendingAgain) {
  std::vector<TransactionEdit> edits;
  for (int i = 0; i < 301; ++i) {
    edits.push_back(named(fmt::format("t{:03}", i), "2026-03-01T10:00:00Z", "N"));
  }
  storeEdits(edits);
  database_->failRecordSave = 2;
  EXPECT_THROW(sync_.pushEdits(store_), CloudError);
  EXPECT_EQ(stateText(), std::nullopt);
  database_->failRecordSave.reset();
  // Cleared so that the sizes below come from the second push alone.
  database_->savedBatchSizes.clear();
  sync_.pushEdits(store_);
  EXPECT_EQ(database_->savedBatchSizes, (std::vector<std::size_t>{300, 1}));
}

using ChangePull = EditPush;

// Covers the three outcomes for an incoming edit: an equal time keeps ours, a later time is merged
// into ours field by field, and an unknown ID is taken as it is. Three edits arrive and two count
// as applied.
TEST_F(ChangePull, IncomingEditsWinOnlyWhenStrictlyLater) {
  storeEdits({named("same", "2026-03-01T10:00:00Z", "mine", "Laptop"),
              named("older", "2026-03-01T10:00:00Z", "mine", "Laptop")});
  // Built without a name on purpose: the merge has to leave the stored name "mine" alone while
  // taking the note and the device.
  TransactionEdit newer = edit("older", "2026-03-02T10:00:00Z", "iPhone");
  newer.note = "from the phone";
  phoneSavesEdits({named("same", "2026-03-01T10:00:00Z", "theirs"), newer,
                   named("unknown", "2026-03-01T10:00:00Z", "new")});

  const CloudSync::PullResult result = sync_.pullChanges(store_);
  EXPECT_EQ(result.editsApplied, 2u);
  EXPECT_FALSE(result.walletPull);
  EXPECT_FALSE(result.snapshotChanged);
  const TransactionEdits stored = store_.loadEdits();
  EXPECT_EQ(stored.at("same").name, "mine");
  EXPECT_EQ(stored.at("older").name, "mine") << "unset fields of the incoming edit keep ours";
  EXPECT_EQ(stored.at("older").note, "from the phone");
  EXPECT_EQ(stored.at("older").device, "iPhone");
  EXPECT_EQ(stored.at("unknown").name, "new");

  // The token moved on: the same changes are not taken again.
  EXPECT_EQ(sync_.pullChanges(store_).editsApplied, 0u);
  EXPECT_EQ(database_->tokensAsked.size(), 2u);
  // The first pull stored its token, and the second one handed it to the database.
  EXPECT_TRUE(database_->tokensAsked[1]);
}

// An empty zone is still a completed pull: the edits file is created as an empty object and the
// position is saved, so the next pull reads on from there.
TEST_F(ChangePull, APullWithoutEditsStillWritesTheEditsAndTheToken) {
  phone().saveZone(CloudSync::zoneID());
  const CloudSync::PullResult result = sync_.pullChanges(store_);
  EXPECT_EQ(result.editsApplied, 0u);
  EXPECT_FALSE(result.walletPull);
  EXPECT_FALSE(result.snapshotChanged);
  EXPECT_EQ(testing::readText(store_.path(WorkspaceStore::File::edits)), "{}");
  ASSERT_TRUE(sync_.readState().zoneToken);
  EXPECT_TRUE(CloudChangeToken::unarchive(*sync_.readState().zoneToken));
}

// A zone that was never made is an ordinary situation for the pull, not an error. It returns
// before writing, so the state file keeps its exact text and no edits file appears.
TEST_F(ChangePull, NoZoneYetGivesAnEmptyResultAndWritesNothing) {
  writeText(sync_.stateURL(), R"({"lastEditPush":"2026-03-01T10:00:00Z"})");
  const CloudSync::PullResult result = sync_.pullChanges(store_);
  EXPECT_EQ(result.editsApplied, 0u);
  EXPECT_FALSE(fs::exists(store_.path(WorkspaceStore::File::edits)));
  EXPECT_EQ(stateText(), R"({"lastEditPush":"2026-03-01T10:00:00Z"})");
}

TEST_F(ChangePull, AnExpiredTokenIsClearedAndTheZoneReadFromItsStart) {
  phoneSavesEdits({named("a", "2026-03-01T10:00:00Z", "A")});
  sync_.pullChanges(store_);
  const CloudSync::State before = sync_.readState();
  ASSERT_TRUE(before.zoneToken);

  // The phone side removed the zone and made it again: the stored token has expired.
  fs::remove_all(phone().zoneFolder("Vellamor"));
  phoneSavesEdits({named("b", "2026-03-02T10:00:00Z", "B")});
  // The state is written by hand to put a push watermark next to the old token. The recovery may
  // drop the token but must keep the watermark, or the next push would send every edit again. The
  // token is stored as base64 text.
  writeText(sync_.stateURL(), R"({"lastEditPush":"2026-03-01T10:00:00Z","zoneToken":")" +
                                  base64Encode(*before.zoneToken) + "\"}");
  const CloudSync::PullResult result = sync_.pullChanges(store_);
  EXPECT_EQ(result.editsApplied, 1u);
  EXPECT_EQ(store_.loadEdits().at("b").name, "B");
  // The three reads are the first pull without a token, the second pull with the expired one, and
  // its retry without.
  EXPECT_EQ(database_->tokensAsked.size(), 3u);
  EXPECT_FALSE(database_->tokensAsked[2]) << "the retry starts without a token";
  const CloudSync::State after = sync_.readState();
  EXPECT_EQ(after.lastEditPush, at("2026-03-01T10:00:00Z"));
  EXPECT_NE(after.zoneToken, before.zoneToken);
}

// The limit on retries does not depend on a stored token: none exists here, the read without one
// expires, it is repeated once, and the second failure reaches the caller. Without the limit this
// would loop forever.
TEST_F(ChangePull, ATokenThatKeepsExpiringIsRetriedOnlyOnce) {
  phone().saveZone(CloudSync::zoneID());
  database_->alwaysExpired = true;
  try {
    sync_.pullChanges(store_);
    FAIL() << "expected the expired token";
  } catch (const CloudError& error) {
    EXPECT_EQ(error.code(), CloudError::Code::changeTokenExpired);
  }
  EXPECT_EQ(database_->changeReads, 2);
}

// A stored token that cannot be unarchived is treated like no token at all: the database is asked
// without one, and the watermark beside it survives.
TEST_F(ChangePull, AnUnarchivableTokenStartsFromTheBeginning) {
  phoneSavesEdits({named("a", "2026-03-01T10:00:00Z", "A")});
  writeText(sync_.stateURL(), R"({"lastEditPush":"2026-03-01T10:00:00Z","zoneToken":"AAAA"})");
  EXPECT_EQ(sync_.pullChanges(store_).editsApplied, 1u);
  EXPECT_FALSE(database_->tokensAsked.front());
  EXPECT_EQ(sync_.readState().lastEditPush, at("2026-03-01T10:00:00Z"));
}

TEST_F(ChangePull, UnreadableRecordsAreSkippedAndTheRestTaken) {
  phoneSavesEdits({named("good", "2026-03-01T10:00:00Z", "G")});
  CloudRecord notJson("Edit", CloudSync::editRecordID("bad"));
  notJson.set("payload", std::string("{not json"));
  phoneSaves(notJson);
  const fs::path file = root_ / "edit.json";
  writeText(file, named("asset", "2026-03-01T10:00:00Z", "X").toJson().dump());
  CloudRecord asAsset("Edit", CloudSync::editRecordID("asset"));
  // The file holds a valid edit, but an edit's payload has to be a string field; as an asset it is
  // passed over.
  asAsset.set("payload", CloudAsset{file});
  phoneSaves(asAsset);
  CloudRecord missingKey("Edit", CloudSync::editRecordID("nodevice"));
  // Valid JSON that lacks keys an edit needs, such as the device.
  missingKey.set("payload", std::string(R"({"transactionID":"nodevice"})"));
  phoneSaves(missingKey);
  // The payload is a complete edit, so the record type alone keeps it from being taken.
  CloudRecord other("Note", CloudRecordID{"note", CloudSync::zoneID()});
  other.set("payload", named("note", "2026-03-01T10:00:00Z", "N").toJson().dump());
  phoneSaves(other);

  EXPECT_EQ(sync_.pullChanges(store_).editsApplied, 1u);
  const TransactionEdits stored = store_.loadEdits();
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored.contains("good"));
}

// One record the phone's folder holds in a form that cannot be used is left out with its
// reason; the rest of the pull is taken, and later edits still arrive.
TEST_F(ChangePull, ABadRecordIsLeftOutAndTheRestStillArrives) {
  const auto recordFile = [this](const CloudRecordID& id) {
    return phone().zoneFolder("Vellamor") / "records" / (id.recordName + ".json");
  };
  // The record file names its asset file, so the path is looked up through the record's JSON
  // rather than built from the record name.
  const auto assetOf = [this](const CloudRecordID& id) {
    const std::string stored =
        testing::readText(phone().zoneFolder("Vellamor") / "records" / (id.recordName + ".json"));
    const Json json = Json::parse(stored);
    return phone().zoneFolder("Vellamor") / "assets" /
           json.find("fields")->find("payload")->find("value")->asString();
  };
  // Moves the file aside and puts a link to it in its place, as a sync tool might.
  const auto replaceByLink = [this](const fs::path& file) {
    // The moved file keeps its full content, so following the link would succeed and the pull
    // would report nothing. The case passes only if the link itself is refused.
    const fs::path aside = root_ / ("aside-" + file.filename().string());
    fs::rename(file, aside);
    fs::create_symlink(aside, file);
  };
  const struct {
    const char* name;
    std::function<void()> spoil;  // after the phone saved "bad" among the good ones
    std::string reason;           // part of the one sentence in `skipped`
  } cases[] = {
      {"a record file that is a link",
       [&] { replaceByLink(recordFile(CloudSync::editRecordID("bad"))); }, "is a symbolic link"},
      {"a Wallet payload that is a link",
       [&] { replaceByLink(assetOf(CloudSync::walletRecordID())); }, "is a symbolic link"},
      {"an oversized record file",
       [&] {
         // One byte above the limit, the smallest size that must be refused.
         fs::resize_file(recordFile(CloudSync::editRecordID("bad")),
                         FolderCloudDatabase::recordLimit + 1);
       },
       "is larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts over. The state file has to go together with the folder, since its token
    // belongs to the zone just deleted, and the stored edits are cleared so that "first" and
    // "second" must come from this pull.
    fs::remove_all(sharing_);
    fs::create_directories(sharing_);
    fs::remove(sync_.stateURL());
    store_.modifyEdits({}, [](TransactionEdits& stored) { stored.clear(); });

    phoneSavesEdits({named("first", "2026-03-01T10:00:00Z", "F"),
                     named("bad", "2026-03-01T10:00:00Z", "B"),
                     named("second", "2026-03-01T10:00:00Z", "S")});
    writeText(root_ / "wallet.json", WalletPayload{clock_, {}}.toJson().dump());
    CloudRecord wallet("WalletImport", CloudSync::walletRecordID());
    wallet.set("payload", CloudAsset{root_ / "wallet.json"});
    phoneSaves(wallet);
    // Spoiled after the phone's saves and before the pull, so the change log names a record whose
    // file can no longer be used.
    c.spoil();

    CloudSync::PullResult result = sync_.pullChanges(store_);
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_NE(result.skipped[0].find(c.reason), std::string::npos) << result.skipped[0];
    EXPECT_TRUE(store_.loadEdits().contains("first"));
    EXPECT_TRUE(store_.loadEdits().contains("second"));

    // The pull moved its token past the spoiled record. The second pull therefore sees just the
    // new edit and does not report the old problem again.
    phoneSavesEdits({named("later", "2026-03-02T10:00:00Z", "L")});
    result = sync_.pullChanges(store_);
    EXPECT_EQ(result.editsApplied, 1u);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(store_.loadEdits().at("later").name, "L");
  }
}

TEST_F(ChangePull, ManyEditsComeOverSeveralPages) {
  std::vector<TransactionEdit> edits;
  for (int i = 0; i < 301; ++i) {
    edits.push_back(named(fmt::format("p{:03}", i), "2026-03-01T10:00:00Z", "N"));
  }
  phoneSavesEdits(edits);
  EXPECT_EQ(sync_.pullChanges(store_).editsApplied, 301u);
  // A page of the folder database holds 200 changes, so 301 edits take two reads: 200 and then
  // 101.
  EXPECT_EQ(database_->changeReads, 2);
  EXPECT_EQ(store_.loadEdits().size(), 301u);
}

// With no token stored, the first pull also reads back what we pushed. The times are equal and an
// incoming edit wins only when later, so our own copy counts as nothing applied.
TEST_F(ChangePull, OurOwnEditsComingBackAreNotTaken) {
  storeEdits({named("mine", "2026-03-01T10:00:00Z", "M", "Laptop")});
  sync_.pushEdits(store_);
  EXPECT_EQ(sync_.pullChanges(store_).editsApplied, 0u);
  EXPECT_EQ(store_.loadEdits().at("mine").device, "Laptop");
}

TEST_F(ChangePull, SnapshotRecordsAreNoted) {
  sync_.shareSnapshot(CloudSync::makeSnapshot(store_, 180, clock_));
  EXPECT_TRUE(sync_.pullChanges(store_).snapshotChanged);
  // The first pull left the token behind the snapshot record, so the second has nothing to note.
  EXPECT_FALSE(sync_.pullChanges(store_).snapshotChanged);
}

}  // namespace
}  // namespace vellamor
