// Adding, importing into, changing and removing connections over a real store: what is
// stored and what is left out when a step fails (no secret without a connection), CSV
// imports repeated without duplicates and without overriding the user's edits, the
// export read back, balances set by hand, and Coinbase connections whose refresh tokens
// rotate, also under concurrent syncs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kit/banks/BankSync.h"
#include "kit/banks/CoinbaseSignIn.h"
#include "kit/base/DayKey.h"
#include "kit/base/Digest.h"
#include "kit/ledger/Ledger.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/store/CsvExport.h"
#include "tests/kit/banks/BankTestSupport.h"
#include "tests/kit/banks/FakeCoinbase.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using testing::at;
using testing::dec;
using testing::FakeHTTPClient;
using testing::FakeReply;
using Kind = VellamorError::Kind;

const Timestamp now = at("2026-03-10T15:00:00Z");  // 1773154800

// A keychain whose items can be listed, so a test sees every secret left behind.
class ListedKeychain final : public Keychain {
 public:
  std::optional<std::string> read(const Item& item) override {
    std::lock_guard lock(mutex_);
    auto found = items_.find(item.account());
    return found == items_.end() ? std::nullopt : std::optional(found->second);
  }
  void write(const std::string& value, const Item& item) override {
    std::lock_guard lock(mutex_);
    if (refuseWrites) throw KeychainError(-25308, "User interaction is not allowed.");
    items_[item.account()] = value;
  }
  void remove(const Item& item) override {
    std::lock_guard lock(mutex_);
    items_.erase(item.account());
  }
  std::map<std::string, std::string> items() {
    std::lock_guard lock(mutex_);
    return items_;
  }
  bool refuseWrites = false;

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> items_;
};

template <class F>
void expectError(F&& call, Kind kind, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no error; expected: " << message;
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), kind);
    EXPECT_EQ(error.what(), message);
  }
}

class ConnectionManagement : public ::testing::Test {
 protected:
  ConnectionManagement() : store_(folder_.path()), sync_(store_, http_, keychain_) {}

  Workspace workspace() const { return store_.loadWorkspace(); }
  void breakWorkspaceFile() {
    testing::writeText(store_.path(WorkspaceStore::File::workspace), R"({"connections":7})");
  }

  testing::TempFolder folder_;
  WorkspaceStore store_;
  FakeHTTPClient http_;
  ListedKeychain keychain_;
  BankSync sync_;
};

// ---- SimpleFIN and Plaid ---------------------------------------------------------------

HTTPRequest demoWindow(long long start, long long end) {
  return testing::getRequest(
      "https://beta-bridge.simplefin.org/simplefin/accounts?start-date=" + std::to_string(start) +
          "&end-date=" + std::to_string(end + 1) + "&pending=1&version=2",
      {{"Authorization", "Basic " + base64Encode("kiwi:pear")}});
}

const std::string demoAnswer =
    R"({"errors":[],"accounts":[{"id":"d1","name":"Demo Checking","currency":"USD",
        "balance":"100.00","balance-date":1773150000,"transactions":[
        {"id":"t1","posted":1773000000,"amount":"-1.00","description":"Demo"}]}]})";

TEST_F(ConnectionManagement, TheDemoIsNamedSoAndSyncsNinetyDays) {
  http_.expect(demoWindow(1765378800, 1769266800), FakeReply::text(200, R"({"accounts":[]})"))
      .expect(demoWindow(1769266800, 1773154800), FakeReply::text(200, demoAnswer));

  const Connection connection = sync_.addSimpleFIN(std::nullopt, "SimpleFIN Bridge", now);

  EXPECT_EQ(connection.name, "SimpleFIN Demo");
  EXPECT_EQ(connection.kind, SourceKind::simplefin);
  EXPECT_EQ(connection.id.size(), 36u);
  EXPECT_EQ(connection.createdAt, now);
  EXPECT_EQ(connection.lastSyncAt, std::nullopt);
  EXPECT_EQ(keychain_.items(), (std::map<std::string, std::string>{
                                   {"connection." + connection.id,
                                    "https://kiwi:pear@beta-bridge.simplefin.org/simplefin"}}));
  const Workspace stored = workspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].lastSyncAt, now);
  EXPECT_EQ(stored.accounts.at(0).id, connection.id + ":d1");
  EXPECT_EQ(store_.loadTransactions().size(), 1u);
}

TEST_F(ConnectionManagement, AUsedSetupTokenStoresNothing) {
  const std::string claimURL = "https://bridge.example/simplefin/claim/abc";
  HTTPRequest claim;
  claim.method = "POST";
  claim.url = claimURL;
  claim.headers = {{"Content-Length", "0"}};
  http_.expect(claim, FakeReply::text(403, "Forbidden"));

  expectError([&] { sync_.addSimpleFIN(base64Encode(claimURL), "SimpleFIN Bridge", now); },
              Kind::network,
              "This setup token was already used or has expired. Make a new one in SimpleFIN "
              "Bridge.");

  EXPECT_TRUE(workspace().connections.empty());
  EXPECT_TRUE(keychain_.items().empty());
}

