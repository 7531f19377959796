// Card and debit purchases at merchants, and their refunds.
#include "bench/generator/Generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vellamor::bench::generator {

// Fills the rest of the transaction budget with random purchases, after taking off the rows
// already in txs_ and those reservedFunding() reports. Each round draws a merchant by weight, then
// an account, a day, a place and an amount, and hands them to add(). A refund uses up budget as
// well, and refunds_ pairs its index with that of its purchase.
void Generator::makePurchases() {
  std::vector<std::size_t> spenders;
  std::vector<std::int64_t> cumulative;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < accounts_.size(); ++i) {
    if (accounts_[i].spendWeight <= 0) continue;
    spenders.push_back(i);
    cumulative.push_back(sum += accounts_[i].spendWeight);
  }
  const std::size_t used = txs_.size() + reservedFunding();
  // Compared before subtracting, because std::size_t would wrap round to a huge budget.
  std::size_t budget = options_.transactions > used ? options_.transactions - used : 0;
  while (budget > 0) {
    const std::size_t m = rng_.weighted(merchantWeights_);
    const Merchant& merchant = merchants[m];
    std::size_t account = spenders[rng_.weighted(cumulative)];
    // Done before the day range is worked out, so lo and hi belong to the account finally used.
    if (merchant.debitOnly && accounts_[account].tmpl->kind != Kind::checking) account = primary();
    const std::int64_t lo = std::max(accounts_[account].openDay, start_);
    const std::int64_t hi = std::min(accounts_[account].closeDay, today_);
    if (lo > hi) continue;
    const std::int64_t day = rng_.between(lo, hi);
    const std::vector<Location>& places = locations_[m];
    const Location& place = places[rng_.chance(6000) ? 0 : rng_.below(places.size())];
    std::int64_t cents = amountAround(rng_, merchant.medianCents, merchant.spread);
    // Whole multiples of $20, and at least one: 9300 becomes 8000, and 1500 becomes 2000.
    if (merchant.mcc == 6011) cents = std::max<std::int64_t>(2000, cents / 2000 * 2000);
    const std::size_t purchase = add(
        account, day, -cents, expand(pickDescription(merchant.descriptions).c_str(), place, day),
        {merchant.category, Role::purchase}, merchant.mcc, merchant.plaidCategory, merchant.name);
    --budget;
    if (merchant.refundable && budget > 0 && rng_.chance(350)) {
      const std::int64_t refundDay = day + rng_.between(2, 30);
      if (refundDay <= std::min(accounts_[account].closeDay, today_)) {
        const std::int64_t back =
            rng_.chance(7000) ? cents
                              : std::max<std::int64_t>(cents * rng_.between(20, 90) / 100, 100);
        // Copied, not expanded again, so the refund keeps the purchase's exact store and
        // reference.
        std::string text = txs_[purchase].description;
        if (rng_.chance(4000)) text = "RETURN " + text;
        const std::size_t refund =
            add(account, refundDay, back, std::move(text), {merchant.category, Role::refund},
                merchant.mcc, merchant.plaidCategory, merchant.name);
        refunds_.emplace_back(refund, purchase);
        --budget;
      }
    }
  }
}

}  // namespace vellamor::bench::generator
