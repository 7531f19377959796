#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/InsightSupport.h"
#include "kit/ledger/Ledger.h"

namespace vellamor {

namespace {

constexpr std::int64_t refundWindowDays = 120;   // how recent a refund must be
constexpr std::int64_t purchaseWindowDays = 90;  // how long before the refund its purchase

struct Refund {
  std::uint32_t position;
  std::int64_t day;
  std::size_t slot;  // into the result slots, in ledger order of the refunds
};

// A purchase that a refund may return. Ordered so that the first one at or above a
// refund's amount is the best: the smallest amount, then the latest day, then the first
// in ledger order.
struct Purchase {
  Decimal magnitude;
  std::int64_t day;
  std::uint32_t position;
};

struct BestFirst {
  using is_transparent = void;
  bool operator()(const Purchase& a, const Purchase& b) const {
    if (auto c = a.magnitude <=> b.magnitude; c != 0) return c < 0;
    if (a.day != b.day) return a.day > b.day;
    return a.position < b.position;
  }
  bool operator()(const Purchase& a, const Decimal& amount) const { return a.magnitude < amount; }
  bool operator()(const Decimal& amount, const Purchase& b) const { return amount < b.magnitude; }
};

}  // namespace

std::size_t Ledger::RefundMatch::hash() const noexcept { return hashFields(refundID, purchaseID); }

std::vector<Ledger::RefundMatch> Ledger::refundMatches(std::string_view today) const {
  // Without a real today no refund is recent.
  const auto todayNumber = insights::dayNumber(today);
  if (!todayNumber) return {};

  std::unordered_set<std::string_view> linked;
  for (const LedgerEntry& entry : entries_) {
    if (entry.refundOf) linked.insert(*entry.refundOf);
  }

  // Refunds to match, in ledger order.
  std::vector<Refund> refunds;
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    const LedgerEntry& entry = entries_[position];
    if (entry.amount().signum() <= 0 || entry.refundOf || entry.excluded || entry.categoryChosen ||
        categoryKind(entry.categoryID) == CategoryKind::transfer) {
      continue;
    }
    const auto day = insights::dayNumber(entry.transaction.day);
    if (!day || *todayNumber - *day > refundWindowDays) continue;
    refunds.push_back({static_cast<std::uint32_t>(position), *day, refunds.size()});
  }
  if (refunds.empty()) return {};

  const insights::ChargeGroups purchases(*this);
  std::vector<std::vector<Refund>> refundsOf(purchases.size());
  for (const Refund& refund : refunds) {
    const std::string key = recurringKey(entries_[refund.position].name);
    if (key.empty()) continue;  // a name without letters is no merchant
    if (const auto group = purchases.find(key)) refundsOf[*group].push_back(refund);
  }

  std::vector<std::optional<std::uint32_t>> matched(refunds.size());
  std::vector<Purchase> dated;
  for (std::size_t group = 0; group < purchases.size(); ++group) {
    std::vector<Refund>& groupRefunds = refundsOf[group];
    if (groupRefunds.empty()) continue;
    std::stable_sort(groupRefunds.begin(), groupRefunds.end(),
                     [](const Refund& a, const Refund& b) { return a.day < b.day; });

    // The merchant's purchases that some refund's window can hold, oldest first (ledger
    // order is newest first, and day keys sort by date); undated and already linked ones
    // can never be proposed.
    const std::vector<std::uint32_t>& members = purchases.members(group);
    const std::string earliest = DayKey::adding(
        -purchaseWindowDays, entries_[groupRefunds.front().position].transaction.day);
    const std::string& latest = entries_[groupRefunds.back().position].transaction.day;
    const auto dayOf = [&](std::uint32_t p) -> const std::string& {
      return entries_[p].transaction.day;
    };
    const auto first = std::partition_point(members.begin(), members.end(),
                                            [&](std::uint32_t p) { return dayOf(p) > latest; });
    const auto last = std::partition_point(first, members.end(),
                                           [&](std::uint32_t p) { return dayOf(p) >= earliest; });
    dated.clear();
    for (auto it = last; it != first;) {
      const std::uint32_t position = *--it;
      if (!purchases.isSpendingCandidate(position)) continue;
      const auto day = purchases.day(position);
      if (!day) continue;
      const LedgerEntry& entry = entries_[position];
      if (linked.contains(entry.id())) continue;
      dated.push_back({entry.amount().magnitude(), *day, position});
    }

    // Slide a window of [refund day − 90, refund day] over the purchases as the refunds'
    // days rise; each purchase enters and leaves it once.
    std::multiset<Purchase, BestFirst> window;
    std::vector<std::multiset<Purchase, BestFirst>::iterator> inWindow(dated.size());
    std::size_t enter = 0;
    std::size_t leave = 0;
    for (const Refund& refund : groupRefunds) {
      while (enter < dated.size() && dated[enter].day <= refund.day) {
        inWindow[enter] = window.insert(dated[enter]);
        ++enter;
      }
      while (leave < enter && dated[leave].day < refund.day - purchaseWindowDays) {
        window.erase(inWindow[leave]);
        ++leave;
      }
      const auto best = window.lower_bound(entries_[refund.position].amount());
      if (best != window.end()) matched[refund.slot] = best->position;
    }
  }

