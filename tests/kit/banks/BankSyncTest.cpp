// The sync run over a real store, a memory keychain and a fake client that checks every
// request: connection order, failures in the report and in lastError, the SimpleFIN
// windows and older history, Plaid keys and cursors, secrets kept out of every text, and the
// time limit of one connection.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/banks/BankSync.h"
#include "kit/base/Digest.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/kit/banks/BankTestSupport.h"
#include "tests/kit/banks/FakeCoinbase.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using testing::accountOf;
using testing::at;
using testing::connectionOf;
using testing::FakeHTTPClient;
using testing::FakeReply;

const Timestamp now = at("2026-03-10T15:00:00Z");  // 1773154800
constexpr const char* accessURL = "https://user:secret-password@bridge.example/simplefin";
constexpr const char* basicAuth = "Basic dXNlcjpzZWNyZXQtcGFzc3dvcmQ=";
const std::string missingCredentials =
    " has no saved credentials on this Mac. Connect it again in Settings → Connections.";

HTTPRequest window(long long start, long long end, const std::string& authorization = basicAuth) {
  return testing::getRequest(
      "https://bridge.example/simplefin/accounts?start-date=" + std::to_string(start) +
          "&end-date=" + std::to_string(end + 1) + "&pending=1&version=2",
      {{"Authorization", authorization}});
}

std::string answer(const std::string& accounts, const std::string& errors = "") {
  return R"({"errors":[)" + errors + R"(],"accounts":[)" + accounts + "]}";
}

std::string account(const char* id, const std::string& transactions = "") {
  return R"({"id":")" + std::string(id) + R"(","name":"Account )" + id +
         R"(","balance":"10.00","balance-date":1773150000,"transactions":[)" + transactions + "]}";
}

std::string transaction(const char* id, long long posted) {
  return R"({"id":")" + std::string(id) + R"(","posted":)" + std::to_string(posted) +
         R"(,"amount":"-1.00","description":"Purchase )" + id + R"("})";
}

// A keychain whose keyring cannot be reached.
class UnreachableKeychain final : public Keychain {
 public:
  std::optional<std::string> read(const Item& item) override { return lookup(item).value; }
  Lookup lookup(const Item&) override {
    return {std::nullopt, "The system keyring is not available: no bus"};
  }
  void write(const std::string&, const Item&) override {}
  void remove(const Item&) override {}
};

class BankSyncTest : public ::testing::Test {
 protected:
  BankSyncTest()
      : store_(folder_.path()), sync_(store_, http_, keychain_, [this](std::string_view line) {
          log_.emplace_back(line);
        }) {}

  void addConnection(const Connection& connection, std::optional<std::string> secret) {
    store_.update([&](Workspace& w) { w.connections.push_back(connection); });
    if (secret) keychain_.write(*secret, Keychain::Item::connection(connection.id));
  }
  Connection stored(std::size_t index) const {
    return store_.loadWorkspace().connections.at(index);
  }

  testing::TempFolder folder_;
  WorkspaceStore store_;
  FakeHTTPClient http_;
  MemoryKeychain keychain_;
  std::vector<std::string> log_;
  BankSync sync_;
};

TEST_F(BankSyncTest, ConnectionsThatDoNotSyncGiveAnEmptyReportAndTheTimeIsRecorded) {
  addConnection(connectionOf("csv", SourceKind::csv, "export.csv"), std::nullopt);
  addConnection(connectionOf("manual", SourceKind::manual, "Cash"), std::nullopt);
  addConnection(connectionOf("apple-wallet", SourceKind::financekit, "Apple Wallet"), "x");

  EXPECT_EQ(sync_.syncAll(now), BankSync::Report{});
  EXPECT_EQ(store_.loadWorkspace().settings.lastSyncAt, now);
}

TEST_F(BankSyncTest, ANewWorkspaceGetsItsSyncTime) {
  EXPECT_EQ(sync_.syncAll(now), BankSync::Report{});
  EXPECT_EQ(store_.loadWorkspace().settings.lastSyncAt, now);
}

TEST_F(BankSyncTest, AFailingConnectionIsReportedAndTheOthersStillSync) {
  Connection first = connectionOf("one", SourceKind::simplefin, "First");
  first.lastSyncAt = now - std::chrono::days(1);
  Connection second = connectionOf("two", SourceKind::plaid, "Second");
  second.lastSyncAt = at("2026-03-01T00:00:00Z");
  Connection third = connectionOf("three", SourceKind::simplefin, "Third");
  third.lastSyncAt = now - std::chrono::days(1);
  addConnection(first, accessURL);
  addConnection(second, std::nullopt);
  addConnection(third, accessURL);
  // Each SimpleFIN connection: one window from 14 days before its last sync, then, as
  // account a1 is new to it, the older history; strictly one connection after the other.
  const std::string one = account("a1", transaction("t1", 1773000000));
  for (int i = 0; i < 2; ++i) {
    http_.expect(window(1771858800, 1773154800), FakeReply::text(200, answer(one)))
        .expect(window(1765378800, 1769266800), FakeReply::text(200, answer("")))
        .expect(window(1769266800, 1771858800), FakeReply::text(200, answer("")));
  }

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.synced, (std::vector<std::string>{"First", "Third"}));
  EXPECT_EQ(report.failed,
            (std::map<std::string, std::string>{{"Second", "Second" + missingCredentials}}));
  EXPECT_EQ(report.added, 2u);
  EXPECT_EQ(report.updated, 0u);
  EXPECT_EQ(stored(1).lastError, "Second" + missingCredentials);
  EXPECT_EQ(stored(1).lastSyncAt, at("2026-03-01T00:00:00Z"));
  EXPECT_EQ(stored(0).lastSyncAt, now);
  EXPECT_EQ(stored(2).lastSyncAt, now);
  EXPECT_EQ(store_.loadWorkspace().settings.lastSyncAt, now);
}

