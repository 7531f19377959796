#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/InsightSupport.h"
#include "kit/ledger/Recurring.h"
#include "kit/ledger/Search.h"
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
// ledger order (latest day first), so the charges of the window form a prefix and the
// charges before any day a suffix. Only the prefix is examined; the rest of the history
// is read once for amounts (medians) and ids (a charge never counts its own copies).
class MerchantFlagger {
 public:
  using Charge = insights::ChargeGroups::Charge;

  MerchantFlagger(const Ledger& ledger, const std::vector<const Charge*>& members,
                  bool recurringMerchant)
      : entries_(ledger.entries()), members_(members), recurringMerchant_(recurringMerchant) {}

  // Appends (position, flag) for every examined charge that a test fires on.
  // `partnerFloor` is the earliest day a twin of an examined charge can have (as text);
  // empty when the window's days do not parse, so that every charge is looked at.
  void run(const std::string& cutoff, const std::string& partnerFloor,
           std::vector<std::pair<std::uint32_t, Flag>>& out) {
    const std::size_t size = members_.size();
    const std::size_t window = prefixWithDayAtLeast(cutoff);
    for (std::size_t i = 0; i < window; ++i) {
      if (!entry(i).reviewed) examined_.push_back(i);
    }
    if (examined_.empty()) return;

    // Where each examined charge's earlier charges begin: days only fall along the list.
    earlierStart_.resize(examined_.size());
    std::size_t start = 0;
    for (std::size_t q = 0; q < examined_.size(); ++q) {
      const std::string& day = entry(examined_[q]).transaction.day;
      start = std::max(start, examined_[q]);
      while (start < size && entry(start).transaction.day >= day) ++start;
      earlierStart_[q] = start;
    }
    // From here on every charge is some examined charge's history.
    historyBegin_ = earlierStart_.front();
    findRepeatedIDs();
    preparePartners(prefixWithDayAtLeast(partnerFloor));

    std::vector<MedianQuery> medianQueries;
    std::vector<std::optional<Flag>> flags(examined_.size());
    for (std::size_t q = 0; q < examined_.size(); ++q) {
      const std::size_t i = examined_[q];
      const LedgerEntry& e = entry(i);
      const Decimal m = magnitude(i);

      if (const auto partner = duplicatePartner(i)) {
        const LedgerEntry& o = entry(*partner);
        if (o.id() < e.id() || o.reviewed) {
          flags[q] =
              Flag{e.id(), FlagKind::duplicate,
                   "Same " + amountText(m) + " charge from " + e.name + " on " +
                       DayKey::shortText(o.transaction.day) + ". It might be a double charge."};
          continue;
        }
      }

      const std::size_t earlierCount = countEarlier(q);
      if (recurringMerchant_ && earlierCount > 0) {
        // The latest earlier charge: the first one in ledger order.
        std::size_t last = earlierStart_[q];
        while (entry(last).id() == e.id()) ++last;
        const Decimal p = magnitude(last);
        if (m - p >= 1 && m >= p * Decimal::fromParts(105, -2)) {
          flags[q] = Flag{e.id(), FlagKind::priceChange,
                          e.name + " went up from " + amountText(p) + " to " + amountText(m) + "."};
          continue;
        }
      }
      if (earlierCount >= 3) {
        medianQueries.push_back({q, earlierCount});
      } else if (earlierCount == 0 && m >= 150) {
        flags[q] = Flag{e.id(), FlagKind::newMerchant,
                        "First charge from " + e.name + ", and a big one: " + amountText(m) + "."};
      }
    }

    if (!medianQueries.empty()) {
      // From the oldest charge up, each query's earlier charges are those of the query
      // before it and a few more.
      std::sort(medianQueries.begin(), medianQueries.end(),
                [&](const MedianQuery& a, const MedianQuery& b) {
                  return earlierStart_[a.query] > earlierStart_[b.query];
                });
      std::vector<std::size_t> medians(medianQueries.size());  // members
      if (!mediansByHeaps(medianQueries, medians)) mediansByRanks(medianQueries, medians);
      for (std::size_t j = 0; j < medianQueries.size(); ++j) {
        const std::size_t q = medianQueries[j].query;
        const Decimal usual = magnitude(medians[j]);
        const LedgerEntry& e = entry(examined_[q]);
        const Decimal m = magnitude(examined_[q]);
        if (m >= usual * 2 && m - usual >= 25) {
          flags[q] = Flag{e.id(), FlagKind::aboveUsual,
                          amountText(m) + " at " + e.name + ", where you usually spend about " +
                              amountText(usual) + "."};
        }
      }
    }

    for (std::size_t q = 0; q < examined_.size(); ++q) {
      if (flags[q]) out.emplace_back(members_[examined_[q]]->position, std::move(*flags[q]));
    }
  }

