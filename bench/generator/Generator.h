// The generator of one workspace, split by what it makes; each part lives in the file
// named in its section. One object makes one workspace: run() calls the parts in order,
// since later parts draw on what earlier ones made (the spending decides the pay, the
// transactions the balances) and the random numbers must be drawn in the same order to
// give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/WorkspaceGenerator.h"
#include "bench/generator/Calendar.h"
#include "bench/generator/Random.h"
#include "bench/generator/Tables.h"
#include "kit/base/Json.h"

namespace vellamor::bench::generator {

struct Location {
  std::string number;
  std::string city;
};

struct AccountState {
  const AccountTemplate* tmpl = nullptr;
  std::string id;
  std::string connectionID;
  Source source = Source::manual;
  std::int64_t openDay = 0;
  std::int64_t closeDay = 0;  // last day with activity
  std::string last4;
  int spendWeight = 0;
  bool funded = false;  // paid off or topped up from the primary checking each month
};

struct ConnectionState {
  const ConnectionTemplate* tmpl = nullptr;
  std::string id;
  std::int64_t createdAt = 0;
};

// What the generator knows about a transaction beyond its stored fields.
enum class Role : std::uint8_t { purchase, refund, bill, income, paycheck, transfer, funding };

struct Meta {
  const char* category = "other";  // where the user would file it
  Role role = Role::purchase;
  std::int32_t earner = 0;
};

class Generator {
 public:
  explicit Generator(const GeneratorOptions& options);
  GeneratedWorkspace run();

 private:
  static int defaultYears(std::size_t count);
  static std::size_t accountCount(std::size_t count);
  std::int64_t dayAtShare(int percent) const;

  // --- accounts ---------------------------------------------------------------------
  void makeConnectionsAndAccounts();
  void makeLocations();
  std::size_t primary() const;
  std::vector<std::size_t> accountsOfKind(Kind kind) const;
  bool activeOn(std::size_t account, std::int64_t day) const;

  // --- transactions -----------------------------------------------------------------
  std::size_t add(std::size_t account, std::int64_t day, std::int64_t cents,
                  std::string description, const Meta& meta, int mcc = 0,
                  const char* plaidCategory = nullptr, const char* payee = nullptr);
  static std::string csvCategory(const char* category);
  std::string expand(const char* templ, const Location& location, std::int64_t day);
  std::string pickDescription(const char* descriptions);
  // Recurring bills and subscriptions, with their price changes.
  void makeBills();
  // Interest, dividends and retirement contributions (paychecks come last, once the
  // household's spending is known).
  void makeIncome();
  std::int64_t firstFriday(std::int64_t from) const;
  // Both sides of a move between two of the household's accounts, 0 to 4 days apart.
  void transfer(std::size_t from, std::size_t to, std::int64_t day, std::int64_t cents,
                std::string outText, std::string inText, Role role,
                const char* outCategory = "TRANSFER_OUT_ACCOUNT_TRANSFER",
                const char* inCategory = "TRANSFER_IN_ACCOUNT_TRANSFER");
  std::string ref();
  void makeFixedTransfers();
  // About 1.5% of the transactions: ad-hoc moves between cash accounts, both ways.
  void makeExtraTransfers();
  std::size_t reservedFunding() const;
  void makePurchases();
  // Card statements paid in full each month and secondary checking accounts topped up, from
  // the primary checking account.
  void makeFunding();
  // Lands exactly on the asked count: removes surplus purchases, or adds debit purchases
  // that need no funding.
  void fitCount();
  void compact(const std::vector<char>& drop);
  // The pay covers what leaves the primary account, with a little to spare, and rises
  // by 3% every year; the first earner brings 58% of it.
  void makePaychecks();
  // Ids, pending charges at the end of the history, import times, and the store's order.
  void finishTransactions();

  // --- balances ---------------------------------------------------------------------
  void computeBalances();
  std::int64_t makeHoldings(std::size_t a);
  static std::string unitsText(std::int64_t units, int scale);
  static Json holding(std::string id, const char* symbol, const char* name,
                      const std::string& shares, std::int64_t value,
                      std::optional<std::int64_t> basis);

  // --- edits ------------------------------------------------------------------------
  void makeEdits();
  std::vector<GeneratedSplit> makeSplits(std::int64_t cents);

  // --- the workspace document -------------------------------------------------------
  static Json timestamp(std::int64_t seconds);
  static Json money(std::int64_t cents);
  Json makeWorkspaceDocument();
  Json connectionsJson();
  Json accountsJson();
  static Json groupsJson();
  static Json category(const CategoryDef& c);
  static Json categoriesJson();
  Json rulesJson();
  Json budgetsJson();
  static Json recurringJson();
  Json settingsJson();
  Json agentLogJson();

  struct DailyBalance {
    std::size_t account;
    std::int64_t day;
    std::int64_t cents;
  };

  GeneratorOptions options_;
  Random rng_;
  std::int64_t today_ = 0;
  std::int64_t start_ = 0;
  std::int64_t now_ = 0;
  int years_ = 0;
  std::vector<ConnectionState> connections_;
  std::vector<AccountState> accounts_;
  std::vector<std::vector<Location>> locations_;
  std::vector<std::int64_t> merchantWeights_;
  std::vector<GeneratedTransaction> txs_;
  std::vector<std::uint16_t> txAccount_;
  std::vector<Meta> meta_;
  std::vector<std::pair<std::size_t, std::size_t>> refunds_;  // (refund, purchase)
  std::map<std::size_t, std::int64_t> opening_;
  std::vector<std::int64_t> balanceCents_;
  std::vector<std::optional<std::int64_t>> availableCents_;
  std::vector<Json> holdings_;
  std::vector<DailyBalance> dailyBalances_;
  std::vector<GeneratedEdit> edits_;
  std::vector<GeneratedBalance> balances_;
};

}  // namespace vellamor::bench::generator