TEST_F(ConnectionManagement, AFailedFirstSyncKeepsTheConnectionForLater) {
  const std::string claimURL = "https://bridge.example/simplefin/claim/abc";
  HTTPRequest claim;
  claim.method = "POST";
  claim.url = claimURL;
  claim.headers = {{"Content-Length", "0"}};
  http_.expect(claim, FakeReply::text(200, "https://u:p@bridge.example/simplefin\n"));
  http_.expect(testing::getRequest("https://bridge.example/simplefin/accounts?start-date=1765378800"
                                   "&end-date=1769266801&pending=1&version=2",
                                   {{"Authorization", "Basic " + base64Encode("u:p")}}),
               FakeReply::text(500, ""));

  expectError([&] { sync_.addSimpleFIN(base64Encode(claimURL), "My Bridge", now); }, Kind::network,
              "SimpleFIN returned HTTP 500.");

  const Workspace stored = workspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].name, "My Bridge");
  EXPECT_EQ(stored.connections[0].lastSyncAt, std::nullopt);
  EXPECT_EQ(stored.connections[0].lastError, "SimpleFIN returned HTTP 500.");
  EXPECT_EQ(keychain_.items().at("connection." + stored.connections[0].id),
            "https://u:p@bridge.example/simplefin");
}

// The demo tried again while it fails, then once it answers: one connection all along,
// its row telling the failure until a sync goes through.
TEST_F(ConnectionManagement, TheDemoTriedAgainIsOneConnection) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    http_.expect(demoWindow(1765378800, 1769266800), FakeReply::text(500, ""));
    expectError([&] { sync_.addSimpleFIN(std::nullopt, "SimpleFIN Bridge", now); }, Kind::network,
                "SimpleFIN returned HTTP 500.");
    const Workspace stored = workspace();
    ASSERT_EQ(stored.connections.size(), 1u) << "attempt " << attempt;
    EXPECT_EQ(stored.connections[0].name, "SimpleFIN Demo");
    EXPECT_EQ(stored.connections[0].lastError, "SimpleFIN returned HTTP 500.");
  }
  http_.expect(demoWindow(1765378800, 1769266800), FakeReply::text(200, R"({"accounts":[]})"))
      .expect(demoWindow(1769266800, 1773154800), FakeReply::text(200, demoAnswer));

  const Connection connection = sync_.addSimpleFIN(std::nullopt, "SimpleFIN Bridge", now);

  const Workspace stored = workspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].id, connection.id);
  EXPECT_EQ(stored.connections[0].lastError, std::nullopt);
  EXPECT_EQ(stored.connections[0].lastSyncAt, now);
  EXPECT_EQ(keychain_.items().size(), 1u);
  EXPECT_EQ(store_.loadTransactions().size(), 1u);
}

TEST_F(ConnectionManagement, NoSecretStaysWhenTheConnectionCannotBeStored) {
  breakWorkspaceFile();
  try {
    sync_.addSimpleFIN(std::nullopt, "SimpleFIN Bridge", now);
    ADD_FAILURE() << "no error";
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), Kind::invalid);
  }
  EXPECT_TRUE(keychain_.items().empty());
  EXPECT_EQ(testing::readText(store_.path(WorkspaceStore::File::workspace)),
            R"({"connections":7})");
}

TEST_F(ConnectionManagement, AKeychainThatRefusesStoresNoConnection) {
  keychain_.refuseWrites = true;
  EXPECT_THROW(sync_.addSimpleFIN(std::nullopt, "SimpleFIN Bridge", now), KeychainError);
  EXPECT_TRUE(workspace().connections.empty());
}

HTTPRequest plaidExchange() {
  return testing::postJSONRequest("https://sandbox.plaid.com/item/public_token/exchange",
                                  Json(Json::Object{{"public_token", Json("public-1")},
                                                    {"client_id", Json("client-1")},
                                                    {"secret", Json("secret-1")}}));
}

TEST_F(ConnectionManagement, PlaidNeedsItsKeysAndAnExchange) {
  expectError([&] { sync_.addPlaid("public-1", "Bank", Plaid::Environment::sandbox, now); },
              Kind::missing, "Add your Plaid client ID and secret first.");
  EXPECT_TRUE(http_.received().empty());

  keychain_.write("client-1", Keychain::Item::plaidClientID());
  keychain_.write("secret-1", Keychain::Item::plaidSecret());
  http_.expectJSON(plaidExchange(),
                   FakeReply::text(400, R"({"error_message":"the public token expired"})"));
  expectError([&] { sync_.addPlaid("public-1", "Bank", Plaid::Environment::sandbox, now); },
              Kind::network, "Plaid: the public token expired");

  EXPECT_TRUE(workspace().connections.empty());
  EXPECT_EQ(keychain_.items().size(), 2u);  // only the keys
}

