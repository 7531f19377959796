// What `vellamor --sync` prints after a run.
#include "app/cli/SyncMode.h"

#include <gtest/gtest.h>

#include <string>

namespace vellamor {
namespace {

Connection connection(std::string id, std::string name,
                      std::optional<std::string> lastError = std::nullopt) {
  Connection c;
  c.id = std::move(id);
  c.kind = SourceKind::simplefin;
  c.name = std::move(name);
  c.lastError = std::move(lastError);
  return c;
}

Account account(std::string connectionID, std::string name, AccountKind kind) {
  Account a;
  a.id = connectionID + ":" + name;
  a.connectionID = std::move(connectionID);
  a.name = std::move(name);
  a.institution = "First Bank";
  a.kind = kind;
  return a;
}

TEST(SyncReportText, NothingToSync) {
  Workspace workspace;
  EXPECT_EQ(syncReportText({}, workspace), "Synced:  · 0 new, 0 updated\n");
}

TEST(SyncReportText, EveryPart) {
  BankSync::Report report;
  report.synced = {"Bridge", "Card"};
  report.failed = {{"Plaid Bank", "Your bank needs you to sign in again."}};
  report.added = 12;
  report.updated = 3;
  Workspace workspace;
  workspace.connections = {connection("b", "Bridge", "Chase is slow."), connection("c", "Card"),
                           connection("p", "Plaid Bank", "Your bank needs you to sign in again."),
                           connection("e", "Empty")};
  workspace.accounts = {account("b", "Checking", AccountKind::checking),
                        account("b", "Visa", AccountKind::credit),
                        account("c", "Brokerage", AccountKind::investment)};
  workspace.accounts[1].hidden = true;
  workspace.accounts[1].nickname = "Travel card";

  EXPECT_EQ(syncReportText(report, workspace),
            "Synced: Bridge, Card · 12 new, 3 updated\n"
            "Failed: Plaid Bank: Your bank needs you to sign in again.\n"
            "Bridge: 2 accounts · Chase is slow.\n"
            "Card: 1 accounts\n"
            "Plaid Bank: 0 accounts · Your bank needs you to sign in again.\n"
            "Empty: 0 accounts\n"
            "  First Bank · Checking · Checking\n"
            "  First Bank · Visa · Credit card\n"
            "  First Bank · Brokerage · Investment\n");
}

}  // namespace
}  // namespace vellamor