TEST_F(BankSyncTest, TwoFailingConnectionsWithOneNameLeaveTheLaterText) {
  addConnection(connectionOf("one", SourceKind::simplefin, "Bank"), std::nullopt);
  addConnection(connectionOf("two", SourceKind::plaid, "Bank"), "access-token-1");

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.failed,
            (std::map<std::string, std::string>{
                {"Bank", "Add your Plaid client ID and secret in Settings → Connections."}}));
  EXPECT_EQ(stored(0).lastError, "Bank" + missingCredentials);
}

TEST_F(BankSyncTest, AnUnreadableWorkspaceFailsTheRunAndStaysAsItIs) {
  testing::writeText(store_.path(WorkspaceStore::File::workspace), R"({"connections":7})");

  EXPECT_THROW(sync_.syncAll(now), VellamorError);

  EXPECT_EQ(testing::readText(store_.path(WorkspaceStore::File::workspace)),
            R"({"connections":7})");
}

TEST_F(BankSyncTest, AnUnreachableKeyringReadsAsNoCredentialsAndLogsTheCause) {
  UnreachableKeychain keychain;
  BankSync sync(store_, http_, keychain,
                [this](std::string_view line) { log_.emplace_back(line); });
  addConnection(connectionOf("one", SourceKind::simplefin, "Bridge"), std::nullopt);

  const BankSync::Report report = sync.syncAll(now);

  EXPECT_EQ(report.failed.at("Bridge"), "Bridge" + missingCredentials);
  EXPECT_EQ(log_, (std::vector<std::string>{"Could not read the saved credentials of Bridge: The "
                                            "system keyring is not available: no bus"}));
}

TEST_F(BankSyncTest, KindsThatDoNotSyncNeedTheirSecretButPullNothing) {
  const Connection csv = connectionOf("csv", SourceKind::csv, "export.csv");
  addConnection(csv, std::nullopt);
  try {
    sync_.sync(csv, now);
    ADD_FAILURE() << "no failure";
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), VellamorError::Kind::missing);
    EXPECT_EQ(error.what(), "export.csv" + missingCredentials);
  }
  keychain_.write("anything", Keychain::Item::connection("csv"));
  EXPECT_EQ(sync_.sync(csv, now), BankSync::Counts{});
  EXPECT_EQ(stored(0).lastSyncAt, std::nullopt);
}

// ---- SimpleFIN -------------------------------------------------------------------------

TEST_F(BankSyncTest, AFirstSimpleFINSyncAsksForNinetyDaysAndNothingOlder) {
  addConnection(connectionOf("sf", SourceKind::simplefin, "Bridge"), accessURL);
  http_.expect(window(1765378800, 1769266800), FakeReply::text(200, answer(account("a1"))))
      .expect(window(1769266800, 1773154800),
              FakeReply::text(200, answer(account("a1", transaction("t1", 1773000000)))));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.synced, std::vector<std::string>{"Bridge"});
  EXPECT_EQ(report.added, 1u);
  const Workspace workspace = store_.loadWorkspace();
  ASSERT_EQ(workspace.accounts.size(), 1u);
  EXPECT_EQ(workspace.accounts[0].historyLoaded, true);
  EXPECT_EQ(workspace.connections[0].lastSyncAt, now);
  EXPECT_EQ(workspace.connections[0].lastError, std::nullopt);
}

TEST_F(BankSyncTest, ANewAccountGetsItsOlderHistoryOnce) {
  Connection connection = connectionOf("sf", SourceKind::simplefin, "Bridge");
  connection.lastSyncAt = now - std::chrono::days(1);  // 1773068400
  addConnection(connection, accessURL);
  store_.update([](Workspace& w) {
    Account known = accountOf("sf:a1", "Account a1", AccountKind::checking, "1", "sf");
    known.historyLoaded = true;
    w.accounts.push_back(known);
  });
  // From 14 days before the last sync to now; then the 90 days before now up to that start.
  http_
      .expect(window(1771858800, 1773154800),
              FakeReply::text(200, answer(account("a1", transaction("t1", 1773000000)) + "," +
                                          account("a2", transaction("t2", 1773000000)))))
      .expect(window(1765378800, 1769266800),
              FakeReply::text(200, answer(account("a1", transaction("old1", 1766000000)) + "," +
                                          account("a2", transaction("old2", 1766000000)))))
      .expect(window(1769266800, 1771858800),
              FakeReply::text(200, answer(account("a2", transaction("t2", 1773000000) + "," +
                                                            transaction("old3", 1770000000)))));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.failed, (std::map<std::string, std::string>{}));
  std::set<std::string> ids;
  for (const Transaction& t : store_.loadTransactions()) ids.insert(t.id);
  EXPECT_EQ(ids, (std::set<std::string>{"sf:a1:t1", "sf:a2:t2", "sf:a2:old2", "sf:a2:old3"}));
  EXPECT_EQ(report.added, 4u);
  for (const Account& account : store_.loadWorkspace().accounts) {
    EXPECT_EQ(account.historyLoaded, true) << account.id;
  }

  // The next run finds both accounts loaded: one window, no older history.
  http_.expect(window(1773154800 - 1209600, 1773154800 + 3600),
               FakeReply::text(200, answer(account("a1") + "," + account("a2"))));
  EXPECT_EQ(sync_.syncAll(now + std::chrono::hours(1)).synced, std::vector<std::string>{"Bridge"});
}

