// Connections and accounts, and the store locations of purchases.
#include "bench/generator/Generator.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vellamor::bench::generator {

// Walks the first account templates, as many as accountCount() allows, and creates a connection
// the first time a template refers to it; connectionIndex maps a template's connection to its
// place in connections_, with -1 for not made yet. Accounts keep template order, and later parts
// refer to them by that index.
void Generator::makeConnectionsAndAccounts() {
  const std::size_t count = accountCount(options_.transactions);
  std::vector<int> connectionIndex(std::size(connectionTemplates), -1);
  for (std::size_t i = 0; i < count && i < std::size(accountTemplates); ++i) {
    const AccountTemplate& t = accountTemplates[i];
    if (connectionIndex[t.connection] < 0) {
      ConnectionState c;
      c.tmpl = &connectionTemplates[t.connection];
      // The FinanceKit connection has a fixed id and so draws no random number here.
      c.id = c.tmpl->source == Source::financekit ? "apple-wallet" : rng_.uuid(true);
      const std::int64_t createdDay = start_ + rng_.between(0, 40);
      c.createdAt = createdDay * secondsPerDay + rng_.between(8 * 3600, 22 * 3600);
      connectionIndex[t.connection] = static_cast<int>(connections_.size());
      connections_.push_back(std::move(c));
    }
    const ConnectionState& connection = connections_[connectionIndex[t.connection]];
    AccountState a;
    a.tmpl = &t;
    a.source = connection.tmpl->source;
    a.connectionID = connection.id;
    a.openDay = dayAtShare(t.openShare);
    // A closeShare of 100 or more means the account is still open, so its last active day is
    // today.
    a.closeDay = t.closeShare >= 100 ? today_ : dayAtShare(t.closeShare);
    a.last4 = rng_.digits(4);
    switch (a.source) {
      case Source::simplefin:
        a.id = "ACT-" + rng_.uuid(false);
        break;
      case Source::plaid:
        a.id = rng_.alnum(37, true);
        break;
      case Source::financekit:
        a.id = rng_.uuid(true);
        break;
      case Source::coinbase:
        a.id = rng_.uuid(false);
        break;
      case Source::csv:
        a.id = "csv-" + rng_.hex(12, false);
        break;
      case Source::manual:
        a.id = rng_.uuid(true);
        break;
    }
    accounts_.push_back(std::move(a));
  }
  // Who pays for everyday purchases, and which accounts get paid off every month.
  int creditSeen = 0;
  // The first card gets spend weight 30, the second 22 and later ones 10. Checking account 0 is
  // the one that pays the others, so it is not marked funded itself. Other kinds keep weight 0.
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    AccountState& a = accounts_[i];
    if (a.tmpl->kind == Kind::credit) {
      a.spendWeight = creditSeen == 0 ? 30 : creditSeen == 1 ? 22 : 10;
      ++creditSeen;
      a.funded = true;
    } else if (a.tmpl->kind == Kind::checking) {
      a.spendWeight = i == 0 ? 14 : 4;
      a.funded = i != 0;
    }
  }
}

// locations_ gets one list per merchant in the order of the merchants table, so both share an
// index.
void Generator::makeLocations() {
  for (std::size_t m = 0; m < std::size(merchants); ++m) {
    std::vector<Location> list;
    const int count = static_cast<int>(rng_.between(1, 4));
    for (int i = 0; i < count; ++i) {
      list.push_back({std::to_string(rng_.between(101, 9899)), rng_.pick(cities)});
    }
    locations_.push_back(std::move(list));
  }
  // Running totals: weights 5, 3, 2 would become 5, 8, 10, so the last entry is the total weight.
  std::vector<std::int64_t> cumulative;
  std::int64_t sum = 0;
  for (const Merchant& m : merchants) cumulative.push_back(sum += m.weight);
  merchantWeights_ = std::move(cumulative);
}

// Index 0 is the first account template, so the order of that table decides which account gets the
// pay and the checking bills.
std::size_t Generator::primary() const { return 0; }

// Indices come back in ascending order; makeIncome() relies on this when it treats the first
// investment account specially.
std::vector<std::size_t> Generator::accountsOfKind(Kind kind) const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    if (accounts_[i].tmpl->kind == kind) out.push_back(i);
  }
  return out;
}

// Both the opening and the closing day count as active.
bool Generator::activeOn(std::size_t account, std::int64_t day) const {
  return day >= accounts_[account].openDay && day <= accounts_[account].closeDay;
}

}  // namespace vellamor::bench::generator
