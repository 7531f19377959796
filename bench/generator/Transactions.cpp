// Adding transactions with the fields each source sends, bank-style descriptions, fitting
// the count, and the ids, pending charges, import times and order of the finished list.
#include "bench/generator/Generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellamor::bench::generator {

// Builds the transaction list in three parallel vectors, txs_, txAccount_ and meta_, where one
// index names the same row in each, while refunds_ stores pairs of those indexes. Descriptions
// start as merchant templates: one form is picked, its placeholders are filled, and the row is
// appended with the optional fields its account's source carries. Fitting the count and finishing
// the list both move rows, so they renumber refunds_, and an index returned earlier no longer
// holds after either. Ids are assigned only at the end, because the final order depends on them.
std::size_t Generator::add(std::size_t account, std::int64_t day, std::int64_t cents,
                           std::string description, const Meta& meta, int mcc,
                           const char* plaidCategory, const char* payee) {
  GeneratedTransaction t;
  t.accountID = accounts_[account].id;
  t.day = day;
  t.cents = cents;
  t.description = std::move(description);
  const Source source = accounts_[account].source;
  switch (source) {
    case Source::plaid:
      if (payee != nullptr && rng_.chance(8500)) t.payee = payee;
      if (plaidCategory != nullptr && rng_.chance(9500)) t.bankCategory = plaidCategory;
      break;
    case Source::simplefin:
      if (payee != nullptr && rng_.chance(4000)) t.payee = payee;
      // An mcc of 0 means there is none, as with transfers; 5411 would become "mcc:5411".
      if (mcc > 0 && rng_.chance(7500)) t.bankCategory = "mcc:" + std::to_string(mcc);
      break;
    case Source::financekit:
      if (payee != nullptr) t.payee = payee;
      break;
    case Source::csv:
      // Taken from the generator's own category, so even rows without a Plaid category, such as
      // transfers, can have one here.
      if (rng_.chance(6000)) t.bankCategory = csvCategory(meta.category);
      break;
    case Source::coinbase:
    case Source::manual:
      break;
  }
  txs_.push_back(std::move(t));
  // Account indexes are stored in 16 bits, so they must stay below 65536.
  txAccount_.push_back(static_cast<std::uint16_t>(account));
  meta_.push_back(meta);
  return txs_.size() - 1;
}

// Turns a category such as "eating-out" into "Eating out". The first character must be a lowercase
// ASCII letter, since it is shifted without a check.
std::string Generator::csvCategory(const char* category) {
  std::string text = category;
  if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
  for (auto& c : text) {
    if (c == '-') c = ' ';
  }
  return text;
}

// Copies the template and replaces each {key} by its value. An unknown key adds nothing to the
// text.
std::string Generator::expand(const char* templ, const Location& location, std::int64_t day) {
  std::string out;
  for (const char* p = templ; *p != '\0'; ++p) {
    if (*p != '{') {
      out += *p;
      continue;
    }
    const char* end = p;
    while (*end != '}' && *end != '\0') ++end;
    const std::string_view key(p + 1, static_cast<std::size_t>(end - p - 1));
    const Civil c = civilFromDays(day);
    if (key == "n") {
      out += location.number;
    } else if (key == "n2") {
      out += location.number.substr(0, 2);
    } else if (key == "city") {
      out += location.city;
    } else if (key == "ref") {
      out += rng_.alnum(static_cast<int>(rng_.between(8, 10)), false);
    } else if (key == "restaurant") {
      out += rng_.pick(restaurants);
    } else if (key == "friend") {
      out += rng_.pick(friends);
    } else if (key == "date") {
      char text[8];
      // Five characters and the terminator, as in "03/09", fit the buffer.
      std::snprintf(text, sizeof text, "%02u/%02u", c.month, c.day);
      out += text;
    } else if (key == "dow") {
      out += weekdays[weekday(day)];
    } else if (key == "hour") {
      out += std::to_string(rng_.between(1, 11));
    }
    // The loop's ++p then steps past the closing brace. With no closing brace, p stops one short
    // of the terminator, so ++p lands on it and the loop ends instead of running past the string.
    p = *end == '\0' ? end - 1 : end;
  }
  return out;
}