TEST_F(BankSyncTest, AfterEightyDaysTheOlderHistoryWindowIsEmpty) {
  Connection connection = connectionOf("sf", SourceKind::simplefin, "Bridge");
  connection.lastSyncAt = now - std::chrono::days(80);
  addConnection(connection, accessURL);
  const long long from = 1773154800 - 80 * 86400 - 1209600;  // 94 days before now
  http_.expect(window(from, from + 3888000), FakeReply::text(200, answer(account("a1"))))
      .expect(window(from + 3888000, from + 2 * 3888000), FakeReply::text(200, answer("")))
      .expect(window(from + 2 * 3888000, 1773154800), FakeReply::text(200, answer("")));

  EXPECT_EQ(sync_.syncAll(now).synced, std::vector<std::string>{"Bridge"});
  EXPECT_EQ(store_.loadWorkspace().accounts.at(0).historyLoaded, true);
}

TEST_F(BankSyncTest, AFailedOlderHistoryPullStoresNothingOfEither) {
  Connection connection = connectionOf("sf", SourceKind::simplefin, "Bridge");
  connection.lastSyncAt = now - std::chrono::days(1);
  addConnection(connection, accessURL);
  http_
      .expect(window(1771858800, 1773154800),
              FakeReply::text(200, answer(account("a1", transaction("t1", 1773000000)))))
      .expect(window(1765378800, 1769266800), FakeReply::text(500, ""));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.failed.at("Bridge"), "SimpleFIN returned HTTP 500.");
  EXPECT_TRUE(store_.loadTransactions().empty());
  EXPECT_TRUE(store_.loadWorkspace().accounts.empty());
  EXPECT_EQ(stored(0).lastSyncAt, now - std::chrono::days(1));
  EXPECT_EQ(stored(0).lastError, "SimpleFIN returned HTTP 500.");
}

TEST_F(BankSyncTest, WarningsBecomeTheLastErrorOfASyncedConnectionUntilACleanPull) {
  Connection connection = connectionOf("sf", SourceKind::simplefin, "Bridge");
  connection.lastSyncAt = now - std::chrono::days(1);
  connection.lastError = "An old failure.";
  addConnection(connection, accessURL);
  store_.update([](Workspace& w) {
    Account known = accountOf("sf:a1", "Account a1", AccountKind::checking, "1", "sf");
    known.historyLoaded = true;
    w.accounts.push_back(known);
  });
  http_.expect(window(1771858800, 1773154800),
               FakeReply::text(200, answer(account("a1"), R"("Chase is slow.","Amex too.")")));

  EXPECT_EQ(sync_.syncAll(now).synced, std::vector<std::string>{"Bridge"});
  EXPECT_EQ(stored(0).lastError, "Chase is slow. Amex too.");

  http_.expect(window(1773154800 - 1209600, 1773154800 + 60),
               FakeReply::text(200, answer(account("a1"))));
  sync_.syncAll(now + std::chrono::minutes(1));
  EXPECT_EQ(stored(0).lastError, std::nullopt);
}