TEST_F(ConnectionManagement, APlaidBankIsStoredWithItsEnvironmentAndSynced) {
  keychain_.write("client-1", Keychain::Item::plaidClientID());
  keychain_.write("secret-1", Keychain::Item::plaidSecret());
  http_.expectJSON(plaidExchange(), FakeReply::text(200, R"({"access_token":"access-1"})"));
  http_.expectJSON(testing::postJSONRequest("https://sandbox.plaid.com/accounts/balance/get",
                                            Json(Json::Object{{"access_token", Json("access-1")},
                                                              {"client_id", Json("client-1")},
                                                              {"secret", Json("secret-1")}})),
                   FakeReply::text(200, R"({"accounts":[]})"));
  http_.expectJSON(testing::postJSONRequest("https://sandbox.plaid.com/transactions/sync",
                                            Json(Json::Object{{"access_token", Json("access-1")},
                                                              {"count", Json(500)},
                                                              {"client_id", Json("client-1")},
                                                              {"secret", Json("secret-1")}})),
                   FakeReply::text(200, R"({"added":[],"next_cursor":"c1","has_more":false})"));

  const Connection connection =
      sync_.addPlaid("public-1", "First Platypus Bank (sandbox)", Plaid::Environment::sandbox, now);

  EXPECT_EQ(connection.plaidEnvironment, "sandbox");
  EXPECT_EQ(keychain_.items().at("connection." + connection.id), "access-1");
  const Connection stored = workspace().connections.at(0);
  EXPECT_EQ(stored.name, "First Platypus Bank (sandbox)");
  EXPECT_EQ(stored.plaidCursor, "c1");
  EXPECT_EQ(stored.lastSyncAt, now);
}

// ---- CSV imports ----------------------------------------------------------------------

const std::string moneyAppFile =
    "Date,Name,Amount,Category,Parent Category,Excluded,Tags,Note,Account\n"
    "2024-03-05,Blue Bottle,4.50,Coffee Shops,Food,false,work,,Card\n"
    "2024-03-06,Payroll,-2000.00,Paycheck,Income,false,,March,Checking\n"
    "2024-03-07,Blue Bottle,4.50,Coffee Shops,Food,true,,,Card\n";

TEST_F(ConnectionManagement, ImportingTheSameFileTwiceFindsEverythingByID) {
  const BankSync::ImportCounts first = sync_.importCSV(moneyAppFile, "copilot.csv", now);
  const std::vector<Transaction> afterFirst = store_.loadTransactions();
  const TransactionEdits editsAfterFirst = store_.loadEdits();
  const BankSync::ImportCounts second =
      sync_.importCSV(moneyAppFile, "copilot.csv", now + std::chrono::hours(1));

  EXPECT_EQ(first, (BankSync::ImportCounts{3, 2}));
  EXPECT_EQ(second, first);
  const Workspace stored = workspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].kind, SourceKind::csv);
  EXPECT_EQ(stored.connections[0].name, "copilot.csv");
  EXPECT_EQ(stored.connections[0].lastSyncAt, now + std::chrono::hours(1));
  EXPECT_EQ(stored.accounts.size(), 2u);
  EXPECT_EQ(store_.loadTransactions(), afterFirst);  // import times kept too
  EXPECT_EQ(store_.loadEdits(), editsAfterFirst);
  EXPECT_TRUE(store_.loadBalances().empty());
  std::size_t coffeeShops = 0;
  std::size_t paychecks = 0;
  for (const Category& category : stored.categories) {
    coffeeShops += category.id == "coffeeshops";
    paychecks += category.id == "paycheck";
  }
  EXPECT_EQ(coffeeShops, 1u);
  EXPECT_EQ(paychecks, 1u);
  EXPECT_TRUE(keychain_.items().empty());

  // Another file name is another connection.
  sync_.importCSV(moneyAppFile, "copilot (1).csv", now);
  EXPECT_EQ(workspace().connections.size(), 2u);
  EXPECT_EQ(store_.loadTransactions().size(), 6u);
}

TEST_F(ConnectionManagement, AReimportNeverOverridesWhatTheUserChanged) {
  sync_.importCSV(moneyAppFile, "copilot.csv", now);
  std::string coffee;
  std::string payroll;
  for (const Transaction& t : store_.loadTransactions()) {
    if (t.day == "2024-03-05") coffee = t.id;
    if (t.day == "2024-03-06") payroll = t.id;
  }
  store_.updateEdit(coffee, [](TransactionEdit& edit) {
    edit.categoryID = "dining";
    edit.tags = std::vector<std::string>{"mine"};
  });
  store_.modifyEdits({}, [&](TransactionEdits& edits) { edits.erase(payroll); });

  // A later export in which the other app still says Coffee Shops and has a new note.
  std::string later = moneyAppFile;
  later.replace(later.find("work,,Card"), 10, "work,Later note,Card");
  sync_.importCSV(later, "copilot.csv", now + std::chrono::hours(2));

  const TransactionEdits edits = store_.loadEdits();
  EXPECT_EQ(edits.at(coffee).categoryID, "dining");
  EXPECT_EQ(edits.at(coffee).tags, std::vector<std::string>{"mine"});
  EXPECT_EQ(edits.at(coffee).note, std::nullopt);
  // A transaction without an edit takes the file's.
  EXPECT_EQ(edits.at(payroll).categoryID, "paycheck");
  EXPECT_EQ(edits.at(payroll).note, "March");
  EXPECT_EQ(edits.at(payroll).updatedAt, now + std::chrono::hours(2));
}