 private:
  const LedgerEntry& entry(std::size_t i) const { return entries_[members_[i]->position]; }
  const Charge& charge(std::size_t i) const { return *members_[i]; }
  // Read from the entry: only for the few charges a test or a median picks out.
  Decimal magnitude(std::size_t i) const { return entry(i).amount().magnitude(); }

  struct MedianQuery {
    std::size_t query;  // into examined_
    std::size_t count;  // earlier charges
  };

  // The median of each query's earlier charges (queries by falling earlierStart_), through a
  // max-heap of the lower half and a min-heap of the upper half: the oldest query's charges
  // are split once, later ones add only their few newer charges. Keys are the coefficients,
  // so only when every size shares one scale; and never when an id repeats (a copy would
  // have to leave the heaps). False when it does not apply.
  bool mediansByHeaps(const std::vector<MedianQuery>& queries,
                      std::vector<std::size_t>& medians) const {
    if (!repeats_.empty()) return false;
    const std::size_t size = members_.size();
    const std::size_t from = earlierStart_[queries.front().query];
    if (!oneScale(historyBegin_, size)) return false;
    using Keyed = std::pair<std::int64_t, std::size_t>;  // coefficient, member
    const auto keyed = [&](std::size_t i) { return Keyed{charge(i).size, i}; };
    const auto byKey = [](const Keyed& a, const Keyed& b) { return a.first < b.first; };
    const auto byKeyReversed = [](const Keyed& a, const Keyed& b) { return a.first > b.first; };

    std::vector<Keyed> lower;  // max-heap: the smallest (rank + 1) earlier charges
    std::vector<Keyed> upper;  // min-heap: the rest
    lower.reserve(size - historyBegin_);
    for (std::size_t i = from; i < size; ++i) lower.push_back(keyed(i));
    const std::size_t firstRank = queries.front().count / 2;
    std::nth_element(lower.begin(), lower.begin() + static_cast<std::ptrdiff_t>(firstRank),
                     lower.end(), byKey);
    upper.assign(lower.begin() + static_cast<std::ptrdiff_t>(firstRank + 1), lower.end());
    lower.resize(firstRank + 1);
    std::make_heap(lower.begin(), lower.end(), byKey);
    std::make_heap(upper.begin(), upper.end(), byKeyReversed);

    std::size_t added = from;  // members [added, size) are in the heaps
    for (std::size_t j = 0; j < queries.size(); ++j) {
      for (const std::size_t start = earlierStart_[queries[j].query]; added > start;) {
        const Keyed item = keyed(--added);
        if (item.first < lower.front().first) {
          lower.push_back(item);
          std::push_heap(lower.begin(), lower.end(), byKey);
        } else {
          upper.push_back(item);
          std::push_heap(upper.begin(), upper.end(), byKeyReversed);
        }
      }
      const std::size_t rank = queries[j].count / 2;
      while (lower.size() > rank + 1) {
        std::pop_heap(lower.begin(), lower.end(), byKey);
        upper.push_back(lower.back());
        lower.pop_back();
        std::push_heap(upper.begin(), upper.end(), byKeyReversed);
      }
      while (lower.size() < rank + 1) {
        std::pop_heap(upper.begin(), upper.end(), byKeyReversed);
        lower.push_back(upper.back());
        upper.pop_back();
        std::push_heap(lower.begin(), lower.end(), byKey);
      }
      medians[j] = lower.front().second;
    }
    return true;
  }