TEST_F(BankSyncTest, SecretsNeverReachTheReportOrTheWorkspace) {
  Connection connection = connectionOf("sf", SourceKind::simplefin, "Bridge");
  connection.lastSyncAt = now - std::chrono::days(1);
  addConnection(connection, accessURL);
  addConnection(connectionOf("p", SourceKind::plaid, "Plaid Bank"), "access-sandbox-123456");
  keychain_.write("client-1", Keychain::Item::plaidClientID());
  keychain_.write("plaid-secret-abcdef", Keychain::Item::plaidSecret());
  store_.update([](Workspace& w) {
    Account known = accountOf("sf:a1", "Account a1", AccountKind::checking, "1", "sf");
    known.historyLoaded = true;
    w.accounts.push_back(known);
  });
  http_.expect(
      window(1771858800, 1773154800),
      FakeReply::text(200, answer(account("a1"), R"("Login for user:secret-password failed.")")));
  http_.expectJSON(
      testing::postJSONRequest("https://production.plaid.com/accounts/balance/get",
                               Json(Json::Object{{"access_token", "access-sandbox-123456"},
                                                 {"client_id", "client-1"},
                                                 {"secret", "plaid-secret-abcdef"}})),
      FakeReply::text(400, R"({"error_message":"token access-sandbox-123456 with )"
                           R"(plaid-secret-abcdef is bad"})"));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.failed.at("Plaid Bank"), "Plaid: token ••• with ••• is bad");
  const std::string workspace = testing::readText(store_.path(WorkspaceStore::File::workspace));
  for (const char* secret : {"secret-password", "access-sandbox-123456", "plaid-secret-abcdef"}) {
    EXPECT_EQ(workspace.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(stored(0).lastError, "Login for ••• failed.");
}

// A bridge that echoes what it was sent: the Authorization header, the URL, the password
// as written and decoded.
TEST_F(BankSyncTest, EveryFormOfTheAccessURLsCredentialIsRedacted) {
  const std::string url = "https://user:secret%2Dpass%3Aword@bridge.example/simplefin";
  const std::string basic = base64Encode("user:secret-pass:word");
  addConnection(connectionOf("sf", SourceKind::simplefin, "Bridge"), url);
  const std::string echoes = R"("Authorization: Basic )" + basic + R"(","Sent to )" + url +
                             R"(","Password secret%2Dpass%3Aword","Password secret-pass:word")";
  http_
      .expect(window(1765378800, 1769266800, "Basic " + basic),
              FakeReply::text(200, answer(account("a1"), echoes)))
      .expect(window(1769266800, 1773154800, "Basic " + basic),
              FakeReply::text(200, answer(account("a1"))));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.synced, std::vector<std::string>{"Bridge"});
  EXPECT_EQ(stored(0).lastError, "Authorization: Basic ••• Sent to ••• Password ••• Password •••");
  const std::string workspace = testing::readText(store_.path(WorkspaceStore::File::workspace));
  for (const std::string& form :
       {url, basic, std::string("secret%2Dpass%3Aword"), std::string("secret-pass:word")}) {
    EXPECT_EQ(workspace.find(form), std::string::npos) << form;
  }
}

// A provider's text is not ours: however long it is, lastError and the report keep a
// sentence's worth of each message and ten warnings.
TEST_F(BankSyncTest, ProviderTextIsCutInLastErrorAndTheReport) {
  addConnection(connectionOf("sf", SourceKind::simplefin, "Bridge"), accessURL);
  addConnection(connectionOf("p", SourceKind::plaid, "Plaid Bank"), "access-sandbox-123456");
  keychain_.write("client-1", Keychain::Item::plaidClientID());
  keychain_.write("plaid-secret-abcdef", Keychain::Item::plaidSecret());
  const std::string huge(100'000, 'x');
  std::string errors = "\"" + huge + "\"";
  for (int i = 1; i < 30; ++i) errors += ",\"w" + std::to_string(i) + "\"";
  http_.expect(window(1765378800, 1769266800), FakeReply::text(200, answer(account("a1"), errors)))
      .expect(window(1769266800, 1773154800), FakeReply::text(200, answer(account("a1"))));
  http_.expectJSON(
      testing::postJSONRequest("https://production.plaid.com/accounts/balance/get",
                               Json(Json::Object{{"access_token", "access-sandbox-123456"},
                                                 {"client_id", "client-1"},
                                                 {"secret", "plaid-secret-abcdef"}})),
      FakeReply::text(400, R"({"error_message":")" + huge + R"("})"));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(stored(0).lastError,
            huge.substr(0, 500) + "… w1 w2 w3 w4 w5 w6 w7 w8 w9 20 more warnings were left out.");
  const std::string cutFailure = "Plaid: " + huge.substr(0, 493) + "…";
  EXPECT_EQ(report.failed.at("Plaid Bank"), cutFailure);
  EXPECT_EQ(stored(1).lastError, cutFailure);
}

// A long message is cut at a character, never inside one, and only after the secrets in it
// are hidden, so no part of one is left.
TEST_F(BankSyncTest, CuttingNeverSplitsACharacterOrLeavesPartOfASecret) {
  struct Case {
    const char* name;
    std::string warning;
    std::string lastError;
  };
  const Case cases[] = {
      {"a two-byte character across the cut", std::string(497, 'a') + "éé" + std::string(600, 'b'),
       std::string(497, 'a') + "é…"},
      {"the password across the cut",
       std::string(495, 'a') + "secret-password" + std::string(600, 'b'),
       std::string(495, 'a') + "•…"},
  };
  addConnection(connectionOf("sf", SourceKind::simplefin, "Bridge"), accessURL);
  store_.update([](Workspace& w) {
    Account known = accountOf("sf:a1", "Account a1", AccountKind::checking, "1", "sf");
    known.historyLoaded = true;
    w.accounts.push_back(known);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_.update([](Workspace& w) { w.connections[0].lastSyncAt = now - std::chrono::days(1); });
    http_.expect(window(1771858800, 1773154800),
                 FakeReply::text(200, answer(account("a1"), "\"" + c.warning + "\"")));
    sync_.syncAll(now);
    EXPECT_EQ(stored(0).lastError, c.lastError);
  }
}

// ---- Plaid -----------------------------------------------------------------------------

HTTPRequest plaidRequest(const char* host, const char* path, Json body) {
  body.set("client_id", Json("client-1"));
  body.set("secret", Json("secret-1"));
  return testing::postJSONRequest(std::string("https://") + host + path, body);
}

class PlaidSyncTest : public BankSyncTest {
 protected:
  PlaidSyncTest() {
    keychain_.write("client-1", Keychain::Item::plaidClientID());
    keychain_.write("secret-1", Keychain::Item::plaidSecret());
  }
  void expectBalances(const char* host = "sandbox.plaid.com") {
    http_.expectJSON(plaidRequest(host, "/accounts/balance/get",
                                  Json(Json::Object{{"access_token", "access-1"}})),
                     FakeReply::text(200, R"({"accounts":[{"account_id":"card","type":"credit",
                                             "balances":{"current":75}}]})"));
  }
  void expectPage(const char* host, std::optional<std::string> cursor, FakeReply reply) {
    Json body(Json::Object{{"access_token", "access-1"}, {"count", 500}});
    if (cursor) body.set("cursor", Json(*cursor));
    http_.expectJSON(plaidRequest(host, "/transactions/sync", body), std::move(reply));
  }
};