TEST_F(ConnectionManagement, ALaterExportWithMoreRowsAddsOnlyTheNewOnes) {
  const std::string header = "Date,Description,Amount\n";
  sync_.importCSV(header + "03/05/2024,Coffee,-4.50\n03/06/2024,Bagel,-3.00\n", "bank.csv", now);
  std::map<std::string, std::string> before;
  for (const Transaction& t : store_.loadTransactions()) before[t.description] = t.id;
  store_.updateEdit(before.at("Bagel"), [](TransactionEdit& edit) { edit.note = "breakfast"; });

  // Newest first this time, with a new row on top.
  sync_.importCSV(
      header + "03/07/2024,Lunch,-12.00\n03/06/2024,Bagel,-3.00\n03/05/2024,Coffee,-4.50\n",
      "bank.csv", now);

  std::map<std::string, std::string> after;
  for (const Transaction& t : store_.loadTransactions()) after[t.description] = t.id;
  EXPECT_EQ(after.size(), 3u);
  EXPECT_EQ(after.at("Coffee"), before.at("Coffee"));
  EXPECT_EQ(after.at("Bagel"), before.at("Bagel"));
  // The note stays on the bagel.
  EXPECT_EQ(store_.loadEdits().at(before.at("Bagel")).note, "breakfast");
}

TEST_F(ConnectionManagement, ALaterExportOfTheSameAccountJoinsItsConnection) {
  // Banks put the export's date in its name; both months hold the 12/10 charge.
  const std::string header = "Date,Description,Amount\n";
  const std::string december = header + "12/01/2026,Coffee,-4.50\n12/10/2026,Rent,-1200.00\n";
  const std::string january =
      header + "12/10/2026,Rent,-1200.00\n01/05/2027,Bagel,-3.00\n01/06/2027,Lunch,oops\n";
  const BankSync::ImportCounts first =
      sync_.importCSV(december, "Chase1234_Activity_20261217.CSV", now);
  const BankSync::ImportCounts later =
      sync_.importCSV(january, "chase1234_activity_20270117.csv", now + std::chrono::hours(1));

  EXPECT_EQ(first, (BankSync::ImportCounts{2, 1, {}}));
  EXPECT_EQ(later, (BankSync::ImportCounts{2, 1, CSVImport::Skipped{.unreadable = 1}}));
  const Workspace stored = workspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].name, "Chase1234_Activity_20261217.CSV");
  EXPECT_EQ(stored.accounts.size(), 1u);
  std::multiset<std::string> descriptions;
  for (const Transaction& t : store_.loadTransactions()) descriptions.insert(t.description);
  EXPECT_EQ(descriptions, (std::multiset<std::string>{"Bagel", "Coffee", "Rent"}));

  // Another account's export is another connection.
  sync_.importCSV(december, "Chase5678_Activity_20270117.CSV", now);
  EXPECT_EQ(workspace().connections.size(), 2u);
  EXPECT_EQ(store_.loadTransactions().size(), 5u);
}