  // Whether the sizes of members [from, to) share one exponent and their coefficients fit
  // 64 bits: then the coefficients order them as plain integers.
  bool oneScale(std::size_t from, std::size_t to) const {
    const std::int16_t exponent = charge(from).exponent;
    for (std::size_t i = from; i < to; ++i) {
      if (!charge(i).plainSize || charge(i).exponent != exponent) return false;
    }
    return true;
  }

  // The same through the ranks of all sizes in the history and counts by rank, taking each
  // query's own copies out while it is answered.
  void mediansByRanks(const std::vector<MedianQuery>& queries,
                      std::vector<std::size_t>& medians) const {
    const std::size_t size = members_.size();
    const std::size_t ranked = size - historyBegin_;
    const std::vector<std::size_t> byMagnitude = sortedBySize(historyBegin_, size);
    std::vector<std::size_t> rank(ranked);
    for (std::size_t r = 0; r < ranked; ++r) rank[byMagnitude[r] - historyBegin_] = r;
    const auto rankOf = [&](std::size_t i) { return rank[i - historyBegin_]; };

    RankCounter counter(ranked);
    std::size_t added = size;  // members [added, size) are in the counter
    for (std::size_t j = 0; j < queries.size(); ++j) {
      const MedianQuery& median = queries[j];
      const std::size_t from = earlierStart_[median.query];
      while (added > from) counter.add(rankOf(--added), 1);
      const std::vector<std::size_t>* copies = repeatsOf(median.query);
      if (copies) {
        for (const std::size_t c : *copies) {
          if (c >= from) counter.add(rankOf(c), -1);
        }
      }
      medians[j] = byMagnitude[counter.kth(median.count / 2)];
      if (copies) {
        for (const std::size_t c : *copies) {
          if (c >= from) counter.add(rankOf(c), 1);
        }
      }
    }
  }

  // Members [from, to) by magnitude, smallest first. Amounts nearly always share one scale,
  // and then their coefficients sort as plain integers.
  std::vector<std::size_t> sortedBySize(std::size_t from, std::size_t to) const {
    std::vector<std::size_t> order(to - from);
    if (oneScale(from, to)) {
      std::vector<std::pair<std::int64_t, std::size_t>> keyed(to - from);
      for (std::size_t i = from; i < to; ++i) keyed[i - from] = {charge(i).size, i};
      std::sort(keyed.begin(), keyed.end());
      for (std::size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].second;
    } else {
      std::vector<Decimal> sizes;
      sizes.reserve(to - from);
      for (std::size_t i = from; i < to; ++i) sizes.push_back(magnitude(i));
      std::iota(order.begin(), order.end(), from);
      std::sort(order.begin(), order.end(),
                [&](std::size_t a, std::size_t b) { return sizes[a - from] < sizes[b - from]; });
    }
    return order;
  }

  // How many leading members have a day (as text) of at least `day`.
  std::size_t prefixWithDayAtLeast(const std::string& day) const {
    return static_cast<std::size_t>(
        std::partition_point(
            members_.begin(), members_.end(),
            [&](const Charge* c) { return entries_[c->position].transaction.day >= day; }) -
        members_.begin());
  }

  // Transaction ids may repeat. For each examined charge, the other members of the history
  // with its id, found by comparing fingerprints of the ids with the examined charges' and
  // whole ids only where they agree.
  void findRepeatedIDs() {
    std::vector<std::pair<std::uint64_t, std::size_t>> wanted;  // fingerprint, query
    for (std::size_t q = 0; q < examined_.size(); ++q) {
      wanted.emplace_back(charge(examined_[q]).idPrint, q);
    }
    std::sort(wanted.begin(), wanted.end());
    // Nearly every charge of the history is no examined charge's copy: a bit per print
    // (a few examined charges set few of the 4096) rules most out before the search.
    std::array<std::uint64_t, 64> seen{};
    for (const auto& [print, q] : wanted)
      seen[(print >> 6) & 63] |= std::uint64_t{1} << (print & 63);
    for (std::size_t i = historyBegin_; i < members_.size(); ++i) {
      const std::uint64_t print = charge(i).idPrint;
      if (!(seen[(print >> 6) & 63] >> (print & 63) & 1)) continue;
      auto it = std::lower_bound(wanted.begin(), wanted.end(),
                                 std::pair<std::uint64_t, std::size_t>{print, 0});
      for (; it != wanted.end() && it->first == print; ++it) {
        const std::size_t q = it->second;
        if (examined_[q] != i && entry(examined_[q]).id() == entry(i).id()) {
          repeats_[q].push_back(i);
        }
      }
    }
  }