TEST_F(PlaidSyncTest, PagesMergeRemovedModifiedAndTheCursorIsStored) {
  Connection connection = connectionOf("p", SourceKind::plaid, "Platypus");
  connection.plaidEnvironment = "sandbox";
  connection.plaidCursor = "c0";
  addConnection(connection, "access-1");
  store_.mergeTransactions(
      {testing::txn("p:card:old", "2026-03-01", "-5.00", "OLD", false, "p:card"),
       testing::txn("p:card:mod", "2026-03-02", "-6.00", "MOD", false, "p:card")});
  expectBalances();
  expectPage("sandbox.plaid.com", "c0", FakeReply::text(200, R"({
      "added":[{"transaction_id":"new","account_id":"card","date":"2026-03-08","amount":12}],
      "modified":[{"transaction_id":"mod","account_id":"card","date":"2026-03-02","amount":6.5,
                   "name":"MOD"}],
      "removed":[{"transaction_id":"old","account_id":"card"}],
      "next_cursor":"c1","has_more":true})"));
  expectPage("sandbox.plaid.com", "c1",
             FakeReply::text(200, R"({"added":[],"next_cursor":"c2","has_more":false})"));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.synced, std::vector<std::string>{"Platypus"});
  EXPECT_EQ(report.added, 1u);
  EXPECT_EQ(report.updated, 1u);
  std::vector<std::string> ids;
  for (const Transaction& t : store_.loadTransactions()) ids.push_back(t.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"p:card:new", "p:card:mod"}));
  EXPECT_EQ(store_.loadTransactions()[1].amount, testing::dec("-6.5"));
  EXPECT_EQ(stored(0).plaidCursor, "c2");
  EXPECT_EQ(store_.loadWorkspace().accounts.at(0).balance, testing::dec("-75"));
}

TEST_F(PlaidSyncTest, AFailingPageLeavesTheCursorAndTheTransactions) {
  Connection connection = connectionOf("p", SourceKind::plaid, "Platypus");
  connection.plaidCursor = "c0";  // no environment stored: production
  addConnection(connection, "access-1");
  expectBalances("production.plaid.com");
  expectPage("production.plaid.com", "c0", FakeReply::text(200, R"({
      "added":[{"transaction_id":"new","account_id":"card","date":"2026-03-08","amount":12}],
      "next_cursor":"c1","has_more":true})"));
  expectPage("production.plaid.com", "c1",
             FakeReply::text(400, R"({"error_code":"ITEM_LOGIN_REQUIRED"})"));

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.failed.at("Platypus"),
            "Your bank needs you to sign in again. Reconnect it in Settings → Connections.");
  EXPECT_EQ(stored(0).plaidCursor, "c0");
  EXPECT_EQ(stored(0).lastSyncAt, std::nullopt);
  EXPECT_TRUE(store_.loadTransactions().empty());
}

// A sync whose cursor moves on every page but never ends: paging stops at its bound, the
// pull fails and nothing of it is stored.
TEST_F(PlaidSyncTest, PagingThatNeverEndsFailsAtItsBoundAndStoresNothing) {
  Connection connection = connectionOf("p", SourceKind::plaid, "Platypus");
  connection.plaidEnvironment = "sandbox";
  connection.plaidCursor = "c0";
  addConnection(connection, "access-1");
  expectBalances();
  for (int page = 0; page < Plaid::mostPages; ++page) {
    expectPage("sandbox.plaid.com", "c" + std::to_string(page),
               FakeReply::text(200, R"({"added":[{"transaction_id":"t)" + std::to_string(page) +
                                        R"(","account_id":"card","date":"2026-03-08","amount":1}],
                                        "next_cursor":"c)" +
                                        std::to_string(page + 1) + R"(","has_more":true})"));
  }

  const BankSync::Report report = sync_.syncAll(now);

  EXPECT_EQ(report.failed.at("Platypus"),
            "Plaid: the transaction sync didn't end after 200 pages. Try again later.");
  EXPECT_EQ(stored(0).plaidCursor, "c0");
  EXPECT_TRUE(store_.loadTransactions().empty());
  EXPECT_TRUE(store_.loadWorkspace().accounts.empty());
}

