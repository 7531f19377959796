// Current balances, holdings and the daily balance history of the last year.
#include "bench/generator/Generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellamor::bench::generator {

namespace {

// Holds the product of coin units and price before the division, so that it cannot overflow 64
// bits; __extension__ keeps pedantic builds quiet about the non-standard type.
__extension__ using WideSigned = __int128;

}  // namespace

// Derives each balance from the finished transactions, so amounts, days and pending flags must be
// settled first. The daily history spans 365 days, today included, and is cut to the days since
// the account opened.
void Generator::computeBalances() {
  const std::int64_t historyFrom = today_ - 364;
  // Posted amounts per account and day.
  std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> flows(accounts_.size());
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    // Pending transactions stay out of the balance; for checking accounts they count toward the
    // available amount further down.
    if (!txs_[i].pending) flows[txAccount_[i]].emplace_back(txs_[i].day, txs_[i].cents);
  }
  balanceCents_.assign(accounts_.size(), 0);
  // Accounts other than checking and credit keep no available amount.
  availableCents_.assign(accounts_.size(), std::nullopt);
  holdings_.assign(accounts_.size(), Json());
  for (std::size_t a = 0; a < accounts_.size(); ++a) {
    const AccountState& acct = accounts_[a];
    const Kind kind = acct.tmpl->kind;
    std::vector<std::pair<std::int64_t, std::int64_t>> daily;  // (day, balance at its end)
    if (kind == Kind::investment || kind == Kind::crypto) {
      const std::int64_t value = makeHoldings(a);
      balanceCents_[a] = value;
      // A market walk backwards from today's value.
      std::int64_t v = value;
      for (std::int64_t d = today_; d >= std::max(historyFrom, acct.openDay); --d) {
        daily.emplace_back(d, v);
        const std::int64_t move =
            kind == Kind::crypto ? rng_.between(-420, 430) : rng_.between(-120, 128);
        // move is in hundredths of a percent, and dividing undoes that day's change: with a move
        // of 100, a value of 101,000 came from 100,000 the day before. The ranges lean slightly
        // upward, so values tend to grow over time.
        v = v * 10'000 / (10'000 + move);
      }
      std::reverse(daily.begin(), daily.end());
    } else if (kind == Kind::property) {
      // The std::string makes this compare text and not pointers. The values are in cents:
      // $950,000 for the home, $21,500 for any other property.
      std::int64_t v = acct.tmpl->name == std::string("Home") ? 95'000'000 : 2'150'000;
      balanceCents_[a] = v;
      for (std::int64_t d = today_; d >= std::max(historyFrom, acct.openDay); --d) {
        daily.emplace_back(d, v);
        // The value steps between the 1st and the day before it. Walking back, the home shrinks
        // (95,000,000 becomes 94,715,852) while the other property grows (2,150,000 becomes
        // 2,154,308), so in real time one gains and the other loses value. The 10,000,000
        // threshold tells them apart.
        if (civilFromDays(d).day == 1)
          v = v * 1000 / (kind == Kind::property && v > 10'000'000 ? 1003 : 998);
      }
      std::reverse(daily.begin(), daily.end());
    } else {
      auto& f = flows[a];
      // Sorts by day, then amount. The day walk below needs the order of days, and putting the
      // largest outflows first within a day makes the lowest point the worst case for that day.
      std::sort(f.begin(), f.end());
      // The opening balance keeps cash accounts above a small cushion.
      std::int64_t opening = opening_.count(a)        ? opening_[a]
                             : kind == Kind::checking ? rng_.between(2'500, 9'000) * 100
                             : kind == Kind::savings  ? rng_.between(5'000, 40'000) * 100
                             : kind == Kind::credit   ? -rng_.between(200, 1'500) * 100
                                                      : 0;
      if (kind == Kind::checking || kind == Kind::savings) {
        // Finds the deepest dip of the account when it starts from zero. Flows of -50,000, +20,000
        // and -60,000 reach -90,000, so the opening balance must be at least 90,000 plus the
        // cushion.
        std::int64_t running = 0;
        std::int64_t lowest = 0;
        for (const auto& [d, c] : f) {
          running += c;
          lowest = std::min(lowest, running);
        }
        // Keeps the opening balance chosen above if it is already high enough, and raises it
        // otherwise.
        opening = std::max(opening, -lowest + rng_.between(300, 1'500) * 100);
      }
      std::int64_t running = opening;
      std::size_t k = 0;
      // Starts at the first flow if that is earlier than the opening day. Starting later would
      // leave k stuck on a day already passed, and no flow would be added at all.
      for (std::int64_t d = std::min(acct.openDay, f.empty() ? acct.openDay : f.front().first);
           d <= today_; ++d) {
        while (k < f.size() && f[k].first == d) running += f[k++].second;
        // Days outside the history window or the account's life still move the running balance but
        // leave no history point.
        if (d >= historyFrom && d >= acct.openDay && d <= acct.closeDay)
          daily.emplace_back(d, running);
      }
      balanceCents_[a] = running;
      if (kind == Kind::checking) {
        std::int64_t pendingOut = 0;
        for (std::size_t i = 0; i < txs_.size(); ++i) {
          // Amounts are signed, so pending charges lower what is available.
          if (txs_[i].pending && txAccount_[i] == a) pendingOut += txs_[i].cents;
        }
        availableCents_[a] = running + pendingOut;
      } else if (kind == Kind::credit) {
        // A credit limit of whole thousands of dollars plus the balance, which is negative when
        // money is owed: a limit of 2,000,000 cents and a balance of -350,000 leave 1,650,000.
        availableCents_[a] = rng_.between(10, 30) * 100'000 + running;
      }
    }
    for (const auto& [d, c] : daily) dailyBalances_.push_back({a, d, c});
  }
  // The store keeps balances oldest first, then by account id.
  balances_.reserve(dailyBalances_.size());
  // Account indices become ids here, since the sort below orders by id and not by index.
  for (const DailyBalance& b : dailyBalances_)
    balances_.push_back({accounts_[b.account].id, b.day, b.cents});
  dailyBalances_.clear();
  std::stable_sort(balances_.begin(), balances_.end(),
                   [](const GeneratedBalance& x, const GeneratedBalance& y) {
                     return x.day != y.day ? x.day < y.day : x.accountID < y.accountID;
                   });
}

// Fills holdings_[a] and returns the sum of the market values, which the caller takes as the
// account's balance, so the two agree to the cent.
std::int64_t Generator::makeHoldings(std::size_t a) {
  const AccountState& acct = accounts_[a];
  Json::Array list;
  std::int64_t total = 0;
  if (acct.tmpl->kind == Kind::crypto) {
    const std::string name = acct.tmpl->name;
    // rfind(..., 0) == 0 tests for a prefix. An unmatched name falls back to the first coin, so
    // the order of the coins table matters.
    const HoldingDef& coin = name.rfind("ETH", 0) == 0    ? coins[1]
                             : name.rfind("USDC", 0) == 0 ? coins[2]
                             : name.rfind("SOL", 0) == 0  ? coins[3]
                                                          : coins[0];
    const std::int64_t units = rng_.between(1'000'000, 90'000'000);  // 1e-8 units
    // Units are hundred-millionths of a coin: 50,000,000 units at 6,000,000 cents a coin are worth
    // 3,000,000 cents.
    const std::int64_t value =
        static_cast<std::int64_t>(static_cast<WideSigned>(units) * coin.priceCents / 100'000'000);
    // The range straddles 100%, so a coin can show a gain or a loss.
    const std::int64_t basis = value * rng_.between(60, 130) / 100;
    list.push_back(
        holding(rng_.uuid(false), coin.symbol, coin.name, unitsText(units, 8), value, basis));
    total += value;
  } else {
    const int count = static_cast<int>(rng_.between(3, 10));
    for (int i = 0; i < count; ++i) {
      // Picks by arithmetic and not by a random draw: account 2 takes entries 6, 11, 16 and so on,
      // wrapped to the table size.
      const HoldingDef& fund = funds[(a * 3 + static_cast<std::size_t>(i) * 5) % std::size(funds)];
      const std::int64_t milliShares = rng_.between(1'000, 60'000);
      // Thousandths of a share times cents: 12,500 at 4,000 cents gives 50,000 cents.
      const std::int64_t value = milliShares * fund.priceCents / 1000;
      std::optional<std::int64_t> basis;
      // Some holdings get no cost basis, and holding() then leaves the field out.
      if (!rng_.chance(1500)) basis = value * rng_.between(55, 115) / 100;
      list.push_back(
          holding(acct.source == Source::plaid ? rng_.alnum(37, true) : "HLD-" + rng_.hex(12, true),
                  fund.symbol, fund.name, unitsText(milliShares, 3), value, basis));
      total += value;
    }
  }
  holdings_[a] = Json(std::move(list));
  return total;
}

// Writes a scaled integer as a decimal without floating point: 5,000,007 at scale 8 becomes
// 0.05000007. The zero padding keeps the fraction's width. Units must not be negative and scale
// must be at least 1.
std::string Generator::unitsText(std::int64_t units, int scale) {
  std::int64_t div = 1;
  for (int i = 0; i < scale; ++i) div *= 10;
  std::string frac = std::to_string(units % div);
  frac.insert(0, static_cast<std::size_t>(scale) - frac.size(), '0');
  return std::to_string(units / div) + "." + frac;
}

Json Generator::holding(std::string id, const char* symbol, const char* name,
                        const std::string& shares, std::int64_t value,
                        std::optional<std::int64_t> basis) {
  Json::Object o;
  o.emplace_back("id", std::move(id));
  // A missing symbol is left out of the object and not written as null.
  if (symbol != nullptr) o.emplace_back("symbol", symbol);
  o.emplace_back("name", name);
  o.emplace_back("shares", Json::number(shares));
  o.emplace_back("marketValue", Json::number(centsText(value)));
  if (basis) o.emplace_back("costBasis", Json::number(centsText(*basis)));
  return Json(std::move(o));
}

}  // namespace vellamor::bench::generator