  // The other members sharing examined charge q's id, or null when there are none.
  const std::vector<std::size_t>* repeatsOf(std::size_t q) const {
    if (repeats_.empty()) return nullptr;
    const auto found = repeats_.find(q);
    return found == repeats_.end() ? nullptr : &found->second;
  }

  // The charges before examined charge q's day, its own copies left out.
  std::size_t countEarlier(std::size_t q) const {
    const std::size_t from = earlierStart_[q];
    std::size_t count = members_.size() - from;
    if (const auto* copies = repeatsOf(q)) {
      count -= static_cast<std::size_t>(
          std::count_if(copies->begin(), copies->end(), [&](std::size_t c) { return c >= from; }));
    }
    return count;
  }

  // Candidates of a twin: the first `count` members (those that can lie within two days of
  // an examined charge) that are not pending and have a day key, by account, then amount,
  // then ledger order.
  void preparePartners(std::size_t count) {
    partnerDays_.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      if (charge(i).pending || charge(i).day == insights::ChargeGroups::noDay) continue;
      partnerDays_[i] = charge(i).day;
      partners_.push_back(i);
    }
    std::stable_sort(partners_.begin(), partners_.end(),
                     [&](std::size_t a, std::size_t b) { return sameCharge(a, b); });
  }

  bool sameCharge(std::size_t a, std::size_t b) const {
    const Transaction& x = entry(a).transaction;
    const Transaction& y = entry(b).transaction;
    if (int c = x.accountID.compare(y.accountID); c != 0) return c < 0;
    return x.amount < y.amount;
  }

  // The first other charge in ledger order on the same account with the same amount within
  // two days, neither pending. Both days must be day keys.
  std::optional<std::size_t> duplicatePartner(std::size_t i) const {
    const LedgerEntry& e = entry(i);
    if (charge(i).pending) return std::nullopt;
    const auto day = charge(i).dayNumber();
    if (!day) return std::nullopt;
    // One account and amount form a block in ledger order, so its days fall.
    auto [first, last] =
        std::equal_range(partners_.begin(), partners_.end(), i,
                         [&](std::size_t a, std::size_t b) { return sameCharge(a, b); });
    first = std::partition_point(first, last,
                                 [&](std::size_t p) { return partnerDays_[p] > *day + 2; });
    for (; first != last && partnerDays_[*first] >= *day - 2; ++first) {
      if (entry(*first).id() != e.id()) return *first;
    }
    return std::nullopt;
  }

  const std::vector<LedgerEntry>& entries_;
  const std::vector<const Charge*>& members_;
  const bool recurringMerchant_;
  std::vector<std::size_t> examined_;      // members in the window, not reviewed
  std::vector<std::size_t> earlierStart_;  // per examined charge
  std::size_t historyBegin_ = 0;           // the first member that is some charge's history
  std::unordered_map<std::size_t, std::vector<std::size_t>> repeats_;  // by examined index
  std::vector<std::size_t> partners_;
  std::vector<std::int64_t> partnerDays_;
};

}  // namespace

std::string_view rawValue(FlagKind kind) noexcept {
  switch (kind) {
    case FlagKind::duplicate:
      return "duplicate";
    case FlagKind::aboveUsual:
      return "aboveUsual";
    case FlagKind::newMerchant:
      return "newMerchant";
    case FlagKind::priceChange:
      return "priceChange";
  }
  return "duplicate";
}