TEST_F(PlaidSyncTest, KeysAndEnvironmentMustBeThere) {
  Connection strange = connectionOf("p", SourceKind::plaid, "Strange");
  strange.plaidEnvironment = "development";
  addConnection(strange, "access-1");
  const std::string keys = "Add your Plaid client ID and secret in Settings → Connections.";
  EXPECT_EQ(sync_.syncAll(now).failed.at("Strange"), keys);

  keychain_.remove(Keychain::Item::plaidSecret());
  store_.update([](Workspace& w) { w.connections[0].plaidEnvironment = "sandbox"; });
  EXPECT_EQ(sync_.syncAll(now).failed.at("Strange"), keys);
}

// ---- values a provider sends -----------------------------------------------------------

// Each provider sends its good records and one named "bad" (or on an account named so)
// with a value that can't be right: the good ones are stored, the bad one is not, and the
// connection's warnings count it.
TEST_F(PlaidSyncTest, RecordsWithUnusableAmountsOrDaysAreLeftOutAndCounted) {
  const auto leftOut = [](const char* what) {
    return "Left out 1 " + std::string(what) +
           " with an amount or date that is unreadable or out of range.";
  };
  const std::string sfTransaction = leftOut("transaction");
  const std::string sfAccount = leftOut("account");
  struct Case {
    const char* name;
    SourceKind provider;
    std::string account;      // an account beside the good ones, or ""
    std::string transaction;  // a record beside the good ones, or ""
    std::string lastError;
  };
  const auto sfTx = [](const std::string& fields) {
    return R"({"id":"bad","description":"X",)" + fields + "}";
  };
  const auto sfAcct = [](const std::string& fields) {
    return R"({"id":"bad","name":"Bad",)" + fields +
           R"(,"transactions":[{"id":"t9","posted":1773000000,"amount":"-1","description":"X"}]})";
  };
  const auto plaidTx = [](const std::string& fields) {
    return R"({"transaction_id":"bad","account_id":"card")" + fields + "}";
  };
  const std::string onBad =
      R"({"transaction_id":"t9","account_id":"bad","date":"2026-03-08","amount":1})";
  const auto wallet = [](const std::string& code, const std::string& amount) {
    return R"({"id":"bad","currency":{"code":")" + code + R"("},"balance":{"amount":")" + amount +
           R"(","currency":")" + code + R"("}})";
  };
  const std::string thirtyTwoDigits = "12345678901234567890123456789012";
  const Case cases[] = {
      {"SimpleFIN amount 1e308", SourceKind::simplefin, "",
       sfTx(R"("posted":1773000000,"amount":"1e308")"), sfTransaction},
      {"SimpleFIN 32-digit amount", SourceKind::simplefin, "",
       sfTx(R"("posted":1773000000,"amount":")" + thirtyTwoDigits + "\""), sfTransaction},
      {"SimpleFIN amount NaN", SourceKind::simplefin, "",
       sfTx(R"("posted":1773000000,"amount":"NaN")"), sfTransaction},
      {"SimpleFIN empty amount", SourceKind::simplefin, "",
       sfTx(R"("posted":1773000000,"amount":"")"), sfTransaction},
      {"SimpleFIN day before 1970", SourceKind::simplefin, "",
       sfTx(R"("posted":-86400,"amount":"-1")"), sfTransaction},
      {"SimpleFIN day in the year 99999", SourceKind::simplefin, "",
       sfTx(R"("posted":3093527980800,"amount":"-1")"), sfTransaction},
      {"SimpleFIN day that is no whole number", SourceKind::simplefin, "",
       sfTx(R"("posted":1e308,"amount":"-1")"), sfTransaction},
      {"SimpleFIN balance 1e308", SourceKind::simplefin,
       sfAcct(R"("balance":"1e308","balance-date":1773150000)"), "", sfAccount},
      {"SimpleFIN balance as the number 1e308", SourceKind::simplefin,
       sfAcct(R"("balance":1e308,"balance-date":1773150000)"), "", sfAccount},
      {"SimpleFIN 32-digit balance", SourceKind::simplefin,
       sfAcct(R"("balance":")" + thirtyTwoDigits + R"(","balance-date":1773150000)"), "",
       sfAccount},
      {"SimpleFIN balance NaN", SourceKind::simplefin,
       sfAcct(R"("balance":"NaN","balance-date":1773150000)"), "", sfAccount},
      {"SimpleFIN balance date in the year 33658", SourceKind::simplefin,
       sfAcct(R"("balance":"1","balance-date":1000000000000)"), "", sfAccount},
      {"SimpleFIN holding worth 1e308", SourceKind::simplefin,
       R"({"id":"a2","name":"Brokerage","balance":"1","balance-date":1773150000,"holdings":[
           {"id":"good","symbol":"VTI","market_value":"100"},
           {"id":"bad","symbol":"XYZ","market_value":"1e308"}]})",
       "", leftOut("holding")},
      {"Plaid amount 1e308", SourceKind::plaid, "",
       plaidTx(R"(,"date":"2026-03-08","amount":1e308)"), sfTransaction},
      {"Plaid amount text 1e308", SourceKind::plaid, "",
       plaidTx(R"(,"date":"2026-03-08","amount":"1e308")"), sfTransaction},
      {"Plaid 32-digit amount", SourceKind::plaid, "",
       plaidTx(R"(,"date":"2026-03-08","amount":)" + thirtyTwoDigits), sfTransaction},
      {"Plaid amount NaN", SourceKind::plaid, "", plaidTx(R"(,"date":"2026-03-08","amount":"NaN")"),
       sfTransaction},
      {"Plaid amount missing", SourceKind::plaid, "", plaidTx(R"(,"date":"2026-03-08")"),
       sfTransaction},
      {"Plaid empty day", SourceKind::plaid, "", plaidTx(R"(,"date":"","amount":1)"),
       sfTransaction},
      {"Plaid day 0000-00-00", SourceKind::plaid, "", plaidTx(R"(,"date":"0000-00-00","amount":1)"),
       sfTransaction},
      {"Plaid day 99999-01-01", SourceKind::plaid, "",
       plaidTx(R"(,"date":"99999-01-01","amount":1)"), sfTransaction},
      {"Plaid day 2025-02-30", SourceKind::plaid, "", plaidTx(R"(,"date":"2025-02-30","amount":1)"),
       sfTransaction},
      {"Plaid day before 1970", SourceKind::plaid, "",
       plaidTx(R"(,"date":"1969-12-31","amount":1)"), sfTransaction},
      {"Plaid day missing", SourceKind::plaid, "", plaidTx(R"(,"amount":1)"), sfTransaction},
      {"Plaid balance 1e308", SourceKind::plaid,
       R"({"account_id":"bad","type":"depository","balances":{"current":1e308}})", onBad,
       sfAccount},
      {"Plaid balance NaN", SourceKind::plaid,
       R"({"account_id":"bad","type":"depository","balances":{"current":"NaN"}})", onBad,
       sfAccount},
      {"Plaid available 32 digits", SourceKind::plaid,
       R"({"account_id":"bad","type":"depository","balances":{"current":1,"available":)" +
           thirtyTwoDigits + "}}",
       onBad, sfAccount},
      {"Coinbase amount 1e308", SourceKind::coinbase, "", wallet("BTC", "1e308"),
       leftOut("holding")},
      {"Coinbase 32-digit amount", SourceKind::coinbase, "", wallet("USD", thirtyTwoDigits),
       leftOut("holding")},
      {"Coinbase amount NaN", SourceKind::coinbase, "", wallet("BTC", "NaN"), leftOut("holding")},
      {"Coinbase empty amount", SourceKind::coinbase, "", wallet("ETH", ""), leftOut("holding")},
      {"Coinbase worth 10^12 dollars or more", SourceKind::coinbase, "",
       wallet("ETH", "900000000000"), leftOut("holding")},
  };
  const testing::TestKey coinbaseKey = testing::makeEd25519Key("organizations/o/apiKeys/k");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    WorkspaceStore store(folder.path());
    testing::FakeCoinbase coinbase;
    HTTPClient& http = c.provider == SourceKind::coinbase ? static_cast<HTTPClient&>(coinbase)
                                                          : static_cast<HTTPClient&>(http_);
    Connection connection = connectionOf("conn", c.provider, "Bank");
    connection.lastSyncAt = now - std::chrono::days(1);
    connection.plaidEnvironment = "sandbox";
    // Known accounts with their history, so a SimpleFIN sync is one request.
    Account a1 = accountOf("conn:a1", "Account a1", AccountKind::checking, "1", "conn");
    a1.historyLoaded = true;
    Account a2 = a1;
    a2.id = "conn:a2";
    store.update([&](Workspace& w) {
      w.connections = {connection};
      if (c.provider == SourceKind::simplefin) w.accounts = {a1, a2};
    });
    std::set<std::string> good;
    switch (c.provider) {
      case SourceKind::simplefin: {
        keychain_.write(accessURL, Keychain::Item::connection("conn"));
        std::string accounts =
            account("a1", transaction("t1", 1773000000) +
                              (c.transaction.empty() ? "" : "," + c.transaction));
        if (!c.account.empty()) accounts += "," + c.account;
        http_.expect(window(1771858800, 1773154800), FakeReply::text(200, answer(accounts)));
        good = {"conn:a1", "conn:a1:t1"};
        break;
      }
      case SourceKind::plaid: {
        keychain_.write("access-1", Keychain::Item::connection("conn"));
        http_.expectJSON(
            plaidRequest("sandbox.plaid.com", "/accounts/balance/get",
                         Json(Json::Object{{"access_token", "access-1"}})),
            FakeReply::text(200, R"({"accounts":[{"account_id":"card","type":"credit",
                                     "balances":{"current":75}})" +
                                     (c.account.empty() ? "" : "," + c.account) + "]}"));
        http_.expectJSON(
            plaidRequest("sandbox.plaid.com", "/transactions/sync",
                         Json(Json::Object{{"access_token", "access-1"}, {"count", 500}})),
            FakeReply::text(200, R"({"added":[{"transaction_id":"t1","account_id":"card",
                                     "date":"2026-03-08","amount":12})" +
                                     (c.transaction.empty() ? "" : "," + c.transaction) +
                                     R"(],"next_cursor":"c1","has_more":false})"));
        good = {"conn:card", "conn:card:t1"};
        break;
      }
      default:
        coinbase.trust(coinbaseKey);
        keychain_.write(coinbaseKey.key.jsonText(), Keychain::Item::connection("conn"));
        coinbase.pages[std::string(Coinbase::firstPage)] =
            R"({"data":[{"id":"usd","currency":{"code":"USD"},"balance":{"amount":"5",
                "currency":"USD"}},{"id":"btc","currency":{"code":"BTC"},"balance":{
                "amount":"0.5","currency":"BTC"}},)" +
            c.transaction + "]}";
        good = {"conn.crypto", "conn.usd", "coinbase.btc"};
        break;
    }

    const BankSync::Report report =
        BankSync(store, http, keychain_, [](std::string_view) {}).syncAll(now);

    EXPECT_EQ(report.synced, std::vector<std::string>{"Bank"});
    const Workspace workspace = store.loadWorkspace();
    EXPECT_EQ(workspace.connections.at(0).lastError, c.lastError);
    std::set<std::string> stored;
    for (const Account& account : workspace.accounts) {
      stored.insert(account.id);
      for (const Holding& holding : account.holdings.value_or(std::vector<Holding>{})) {
        stored.insert(holding.id);
      }
    }
    for (const Transaction& transaction : store.loadTransactions()) stored.insert(transaction.id);
    for (const std::string& id : good) EXPECT_TRUE(stored.contains(id)) << id;
    for (const std::string& id : stored) EXPECT_EQ(id.find("bad"), std::string::npos) << id;
  }
}

