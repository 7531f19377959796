#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/InsightSupport.h"
#include "kit/ledger/Refunds.h"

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

std::size_t RefundMatch::hash() const noexcept { return hashFields(refundID, purchaseID); }

namespace {

// `given`: groups of at least the leading entries that hold every refund and purchase of
// the windows; grouped here when null.
std::vector<RefundMatch> matchRefunds(const Ledger& ledger, std::string_view today,
                                      const insights::ChargeGroups* given) {
  // Without a real today no refund is recent.
  const auto todayNumber = DayKey::number(today);
  if (!todayNumber) return {};

  std::unordered_set<std::string_view> linked;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (entry.refundOf) linked.insert(*entry.refundOf);
  }

  // Later days come first in ledger order, so every refund to match and every purchase it
  // can return lies in the entries dated on or after this day (text order is date order for
  // day keys).
  const std::string earliestDay =
      DayKey::fromNumber(*todayNumber - refundWindowDays - purchaseWindowDays);
  const std::size_t recent = static_cast<std::size_t>(
      std::partition_point(
          ledger.entries().begin(), ledger.entries().end(),
          [&](const LedgerEntry& entry) { return entry.transaction.day >= earliestDay; }) -
      ledger.entries().begin());

  // Refunds to match, in ledger order.
  std::vector<Refund> refunds;
  for (std::size_t position = 0; position < recent; ++position) {
    const LedgerEntry& entry = ledger.entries()[position];
    if (entry.amount().signum() <= 0 || entry.refundOf || entry.excluded || entry.categoryChosen) {
      continue;
    }
    const auto day = DayKey::number(entry.transaction.day);
    if (!day || *todayNumber - *day > refundWindowDays) continue;
    if (ledger.categoryKind(entry.categoryID) == CategoryKind::transfer) continue;
    refunds.push_back({static_cast<std::uint32_t>(position), *day, refunds.size()});
  }
  if (refunds.empty()) return {};

  // Groups made over more entries hold those of the windows as a leading part of each
  // group's members, and the days below cut them off.
  std::optional<insights::ChargeGroups> own;
  if (!given) own.emplace(ledger, recent);
  const insights::ChargeGroups& purchases = given ? *given : *own;
  std::vector<std::vector<Refund>> refundsOf(purchases.size());
  for (const Refund& refund : refunds) {
    const std::string key = Ledger::recurringKey(ledger.entries()[refund.position].name);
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
    using Charge = insights::ChargeGroups::Charge;
    const std::span<const Charge> members = purchases.members(group);
    const std::string earliest = DayKey::adding(
        -purchaseWindowDays, ledger.entries()[groupRefunds.front().position].transaction.day);
    const std::string& latest = ledger.entries()[groupRefunds.back().position].transaction.day;
    const auto dayOf = [&](const Charge& c) -> const std::string& {
      return ledger.entries()[c.position].transaction.day;
    };
    const auto first = std::partition_point(members.begin(), members.end(),
                                            [&](const Charge& c) { return dayOf(c) > latest; });
    const auto last = std::partition_point(first, members.end(),
                                           [&](const Charge& c) { return dayOf(c) >= earliest; });
    dated.clear();
    for (auto it = last; it != first;) {
      const Charge& charge = *--it;
      if (!charge.isSpendingCandidate() || charge.day == insights::ChargeGroups::noDay) continue;
      const LedgerEntry& entry = ledger.entries()[charge.position];
      if (linked.contains(entry.id())) continue;
      dated.push_back({entry.amount().magnitude(), charge.day, charge.position});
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
      const auto best = window.lower_bound(ledger.entries()[refund.position].amount());
      if (best != window.end()) matched[refund.slot] = best->position;
    }
  }

  std::vector<RefundMatch> matches;
  for (const Refund& refund : refunds) {
    if (const auto purchase = matched[refund.slot]) {
      matches.push_back({ledger.entries()[refund.position].id(), ledger.entries()[*purchase].id()});
    }
  }
  return matches;
}

}  // namespace

std::vector<RefundMatch> refundMatches(const Ledger& ledger, std::string_view today) {
  return matchRefunds(ledger, today, nullptr);
}

std::vector<RefundMatch> refundMatches(const Ledger& ledger, std::string_view today,
                                       const insights::ChargeGroups& charges) {
  return matchRefunds(ledger, today, &charges);
}

}  // namespace vellamor
