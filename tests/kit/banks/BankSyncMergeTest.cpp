// The pull merge: what a pull changes in the store and what it must leave as the user set it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/banks/BankSync.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/kit/banks/BankTestSupport.h"
#include "tests/support/FakeHTTPClient.h"

namespace vellamor {
namespace {

using testing::accountOf;
using testing::at;
using testing::connectionOf;
using testing::dec;
using testing::txn;

const Timestamp syncTime = at("2026-03-10T15:00:00Z");

struct AccountCase {
  const char* scenario;
  SourceKind connectionKind;
  std::function<void(Account& stored, Account& pulled)> prepare;
  std::function<void(const Account& result)> check;
};

class MergeAccountsKeeps : public ::testing::TestWithParam<AccountCase> {};

TEST_P(MergeAccountsKeeps, WhatTheUserSet) {
  Account stored = accountOf("conn:1", "Checking", AccountKind::checking, "100.00");
  Account pulled = accountOf("conn:1", "Everyday Checking", AccountKind::checking, "250.00");
  pulled.balanceDate = syncTime;
  GetParam().prepare(stored, pulled);
  Workspace workspace;
  workspace.connections.push_back(connectionOf("conn", GetParam().connectionKind));
  workspace.accounts = {stored};
  BankPull pull;
  pull.accounts = {pulled};

  const std::vector<Account> result = BankSync::mergeAccounts(
      workspace, pull, connectionOf("conn", GetParam().connectionKind), syncTime);

  ASSERT_EQ(workspace.accounts.size(), 1u);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0], workspace.accounts[0]);
  GetParam().check(workspace.accounts[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeAccountsKeeps,
    ::testing::Values(AccountCase{"HiddenAndNicknameStayPulledValuesArrive", SourceKind::simplefin,
                                  [](Account& s, Account&) {
                                    s.hidden = true;
                                    s.nickname = "Bills";
                                  },
                                  [](const Account& r) {
                                    EXPECT_TRUE(r.hidden);
                                    EXPECT_EQ(r.nickname, "Bills");
                                    EXPECT_EQ(r.name, "Everyday Checking");
                                    EXPECT_EQ(r.balance, dec("250.00"));
                                    EXPECT_EQ(r.balanceDate, syncTime);
                                  }},
                      AccountCase{"NoStoredNicknameStaysNone", SourceKind::plaid,
                                  [](Account&, Account& p) { p.nickname = "from the bank"; },
                                  [](const Account& r) { EXPECT_EQ(r.nickname, std::nullopt); }},
                      AccountCase{"ChosenKindStays", SourceKind::simplefin,
                                  [](Account& s, Account&) {
                                    s.kind = AccountKind::credit;
                                    s.kindChosen = true;
                                  },
                                  [](const Account& r) {
                                    EXPECT_EQ(r.kind, AccountKind::credit);
                                    EXPECT_EQ(r.kindChosen, true);
                                  }},
                      AccountCase{"ChosenOtherGivesWayToTheBanksKind", SourceKind::simplefin,
                                  [](Account& s, Account& p) {
                                    s.kind = AccountKind::other;
                                    s.kindChosen = true;
                                    p.kind = AccountKind::savings;
                                  },
                                  [](const Account& r) {
                                    EXPECT_EQ(r.kind, AccountKind::savings);
                                    EXPECT_EQ(r.kindChosen, std::nullopt);
                                  }},
                      AccountCase{"ChosenOtherStaysWhenTheBankSaysOther", SourceKind::simplefin,
                                  [](Account& s, Account& p) {
                                    s.kind = AccountKind::other;
                                    s.kindChosen = true;
                                    p.kind = AccountKind::other;
                                  },
                                  [](const Account& r) {
                                    EXPECT_EQ(r.kind, AccountKind::other);
                                    EXPECT_EQ(r.kindChosen, true);
                                  }},
                      AccountCase{
                          "UnchosenKindTakesThePull", SourceKind::simplefin,
                          [](Account& s, Account& p) {
                            s.kind = AccountKind::credit;
                            s.kindChosen = false;
                            p.kind = AccountKind::savings;
                          },
                          [](const Account& r) { EXPECT_EQ(r.kind, AccountKind::savings); }},
                      AccountCase{"HistoryLoadedStaysWhenThePullHasNone", SourceKind::simplefin,
                                  [](Account& s, Account&) { s.historyLoaded = true; },
                                  [](const Account& r) { EXPECT_EQ(r.historyLoaded, true); }},
                      AccountCase{"HistoryLoadedFromThePullWins", SourceKind::simplefin,
                                  [](Account& s, Account& p) {
                                    s.historyLoaded = false;
                                    p.historyLoaded = true;
                                  },
                                  [](const Account& r) { EXPECT_EQ(r.historyLoaded, true); }},
                      AccountCase{"CSVKeepsTheTypedBalance", SourceKind::csv,
                                  [](Account&, Account& p) { p.balance = dec("0"); },
                                  [](const Account& r) { EXPECT_EQ(r.balance, dec("100.00")); }}),
    [](const ::testing::TestParamInfo<AccountCase>& info) {
      return std::string(info.param.scenario);
    });

TEST(MergeAccounts, KeepsPositionsAppendsNewAndNeverDeletes) {
  Workspace workspace;
  workspace.accounts = {accountOf("conn:a", "A", AccountKind::checking, "1"),
                        accountOf("conn:b", "B", AccountKind::savings, "2"),
                        accountOf("other:c", "C", AccountKind::credit, "-3", "other")};
  BankPull pull;
  pull.accounts = {accountOf("conn:new", "New", AccountKind::checking, "9"),
                   accountOf("conn:b", "B2", AccountKind::savings, "5")};

  const auto result = BankSync::mergeAccounts(
      workspace, pull, connectionOf("conn", SourceKind::simplefin), syncTime);

  std::vector<std::string> names;
  for (const Account& account : workspace.accounts) names.push_back(account.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B2", "C", "New"}));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].id, "conn:new");
  EXPECT_EQ(result[1].id, "conn:b");
}

TEST(MergeAccounts, StampsTheStoredConnection) {
  const struct {
    const char* scenario;
    std::optional<std::string> storedError;
    std::optional<std::string> storedCursor;
    std::vector<std::string> warnings;
    std::optional<std::string> cursor;
    std::optional<std::string> expectedError;
    std::optional<std::string> expectedCursor;
  } cases[] = {
      {"warnings joined by one space",
       std::nullopt,
       std::nullopt,
       {"One.", "Two."},
       std::nullopt,
       "One. Two.",
       std::nullopt},
      {"a clean pull clears the last error",
       "Old failure.",
       std::nullopt,
       {},
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"a new cursor replaces the stored one", std::nullopt, "c1", {}, "c2", std::nullopt, "c2"},
      {"no cursor keeps the stored one", std::nullopt, "c1", {}, std::nullopt, std::nullopt, "c1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Workspace workspace;
    Connection stored = connectionOf("conn", SourceKind::plaid, "Stored name");
    stored.lastError = c.storedError;
    stored.plaidCursor = c.storedCursor;
    stored.lastSyncAt = at("2026-03-01T00:00:00Z");
    workspace.connections = {connectionOf("first", SourceKind::csv), stored};
    BankPull pull;
    pull.warnings = c.warnings;
    pull.plaidCursor = c.cursor;

    BankSync::mergeAccounts(workspace, pull, connectionOf("conn", SourceKind::plaid, "Given"),
                            syncTime);

    ASSERT_EQ(workspace.connections.size(), 2u);
    const Connection& result = workspace.connections[1];
    EXPECT_EQ(result.name, "Stored name");
    EXPECT_EQ(result.lastSyncAt, syncTime);
    EXPECT_EQ(result.lastError, c.expectedError);
    EXPECT_EQ(result.plaidCursor, c.expectedCursor);
    EXPECT_EQ(workspace.connections[0].lastSyncAt, std::nullopt);
  }
}

TEST(MergeAccounts, AppendsAConnectionTheWorkspaceDoesNotHold) {
  Workspace workspace;
  BankPull pull;
  pull.warnings = {"Not applied."};
  pull.plaidCursor = "not applied";
  Connection given = connectionOf("apple-wallet", SourceKind::financekit, "Apple Wallet");

  BankSync::mergeAccounts(workspace, pull, given, syncTime);

  ASSERT_EQ(workspace.connections.size(), 1u);
  Connection expected = given;
  expected.lastSyncAt = syncTime;
  EXPECT_EQ(workspace.connections[0], expected);
}

class BankMergeTest : public ::testing::Test {
 protected:
  BankMergeTest() : store_(folder_.path()), sync_(store_, http_, keychain_) {}

  testing::TempFolder folder_;
  WorkspaceStore store_;
  testing::FakeHTTPClient http_;  // a merge sends nothing
  MemoryKeychain keychain_;
  BankSync sync_;
};

TEST_F(BankMergeTest, FoldsAPullIntoEveryFileAndLeavesEditsAlone) {
  const Connection connection = connectionOf("conn", SourceKind::simplefin);
  store_.update([&](Workspace& w) { w.connections.push_back(connection); });
  store_.mergeTransactions({txn("conn:1:old", "2026-03-01", "-4.00", "GONE", false, "conn:1"),
                            txn("conn:1:keep", "2026-03-02", "-5.00", "KEEP", false, "conn:1")});
  store_.updateEdit("conn:1:keep", [](TransactionEdit& edit) { edit.note = "mine"; });
  const TransactionEdits editsBefore = store_.loadEdits();

  BankPull pull;
  pull.accounts = {accountOf("conn:1", "Checking", AccountKind::checking, "90.00")};
  pull.removedTransactionIDs = {"conn:1:old", "conn:1:unknown"};
  Transaction repulled =
      txn("conn:1:keep", "2026-03-02", "-5.00", "KEEP", false, "conn:1", "2026-03-10T15:00:00Z");
  pull.transactions = {repulled, txn("conn:1:new", "2026-03-09", "-1.00", "NEW", false, "conn:1")};

  const BankSync::Counts counts = sync_.merge(pull, connection, syncTime);

  EXPECT_EQ(counts, (BankSync::Counts{1, 0}));
  std::vector<std::string> ids;
  for (const Transaction& t : store_.loadTransactions()) ids.push_back(t.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"conn:1:new", "conn:1:keep"}));
  EXPECT_EQ(store_.loadTransactions()[1].importedAt, at("2026-03-01T09:00:00Z"));
  EXPECT_EQ(store_.loadEdits(), editsBefore);
  const Workspace workspace = store_.loadWorkspace();
  ASSERT_EQ(workspace.accounts.size(), 1u);
  EXPECT_EQ(workspace.connections[0].lastSyncAt, syncTime);
  const auto balances = store_.loadBalances();
  ASSERT_FALSE(balances.empty());
  EXPECT_EQ(balances.back().accountID, "conn:1");
  EXPECT_EQ(balances.back().day, "2026-03-10");
  EXPECT_EQ(balances.back().balance, dec("90.00"));
}

TEST_F(BankMergeTest, ATransactionRemovedAndSentAgainEndsUpStored) {
  store_.mergeTransactions({txn("conn:1:t", "2026-03-01", "-4.00", "X", false, "conn:1")});
  BankPull pull;
  pull.removedTransactionIDs = {"conn:1:t"};
  pull.transactions = {txn("conn:1:t", "2026-03-01", "-4.50", "X", false, "conn:1")};

  const auto counts = sync_.merge(pull, connectionOf("conn", SourceKind::plaid), syncTime);

  EXPECT_EQ(counts, (BankSync::Counts{1, 0}));
  ASSERT_EQ(store_.loadTransactions().size(), 1u);
  EXPECT_EQ(store_.loadTransactions()[0].amount, dec("-4.50"));
}

TEST_F(BankMergeTest, CSVConnectionsGetNoBalancePoints) {
  BankPull pull;
  pull.accounts = {accountOf("csv:1", "Card", AccountKind::credit, "0", "csv")};

  sync_.merge(pull, connectionOf("csv", SourceKind::csv, "export.csv"), syncTime);

  EXPECT_TRUE(store_.loadBalances().empty());
  ASSERT_EQ(store_.loadWorkspace().connections.size(), 1u);
  EXPECT_EQ(store_.loadWorkspace().connections[0].name, "export.csv");
}

TEST_F(BankMergeTest, AnUnreadableWorkspaceStopsAfterTheTransactions) {
  testing::writeText(store_.path(WorkspaceStore::File::workspace), "{not json");
  BankPull pull;
  pull.accounts = {accountOf("conn:1", "Checking", AccountKind::checking, "1")};
  pull.transactions = {txn("conn:1:t", "2026-03-01", "-4.00", "X", false, "conn:1")};

  EXPECT_THROW(sync_.merge(pull, connectionOf("conn", SourceKind::simplefin), syncTime),
               VellamorError);

  EXPECT_EQ(store_.loadTransactions().size(), 1u);
  EXPECT_EQ(testing::readText(store_.path(WorkspaceStore::File::workspace)), "{not json");
  EXPECT_FALSE(std::filesystem::exists(store_.path(WorkspaceStore::File::balances)));
}

TEST_F(BankMergeTest, AnUnreadableBalanceFileFailsAfterTheConnectionIsStamped) {
  const Connection connection = connectionOf("conn", SourceKind::simplefin);
  store_.update([&](Workspace& w) { w.connections.push_back(connection); });
  testing::writeText(store_.path(WorkspaceStore::File::balances), "[oops");
  BankPull pull;
  pull.accounts = {accountOf("conn:1", "Checking", AccountKind::checking, "1")};

  EXPECT_THROW(sync_.merge(pull, connection, syncTime), VellamorError);

  const Workspace workspace = store_.loadWorkspace();
  EXPECT_EQ(workspace.connections[0].lastSyncAt, syncTime);
  EXPECT_EQ(workspace.accounts.size(), 1u);
  EXPECT_EQ(testing::readText(store_.path(WorkspaceStore::File::balances)), "[oops");
}

}  // namespace
}  // namespace vellamor
