/*
 * Builds one fixed Workspace in memory and saves it through WorkspaceStore, so that tests open
 * stored data instead of a hand-made model. Two local helpers fill in the fields that all accounts
 * and transactions share, and a single fixed moment serves as sync, creation, balance, import and
 * edit time. Account ids tie the transactions to their accounts, and a transaction id ties the one
 * edit to its transaction. Tests compare with literal sums of these balances, such as 3120.40 +
 * 8200 = 11320.40 for cash, so a changed figure here has to be changed there too.
 */
#include "tests/app/shell/ShellWorkspace.h"

#include <string>
#include <vector>

#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor::testing {

namespace {

Account account(std::string id, std::string name, std::string institution, AccountKind kind,
                const char* balance) {
  Account a;
  a.id = std::move(id);
  // Has to equal the id of the connection that writeShellWorkspace adds.
  a.connectionID = "c-bridge";
  a.name = std::move(name);
  a.institution = std::move(institution);
  a.kind = kind;
  a.balance = fixtures::dec(balance);
  a.currency = "USD";
  a.balanceDate = shellLastSync();
  return a;
}

Transaction transaction(std::string id, std::string accountID, std::string day, const char* amount,
                        std::string description) {
  Transaction t = fixtures::tx(std::move(id), std::move(accountID), std::move(day), amount,
                               std::move(description));
  t.importedAt = shellLastSync();
  return t;
}

}  // namespace

// The result is dereferenced at once, so the literal must stay one that parseISO8601 accepts.
Timestamp shellLastSync() { return *parseISO8601("2026-03-06T12:00:00Z"); }

void writeShellWorkspace(const std::filesystem::path& folder) {
  Workspace workspace;
  Connection bridge;
  bridge.id = "c-bridge";
  bridge.kind = SourceKind::simplefin;
  bridge.name = "SimpleFIN Bridge";
  bridge.createdAt = shellLastSync();
  workspace.connections.push_back(bridge);
  workspace.settings.lastSyncAt = shellLastSync();

  // Out of group order on purpose: the sidebar orders by group.
  workspace.accounts = {
      account("acc-amex", "Blue Cash Everyday", "American Express", AccountKind::credit, "-642.18"),
      account("acc-fidelity", "Brokerage", "Fidelity", AccountKind::investment, "48210.55"),
      account("acc-chase", "Total Checking", "Chase", AccountKind::checking, "3120.40"),
      account("acc-house", "Home", "Zillow estimate", AccountKind::property, "410000"),
      account("acc-coinbase", "Bitcoin", "Coinbase", AccountKind::crypto, "1530.00"),
      account("acc-mortgage", "Mortgage", "Rocket", AccountKind::loan, "-286400"),
      account("acc-ally", "Online Savings", "Ally Bank", AccountKind::savings, "8200"),
      account("acc-old", "Old Checking", "Wells Fargo", AccountKind::checking, "12.00"),
  };
  // Picked by position: 6 is acc-ally and 7 is acc-old, so reordering the list means changing both
  // numbers.
  workspace.accounts[6].nickname = "Rainy day";
  workspace.accounts[7].hidden = true;

  const std::vector<Transaction> transactions = {
      transaction("t-groceries", "acc-amex", "2026-03-05", "-84.12", "WHOLE FOODS MARKET #10234"),
      transaction("t-cafe", "acc-amex", "2026-03-06", "-12.50", "CORNER CAFE"),
      transaction("t-payroll", "acc-chase", "2026-03-01", "2500.00", "ACME PAYROLL"),
  };
  TransactionEdits edits;
  TransactionEdit reviewed("t-payroll", shellLastSync(), "Test");
  reviewed.reviewed = true;
  // Only the payroll entry is reviewed, which leaves two unreviewed for the badge.
  edits.emplace("t-payroll", reviewed);

  WorkspaceStore store(folder);
  store.saveAll(workspace, transactions, edits, {});
}

}  // namespace vellamor::testing