template <>
std::optional<FlagKind> fromRaw<FlagKind>(std::string_view raw) noexcept {
  for (const FlagKind kind :
       {FlagKind::duplicate, FlagKind::aboveUsual, FlagKind::newMerchant, FlagKind::priceChange}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

template <>
std::string_view valueNoun<FlagKind>() noexcept {
  return "kind of flag";
}

std::string Flag::id() const { return entryID + std::string(rawValue(kind)); }

std::size_t Flag::hash() const noexcept {
  return hashFields(entryID, std::string(rawValue(kind)), reason);
}

std::vector<Flag> flags(const Ledger& ledger, std::int64_t days, std::string_view today) {
  return FlagFinder(ledger, 1).flags(days, today);
}

FlagFinder::FlagFinder(const Ledger& ledger, std::size_t threads)
    : ledger_(ledger),
      groups_(std::make_unique<const insights::ChargeGroups>(ledger, SIZE_MAX, threads)) {}

FlagFinder::~FlagFinder() = default;

std::size_t FlagFinder::threadsUsed(const Ledger& ledger, std::size_t threads) noexcept {
  return insights::ChargeGroups::stretches(ledger.entries().size(), threads);
}

struct FlagFinder::Pieces::State {
  const Ledger& ledger;
  const insights::ChargeGroups& groups;
  std::string today;
  std::string cutoff;
  std::string partnerFloor;
  std::vector<bool> inWindow;
  std::vector<std::pair<std::size_t, std::size_t>> shares;         // ranges of groups
  std::vector<std::vector<std::pair<std::uint32_t, Flag>>> found;  // (position, flag) per share
};

FlagFinder::Pieces::Pieces(std::unique_ptr<State> state) : state_(std::move(state)) {}
FlagFinder::Pieces::Pieces(Pieces&&) noexcept = default;
FlagFinder::Pieces& FlagFinder::Pieces::operator=(Pieces&&) noexcept = default;
FlagFinder::Pieces::~Pieces() = default;

std::size_t FlagFinder::Pieces::size() const noexcept { return state_->shares.size(); }

FlagFinder::Pieces FlagFinder::pieces(std::int64_t days, std::string_view today,
                                      std::size_t count) const {
  const insights::ChargeGroups& groups = *groups_;
  auto state = std::make_unique<Pieces::State>(Pieces::State{ledger_, groups, std::string(today)});
  state->cutoff = DayKey::adding(-Ledger::clampDays(days), today);
  // A twin lies at most two days from an examined charge. Without a real cutoff day any
  // charge may be one.
  state->partnerFloor =
      DayKey::number(state->cutoff) ? DayKey::adding(-2, state->cutoff) : std::string();

  // Only merchants with a charge in the window are looked at: their latest charge is in it.
  // Their work grows with their history, which the shares divide about evenly.
  state->inWindow.resize(groups.size());
  std::size_t history = 0;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    const bool looked =
        ledger_.entries()[groups.members(group).front().position].transaction.day >= state->cutoff;
    state->inWindow[group] = looked;
    if (looked) history += groups.members(group).size();
  }
  count = std::max<std::size_t>(count, 1);
  std::size_t first = 0;
  std::size_t seen = 0;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    if (state->inWindow[group]) seen += groups.members(group).size();
    const std::size_t share = state->shares.size() + 1;
    if (share < count && seen * count >= history * share) {
      state->shares.emplace_back(first, group + 1);
      first = group + 1;
    }
  }
  state->shares.emplace_back(first, groups.size());
  state->found.resize(state->shares.size());
  return Pieces(std::move(state));
}

void FlagFinder::Pieces::run(std::size_t piece) {
  State& state = *state_;
  const Ledger& ledger = state.ledger;
  const insights::ChargeGroups& groups = state.groups;
  const auto [first, last] = state.shares[piece];
  // A merchant's recurring item depends on its own charges alone.
  std::vector<bool> mine(groups.size());
  for (std::size_t group = first; group < last; ++group) mine[group] = state.inWindow[group];
  std::unordered_set<std::string> recurringKeys;
  for (RecurringItem& item : insights::recurringItems(ledger, groups, state.today, &mine)) {
    if (item.status != RecurringStatus::dismissed) recurringKeys.insert(std::move(item.id));
  }

  std::vector<std::pair<std::uint32_t, Flag>>& found = state.found[piece];
  std::vector<const insights::ChargeGroups::Charge*> candidates;
  for (std::size_t group = first; group < last; ++group) {
    if (!mine[group]) continue;
    candidates.clear();
    for (const insights::ChargeGroups::Charge& charge : groups.members(group)) {
      if (charge.isSpendingCandidate()) candidates.push_back(&charge);
    }
    if (candidates.empty()) continue;
    MerchantFlagger flagger(ledger, candidates, recurringKeys.contains(groups.key(group)));
    flagger.run(state.cutoff, state.partnerFloor, found);
  }
}

