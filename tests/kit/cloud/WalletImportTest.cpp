/*
 * Follows wallet data from the phone to the store: one sync object shares a BankPull as a record,
 * a second one pulls it from the same folder, and WalletImport::apply merges it under the
 * connection "apple-wallet". The tests cover what survives the trip, which of several records
 * counts, and what a repeated import keeps. They also check that a pull cannot change another
 * connection's data, and that a huge payload is refused. The pull and the merge are separate
 * steps, so a test can alter the data or the clock in between.
 */
#include "kit/cloud/WalletImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "tests/kit/cloud/CloudTestSupport.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/InChild.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::at;
using testing::CloudFixture;
using testing::dec;
using testing::modeOf;
using testing::readText;
using testing::ScopedEnvironment;
using testing::txn;
using testing::writeText;

// Everything but the balance is fixed, so two cards differ in that alone and a test can recognise
// which import it got by the amount.
Account card(const char* balance) {
  Account account;
  account.id = "apple-card";
  account.connectionID = "apple-wallet";
  account.name = "Apple Card";
  account.institution = "Apple";
  account.kind = AccountKind::credit;
  account.balance = dec(balance);
  account.currency = "USD";
  account.balanceDate = at("2026-03-10T12:00:00Z");
  return account;
}

// Fills just the two lists that are sent, so a received pull can be compared with this one as a
// whole.
BankPull walletPull() {
  BankPull pull;
  pull.accounts = {card("-120.50")};
  pull.transactions = {txn("w1", "2026-03-09", "-20.50", "APPLE STORE", false, "apple-card")};
  return pull;
}

class WalletImportTest : public CloudFixture {
 protected:
  // Both sides use the same sharing folder and container but separate database objects and stores,
  // so data can pass between them only through the files. The clock reads clock_ at each call, so
  // a test that moves it moves the phone's time too.
  WalletImportTest()
      : phoneStore_(root_ / "phone"),
        phoneSync_(container(), phoneStore_,
                   std::make_shared<FolderCloudDatabase>(sharing_, container()),
                   Clock([this] { return clock_; })) {}

  // Must stay declared before phoneSync_: members are built in order of declaration, and the sync
  // object is given this store.
  WorkspaceStore phoneStore_;
  CloudSync phoneSync_;  // the phone's sending side
};

TEST_F(WalletImportTest, ThePhonesImportArrivesAsABankPullAndIsMerged) {
  BankPull sent = walletPull();
  // These three fields are set so that their absence after the trip proves they were not sent.
  sent.removedTransactionIDs = {"gone"};
  sent.plaidCursor = "cursor";
  sent.warnings = {"careful"};
  phoneSync_.shareWalletImport(sent);

  const CloudSync::PullResult result = sync_.pullChanges(store_);
  ASSERT_TRUE(result.walletPull);
  EXPECT_EQ(*result.walletPull, walletPull()) << "only accounts and transactions travel";

  // An hour after the time of sharing, so createdAt and lastSyncAt below can only match if they
  // come from the time passed to apply.
  clock_ = at("2026-03-10T16:00:00Z");
  WalletImport::apply(*result.walletPull, store_, clock_);
  const Workspace workspace = store_.loadWorkspace();
  ASSERT_EQ(workspace.connections.size(), 1u);
  const Connection& connection = workspace.connections[0];
  EXPECT_EQ(connection.id, "apple-wallet");
  EXPECT_EQ(connection.kind, SourceKind::financekit);
  EXPECT_EQ(connection.name, "Apple Wallet (iPhone)");
  EXPECT_EQ(connection.createdAt, clock_);
  EXPECT_EQ(connection.lastSyncAt, clock_);
  EXPECT_FALSE(connection.lastError);
  ASSERT_EQ(workspace.accounts.size(), 1u);
  EXPECT_EQ(workspace.accounts[0].balance, dec("-120.50"));
  ASSERT_EQ(store_.loadTransactions().size(), 1u);
  // Looks for the point anywhere in the list, as neither its position nor the number of points
  // matters here.
  bool today = false;
  for (const BalancePoint& point : store_.loadBalances()) {
    today = today || (point.accountID == "apple-card" && point.day == "2026-03-10");
  }
  EXPECT_TRUE(today) << "today's balance is recorded";

  // A later import reuses the stored connection as it is.
  store_.update([](Workspace& w) {
    // Both are changes a user could make locally. The next import carries the original name and no
    // nickname, so either would be lost if apply replaced the stored entries outright.
    w.connections[0].name = "My wallet";
    w.accounts[0].nickname = "Card";
  });
  clock_ = at("2026-03-11T16:00:00Z");
  BankPull later = walletPull();
  // The balance goes from -120.50 to -99.00 for the same account ID, which shows the account is
  // updated in place while its nickname stays.
  later.accounts[0].balance = dec("-99.00");
  WalletImport::apply(later, store_, clock_);
  const Workspace after = store_.loadWorkspace();
  ASSERT_EQ(after.connections.size(), 1u);
  EXPECT_EQ(after.connections[0].name, "My wallet");
  EXPECT_EQ(after.connections[0].createdAt, at("2026-03-10T16:00:00Z"));
  EXPECT_EQ(after.connections[0].lastSyncAt, clock_);
  EXPECT_EQ(after.accounts[0].balance, dec("-99.00"));
  EXPECT_EQ(after.accounts[0].nickname, "Card");
}