// Splits forms separated by '|', so "A|B|C" gives three options. A single option returns without a
// random draw, which also keeps below() from being asked for a range of 0.
std::string Generator::pickDescription(const char* descriptions) {
  std::vector<std::string_view> options;
  std::string_view all(descriptions);
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = all.find('|', from);
    options.push_back(all.substr(from, bar == std::string_view::npos ? bar : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  // The first form is the usual one.
  const std::size_t i =
      options.size() == 1 || rng_.chance(6500) ? 0 : 1 + rng_.below(options.size() - 1);
  // The views point into the caller's text, so the chosen one is copied out.
  return std::string(options[i]);
}

// Lands exactly on the asked count: removes surplus purchases, or adds debit purchases
// that need no funding.
void Generator::fitCount() {
  const std::size_t want = options_.transactions;
  if (txs_.size() > want) {
    std::vector<char> drop(txs_.size(), 0);
    std::size_t surplus = txs_.size() - want;
    // Prefer dropping purchases, from random places.
    for (std::size_t guard = 0; surplus > 0 && guard < txs_.size() * 4; ++guard) {
      const std::size_t i = rng_.below(txs_.size());
      // The first 2 x size tries accept only purchases; later ones accept any role. With 1200 rows
      // and 1000 wanted, tries 0 to 2399 look for purchases and 2400 to 4799 take anything not yet
      // dropped. The guard bounds the loop when random picks keep hitting dropped rows.
      if (drop[i] || (meta_[i].role != Role::purchase && guard < txs_.size() * 2)) continue;
      drop[i] = 1;
      --surplus;
    }
    compact(drop);
  }
  while (txs_.size() < want) {
    const Merchant& merchant = merchants[rng_.weighted(merchantWeights_)];
    const std::int64_t day = rng_.between(start_, today_);
    // The merchant's position in the table selects its locations, so merchant must stay a
    // reference into merchants; a copy would make the subtraction meaningless.
    const Location& place = locations_[static_cast<std::size_t>(&merchant - merchants)][0];
    const std::int64_t cents = amountAround(rng_, merchant.medianCents, merchant.spread);
    std::string description = expand(pickDescription(merchant.descriptions).c_str(), place, day);
    // A negative amount on the primary account: makeFunding pays for other accounts from this one,
    // so the row calls for no further payment.
    add(primary(), day, -cents, std::move(description), {merchant.category, Role::purchase},
        merchant.mcc, merchant.plaidCategory, merchant.name);
  }
}

// Closes the gaps in place and keeps the order. Dropping the middle of three rows gives newIndex
// 0, SIZE_MAX, 1, where SIZE_MAX marks a dropped row.
void Generator::compact(const std::vector<char>& drop) {
  std::vector<std::size_t> newIndex(txs_.size(), SIZE_MAX);
  std::size_t out = 0;
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    if (drop[i]) continue;
    newIndex[i] = out;
    // Skips moving a row onto itself while nothing has been dropped yet.
    if (out != i) {
      txs_[out] = std::move(txs_[i]);
      txAccount_[out] = txAccount_[i];
      meta_[out] = meta_[i];
    }
    ++out;
  }
  txs_.resize(out);
  txAccount_.resize(out);
  meta_.resize(out);
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  for (const auto& [refund, purchase] : refunds_) {
    // A pair survives only with both ends; a refund whose purchase was dropped stays in the list
    // as an unpaired row.
    if (newIndex[refund] != SIZE_MAX && newIndex[purchase] != SIZE_MAX)
      kept.emplace_back(newIndex[refund], newIndex[purchase]);
  }
  refunds_ = std::move(kept);
}

// Ids, pending charges at the end of the history, import times, and the store's order.
void Generator::finishTransactions() {
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    GeneratedTransaction& t = txs_[i];
    const AccountState& a = accounts_[txAccount_[i]];
    switch (a.source) {
      case Source::simplefin:
        t.id = "TRN-" + rng_.hex(24, true);
        break;
      case Source::plaid:
        t.id = rng_.alnum(37, true);
        break;
      case Source::financekit:
        t.id = rng_.uuid(true);
        break;
      case Source::coinbase:
        t.id = rng_.uuid(false);
        break;
      case Source::csv:
        t.id = "csv-" + rng_.hex(16, false);
        break;
      case Source::manual:
        t.id = rng_.uuid(true);
        break;
    }
    // Only rows of the last three days, today included, can be pending, and paychecks never are.
    t.pending = t.day > today_ - 3 && rng_.chance(4000) && meta_[i].role != Role::paycheck;
    // Stays 0 for an account with no matching connection, so the first pull then falls just after
    // the epoch and the posting time normally decides.
    std::int64_t created = 0;
    for (const ConnectionState& c : connections_) {
      if (c.id == a.connectionID) created = c.createdAt;
    }
    // A posted row arrives the day after its date, a pending one on the day itself, between 06:00
    // and 20:00.
    const std::int64_t posted =
        (t.day + (t.pending ? 0 : 1)) * secondsPerDay + rng_.between(6 * 3600, 20 * 3600);
    const std::int64_t firstPull = created + rng_.between(60, 3600);
    const std::int64_t latest = now_ - rng_.between(0, 3600);
    // Not before the connection's first pull, and never later than latest, which wins if the two
    // conflict.
    t.importedAt = std::min(std::max(posted, firstPull), latest);
  }
  // The store keeps the list newest first: later day first, then the larger id.
  std::vector<std::size_t> order(txs_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    if (txs_[x].day != txs_[y].day) return txs_[x].day > txs_[y].day;
    return txs_[x].id > txs_[y].id;
  });
  std::vector<std::size_t> position(txs_.size());
  // Inverts order: if order is 2, 0, 1, then position is 1, 2, 0, so old row 2 is now row 0. The
  // refund pairs need this direction.
  for (std::size_t k = 0; k < order.size(); ++k) position[order[k]] = k;
  std::vector<GeneratedTransaction> sorted(txs_.size());
  std::vector<std::uint16_t> accounts(txs_.size());
  std::vector<Meta> meta(txs_.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    sorted[k] = std::move(txs_[order[k]]);
    accounts[k] = txAccount_[order[k]];
    meta[k] = meta_[order[k]];
  }
  txs_ = std::move(sorted);
  txAccount_ = std::move(accounts);
  meta_ = std::move(meta);
  for (auto& [refund, purchase] : refunds_) {
    refund = position[refund];
    purchase = position[purchase];
  }
}

}  // namespace vellamor::bench::generator