std::vector<Flag> FlagFinder::Pieces::flags() {
  const Ledger& ledger = state_->ledger;
  std::vector<std::pair<std::uint32_t, Flag>> found;
  for (auto& share : state_->found) {
    for (auto& item : share) found.push_back(std::move(item));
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
    const LedgerEntry* named = ledger.entry(flag.entryID);
    dayOf.push_back(named ? named->transaction.day.str() : std::string());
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

std::vector<Flag> FlagFinder::flags(std::int64_t days, std::string_view today) const {
  Pieces all = pieces(days, today, 1);
  all.run(0);
  return all.flags();
}

int reviewPriority(const LedgerEntry& entry, const std::unordered_set<std::string>& flaggedIDs) {
  if (flaggedIDs.contains(entry.id())) return 0;
  if (entry.isUncategorised()) return 1;
  if (entry.amount().magnitude() >= 100) return 2;
  return 3;
}

std::vector<const LedgerEntry*> prioritizedReviewQueue(const Ledger& ledger,
                                                       std::string_view today) {
  // Always the overview's window, whatever flags a caller computed.
  return prioritizedReviewQueue(ledger, flags(ledger, 45, today));
}

namespace {

// Below this many entries a stretch of the review order is not worth a thread of its own.
constexpr std::size_t leastReviewStretch = 16384;
constexpr std::size_t maxReviewStretches = 8;

// Whether a size is 100 or more, without Decimal's general comparison for the usual scales.
bool atLeastHundred(const Decimal& size) {
  const int exponent = size.exponent();
  if (exponent > 0 || exponent < -30) return size >= 100;
  Decimal::Coefficient hundred = 100;
  for (int i = exponent; i < 0; ++i) hundred *= 10;
  return size.coefficient() >= hundred;
}

// One stretch of the review order: the queued entries of whole days of the ledger order,
// split by priority, each part in ledger order with a running count of day changes.
struct ReviewStretch {
  struct Queued {
    const LedgerEntry* entry;
    std::size_t day;
  };
  std::array<std::vector<Queued>, 4> byPriority;

  // Each part's entries, ordered within each day by size, larger first, equal sizes in
  // ledger order; written from `out` on.
  static void order(const std::vector<Queued>& part, const LedgerEntry** out) {
    struct Sized {
      std::int64_t size;
      const LedgerEntry* entry;
    };
    struct Wide {
      Decimal size;
      const LedgerEntry* entry;
    };
    std::vector<Sized> oneDay;
    std::vector<Wide> wide;
    for (std::size_t first = 0; first < part.size();) {
      std::size_t next = first + 1;
      while (next < part.size() && part[next].day == part[first].day) ++next;
      if (next - first == 1) {
        *out++ = part[first].entry;
        first = next;
        continue;
      }
      // Sizes of one scale order as their coefficients.
      const int exponent = part[first].entry->amount().exponent();
      bool plain = true;
      oneDay.clear();
      for (std::size_t i = first; i < next && plain; ++i) {
        const Decimal& amount = part[i].entry->amount();
        const Decimal::Coefficient c = amount.coefficient();
        const Decimal::Coefficient size = c < 0 ? -c : c;
        plain = amount.exponent() == exponent && size <= INT64_MAX;
        oneDay.push_back({static_cast<std::int64_t>(size), part[i].entry});
      }
      if (plain) {
        sortLargerFirst(oneDay);
        for (const Sized& sized : oneDay) *out++ = sized.entry;
      } else {
        wide.clear();
        for (std::size_t i = first; i < next; ++i) {
          wide.push_back({part[i].entry->amount().magnitude(), part[i].entry});
        }
        sortLargerFirst(wide);
        for (const Wide& sized : wide) *out++ = sized.entry;
      }
      first = next;
    }
  }

  // Larger first, equal sizes in their order. A day usually holds a few entries, which an
  // insertion sort orders without allocating.
  template <class Sized>
  static void sortLargerFirst(std::vector<Sized>& items) {
    const auto larger = [](const Sized& a, const Sized& b) { return a.size > b.size; };
    if (items.size() > 32) {
      std::stable_sort(items.begin(), items.end(), larger);
      return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
      Sized moving = items[i];
      std::size_t j = i;
      for (; j > 0 && larger(moving, items[j - 1]); --j) items[j] = items[j - 1];
      items[j] = moving;
    }
  }
};

}  // namespace

std::vector<const LedgerEntry*> prioritizedReviewQueue(const Ledger& ledger,
                                                       const std::vector<Flag>& recentFlags,
                                                       std::size_t threads) {
  std::unordered_set<std::string> flagged;
  std::vector<std::uint64_t> flaggedPrints;  // sorted; most entries are ruled out by these
  for (const Flag& flag : recentFlags) {
    flaggedPrints.push_back(insights::ChargeGroups::fingerprint(flag.entryID));
    flagged.insert(flag.entryID);
  }
  std::sort(flaggedPrints.begin(), flaggedPrints.end());
  // A bit per print rules out nearly every entry before the search.
  std::array<std::uint64_t, 64> seen{};
  for (const std::uint64_t print : flaggedPrints)
    seen[(print >> 6) & 63] |= std::uint64_t{1} << (print & 63);
  const std::unordered_set<std::string> none;

  // The review queue (entries neither reviewed nor excluded) comes in ledger order, newest
  // day first, so splitting it by priority keeps each part ordered by day; only entries of
  // one day remain to be ordered by size. Entries are read once: equal days are adjacent
  // in ledger order, so a running count of day changes stands for the day. Stretches of
  // whole days are read at once, each into its own parts, and the parts joined in order.
  const std::vector<LedgerEntry>& entries = ledger.entries();
  const std::size_t count = entries.size();
  const std::size_t parts =
      std::clamp<std::size_t>(std::min(threads, count / leastReviewStretch), 1, maxReviewStretches);
  std::vector<std::size_t> bounds(parts + 1, count);
  bounds[0] = 0;
  for (std::size_t part = 1; part < parts; ++part) {
    std::size_t at = std::max(count * part / parts, bounds[part - 1]);
    while (at > 0 && at < count && entries[at].transaction.day == entries[at - 1].transaction.day)
      ++at;
    bounds[part] = at;
  }
  std::vector<ReviewStretch> stretches(parts);
  runJobs(parts, parts, [&](std::size_t part) {
    ReviewStretch& stretch = stretches[part];
    std::size_t day = 0;
    const std::string* previousDay = nullptr;
    for (std::size_t position = bounds[part]; position < bounds[part + 1]; ++position) {
      const LedgerEntry& entry = entries[position];
      if (entry.reviewed || entry.excluded) continue;
      if (previousDay && *previousDay != entry.transaction.day) ++day;
      previousDay = &entry.transaction.day.str();
      const std::uint64_t print = ledger.idHash(position);
      const bool maybeFlagged =
          (seen[(print >> 6) & 63] >> (print & 63) & 1) &&
          std::binary_search(flaggedPrints.begin(), flaggedPrints.end(), print);
      int priority = 3;
      if (maybeFlagged && flagged.contains(entry.id())) {
        priority = 0;
      } else if (entry.isUncategorised()) {
        priority = 1;
      } else if (atLeastHundred(entry.amount().magnitude())) {
        priority = 2;
      }
      stretch.byPriority[static_cast<std::size_t>(priority)].push_back({&entry, day});
    }
  });

  // Each priority's parts of the stretches in turn, each written by its stretch at once.
  std::vector<std::array<std::size_t, 4>> starts(parts);
  std::size_t queued = 0;
  for (std::size_t priority = 0; priority < 4; ++priority) {
    for (std::size_t part = 0; part < parts; ++part) {
      starts[part][priority] = queued;
      queued += stretches[part].byPriority[priority].size();
    }
  }
  std::vector<const LedgerEntry*> queue(queued);
  runJobs(parts, parts, [&](std::size_t part) {
    for (std::size_t priority = 0; priority < 4; ++priority) {
      ReviewStretch::order(stretches[part].byPriority[priority],
                           queue.data() + starts[part][priority]);
    }
  });
  return queue;
}

}  // namespace vellamor
