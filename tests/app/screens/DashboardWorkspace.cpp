/*
 * Builds one fixed workspace in memory and writes it to the given folder in a single save at the
 * end. The small helpers turn short literals into accounts, holdings, transactions with their
 * edits, and balance points, so the body of writeDashboardWorkspace reads as a table of test data.
 * Relative times count back from dashboardNow and the balance history counts back from kToday, so
 * these two must name the same day. The figures depend on each other: holdings add up to their
 * account's balance, and each history ends on it.
 */
#include "tests/app/screens/DashboardWorkspace.h"

#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::testing {

namespace {

const std::string kToday = "2026-03-15";

// The text must be a valid decimal, because the parsed result is used without a check.
Decimal money(const std::string& text) { return *Decimal::parse(text); }

Account account(std::string id, std::string connection, std::string name, std::string institution,
                AccountKind kind, const std::string& balance) {
  Account a;
  a.id = std::move(id);
  a.connectionID = std::move(connection);
  a.name = std::move(name);
  a.institution = std::move(institution);
  a.kind = kind;
  a.balance = money(balance);
  a.currency = "USD";
  a.balanceDate = dashboardNow() - std::chrono::hours(20);
  return a;
}

// The id is copied from the name before the name is moved away, so these two lines must keep their
// order. The name serves as id because a cash position has no symbol. Shares and cost stay unset
// when they are not given.
Holding holding(std::optional<std::string> symbol, std::string name,
                std::optional<std::string> shares, const std::string& value,
                std::optional<std::string> cost) {
  Holding h;
  h.id = name;
  h.symbol = std::move(symbol);
  h.name = std::move(name);
  if (shares) h.shares = money(*shares);
  h.marketValue = money(value);
  if (cost) h.costBasis = money(*cost);
  return h;
}

struct Writer {
  std::vector<Transaction> transactions;
  TransactionEdits edits;

  void add(const std::string& id, const std::string& account, const std::string& day,
           const std::string& amount, const std::string& description,
           const std::string& category = "", bool reviewed = true) {
    Transaction t;
    t.id = id;
    t.accountID = account;
    t.day = day;
    t.amount = money(amount);
    t.description = description;
    t.importedAt = dashboardNow() - std::chrono::hours(24);
    transactions.push_back(t);
    // With neither a category nor a review there is nothing to record, so the transaction gets no
    // edit at all. A category without a review still gets one, with reviewed left untouched.
    if (category.empty() && !reviewed) return;
    TransactionEdit edit(id, t.importedAt, "Test");
    if (!category.empty()) edit.categoryID = category;
    if (reviewed) edit.reviewed = true;
    edits.emplace(id, edit);
  }
};

// A point every fifth day over the last 120 days, from `start` to `end` in even steps.
void history(std::vector<BalancePoint>& points, const std::string& account, double start,
             double end) {
  // 24 steps make 25 points, the first on 2025-11-15 and the last on kToday. The cast drops
  // fractions of a cent: for checking, i = 1 gives 2400 + 720.40 / 24 = 2430.0166..., stored as
  // 2430.01.
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    const double value = start + (end - start) * i / steps;
    const auto cents = static_cast<long long>(value * 100);
    points.push_back({account, DayKey::adding(5 * (i - steps), kToday), Decimal::fromCents(cents)});
  }
}

}  // namespace

Timestamp dashboardNow() { return *parseISO8601("2026-03-15T16:00:00Z"); }

