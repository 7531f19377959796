#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "kit/ledger/InsightSupport.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/DayKey.h"
#include "kit/model/Hashing.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

// Counts of values by rank with the k-th smallest present value in log time (a Fenwick
// tree): the medians of a merchant's earlier charges for every examined charge without
// sorting a history per charge.
class RankCounter {
 public:
  explicit RankCounter(std::size_t ranks) : tree_(ranks + 1, 0) {}

  void add(std::size_t rank, int delta) {
    for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
  }

  // The rank of the k-th smallest present value, counting from 0; k must be below the
  // number of present values.
  std::size_t kth(std::size_t k) const {
    std::size_t position = 0;
    for (std::size_t step = std::bit_floor(tree_.size() - 1); step > 0; step >>= 1) {
      const std::size_t next = position + step;
      if (next < tree_.size() && static_cast<std::size_t>(tree_[next]) <= k) {
        position = next;
        k -= static_cast<std::size_t>(tree_[next]);
      }
    }
    return position;
  }

 private:
  std::vector<int> tree_;
};

std::string amountText(const Decimal& amount) { return Money::format(amount, true, false, "USD"); }

// Flags of one merchant's charges. `members` are the merchant's spending candidates in
// ledger order (latest day first), so the charges before a day form a suffix and the
// charges of the window a prefix.
class MerchantFlagger {
 public:
  MerchantFlagger(const Ledger& ledger, const std::vector<std::uint32_t>& members,
                  bool recurringMerchant)
      : ledger_(ledger),
        entries_(ledger.entries()),
        members_(members),
        recurringMerchant_(recurringMerchant) {}

  // Appends (position, flag) for every examined charge that a test fires on.
  void run(const std::string& cutoff,
           std::vector<std::pair<std::uint32_t, Ledger::Flag>>& out) {
    const std::size_t size = members_.size();
    const std::size_t window = static_cast<std::size_t>(
        std::partition_point(members_.begin(), members_.end(),
                             [&](std::uint32_t p) { return entries_[p].transaction.day >= cutoff; }) -
        members_.begin());
    std::vector<std::size_t> examined;
    for (std::size_t i = 0; i < window; ++i) {
      if (!entry(i).reviewed) examined.push_back(i);
    }
    if (examined.empty()) return;

    magnitudes_.resize(size);
    for (std::size_t i = 0; i < size; ++i) magnitudes_[i] = entry(i).amount().magnitude();
    prepareIDs();

    // Where each examined charge's earlier charges begin: days only fall along the list.
    std::vector<std::size_t> earlierStart(examined.size());
    std::size_t start = 0;
    for (std::size_t q = 0; q < examined.size(); ++q) {
      const std::string& day = entry(examined[q]).transaction.day;
      start = std::max(start, examined[q]);
      while (start < size && entry(start).transaction.day >= day) ++start;
      earlierStart[q] = start;
    }

    struct MedianQuery {
      std::size_t query;  // into examined
      std::size_t count;  // earlier charges
    };
    std::vector<MedianQuery> medianQueries;
    std::vector<std::optional<Ledger::Flag>> flags(examined.size());
    for (std::size_t q = 0; q < examined.size(); ++q) {
      const std::size_t i = examined[q];
      const LedgerEntry& e = entry(i);
      const Decimal& m = magnitudes_[i];

      if (const auto partner = duplicatePartner(i)) {
        const LedgerEntry& o = entry(*partner);
        if (o.id() < e.id() || o.reviewed) {
          flags[q] = Ledger::Flag{e.id(), Ledger::FlagKind::duplicate,
                                  "Same " + amountText(m) + " charge from " + e.name + " on " +
                                      DayKey::shortText(o.transaction.day) +
                                      ". It might be a double charge."};
          continue;
        }
      }

      const std::size_t earlierCount = countEarlier(i, earlierStart[q]);
      if (recurringMerchant_ && earlierCount > 0) {
        // The latest earlier charge: the first one in ledger order.
        std::size_t last = earlierStart[q];
        while (entry(last).id() == e.id()) ++last;
        const Decimal& p = magnitudes_[last];
        if (m - p >= 1 && m >= p * Decimal::fromParts(105, -2)) {
          flags[q] = Ledger::Flag{e.id(), Ledger::FlagKind::priceChange,
                                  e.name + " went up from " + amountText(p) + " to " +
                                      amountText(m) + "."};
          continue;
        }
      }
      if (earlierCount >= 3) {
        medianQueries.push_back({q, earlierCount});
      } else if (earlierCount == 0 && m >= 150) {
        flags[q] = Ledger::Flag{e.id(), Ledger::FlagKind::newMerchant,
                                "First charge from " + e.name + ", and a big one: " +
                                    amountText(m) + "."};
      }
    }

    if (!medianQueries.empty()) {
      // Sweep from the oldest charge up, adding each suffix of earlier charges once.
      std::vector<std::size_t> byMagnitude(size);
      std::iota(byMagnitude.begin(), byMagnitude.end(), 0);
      std::sort(byMagnitude.begin(), byMagnitude.end(),
                [&](std::size_t a, std::size_t b) { return magnitudes_[a] < magnitudes_[b]; });
      std::vector<std::size_t> rank(size);
      for (std::size_t r = 0; r < size; ++r) rank[byMagnitude[r]] = r;

      std::sort(medianQueries.begin(), medianQueries.end(),
                [&](const MedianQuery& a, const MedianQuery& b) {
                  return earlierStart[a.query] > earlierStart[b.query];
                });
      RankCounter counter(size);
      std::size_t added = size;  // members [added, size) are in the counter
      for (const MedianQuery& median : medianQueries) {
        const std::size_t from = earlierStart[median.query];
        while (added > from) counter.add(rank[--added], 1);
        const std::size_t i = examined[median.query];
        const std::vector<std::size_t>* copies = sameID(i);
        if (copies) {
          for (const std::size_t c : *copies) {
            if (c >= from) counter.add(rank[c], -1);
          }
        }
        const Decimal& usual = magnitudes_[byMagnitude[counter.kth(median.count / 2)]];
        if (copies) {
          for (const std::size_t c : *copies) {
            if (c >= from) counter.add(rank[c], 1);
          }
        }
        const LedgerEntry& e = entry(i);
        const Decimal& m = magnitudes_[i];
        if (m >= usual * 2 && m - usual >= 25) {
          flags[median.query] =
              Ledger::Flag{e.id(), Ledger::FlagKind::aboveUsual,
                           amountText(m) + " at " + e.name + ", where you usually spend about " +
                               amountText(usual) + "."};
        }
      }
    }

    for (std::size_t q = 0; q < examined.size(); ++q) {
      if (flags[q]) out.emplace_back(members_[examined[q]], std::move(*flags[q]));
    }
  }