// ---- the time limit --------------------------------------------------------------------

// Lets time pass on the test's clock with every request, then answers from the script.
class SlowHTTP final : public HTTPClient {
 public:
  SlowHTTP(HTTPClient& script, std::chrono::steady_clock::time_point& clock)
      : script_(script), clock_(clock) {}
  HTTPResponse send(const HTTPRequest& request) override {
    clock_ += std::chrono::seconds(55);
    return script_.send(request);
  }

 private:
  HTTPClient& script_;
  std::chrono::steady_clock::time_point& clock_;
};

// A Plaid connection whose pages each take 55 seconds and never end, then a SimpleFIN
// connection: the first stops at the time limit, the second syncs on time of its own.
TEST_F(PlaidSyncTest, AConnectionPastTheTimeLimitStopsAndTheNextOneSyncs) {
  const std::string stopped =
      "The sync took longer than 5 minutes and was stopped; nothing of it was stored. Try "
      "again later.";
  struct Case {
    const char* name;
    FakeReply lastPage;  // ends 30 seconds after the limit
  };
  const Case cases[] = {
      {"the last page comes late", FakeReply::text(200, R"({"added":[{"transaction_id":"t9",
           "account_id":"card","date":"2026-03-08","amount":1}],"next_cursor":"c9",
           "has_more":true})")},
      {"the last page never comes", FakeReply::failure("production.plaid.com timed out.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder folder;
    WorkspaceStore store(folder.path());
    Connection plaid = connectionOf("p", SourceKind::plaid, "Platypus");
    plaid.plaidCursor = "c0";
    plaid.lastSyncAt = at("2026-03-01T00:00:00Z");
    store.update([&](Workspace& w) {
      w.connections = {plaid, connectionOf("sf", SourceKind::simplefin, "Bridge")};
    });
    keychain_.write("access-1", Keychain::Item::connection("p"));
    keychain_.write(accessURL, Keychain::Item::connection("sf"));
    std::chrono::steady_clock::time_point clock;
    SlowHTTP http(http_, clock);
    BankSync sync(
        store, http, keychain_, [](std::string_view) {}, [&] { return clock; });

    // Sent at 0, 55, …, 220 seconds: a minute each; at 275 only the 25 seconds left.
    expectBalances("production.plaid.com");
    for (int page = 0; page < 5; ++page) {
      const std::string cursor = "c" + std::to_string(page);
      Json body(Json::Object{{"access_token", "access-1"}, {"count", 500}, {"cursor", cursor}});
      HTTPRequest request = plaidRequest("production.plaid.com", "/transactions/sync", body);
      if (page == 4) request.timeout = std::chrono::seconds(25);
      http_.expectJSON(request, page < 4 ? FakeReply::text(200, R"({"added":[],"next_cursor":"c)" +
                                                                    std::to_string(page + 1) +
                                                                    R"(","has_more":true})")
                                         : c.lastPage);
    }
    http_.expect(window(1765378800, 1769266800), FakeReply::text(200, answer(account("a1"))))
        .expect(window(1769266800, 1773154800),
                FakeReply::text(200, answer(account("a1", transaction("t1", 1773000000)))));

    const BankSync::Report report = sync.syncAll(now);

    EXPECT_EQ(report.synced, std::vector<std::string>{"Bridge"});
    EXPECT_EQ(report.failed, (std::map<std::string, std::string>{{"Platypus", stopped}}));
    const Workspace workspace = store.loadWorkspace();
    EXPECT_EQ(workspace.connections.at(0).lastError, stopped);
    EXPECT_EQ(workspace.connections.at(0).plaidCursor, "c0");
    EXPECT_EQ(workspace.connections.at(0).lastSyncAt, at("2026-03-01T00:00:00Z"));
    EXPECT_EQ(workspace.connections.at(1).lastSyncAt, now);
    ASSERT_EQ(store.loadTransactions().size(), 1u);
    EXPECT_EQ(store.loadTransactions()[0].id, "sf:a1:t1");
  }
}

}  // namespace
}  // namespace vellamor