TEST_F(ConnectionManagement, ConnectionsStoredUnderOlderNamesAreFound) {
  // Two connections a workspace may hold from before: each month of one account imported
  // on its own. The exact name wins; another month joins the first of them.
  const auto csvConnection = [](std::string id, std::string name) {
    Connection connection;
    connection.id = std::move(id);
    connection.kind = SourceKind::csv;
    connection.name = std::move(name);
    connection.createdAt = now;
    return connection;
  };
  store_.update([&](Workspace& w) {
    w.connections.push_back(csvConnection("december", "Chase1234_Activity_20261217.CSV"));
    w.connections.push_back(csvConnection("january", "Chase1234_Activity_20270117.CSV"));
  });
  const std::string header = "Date,Description,Amount\n";
  const struct {
    const char* fileName;
    const char* row;
    const char* connectionID;
  } cases[] = {
      {"Chase1234_Activity_20270117.CSV", "01/05/2027,Bagel,-3.00\n", "january"},
      {"CHASE1234_ACTIVITY_20270217.CSV", "02/05/2027,Toast,-2.00\n", "december"},
      {"Chase1234_Activity_20261217.CSV", "12/05/2026,Tea,-1.00\n", "december"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    sync_.importCSV(header + c.row, c.fileName, now);
    EXPECT_EQ(workspace().connections.size(), 2u);
    for (const Transaction& t : store_.loadTransactions()) {
      if (std::string(c.row).find(t.description) != std::string::npos) {
        EXPECT_TRUE(t.accountID.starts_with(std::string(c.connectionID) + ":")) << t.accountID;
      }
    }
  }
}

TEST_F(ConnectionManagement, AnImportKeepsTheBalanceTheUserTyped) {
  sync_.importCSV("Date,Name,Amount,Account\n2024-03-05,A,-1,Checking\n", "bank.csv", now);
  const std::string account = workspace().accounts.at(0).id;
  sync_.setAccountBalance(account, dec("950.00"), "2026-03-10", now);
  sync_.importCSV("Date,Name,Amount,Account\n2024-03-05,A,-1,Checking\n2024-03-06,B,-2,Checking\n",
                  "bank.csv", now + std::chrono::hours(1));
  EXPECT_EQ(workspace().accounts.at(0).balance, dec("950.00"));
}

// Not even its connection: a file that gives no transaction leaves the workspace as it was.
TEST_F(ConnectionManagement, AFileThatCannotBeImportedStoresNothing) {
  const struct {
    const char* text;
    const char* sentence;
  } cases[] = {
      {"Date;Name;Amount\n", "Vellamor needs date, name (or description) and amount columns."},
      {"Date,Name,Amount\n", "The file has no transactions below its header."},
      {"Date,Name,Amount,Category\n2024-03-05,A,x,New\n",
       "Nothing was imported. 1 row was skipped: a date or amount could not be read."},
      {"Date,Name,Amount,Category\n2024-03-05,A,-1,New\n2024-03-06,\"B,-2,New\n",
       "The file ends inside a quoted field that starts on line 3. Check the quotes on that line, "
       "then import the file again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expectError([&] { sync_.importCSV(c.text, "bank.csv", now); }, Kind::invalid, c.sentence);
    EXPECT_FALSE(std::filesystem::exists(store_.path(WorkspaceStore::File::workspace)));
    EXPECT_FALSE(std::filesystem::exists(store_.path(WorkspaceStore::File::transactions)));
  }
}

TEST_F(ConnectionManagement, TheAppsOwnExportReadsBackIntact) {
  // A source workspace with a custom category, a rename, tags, a note, an exclusion and
  // money both ways.
  testing::TempFolder source;
  WorkspaceStore from(source.path());
  from.update([](Workspace& w) {
    Connection bank = testing::connectionOf("bank", SourceKind::simplefin, "Bank");
    w.connections.push_back(bank);
    w.accounts.push_back(
        testing::accountOf("bank:chk", "Everyday Checking", AccountKind::checking, "10", "bank"));
    Category pets;
    pets.id = "pets";
    pets.name = "Pets, Vets & Co";
    pets.groupID = "lifestyle";
    w.categories.push_back(pets);
  });
  from.mergeTransactions({
      testing::txn("t1", "2026-02-01", "-42.10", "PETCO #12", false, "bank:chk"),
      testing::txn("t2", "2026-02-02", "2500.00", "PAYROLL ACME", false, "bank:chk"),
      testing::txn("t3", "2026-02-03", "-9.99", "STREAMING \"PLUS\"", true, "bank:chk"),
      testing::txn("t4", "2026-02-04", "-300.00", "TRANSFER TO SAVINGS", false, "bank:chk"),
  });
  from.updateEdit("t1", [](TransactionEdit& e) {
    e.categoryID = "pets";
    e.tags = std::vector<std::string>{"dog", "vet visit"};
    e.note = "Annual shots,\nand a toy";
    e.name = "Petco";
  });
  from.updateEdit("t2", [](TransactionEdit& e) { e.categoryID = "income"; });
  from.updateEdit("t3", [](TransactionEdit& e) {
    e.categoryID = "subscriptions";
    e.excluded = true;
  });
  from.updateEdit("t4", [](TransactionEdit& e) { e.categoryID = "transfer"; });
  const Ledger ledger = from.loadLedger();
  const std::string exported = Backup::csv(ledger, "2026-03-10");

  const BankSync::ImportCounts counts = sync_.importCSV(exported, "vellamor-export.csv", now);

  EXPECT_EQ(counts, (BankSync::ImportCounts{4, 1}));
  const Ledger imported = store_.loadLedger();
  ASSERT_EQ(imported.entries().size(), ledger.entries().size());
  for (std::size_t i = 0; i < ledger.entries().size(); ++i) {
    const LedgerEntry& original = ledger.entries()[i];
    const LedgerEntry& copy = imported.entries()[i];
    SCOPED_TRACE(original.name);
    EXPECT_EQ(copy.transaction.day, original.transaction.day);
    EXPECT_EQ(copy.amount(), original.amount());
    EXPECT_EQ(copy.transaction.pending, original.transaction.pending);
    EXPECT_EQ(copy.transaction.description, original.name);
    EXPECT_EQ(imported.workspace().category(copy.categoryID)->name,
              ledger.workspace().category(original.categoryID)->name);
    EXPECT_EQ(copy.tags, original.tags);
    EXPECT_EQ(copy.note, original.note);
    EXPECT_EQ(copy.excluded, original.excluded);
    EXPECT_TRUE(copy.reviewed);
  }
  EXPECT_EQ(imported.workspace().accounts.at(0).name, "Everyday Checking");
  EXPECT_EQ(imported.workspace().accounts.at(0).kind, AccountKind::checking);
}

// A checking-account export as banks write it: CR LF lines, quoted descriptions with
// commas, a running balance and columns the import does not use, and on busy days the
// same purchase twice.
std::string bankExport(std::size_t rows) {
  static const char* const merchants[] = {"\"AMAZON MKTPL*2K4, SEATTLE WA\"",
                                          "SQ *BLUE BOTTLE COFFEE",
                                          "TRADER JOE'S #552",
                                          "SHELL OIL 57444",
                                          "\"NETFLIX.COM, LOS GATOS CA\"",
                                          "UBER *TRIP",
                                          "CITY WATER UTIL"};
  const auto money = [](long long cents) {
    const long long a = cents < 0 ? -cents : cents;
    return std::string(cents < 0 ? "-" : "") + std::to_string(a / 100) + "." +
           (a % 100 < 10 ? "0" : "") + std::to_string(a % 100);
  };
  std::string text = "Details,Posted Date,Description,Amount,Type,Balance,Check or Slip #\r\n";
  long long balance = 500'000;
  std::string description;
  long long cents = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string day = DayKey::adding(-static_cast<long long>(i / 12), "2026-03-09");
    // Every twelfth row repeats the row before it, on the same day.
    if (i % 12 != 11) {
      const bool payroll = i % 40 == 0;
      description = payroll ? "ACME CORP PAYROLL PPD ID: 99" : merchants[i % 7];
      cents = payroll ? 250'000 : -(300 + static_cast<long long>((i * 37) % 9000));
    }
    balance += cents;
    text += std::string(cents > 0 ? "CREDIT," : "DEBIT,") + day.substr(5, 2) + "/" +
            day.substr(8, 2) + "/" + day.substr(0, 4) + "," + description + "," + money(cents) +
            (cents > 0 ? ",ACH_CREDIT," : ",DEBIT_CARD,") + money(balance) + ",\r\n";
  }
  return text;
}

TEST_F(ConnectionManagement, AFiveThousandRowBankExportImportedTwiceHasNoDuplicates) {
  const std::string text = bankExport(5000);

  const BankSync::ImportCounts first = sync_.importCSV(text, "Chase1234_Activity.csv", now);
  const std::vector<Transaction> afterFirst = store_.loadTransactions();
  const BankSync::ImportCounts second = sync_.importCSV(text, "Chase1234_Activity.csv", now);

  EXPECT_EQ(first, (BankSync::ImportCounts{5000, 1}));
  EXPECT_EQ(second, first);
  const std::vector<Transaction> stored = store_.loadTransactions();
  EXPECT_EQ(stored, afterFirst);
  std::set<std::string> ids;
  for (const Transaction& t : stored) ids.insert(t.id);
  EXPECT_EQ(ids.size(), 5000u);
  EXPECT_TRUE(store_.loadEdits().empty());  // a bank export carries no bookkeeping
}

// ---- balances and removal ----------------------------------------------------------------

TEST_F(ConnectionManagement, SettingABalanceRebuildsThatAccountsHistoryOnly) {
  store_.update([](Workspace& w) {
    w.accounts.push_back(
        testing::accountOf("csv:chk", "Checking", AccountKind::checking, "0", "csv"));
    w.accounts.push_back(testing::accountOf("other", "Savings", AccountKind::savings, "5", "x"));
  });
  store_.mergeTransactions({testing::txn("a", "2026-03-08", "-10.00", "A", false, "csv:chk"),
                            testing::txn("b", "2026-03-05", "-5.00", "B", false, "csv:chk")});
  store_.replaceBalances({{"csv:chk", "2026-01-01", dec("1")}, {"other", "2026-03-01", dec("5")}});

  sync_.setAccountBalance("csv:chk", dec("100.00"), "2026-03-10", now);

  const Account account = workspace().accounts.at(0);
  EXPECT_EQ(account.balance, dec("100.00"));
  EXPECT_EQ(account.balanceDate, now);
  std::map<std::string, std::string> history;
  for (const BalancePoint& point : store_.loadBalances()) {
    if (point.accountID == "csv:chk") history[point.day] = point.balance.toString();
  }
  // Back to the day before the oldest transaction: 110 before the 10.00, 115 before the 5.00.
  EXPECT_EQ(history.at("2026-03-10"), "100.00");
  EXPECT_EQ(history.at("2026-03-07"), "110.00");
  EXPECT_EQ(history.at("2026-03-04"), "115.00");
  EXPECT_FALSE(history.contains("2026-01-01"));
  EXPECT_FALSE(history.contains("2026-03-03"));
  bool otherKept = false;
  for (const BalancePoint& point : store_.loadBalances()) {
    otherKept = otherKept || (point.accountID == "other" && point.day == "2026-03-01");
  }
  EXPECT_TRUE(otherKept);
}

TEST_F(ConnectionManagement, SettingTheBalanceOfNoAccountChangesNothing) {
  store_.update([](Workspace& w) {
    w.accounts.push_back(testing::accountOf("a", "A", AccountKind::checking, "1"));
  });
  store_.replaceBalances({{"a", "2026-03-01", dec("1")}});
  const std::string workspaceBytes =
      testing::readText(store_.path(WorkspaceStore::File::workspace));
  const std::string balanceBytes = testing::readText(store_.path(WorkspaceStore::File::balances));

  expectError([&] { sync_.setAccountBalance("nope", dec("1"), "2026-03-10", now); }, Kind::missing,
              "No account nope.");

  EXPECT_EQ(testing::readText(store_.path(WorkspaceStore::File::workspace)), workspaceBytes);
  EXPECT_EQ(testing::readText(store_.path(WorkspaceStore::File::balances)), balanceBytes);
}

TEST_F(ConnectionManagement, RemovingAConnectionTakesItsDataAndSecretOnly) {
  store_.update([](Workspace& w) {
    w.connections.push_back(testing::connectionOf("gone", SourceKind::simplefin, "Gone"));
    w.connections.push_back(testing::connectionOf("kept", SourceKind::plaid, "Kept"));
    w.accounts.push_back(testing::accountOf("gone:1", "One", AccountKind::checking, "1", "gone"));
    w.accounts.push_back(testing::accountOf("kept:1", "Two", AccountKind::checking, "1", "kept"));
    w.accounts.push_back(testing::accountOf("gone:2", "Three", AccountKind::savings, "1", "gone"));
  });
  store_.mergeTransactions({testing::txn("g1", "2026-03-01", "-1", "G", false, "gone:1"),
                            testing::txn("k1", "2026-03-01", "-1", "K", false, "kept:1"),
                            testing::txn("g2", "2026-03-02", "-1", "G", false, "gone:2")});
  store_.updateEdit("g1", [](TransactionEdit& e) { e.note = "kept"; });
  store_.replaceBalances({{"gone:1", "2026-03-01", dec("1")}, {"kept:1", "2026-03-01", dec("1")}});
  keychain_.write("url", Keychain::Item::connection("gone"));
  keychain_.write("token", Keychain::Item::connection("kept"));

  sync_.removeConnection("gone");

  const Workspace stored = workspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].id, "kept");
  ASSERT_EQ(stored.accounts.size(), 1u);
  EXPECT_EQ(stored.accounts[0].id, "kept:1");
  ASSERT_EQ(store_.loadTransactions().size(), 1u);
  EXPECT_EQ(store_.loadTransactions()[0].id, "k1");
  ASSERT_EQ(store_.loadBalances().size(), 1u);
  EXPECT_EQ(store_.loadBalances()[0].accountID, "kept:1");
  EXPECT_EQ(store_.loadEdits().at("g1").note, "kept");
  EXPECT_EQ(keychain_.items(), (std::map<std::string, std::string>{{"connection.kept", "token"}}));

  // Again, with nothing left of it: still fine.
  sync_.removeConnection("gone");
  EXPECT_EQ(workspace().connections.size(), 1u);
}

