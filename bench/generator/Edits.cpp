// The user's edits of about half of the transactions.
#include "bench/generator/Generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vellamor::bench::generator {

// Needs final transaction ids and reads txs_ without changing it.
void Generator::makeEdits() {
  // These pointers refer to the id strings inside txs_, so txs_ must not grow, shrink or be
  // reordered until the loop below is done.
  std::vector<const char*> refundLink(txs_.size(), nullptr);
  std::vector<char> linked(txs_.size(), 0);
  for (const auto& [refund, purchase] : refunds_) {
    if (rng_.chance(6000)) {
      linked[refund] = 1;
      refundLink[refund] = txs_[purchase].id.c_str();
    }
  }
  for (std::size_t i = 0; i < txs_.size(); ++i) {
    const GeneratedTransaction& t = txs_[i];
    // A linked refund gets an edit without a draw, since the link is stored in the edit.
    if (!linked[i] && !rng_.chance(4900)) continue;
    const Meta& meta = meta_[i];
    const AccountState& acct = accounts_[txAccount_[i]];
    GeneratedEdit e;
    e.transactionID = t.id;
    e.device = acct.source == Source::csv ? "CSV import" : rng_.pick(devices);
    const std::int64_t editDay = std::min(t.day + rng_.between(0, 30), today_);
    // Both caps matter: the day is held to today, and the time to now_, because an edit made today
    // could otherwise fall later than the workspace's present moment.
    e.updatedAt = std::min(editDay * secondsPerDay + rng_.between(7 * 3600, 23 * 3600), now_);
    if (linked[i]) e.refundOf = refundLink[i];
    // Such an edit still carries its device, its time and any refund link.
    if (rng_.chance(300)) {
      // Opened and closed again without a change.
      edits_.push_back(std::move(e));
      continue;
    }
    // Three outcomes: reviewed, explicitly not reviewed, or the field left as it was.
    if (rng_.chance(8500))
      e.reviewed = true;
    else if (rng_.chance(2000))
      e.reviewed = false;
    // Money out is filed under its fitting category or a random expense one; money in gets one of
    // three income-side categories.
    if (rng_.chance(1200)) {
      if (t.cents < 0)
        e.categoryID = rng_.chance(6000) ? meta.category : rng_.pick(expenseCategoryIDs);
      else
        e.categoryID = rng_.chance(7000)   ? "income"
                       : rng_.chance(5000) ? "reimbursements"
                                           : "side-income";
    }
    if (rng_.chance(600)) e.name = rng_.pick(editNames);
    if (rng_.chance(400)) e.note = rng_.pick(editNotes);
    if (rng_.chance(700)) {
      std::vector<std::string> tags{rng_.pick(tagChoices)};
      if (rng_.chance(3000)) tags.emplace_back(rng_.pick(tagChoices));
      // An emptied list is still assigned, which differs from an edit that does not touch the
      // tags.
      if (rng_.chance(500)) tags.clear();
      e.tags = std::move(tags);
    }
    // Only outflows above $20 are split, and the amount is passed as a positive number.
    if (t.cents < -2000 && rng_.chance(80)) e.splits = makeSplits(-t.cents);
    if (rng_.chance(80))
      e.excluded = true;
    else if (rng_.chance(20))
      e.excluded = false;
    edits_.push_back(std::move(e));
  }
  std::sort(edits_.begin(), edits_.end(), [](const GeneratedEdit& x, const GeneratedEdit& y) {
    return x.transactionID < y.transactionID;
  });
}

// The parts add up to cents exactly, because the last one takes whatever is left. With three parts
// and shares of 40 and 50 percent, 10,000 becomes 4,000, 3,000 and 3,000.
std::vector<GeneratedSplit> Generator::makeSplits(std::int64_t cents) {
  const int parts = static_cast<int>(rng_.between(2, 3));
  std::vector<GeneratedSplit> out;
  std::int64_t left = cents;
  for (int k = 0; k < parts; ++k) {
    GeneratedSplit s;
    s.id = rng_.uuid(true);
    s.cents = k == parts - 1 ? left : std::max<std::int64_t>(1, left * rng_.between(20, 70) / 100);
    left -= s.cents;
    s.categoryID = rng_.pick(expenseCategoryIDs);
    if (rng_.chance(2500)) s.note = rng_.pick(editNotes);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace vellamor::bench::generator
