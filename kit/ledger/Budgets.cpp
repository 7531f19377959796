#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/BudgetSupport.h"
#include "kit/ledger/Budgets.h"

namespace vellamor {

double BudgetStatus::progress() const {
  const Decimal base = available();
  if (base.signum() > 0) return (spent / base).toDouble();
  return spent.signum() > 0 ? 1.0 : 0.0;
}

std::size_t BudgetStatus::hash() const noexcept {
  std::size_t seed = 0;
  hashCombine(seed, budget.hash());
  hashCombine(seed, spent.hash());
  hashCombine(seed, carried.hash());
  hashCombine(seed, std::hash<double>{}(pace));
  hashCombine(seed, std::hash<std::string>{}(month));
  return seed;
}

bool isGroup(const Ledger& ledger, std::string_view id) noexcept {
  return ledger.group(id) != nullptr && ledger.category(id) == nullptr;
}

std::set<std::string> categoryIDs(const Ledger& ledger, std::string_view id) {
  std::set<std::string> ids;
  if (!isGroup(ledger, id)) {
    ids.emplace(id);
    return ids;
  }
  for (const Category& c : ledger.workspace().categories) {
    if (c.groupID == id) ids.insert(c.id);
  }
  return ids;
}

bool isCoveredByGroupBudget(const Ledger& ledger, std::string_view categoryID) {
  const Category* found = ledger.category(categoryID);
  if (!found) return false;
  const std::string& group = found->groupID;
  const bool hasBudget =
      std::any_of(ledger.workspace().budgets.begin(), ledger.workspace().budgets.end(),
                  [&](const Budget& b) { return b.categoryID == group; });
  return hasBudget && isGroup(ledger, group);
}

Decimal spent(const Ledger& ledger, std::string_view budgetID, std::string_view month) {
  return budgets::spentFrom(budgets::partSums(ledger, month), categoryIDs(ledger, budgetID));
}

std::string budgetName(const Ledger& ledger, std::string_view id) {
  if (const Category* found = ledger.category(id)) return found->name;
  if (const CategoryGroup* group = ledger.group(id)) return group->name;
  return std::string(id);
}

double monthElapsed(std::string_view month, std::string_view today) {
  const std::string todayMonth = MonthKey::of(today);
  if (month < std::string_view(todayMonth)) return 1;
  if (month > std::string_view(todayMonth)) return 0;
  // The day of the month is the number in today's last two characters; 1 when they are
  // not digits.
  int day = 1;
  if (today.size() >= 2) {
    const char tens = today[today.size() - 2];
    const char ones = today[today.size() - 1];
    if (tens >= '0' && tens <= '9' && ones >= '0' && ones <= '9')
      day = (tens - '0') * 10 + (ones - '0');
  }
  // A day past the month's end (a malformed today) must not push the pace beyond 1.
  return std::clamp(static_cast<double>(day) / MonthKey::days(month), 0.0, 1.0);
}

namespace {

// Below this many entries the carry-over walk is not cut into stretches for threads.
constexpr std::size_t leastStretch = 8192;
constexpr std::size_t maxStretches = 8;

// The sum of a rolling budget's allowed amounts over the months [first, last) (month
// numbers): the base amount for every month, corrected by the per-month amounts of the
// months in the run. Keys that are not month keys are never part of a run.
Decimal allowedOver(const Budget& budget, std::int64_t first, std::int64_t last) {
  Decimal sum = budget.amount * Decimal(last - first);
  if (!budget.monthAmounts) return sum;
  for (const auto& [key, amount] : *budget.monthAmounts) {
    const auto number = MonthKey::number(key);
    if (number && *number >= first && *number < last) sum += amount - budget.amount;
  }
  return sum;
}

// Highest progress first; equal progress keeps the stored order.
std::vector<BudgetStatus> sortedByProgress(std::vector<BudgetStatus> statuses) {
  std::vector<std::pair<double, std::size_t>> keys;
  keys.reserve(statuses.size());
  for (std::size_t i = 0; i < statuses.size(); ++i) keys.emplace_back(statuses[i].progress(), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<BudgetStatus> sorted;
  sorted.reserve(statuses.size());
  for (const auto& key : keys) sorted.push_back(std::move(statuses[key.second]));
  return sorted;
}

}  // namespace

std::vector<BudgetStatus> budgetStatus(const Ledger& ledger, std::string_view month,
                                       std::string_view today, std::size_t threads) {
  const double pace = monthElapsed(month, today);
  const auto target = MonthKey::number(month);
  const std::vector<Budget>& stored = ledger.workspace().budgets;

  std::vector<BudgetStatus> statuses;
  statuses.reserve(stored.size());
  for (const Budget& budget : stored) {
    statuses.push_back(BudgetStatus{budget, Decimal(), Decimal(), pace, std::string(month)});
  }
  if (!target) {
    // Not a month: nothing spent, nothing carried.
    return sortedByProgress(std::move(statuses));
  }

  // Every category any budget covers gets one slot; parts are summed per slot.
  std::vector<std::set<std::string>> covered;
  covered.reserve(stored.size());
  for (const Budget& budget : stored) covered.push_back(categoryIDs(ledger, budget.categoryID));
  std::unordered_map<std::string_view, std::size_t> slotOf;
  for (const auto& ids : covered) {
    for (const std::string& id : ids) slotOf.try_emplace(id, slotOf.size());
  }
  std::vector<std::vector<std::size_t>> slots(stored.size());
  for (std::size_t b = 0; b < stored.size(); ++b) {
    for (const std::string& id : covered[b]) slots[b].push_back(slotOf.at(id));
  }
  // Entries use a handful of category ids: the slots of recent ones are remembered instead
  // of hashing each entry's id again (the walk below can cover years of entries). Only
  // entries' own ids are remembered: a split's parts are built afresh for each look.
  // BudgetStatus40 at 1M: 25-27 ms of CPU with the memo, 44-50 ms with a lookup per entry
  // (2026-12-18, load 25-33).
  constexpr std::size_t noSlot = SIZE_MAX;
  struct Remembered {
    std::string_view id;
    std::size_t slot = noSlot;
    bool used = false;
  };
  const auto slotFor = [&](std::string_view id, std::array<Remembered, 16>& recentSlots) {
    const std::size_t at =
        (id.size() * 31 + (id.empty() ? 0
                                      : static_cast<unsigned char>(id.front()) * 7 +
                                            static_cast<unsigned char>(id.back()))) &
        (recentSlots.size() - 1);
    Remembered& remembered = recentSlots[at];
    if (!remembered.used || remembered.id != id) {
      const auto found = slotOf.find(id);
      remembered = {id, found == slotOf.end() ? noSlot : found->second, true};
    }
    return remembered.slot;
  };
  const auto add = [&](const LedgerEntry& entry, std::vector<Decimal>& sums,
                       std::array<Remembered, 16>& recentSlots) {
    if (entry.excluded) return;
    if (entry.splits.empty()) {
      // The one part forEachPart() gives for it.
      const std::size_t slot = slotFor(entry.categoryID, recentSlots);
      if (slot != noSlot) sums[slot] += entry.transaction.amount;
      return;
    }
    budgets::forEachPart(entry, [&](std::string_view id, const Decimal& amount) {
      if (const auto found = slotOf.find(id); found != slotOf.end()) sums[found->second] += amount;
    });
  };
  const auto takeSpent = [&](std::size_t b, const std::vector<Decimal>& sums) {
    Decimal sum;
    for (const std::size_t slot : slots[b]) sum += sums[slot];
    return Decimal() - sum;
  };

  // The month itself.
  {
    std::vector<Decimal> sums(slotOf.size());
    std::array<Remembered, 16> recentSlots;
    for (const LedgerEntry& entry : ledger.entriesIn(month)) add(entry, sums, recentSlots);
    for (std::size_t b = 0; b < stored.size(); ++b) statuses[b].spent = takeSpent(b, sums);
  }

  // Carry-over. Month by month, a rolling budget carries its allowed amount minus its
  // spending from its start month up to the month before. Allowed amounts are summed in
  // closed form; spending only where entries exist: the entries of the months between
  // the earliest start and `month` form one run in ledger order, visited once, month by
  // month. A start month that is not a month key carries nothing.
  std::vector<std::int64_t> startOf(stored.size(), std::numeric_limits<std::int64_t>::max());
  std::int64_t earliest = *target;
  std::string earliestKey;
  for (std::size_t b = 0; b < stored.size(); ++b) {
    if (!stored[b].rollover) continue;
    const auto start = MonthKey::number(stored[b].startMonth);
    if (!start || *start >= *target) continue;
    startOf[b] = *start;
    statuses[b].carried = allowedOver(stored[b], *start, *target);
    if (*start < earliest) {
      earliest = *start;
      earliestKey = stored[b].startMonth;
    }
  }
  if (earliest == *target) return sortedByProgress(std::move(statuses));

  // Ledger order is by day, latest first: the run holds the days below `month` and not
  // below the earliest start month, as text.
  const auto first =
      std::partition_point(ledger.entries().begin(), ledger.entries().end(),
                           [&](const LedgerEntry& e) { return e.transaction.day >= month; });
  const auto last = std::partition_point(first, ledger.entries().end(), [&](const LedgerEntry& e) {
    return e.transaction.day >= earliestKey;
  });
  // The run's months, each with its slots' sums, in ledger order. A month's entries are
  // adjacent (days sharing their first seven characters sort together), so the run can be
  // cut where the month changes and its stretches walked at once: each month is still
  // summed in one piece and in order, whatever the number of stretches.
  struct MonthSums {
    std::int64_t month;
    std::vector<Decimal> sums;
  };
  const auto walk = [&](auto from, auto to, std::vector<MonthSums>& months) {
    std::array<Remembered, 16> ownSlots;
    std::vector<Decimal> sums(slotOf.size());
    std::optional<std::int64_t> runMonth;
    // The days of a month are adjacent, so a month key is read only where it changes.
    std::string_view monthText;
    std::optional<std::int64_t> number;
    for (auto it = from; it != to; ++it) {
      const std::string& day = it->transaction.day;
      // Days whose first seven characters are no month key belong to no month of a walk.
      if (day.size() < 7) continue;
      if (const std::string_view text(day.data(), 7); monthText.empty() || text != monthText) {
        number = MonthKey::number(text);
        monthText = text;
      }
      if (!number) continue;
      if (number != runMonth) {
        if (runMonth)
          months.push_back({*runMonth, std::exchange(sums, std::vector<Decimal>(slotOf.size()))});
        runMonth = number;
      }
      add(*it, sums, ownSlots);
    }
    if (runMonth) months.push_back({*runMonth, std::move(sums)});
  };
  // Stretches start where the month (the first seven characters of the day) changes.
  const auto monthOf = [](const LedgerEntry& e) {
    return std::string_view(e.transaction.day).substr(0, 7);
  };
  const std::size_t runLength = static_cast<std::size_t>(last - first);
  const std::size_t parts =
      std::clamp<std::size_t>(std::min(threads, runLength / leastStretch), 1, maxStretches);
  std::vector<std::vector<LedgerEntry>::const_iterator> cuts{first};
  for (std::size_t part = 1; part < parts; ++part) {
    auto cut = std::max(cuts.back(), first + static_cast<std::ptrdiff_t>(runLength * part / parts));
    while (cut != first && cut != last && monthOf(*cut) == monthOf(*(cut - 1))) ++cut;
    cuts.push_back(cut);
  }
  cuts.push_back(last);
  std::vector<std::vector<MonthSums>> walked(parts);
  runJobs(parts, parts, [&](std::size_t part) { walk(cuts[part], cuts[part + 1], walked[part]); });

  // Month by month in ledger order, as one walk would.
  for (const std::vector<MonthSums>& months : walked) {
    for (const MonthSums& run : months) {
      for (std::size_t b = 0; b < stored.size(); ++b) {
        if (startOf[b] <= run.month) statuses[b].carried -= takeSpent(b, run.sums);
      }
    }
  }
  return sortedByProgress(std::move(statuses));
}

BudgetTotals budgetTotals(const Ledger& ledger, std::string_view month, std::string_view today) {
  std::set<std::string, std::less<>> groupBudgets;
  for (const Budget& budget : ledger.workspace().budgets) {
    if (isGroup(ledger, budget.categoryID)) groupBudgets.insert(budget.categoryID);
  }
  BudgetTotals totals;
  for (const BudgetStatus& status : budgetStatus(ledger, month, today)) {
    bool counts = groupBudgets.contains(status.budget.categoryID);
    if (!counts) {
      const Category* found = ledger.category(status.budget.categoryID);
      counts =
          !groupBudgets.contains(found ? std::string_view(found->groupID) : std::string_view());
    }
    if (!counts) continue;
    totals.budgeted += status.available();
    totals.spent += status.spent;
  }
  return totals;
}

}  // namespace vellamor