// ---- Coinbase ---------------------------------------------------------------------------

const std::string usdPage =
    R"({"data":[{"id":"w1","currency":{"code":"USD"},"balance":{"amount":"12.34","currency":"USD"}}]})";

class CoinbaseConnections : public ::testing::Test {
 protected:
  CoinbaseConnections() : store_(folder_.path()), sync_(store_, http_, keychain_) {
    http_.pages[std::string(Coinbase::firstPage)] = usdPage;
  }

  testing::TempFolder folder_;
  WorkspaceStore store_;
  testing::FakeCoinbase http_;
  ListedKeychain keychain_;
  BankSync sync_;
};

TEST_F(CoinbaseConnections, AKeyIsTestedThenSavedAndItsAccountsMerged) {
  const testing::TestKey key = testing::makeES256Key("organizations/o/apiKeys/k");
  http_.trust(key);

  const Connection connection = sync_.connectCoinbase(key.key, now);

  EXPECT_EQ(connection.name, "Coinbase");
  EXPECT_EQ(connection.kind, SourceKind::coinbase);
  EXPECT_EQ(
      keychain_.items(),
      (std::map<std::string, std::string>{{"connection." + connection.id, key.key.jsonText()}}));
  const Workspace stored = store_.loadWorkspace();
  ASSERT_EQ(stored.connections.size(), 1u);
  EXPECT_EQ(stored.connections[0].lastSyncAt, now);
  ASSERT_EQ(stored.accounts.size(), 2u);
  EXPECT_EQ(stored.accounts[1].id, connection.id + ".usd");
  EXPECT_EQ(stored.accounts[1].balance, dec("12.34"));
  EXPECT_FALSE(store_.loadBalances().empty());

  // The stored connection syncs with its key.
  http_.pages[std::string(Coinbase::firstPage)] =
      R"({"data":[{"id":"w1","currency":{"code":"USD"},"balance":{"amount":"20","currency":"USD"}}]})";
  EXPECT_EQ(sync_.syncAll(now + std::chrono::hours(1)).synced,
            std::vector<std::string>{"Coinbase"});
  EXPECT_EQ(store_.loadWorkspace().accounts[1].balance, dec("20"));
}