void writeDashboardWorkspace(const std::filesystem::path& folder) {
  Workspace workspace;
  Connection bridge;
  bridge.id = "c-bridge";
  bridge.kind = SourceKind::simplefin;
  bridge.name = "SimpleFIN Bridge";
  bridge.createdAt = dashboardNow() - std::chrono::hours(24 * 200);
  Connection csv;
  csv.id = "c-csv";
  csv.kind = SourceKind::csv;
  csv.name = "travel-card.csv";
  csv.createdAt = bridge.createdAt;
  workspace.connections = {bridge, csv};
  workspace.settings.lastSyncAt = dashboardNow() - std::chrono::hours(20);

  workspace.accounts = {
      account("chk", "c-bridge", "Total Checking", "Chase", AccountKind::checking, "3120.40"),
      account("sav", "c-bridge", "Online Savings", "Ally Bank", AccountKind::savings, "8200.00"),
      account("amex", "c-bridge", "Blue Cash Everyday", "American Express", AccountKind::credit,
              "-642.18"),
      account("travel", "c-csv", "Travel Card", "Card export", AccountKind::credit, "-120.00"),
      account("fid", "c-bridge", "Brokerage", "Fidelity", AccountKind::investment, "48210.55"),
      account("btc", "c-bridge", "Bitcoin", "Coinbase", AccountKind::crypto, "1530.00"),
      account("mort", "c-bridge", "Mortgage", "Rocket", AccountKind::loan, "-286400.00"),
      account("old", "c-bridge", "Old Checking", "Wells Fargo", AccountKind::checking, "12.00"),
  };
  // The accounts are picked by position from here on: 1 is sav, 4 is fid, 5 is btc and 7 is old.
  // Inserting or reordering accounts above means changing these indexes too.
  workspace.accounts[1].nickname = "Rainy day";
  // 31200.00 + 15010.55 + 2000.00 is the brokerage's balance of 48210.55. FXAIX is worth less than
  // it cost, so there is a loss beside VTI's gain, and the cash has no cost at all.
  workspace.accounts[4].holdings = std::vector<Holding>{
      holding("VTI", "Vanguard Total Stock Market ETF", "120", "31200.00", "25000.00"),
      holding("FXAIX", "Fidelity 500 Index Fund", "80.5", "15010.55", "16000.00"),
      holding(std::nullopt, "Cash", std::nullopt, "2000.00", std::nullopt),
  };
  workspace.accounts[5].holdings = std::vector<Holding>{
      holding("BTC", "Bitcoin", "0.02184", "1530.00", "1200.00"),
  };
  workspace.accounts[7].hidden = true;
  workspace.budgets = {Budget("groceries", money("400"), false, "2026-01"),
                       Budget("dining", money("60"), false, "2026-01")};

  Writer w;
  const char* months[] = {"2025-12", "2026-01", "2026-02", "2026-03"};
  for (int i = 0; i < 4; ++i) {
    const std::string m = months[i];
    const std::string n = std::to_string(i);
    w.add("pay-a" + n, "chk", m + "-01", "2500.00", "ACME CORP PAYROLL", "income");
    w.add("pay-b" + n, "chk", m + "-15", "2500.00", "ACME CORP PAYROLL", "income");
    w.add("rent" + n, "chk", m + "-03", "-1800.00", "PARKVIEW APARTMENTS RENT", "home");
    w.add("netflix" + n, "amex", m + "-05", "-15.99", "NETFLIX.COM", "subscriptions");
    // March gets none of these three. With today on the 15th, the gym charge expected on the 10th
    // is overdue and Spotify on the 20th is still to come, while Netflix was paid on the 5th. The
    // market amounts grow by month: 90.40, 97.40, 104.40.
    if (i < 3) {
      w.add("spotify" + n, "amex", m + "-20", "-10.99", "SPOTIFY USA", "subscriptions");
      w.add("gym" + n, "chk", m + "-10", "-30.00", "IRONWORKS GYM", "health");
      w.add("market" + n, "amex", m + "-12", "-" + std::to_string(90 + 7 * i) + ".40",
            "WHOLE FOODS MARKET", "groceries");
    }
  }
  // These three have a category but await review. Dining comes to 12.50 + 64.00 = 76.50 in March,
  // over its budget of 60, while groceries stay well under 400.
  w.add("groceries", "amex", "2026-03-05", "-84.12", "WHOLE FOODS MARKET #10234", "groceries",
        false);
  w.add("cafe", "amex", "2026-03-06", "-12.50", "CORNER CAFE", "dining", false);
  w.add("dinner", "amex", "2026-03-08", "-64.00", "LUCA TRATTORIA", "dining", false);
  w.add("flight", "travel", "2026-02-14", "-120.00", "SKYWAYS AIR", "travel");
  // One purchase long before the rest: a year's cash-flow window starts with its month.
  w.add("ladder", "chk", "2025-07-19", "-45.00", "CORNER HARDWARE", "home");

  std::vector<BalancePoint> balances;
  // The end values repeat the balances given to the accounts above, so change both together. The
  // hidden account "old" has no history.
  history(balances, "chk", 2400, 3120.40);
  history(balances, "sav", 7000, 8200);
  history(balances, "amex", -380, -642.18);
  history(balances, "fid", 45100, 48210.55);
  history(balances, "btc", 1720, 1530);
  history(balances, "mort", -288900, -286400);
  history(balances, "travel", -120, -120);

  WorkspaceStore store(folder);
  store.saveAll(workspace, w.transactions, w.edits, balances);
}

}  // namespace vellamor::testing
