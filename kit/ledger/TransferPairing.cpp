#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/Ledger.h"

namespace vellamor {

namespace {

constexpr std::int64_t kWindowDays = Ledger::transferWindowDays;
constexpr std::int64_t kNoDay = std::numeric_limits<std::int64_t>::min();

bool eligible(const LedgerEntry& entry) {
  return !entry.categoryChosen && !entry.ruleID && !entry.transaction.pending;
}

// The smallest index >= i of an inflow not yet used (or the end), with path halving so
// long runs of used inflows are skipped in near-constant time.
std::uint32_t nextFree(std::vector<std::uint32_t>& next, std::uint32_t i) {
  while (next[i] != i) {
    next[i] = next[next[i]];
    i = next[i];
  }
  return i;
}

}  // namespace

std::vector<LedgerEntry> Ledger::pairTransfers(std::vector<LedgerEntry> entries,
                                               const Workspace& workspace) {
  std::vector<std::string_view> transferIDs;
  for (const Category& category : workspace.categories) {
    if (category.kind == CategoryKind::transfer) transferIDs.push_back(category.id);
  }

  // Day numbers of the entries that can take part. Days repeat in long runs in ledger
  // order, so each distinct run is parsed once. A day that is not a day key is never
  // within any window, so such entries are left out altogether.
  const std::size_t count = entries.size();
  std::vector<std::int64_t> days(count, kNoDay);
  std::string_view previousKey;
  std::int64_t previousDay = kNoDay;
  bool havePrevious = false;
  // With strict keys, text order is day order, so along ledger order valid day numbers
  // never increase. Windows are then found by binary search; otherwise by scanning.
  bool descending = true;
  std::int64_t lastValid = std::numeric_limits<std::int64_t>::max();
  for (std::size_t p = 0; p < count; ++p) {
    const LedgerEntry& entry = entries[p];
    if (!eligible(entry) || entry.transaction.amount.isZero()) continue;
    const std::string& key = entry.transaction.day;
    if (!havePrevious || key != previousKey) {
      previousDay = DayKey::number(key).value_or(kNoDay);
      previousKey = key;
      havePrevious = true;
    }
    days[p] = previousDay;
    if (previousDay != kNoDay) {
      if (previousDay > lastValid) descending = false;
      lastValid = previousDay;
    }
  }

  // Inflow index: eligible inflows with a valid day, grouped by amount (by value, so 100
  // and 100.00 meet), each group in ledger order. What the search reads of each inflow is
  // kept beside it, so the searches stay in this array instead of hopping over entries.
  struct Inflow {
    Decimal amount;
    std::int64_t day;
    std::uint32_t position;
  };
  std::vector<Inflow> inflows;
  for (std::size_t p = 0; p < count; ++p) {
    if (days[p] != kNoDay && entries[p].transaction.amount.signum() > 0) {
      inflows.push_back({entries[p].transaction.amount, days[p], static_cast<std::uint32_t>(p)});
    }
  }
  std::stable_sort(inflows.begin(), inflows.end(),
                   [](const Inflow& a, const Inflow& b) { return a.amount < b.amount; });
  std::vector<std::uint32_t> next(inflows.size() + 1);
  for (std::uint32_t i = 0; i < next.size(); ++i) next[i] = i;

  const auto mark = [&](LedgerEntry& entry) {
    if (std::find(transferIDs.begin(), transferIDs.end(), entry.categoryID) == transferIDs.end()) {
      entry.categoryID = "transfer";
    }
  };

  for (std::size_t p = 0; p < count; ++p) {
    if (days[p] == kNoDay || entries[p].transaction.amount.signum() >= 0) continue;
    const LedgerEntry& outflow = entries[p];
    const Decimal size = outflow.transaction.amount.magnitude();
    const auto runBegin = std::lower_bound(
        inflows.begin(), inflows.end(), size,
        [](const Inflow& inflow, const Decimal& value) { return inflow.amount < value; });
    const auto runEnd = std::upper_bound(
        runBegin, inflows.end(), size,
        [](const Decimal& value, const Inflow& inflow) { return value < inflow.amount; });
    if (runBegin == runEnd) continue;

    const std::int64_t day = days[p];
    auto scanFrom = runBegin;
    if (descending) {
      // Skip the inflows more than the window later than the outflow.
      scanFrom = std::partition_point(
          runBegin, runEnd, [&](const Inflow& inflow) { return inflow.day > day + kWindowDays; });
    }
    const auto endIndex = static_cast<std::uint32_t>(runEnd - inflows.begin());
    std::uint32_t i = nextFree(next, static_cast<std::uint32_t>(scanFrom - inflows.begin()));
    while (i < endIndex) {
      const Inflow& inflow = inflows[i];
      const std::int64_t distance = inflow.day - day;
      if (descending && distance < -kWindowDays) break;  // the rest are earlier still
      if (distance <= kWindowDays && distance >= -kWindowDays &&
          entries[inflow.position].transaction.accountID != outflow.transaction.accountID) {
        next[i] = i + 1;  // used
        mark(entries[p]);
        mark(entries[inflow.position]);
        break;
      }
      i = nextFree(next, i + 1);
    }
  }
  return entries;
}

}  // namespace vellamor