TEST_F(CoinbaseConnections, AKeyThatFailsSavesNothing) {
  const testing::TestKey key = testing::makeEd25519Key("k");
  http_.trust(key);
  http_.walletStatus = 403;
  EXPECT_THROW(sync_.connectCoinbase(key.key, now), VellamorError);
  expectError(
      [&] {
        sync_.connectCoinbase(Coinbase::Key{"k", ""}, now);
      },
      Kind::missing, "Paste the API key name and the private key.");
  expectError(
      [&] {
        sync_.connectCoinbase(Coinbase::Key{"", "x"}, now);
      },
      Kind::missing, "Paste the API key name and the private key.");
  EXPECT_TRUE(keychain_.items().empty());
  EXPECT_TRUE(store_.loadWorkspace().connections.empty());
}

TEST_F(CoinbaseConnections, AKeyIsTakenBackWhenTheConnectionCannotBeStored) {
  const testing::TestKey key = testing::makeEd25519Key("k");
  http_.trust(key);
  testing::writeText(store_.path(WorkspaceStore::File::workspace), "[]");
  EXPECT_THROW(sync_.connectCoinbase(key.key, now), VellamorError);
  EXPECT_TRUE(keychain_.items().empty());
}

TEST_F(CoinbaseConnections, ASignInKeepsOnlyTheRefreshTokenWhichRotatesOnEverySync) {
  http_.issueCode("code-1", "verifier-1");

  const Connection connection = sync_.connectCoinbaseSignIn("code-1", "verifier-1", now);

  const std::string item = "connection." + connection.id;
  EXPECT_EQ(keychain_.items(),
            (std::map<std::string, std::string>{{item, R"({"refreshToken":"refresh-1"})"}}));
  EXPECT_EQ(store_.loadWorkspace().accounts.at(1).balance, dec("12.34"));

  EXPECT_EQ(sync_.syncAll(now).synced, std::vector<std::string>{"Coinbase"});
  EXPECT_EQ(keychain_.items().at(item), R"({"refreshToken":"refresh-2"})");

  // A failing wallet request after the refresh still leaves the newest token.
  http_.walletStatus = 503;
  EXPECT_EQ(sync_.syncAll(now).failed.at("Coinbase"), "Coinbase answered 503.");
  EXPECT_EQ(keychain_.items().at(item), R"({"refreshToken":"refresh-3"})");
  http_.walletStatus.reset();
  EXPECT_EQ(sync_.syncAll(now).synced, std::vector<std::string>{"Coinbase"});
}

