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

  // Inflow index: positions of eligible inflows with a valid day, grouped by amount (by
  // value, so 100 and 100.00 meet), each group in ledger order.
  std::vector<std::uint32_t> inflows;
  for (std::size_t p = 0; p < count; ++p) {
    if (days[p] != kNoDay && entries[p].transaction.amount.signum() > 0) {
      inflows.push_back(static_cast<std::uint32_t>(p));
    }
  }
  std::stable_sort(inflows.begin(), inflows.end(), [&](std::uint32_t a, std::uint32_t b) {
    return entries[a].transaction.amount < entries[b].transaction.amount;
  });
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
    const auto byAmount = [&](std::uint32_t position) -> const Decimal& {
      return entries[position].transaction.amount;
    };
    const auto runBegin = std::lower_bound(
        inflows.begin(), inflows.end(), size,
        [&](std::uint32_t position, const Decimal& value) { return byAmount(position) < value; });
    const auto runEnd = std::upper_bound(
        runBegin, inflows.end(), size,
        [&](const Decimal& value, std::uint32_t position) { return value < byAmount(position); });
    if (runBegin == runEnd) continue;

    const std::int64_t day = days[p];
    auto scanFrom = runBegin;
    if (descending) {
      // Skip the inflows more than the window later than the outflow.
      scanFrom = std::partition_point(runBegin, runEnd, [&](std::uint32_t position) {
        return days[position] > day + kWindowDays;
      });
    }
    const auto endIndex = static_cast<std::uint32_t>(runEnd - inflows.begin());
    std::uint32_t i = nextFree(next, static_cast<std::uint32_t>(scanFrom - inflows.begin()));
    while (i < endIndex) {
      const std::uint32_t position = inflows[i];
      const std::int64_t distance = days[position] - day;
      if (descending && distance < -kWindowDays) break;  // the rest are earlier still
      if (distance <= kWindowDays && distance >= -kWindowDays &&
          entries[position].transaction.accountID != outflow.transaction.accountID) {
        next[i] = i + 1;  // used
        mark(entries[p]);
        mark(entries[position]);
        break;
      }
      i = nextFree(next, i + 1);
    }
  }
  return entries;
}

}  // namespace vellamor
