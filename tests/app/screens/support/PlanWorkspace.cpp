/*
 * Builds the whole workspace in memory from fixed values and saves it with one call at the end, so
 * the same options give the same data on every run. A table lists the household's purchases with
 * their days, and a loop over four months turns each listed day into a transaction whose id joins
 * month, key and day. The edit filed by hand finds its transaction by such an id, so table, id
 * format and edit have to change together. The options drop budgets or rules; accounts,
 * transactions and the edit are written either way.
 */
#include "tests/app/screens/support/PlanWorkspace.h"

#include <string>
#include <vector>

#include "kit/store/WorkspaceStore.h"

namespace vellamor::testing {

namespace {

// The parse result is used unchecked, so pass only text that Decimal::parse accepts.
Decimal money(const char* text) { return *Decimal::parse(text); }

// One row of the table: each number in days becomes a transaction in each month, and a negative
// amount is money out.
struct Purchase {
  const char* key;
  const char* description;
  const char* amount;
  std::vector<int> days;
  const char* accountID;
};

// One month of the household; in the current month only the days up to the 17th.
const std::vector<Purchase>& household() {
  static const std::vector<Purchase> purchases = {
      {"pay", "ACME PAYROLL", "2600", {1, 15}, "acc-checking"},
      {"rent", "OAKWOOD RENT", "-1800", {2}, "acc-checking"},
      {"insurance", "GEICO INSURANCE", "-142", {5}, "acc-checking"},
      {"electric", "CITY ELECTRIC", "-120", {10}, "acc-checking"},
      {"groceries", "WHOLE FOODS MARKET", "-95.40", {4, 11, 18, 25}, "acc-card"},
      {"cafe", "CORNER CAFE", "-14.50", {6, 13, 20}, "acc-card"},
      {"pizza", "PIZZA PALACE", "-38", {22}, "acc-card"},
      {"netflix", "NETFLIX.COM", "-15.49", {8}, "acc-card"},
      {"target", "TARGET STORE", "-64", {16}, "acc-card"},
  };
  return purchases;
}

// Pads 4 to "04", so days keep the YYYY-MM-DD form that the ids share.
std::string twoDigits(int day) { return (day < 10 ? "0" : "") + std::to_string(day); }

}  // namespace

Timestamp planToday() { return *parseISO8601("2026-03-18T16:00:00Z"); }

void writePlanWorkspace(const std::filesystem::path& folder, PlanWorkspaceOptions options) {
  Workspace workspace;
  Connection bridge;
  bridge.id = "c-bridge";
  bridge.kind = SourceKind::simplefin;
  bridge.name = "SimpleFIN Bridge";
  bridge.createdAt = planToday();
  workspace.connections.push_back(bridge);

  Account checking;
  checking.id = "acc-checking";
  checking.connectionID = "c-bridge";
  checking.name = "Everyday Checking";
  checking.institution = "Chase";
  checking.kind = AccountKind::checking;
  checking.balance = money("4210.55");
  checking.currency = "USD";
  // The card starts as a copy and so shares connection, institution and currency; what is not set
  // again below stays as in checking.
  Account card = checking;
  card.id = "acc-card";
  card.name = "Rewards Card";
  card.kind = AccountKind::credit;
  card.balance = money("-512.30");
  workspace.accounts = {checking, card};

  if (options.budgets) {
    Budget groceries("groceries", money("400"), true, "2026-01");
    groceries.monthAmounts = std::map<std::string, Decimal>{{"2026-03", money("450")}};
    workspace.budgets = {groceries, Budget("lifestyle", money("300"), false, "2026-01"),
                         Budget("dining", money("120"), false, "2026-01")};
  }
  if (options.rules) {
    Rule netflix;
    netflix.id = "rule-netflix";
    netflix.matchText = "netflix";
    netflix.setCategoryID = "subscriptions";
    netflix.markReviewed = true;
    netflix.enabled = true;
    Rule target;
    target.id = "rule-target";
    target.matchText = "TARGET";
    target.setCategoryID = "shopping";
    target.rename = "Target";
    target.addTags = {"household", "errands"};
    target.enabled = false;
    workspace.rules = {netflix, target};
  }

  std::vector<Transaction> transactions;
  for (const char* month : {"2025-12", "2026-01", "2026-02", "2026-03"}) {
    // Compared as a std::string, since == on two char pointers would compare addresses.
    const bool current = std::string(month) == "2026-03";
    for (const Purchase& purchase : household()) {
      for (const int day : purchase.days) {
        // Today, the 18th, is left out too: March has groceries on the 4th and 11th, 2 × 95.40 =
        // 190.80, and no pizza, which falls on the 22nd.
        if (current && day > 17) continue;
        Transaction t;
        t.id = "t-" + std::string(month) + "-" + purchase.key + "-" + twoDigits(day);
        t.accountID = purchase.accountID;
        t.day = std::string(month) + "-" + twoDigits(day);
        t.amount = money(purchase.amount);
        t.description = purchase.description;
        t.importedAt = planToday();
        transactions.push_back(std::move(t));
      }
    }
  }

  // The user filed one café visit under groceries by hand.
  TransactionEdits edits;
  // The id has to match one the loop builds: month 2026-02, key cafe, day 13.
  TransactionEdit handFiled("t-2026-02-cafe-13", planToday(), "Test");
  handFiled.categoryID = "groceries";
  handFiled.reviewed = true;
  edits.emplace(handFiled.transactionID, handFiled);

  WorkspaceStore store(folder);
  store.saveAll(workspace, transactions, edits, {});
}

}  // namespace vellamor::testing