TEST_F(CoinbaseConnections, ASignInWhosePullFailsLeavesNoToken) {
  http_.issueCode("code-1", "verifier-1");
  http_.walletStatus = 403;
  EXPECT_THROW(sync_.connectCoinbaseSignIn("code-1", "verifier-1", now), VellamorError);
  EXPECT_TRUE(keychain_.items().empty());
  EXPECT_TRUE(store_.loadWorkspace().connections.empty());

  // A refused code stores nothing either.
  expectError([&] { sync_.connectCoinbaseSignIn("code-1", "verifier-1", now); }, Kind::notAllowed,
              "Coinbase signed Vellamor out. Sign in with Coinbase again in Settings → "
              "Connections.");
  EXPECT_TRUE(keychain_.items().empty());
}

TEST_F(CoinbaseConnections, ConcurrentSyncsOfOneSignInNeverSpendATokenTwice) {
  http_.issueCode("code-1", "verifier-1");
  const Connection connection = sync_.connectCoinbaseSignIn("code-1", "verifier-1", now);

  // Separate store objects, as the window and a command-line sync in two processes have.
  constexpr int threads = 4;
  constexpr int runs = 3;
  std::vector<std::thread> workers;
  std::vector<std::vector<BankSync::Report>> reports(threads);
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      WorkspaceStore store(folder_.path());
      BankSync sync(store, http_, keychain_, [](std::string_view) {});
      for (int r = 0; r < runs; ++r) reports[t].push_back(sync.syncAll(now));
    });
  }
  for (std::thread& worker : workers) worker.join();

  for (const auto& list : reports) {
    for (const BankSync::Report& report : list) {
      EXPECT_EQ(report.failed, (std::map<std::string, std::string>{}));
    }
  }
  const std::vector<std::string> issued = http_.issued();
  ASSERT_EQ(issued.size(), 1u + threads * runs);
  EXPECT_EQ(keychain_.items().at("connection." + connection.id),
            CoinbaseSignIn::Saved{issued.back()}.jsonText());
}

}  // namespace
}  // namespace vellamor