 private:
  const LedgerEntry& entry(std::size_t i) const { return entries_[members_[i]]; }

  // Transaction ids may repeat; a charge never counts its own copies as history or twin.
  void prepareIDs() {
    bool unique = true;
    for (std::size_t i = 0; i < members_.size() && unique; ++i) {
      unique = ledger_.entry(entry(i).id()) == &entry(i);
    }
    if (unique) return;
    for (std::size_t i = 0; i < members_.size(); ++i) copies_[entry(i).id()].push_back(i);
  }

  // The members sharing i's id (i among them), or null when its id is unique here.
  const std::vector<std::size_t>* sameID(std::size_t i) const {
    if (copies_.empty()) return nullptr;
    const auto found = copies_.find(entry(i).id());
    return found == copies_.end() || found->second.size() < 2 ? nullptr : &found->second;
  }

  std::size_t countEarlier(std::size_t i, std::size_t from) const {
    std::size_t count = members_.size() - from;
    if (const auto* copies = sameID(i)) {
      count -= static_cast<std::size_t>(
          std::count_if(copies->begin(), copies->end(), [&](std::size_t c) { return c >= from; }));
    }
    return count;
  }

  // The first other charge in ledger order on the same account with the same amount within
  // two days, neither pending. Both days must be day keys.
  std::optional<std::size_t> duplicatePartner(std::size_t i) {
    const LedgerEntry& e = entry(i);
    if (e.transaction.pending) return std::nullopt;
    const auto day = insights::dayNumber(e.transaction.day);
    if (!day) return std::nullopt;
    preparePartners();

    // Candidates of one account and amount, in ledger order, so their days fall.
    const auto sameCharge = [&](std::size_t a, std::size_t b) {
      const Transaction& x = entry(a).transaction;
      const Transaction& y = entry(b).transaction;
      if (int c = x.accountID.compare(y.accountID); c != 0) return c < 0;
      return x.amount < y.amount;
    };
    auto [first, last] = std::equal_range(partners_.begin(), partners_.end(), i, sameCharge);
    first = std::partition_point(first, last, [&](std::size_t p) { return partnerDays_[p] > *day + 2; });
    for (; first != last && partnerDays_[*first] >= *day - 2; ++first) {
      if (entry(*first).id() != e.id()) return *first;
    }
    return std::nullopt;
  }