TEST_F(WalletImportTest, TheFirstOfTwoStoredWalletConnectionsIsUsed) {
  store_.update([](Workspace& w) {
    // Two connections with the same ID are written directly into the workspace, so the lookup has
    // to choose between them.
    for (const char* name : {"First", "Second"}) {
      Connection c;
      c.id = "apple-wallet";
      c.kind = SourceKind::financekit;
      c.name = name;
      c.createdAt = at("2026-01-01T00:00:00Z");
      w.connections.push_back(c);
    }
  });
  EXPECT_EQ(WalletImport::connection(store_.loadWorkspace(), clock_).name, "First");
  WalletImport::apply(BankPull{}, store_, clock_);  // an empty pull still stamps it
  const Workspace workspace = store_.loadWorkspace();
  EXPECT_EQ(workspace.connections[0].lastSyncAt, clock_);
  // Stamping stops at the first match, so the duplicate keeps no sync time.
  EXPECT_FALSE(workspace.connections[1].lastSyncAt);
}

TEST_F(WalletImportTest, SharingWritesThePayloadToAPrivateFileAndRemovesIt) {
  const ScopedEnvironment tmp{{"TMPDIR", (root_ / "tmp").string()}};
  fs::create_directories(root_ / "tmp");
  // Copied out by the hook, since the file no longer exists when the payload is parsed below.
  std::string payloadSeen;
  database_->beforeSave = [&](const std::vector<CloudRecord>& records) {
    const fs::path file = *records.at(0).asset("payload")->fileURL;
    EXPECT_EQ(file.filename().string().rfind("vellamor-wallet-", 0), 0u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    payloadSeen = readText(file);
  };
  // Sent through sync_ and not phoneSync_, because the hook and the recorded policies belong to
  // database_, while the phone's sync has a database of its own.
  sync_.shareWalletImport(walletPull());
  EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
  const Json payload = Json::parse(payloadSeen);
  EXPECT_EQ(*payload.find("importedAt"), Json("2026-03-10T15:00:00Z"));
  // Two keys, accounts and transactions: the other fields of a pull are not written even as empty
  // values.
  EXPECT_EQ(payload.find("pull")->size(), 2u);
  EXPECT_EQ(payload.find("pull")->find("accounts")->size(), 1u);
  const CloudRecord record = phone().fetchRecord(CloudSync::walletRecordID());
  EXPECT_EQ(record.recordType(), "WalletImport");
  EXPECT_EQ(*record.date("importedAt"), clock_);
  EXPECT_EQ(database_->savePolicies, std::vector{CloudSavePolicy::changedKeys});
  EXPECT_EQ(database_->saveAtomically, std::vector{true});
}

TEST_F(WalletImportTest, TheLastReadableImportOfAPullWins) {
  int files = 0;
  // Each call numbers its own file, so the payloads of two records in one save do not overwrite
  // each other.
  const auto walletRecord = [&](const char* name, const std::string& payload) {
    const fs::path file = root_ / (std::to_string(++files) + ".json");
    writeText(file, payload);
    CloudRecord record("WalletImport", CloudRecordID{name, CloudSync::zoneID()});
    record.set("importedAt", clock_);
    record.set("payload", CloudAsset{file});
    return record;
  };
  // Both carry the same time, so the dates cannot decide which wins and the order of the records
  // has to.
  WalletPayload older{clock_, {{card("-1.00")}, {}}};
  WalletPayload newer{clock_, {{card("-2.00")}, {}}};
  struct Case {
    const char* name;
    std::vector<CloudRecord> records;
    std::optional<std::string> balance;  // of the wallet pull; nullopt: none
  };
  // The last two cases differ in what a bad later record does: a payload that is valid JSON but
  // does not decode clears the import already found, while a record without a file is passed over.
  const Case cases[] = {
      {"the later one",
       {walletRecord("w-a", older.toJson().dump()), walletRecord("w-b", newer.toJson().dump())},
       "-2.00"},
      {"a later one that does not decode drops both",
       {walletRecord("w-a", older.toJson().dump()), walletRecord("w-b", R"({"pull":{}})")},
       std::nullopt},
      {"a later one without a file keeps the earlier",
       {walletRecord("w-a", older.toJson().dump()),
        [&] {
          // The field is present but holds a string, so asking for it as an asset gives nothing.
          CloudRecord noFile("WalletImport", CloudRecordID{"w-b", CloudSync::zoneID()});
          noFile.set("payload", std::string("not an asset"));
          return noFile;
        }()},
       "-1.00"},
  };
  for (const Case& c : cases) {
    // The cases share one zone and reuse the names w-a and w-b, so each save replaces the records
    // of the case before.
    FolderCloudDatabase db = phone();
    db.saveZone(CloudSync::zoneID());
    db.saveRecords(c.records, CloudSavePolicy::allKeys, true);
    const CloudSync::PullResult result = sync_.pullChanges(store_);
    ASSERT_EQ(result.walletPull.has_value(), c.balance.has_value()) << c.name;
    if (c.balance) {
      EXPECT_EQ(result.walletPull->accounts[0].balance, dec(c.balance->c_str())) << c.name;
    }
  }
}

// The phone may write the Wallet connection's data and nothing else: what names another
// connection's accounts or transactions is left out, counted in the Wallet's last error,
// and the other connection's data stays as it was.
TEST_F(WalletImportTest, ThePhoneWritesOnlyTheWalletsOwnData) {
  Account checking = card("100.00");
  checking.id = "sf:chk";
  checking.connectionID = "sf";
  checking.name = "Checking";
  checking.kind = AccountKind::checking;
  const Transaction rent = txn("sf:chk:t1", "2026-03-01", "-10.00", "RENT", false, "sf:chk");
  struct Case {
    const char* name;
    BankPull pull;
    std::optional<std::string> lastError;
  };
  // Adds to the normal pull instead of replacing it, so each case also checks that the wallet's
  // own card and transaction still arrive beside the refused records.
  const auto walletWith = [&](std::vector<Account> accounts,
                              std::vector<Transaction> transactions) {
    BankPull pull = walletPull();
    pull.accounts.insert(pull.accounts.end(), accounts.begin(), accounts.end());
    pull.transactions.insert(pull.transactions.end(), transactions.begin(), transactions.end());
    return pull;
  };
  // Claims to be the wallet's but has the ID of a stored account of "sf". The pull alone looks
  // correct, so it can be refused only by comparing it with the store.
  Account takenOver = checking;
  takenOver.connectionID = "apple-wallet";
  takenOver.balance = dec("1.00");
  // The reverse case: its ID is unknown to the store, but it names "sf" as its connection.
  Account ofAnother = card("5.00");
  ofAnother.id = "sf:new";
  ofAnother.connectionID = "sf";
  Transaction renamedRent = rent;
  renamedRent.amount = dec("-9999.00");
  // Placed in the wallet's own card, so its account raises no objection and only the ID, already
  // used by the stored rent, gives it away.
  Transaction rentInTheCard = renamedRent;
  rentInTheCard.accountID = "apple-card";
  const std::string oneLeftOut =
      "1 record of the iPhone's Wallet data named another connection's accounts or transactions "
      "and was left out.";
  // The count is of records, not of distinct IDs: the last case has two accounts and two
  // transactions, which makes 4 although both transactions have the ID "sf:chk:t1". The wording
  // changes between one and several.
  const Case cases[] = {
      {"only its own", walletPull(), std::nullopt},
      {"an account with another connection's ID", walletWith({takenOver}, {}), oneLeftOut},
      {"an account of another connection", walletWith({ofAnother}, {}), oneLeftOut},
      {"a transaction of another connection's account", walletWith({}, {renamedRent}), oneLeftOut},
      {"a transaction with another account's transaction ID", walletWith({}, {rentInTheCard}),
       oneLeftOut},
      {"all of them", walletWith({takenOver, ofAnother}, {renamedRent, rentInTheCard}),
       "4 records of the iPhone's Wallet data named another connection's accounts or "
       "transactions and were left out."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A store of its own for each case, so nothing merged or refused earlier can affect the next
    // result.
    WorkspaceStore store(root_ / c.name);
    store.update([&](Workspace& w) {
      Connection simpleFIN;
      simpleFIN.id = "sf";
      simpleFIN.kind = SourceKind::simplefin;
      simpleFIN.name = "Bridge";
      simpleFIN.createdAt = clock_;
      w.connections.push_back(simpleFIN);
      w.accounts.push_back(checking);
    });
    // Has to be stored before the import, as a transaction ID can be recognised as taken only when
    // it is already there.
    store.mergeTransactions({rent});

    WalletImport::apply(c.pull, store, clock_);

    const Workspace workspace = store.loadWorkspace();
    std::vector<std::string> accounts;
    for (const Account& account : workspace.accounts) {
      accounts.push_back(account.id + "@" + account.connectionID);
    }
    // The stored account stays first and the card is added behind it. The indexes used below rely
    // on that order.
    EXPECT_EQ(accounts, (std::vector<std::string>{"sf:chk@sf", "apple-card@apple-wallet"}));
    EXPECT_EQ(workspace.accounts[0], checking);
    std::vector<Transaction> transactions = store.loadTransactions();
    // Sorting by ID fixes the positions whatever order the store returns: "sf:chk:t1" comes before
    // "w1".
    std::sort(transactions.begin(), transactions.end(),
              [](const Transaction& a, const Transaction& b) { return a.id < b.id; });
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(transactions[0], rent);
    EXPECT_EQ(transactions[1].id, "w1");
    EXPECT_EQ(workspace.connections.at(1).id, "apple-wallet");
    EXPECT_EQ(workspace.connections[1].lastError, c.lastError);
  }
}

// A payload far over its bound is left out with its reason, without being read.
TEST_F(WalletImportTest, AnOversizedPayloadIsLeftOutUnread) {
  phoneSync_.shareWalletImport(walletPull());
  const fs::path assets = sharing_ / container() / "zones" / "Vellamor" / "assets";
  // One import has been shared, so the first entry found is taken as its payload.
  const fs::path payload = fs::directory_iterator(assets)->path();
  fs::resize_file(payload, std::uintmax_t(1) << 30);  // a sparse gigabyte
  // The pull runs in a child given a value of 256 << 20, or 268,435,456, a quarter of the file's
  // size. Its outcome comes back as text, so a payload that was accepted gives a different string
  // from one that was skipped.
  const std::string said = testing::inChild(
      [&] {
        const CloudSync::PullResult result = sync_.pullChanges(store_);
        if (result.walletPull) return std::string("the payload was taken");
        std::string reasons;
        for (const std::string& reason : result.skipped) reasons += reason;
        return reasons;
      },
      std::size_t(256) << 20);
  // The reasons were joined without a separator, so an exact match also means that no other record
  // was skipped with a message of its own.
  EXPECT_EQ(said, "\"" + payload.string() +
                      "\" in the phone sharing folder is larger than Vellamor reads there.");
}

}  // namespace
}  // namespace vellamor