  std::vector<RefundMatch> matches;
  for (const Refund& refund : refunds) {
    if (const auto purchase = matched[refund.slot]) {
      matches.push_back({entries_[refund.position].id(), entries_[*purchase].id()});
    }
  }
  return matches;
}

int Ledger::reviewPriority(const LedgerEntry& entry,
                           const std::unordered_set<std::string>& flaggedIDs) {
  if (flaggedIDs.contains(entry.id())) return 0;
  if (entry.categoryID == "other" && !entry.categoryChosen && !entry.ruleID) return 1;
  if (entry.amount().magnitude() >= 100) return 2;
  return 3;
}

std::vector<const LedgerEntry*> Ledger::prioritizedReviewQueue(std::string_view today) const {
  // Always the overview's window, whatever flags a caller computed.
  std::unordered_set<std::string> flagged;
  std::vector<std::uint64_t> flaggedPrints;  // sorted; most entries are ruled out by these
  for (Flag& flag : flags(45, today)) {
    flaggedPrints.push_back(insights::ChargeGroups::fingerprint(flag.entryID));
    flagged.insert(std::move(flag.entryID));
  }
  std::sort(flaggedPrints.begin(), flaggedPrints.end());
  const std::unordered_set<std::string> none;

  // The review queue (entries neither reviewed nor excluded) comes in ledger order, newest
  // day first, so splitting it by priority keeps each part ordered by day; only entries of
  // one day remain to be ordered by size. Entries are read once: equal days are adjacent
  // in ledger order, so a running count of day changes stands for the day.
  struct Ranked {
    const LedgerEntry* entry;
    Decimal magnitude;
    std::size_t day;
  };
  std::array<std::vector<Ranked>, 4> byPriority;
  std::size_t day = 0;
  const std::string* previousDay = nullptr;
  for (const LedgerEntry& entry : entries_) {
    if (entry.reviewed || entry.excluded) continue;
    if (previousDay && *previousDay != entry.transaction.day) ++day;
    previousDay = &entry.transaction.day;
    const bool maybeFlagged = std::binary_search(flaggedPrints.begin(), flaggedPrints.end(),
                                                 insights::ChargeGroups::fingerprint(entry.id()));
    const int priority = reviewPriority(entry, maybeFlagged ? flagged : none);
    byPriority[static_cast<std::size_t>(priority)].push_back(
        {&entry, entry.amount().magnitude(), day});
  }
  std::vector<const LedgerEntry*> queue;
  for (std::vector<Ranked>& part : byPriority) {
    for (std::size_t first = 0; first < part.size();) {
      std::size_t next = first + 1;
      while (next < part.size() && part[next].day == part[first].day) ++next;
      // Larger first, equal sizes in ledger order. A day usually holds a few entries,
      // which an insertion sort orders without allocating.
      const auto larger = [](const Ranked& a, const Ranked& b) {
        return a.magnitude > b.magnitude;
      };
      if (next - first > 32) {
        std::stable_sort(part.begin() + static_cast<std::ptrdiff_t>(first),
                         part.begin() + static_cast<std::ptrdiff_t>(next), larger);
      } else {
        for (std::size_t i = first + 1; i < next; ++i) {
          Ranked moving = std::move(part[i]);
          std::size_t j = i;
          for (; j > first && larger(moving, part[j - 1]); --j) part[j] = std::move(part[j - 1]);
          part[j] = std::move(moving);
        }
      }
      first = next;
    }
    for (const Ranked& ranked : part) queue.push_back(ranked.entry);
  }
  return queue;
}

}  // namespace vellamor