  void preparePartners() {
    if (partnersReady_) return;
    partnersReady_ = true;
    partnerDays_.assign(members_.size(), 0);
    for (std::size_t i = 0; i < members_.size(); ++i) {
      const Transaction& t = entry(i).transaction;
      if (t.pending) continue;
      const auto day = insights::dayNumber(t.day);
      if (!day) continue;
      partnerDays_[i] = *day;
      partners_.push_back(i);
    }
    std::stable_sort(partners_.begin(), partners_.end(), [&](std::size_t a, std::size_t b) {
      const Transaction& x = entry(a).transaction;
      const Transaction& y = entry(b).transaction;
      if (int c = x.accountID.compare(y.accountID); c != 0) return c < 0;
      return x.amount < y.amount;
    });
  }

  const Ledger& ledger_;
  const std::vector<LedgerEntry>& entries_;
  const std::vector<std::uint32_t>& members_;
  const bool recurringMerchant_;
  std::vector<Decimal> magnitudes_;
  std::unordered_map<std::string_view, std::vector<std::size_t>> copies_;
  bool partnersReady_ = false;
  std::vector<std::size_t> partners_;  // not pending, dated; by account, amount, ledger order
  std::vector<std::int64_t> partnerDays_;
};

}  // namespace

std::string_view rawValue(Ledger::FlagKind kind) noexcept {
  switch (kind) {
    case Ledger::FlagKind::duplicate: return "duplicate";
    case Ledger::FlagKind::aboveUsual: return "aboveUsual";
    case Ledger::FlagKind::newMerchant: return "newMerchant";
    case Ledger::FlagKind::priceChange: return "priceChange";
  }
  return "duplicate";
}

template <>
std::optional<Ledger::FlagKind> fromRaw<Ledger::FlagKind>(std::string_view raw) noexcept {
  for (const Ledger::FlagKind kind :
       {Ledger::FlagKind::duplicate, Ledger::FlagKind::aboveUsual, Ledger::FlagKind::newMerchant,
        Ledger::FlagKind::priceChange}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

template <>
std::string_view valueNoun<Ledger::FlagKind>() noexcept {
  return "kind of flag";
}

std::string Ledger::Flag::id() const { return entryID + std::string(rawValue(kind)); }

std::size_t Ledger::Flag::hash() const noexcept {
  return hashFields(entryID, std::string(rawValue(kind)), reason);
}

std::vector<Ledger::Flag> Ledger::flags(std::int64_t days, std::string_view today) const {
  const std::string cutoff = DayKey::adding(-clampDays(days), today);
  const insights::MerchantGroups groups(
      *this, [&](const LedgerEntry& entry) { return insights::isSpendingCandidate(*this, entry); });

  std::unordered_set<std::string> recurringKeys;
  for (RecurringItem& item : recurring(today)) {
    if (item.status != RecurringStatus::dismissed) recurringKeys.insert(std::move(item.id));
  }

  std::vector<std::pair<std::uint32_t, Flag>> found;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    const std::vector<std::uint32_t>& members = groups.members(group);
    // Nothing of this merchant falls in the window: its latest charge is before it.
    if (entries_[members.front()].transaction.day < cutoff) continue;
    MerchantFlagger flagger(*this, members, recurringKeys.contains(groups.key(group)));
    flagger.run(cutoff, found);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<Flag> result;
  result.reserve(found.size());
  for (auto& [position, flag] : found) result.push_back(std::move(flag));
  // Newest first by the day of the entry each id names (ledger order already, unless two
  // transactions share an id).
  std::vector<std::string> dayOf;
  dayOf.reserve(result.size());
  for (const Flag& flag : result) {
    const LedgerEntry* named = entry(flag.entryID);
    dayOf.push_back(named ? named->transaction.day : std::string());
  }
  std::vector<std::size_t> order(result.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return dayOf[a] > dayOf[b]; });
  std::vector<Flag> sorted;
  sorted.reserve(result.size());
  for (const std::size_t i : order) sorted.push_back(std::move(result[i]));
  return sorted;
}

}  // namespace vellamor
