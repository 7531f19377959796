/*
 * Finds pairs of entries that look like money moved between two accounts and gives both a transfer
 * category. Entries are gathered in ledger order into inflows and outflows, possibly in several
 * stretches that are then joined. Pairing groups the inflows by amount and lets each outflow, in
 * ledger order, take the first free inflow of the same size, from another account and within the
 * day window. An inflow is used at most once, so the order of the outflows decides who gets it.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/TextHash.h"
#include "kit/ledger/TransferPairing.h"

namespace vellamor {

namespace {

constexpr std::int64_t kWindowDays = Ledger::transferWindowDays;

// An entry whose category was chosen or set by a rule is never paired, so pairing cannot overwrite
// that category.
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

void TransferPairing::add(const LedgerEntry& entry, std::uint32_t position) {
  // A day that is not a day key is never within any window, so such entries are left out
  // altogether.
  if (!eligible(entry) || entry.transaction.amount.isZero()) return;
  const std::string& key = entry.transaction.day;
  // The key is kept as a view of the entry's own text, so that text must stay in place until the
  // next call. A key that fails to parse is remembered as noDay and is not parsed again while it
  // repeats.
  if (!havePrevious_ || key != previousKey_) {
    previousDay_ = DayKey::number(key).value_or(noDay);
    previousKey_ = key;
    havePrevious_ = true;
  }
  if (previousDay_ == noDay) return;
  // lastValid_ starts at the largest value, so the first valid day cannot clear the flag.
  if (previousDay_ > lastValid_) descending_ = false;
  if (firstValid_ == noDay) firstValid_ = previousDay_;
  lastValid_ = previousDay_;
  const Decimal& amount = entry.transaction.amount;
  (amount.isNegative() ? outflows_ : inflows_).push_back({amount, previousDay_, position});
}

TransferPairing TransferPairing::joined(std::vector<TransferPairing>& stretches) {
  TransferPairing all;
  std::size_t inflows = 0;
  for (const TransferPairing& stretch : stretches) inflows += stretch.inflows_.size();
  all.inflows_.reserve(inflows);
  all.laterOutflows_.reserve(stretches.size());
  for (TransferPairing& stretch : stretches) {
    // Inflows are copied into one list because pair() sorts them together; outflows are only
    // walked in order, so their lists can stay separate.
    all.inflows_.insert(all.inflows_.end(), stretch.inflows_.begin(), stretch.inflows_.end());
    all.laterOutflows_.push_back(std::move(stretch.outflows_));
    // Checks the seam between stretches, so it must run before lastValid_ moves on. A stretch
    // without a valid day has the smallest value as firstValid_ and cannot clear the flag here.
    if (!stretch.descending_ || stretch.firstValid_ > all.lastValid_) all.descending_ = false;
    if (stretch.firstValid_ != noDay) {
      if (all.firstValid_ == noDay) all.firstValid_ = stretch.firstValid_;
      all.lastValid_ = stretch.lastValid_;
    }
    stretch = TransferPairing();
  }
  return all;
}

std::vector<LedgerEntry> Ledger::pairTransfers(std::vector<LedgerEntry> entries,
                                               const Workspace& workspace) {
  TransferPairing pairing;
  for (std::size_t p = 0; p < entries.size(); ++p) {
    pairing.add(entries[p], static_cast<std::uint32_t>(p));
  }
  pairing.pair(entries, workspace);
  return entries;
}

void TransferPairing::pair(std::span<LedgerEntry> entries, const Workspace& workspace) {
  std::vector<std::string_view> transferIDs;
  for (const Category& category : workspace.categories) {
    if (category.kind == CategoryKind::transfer) transferIDs.push_back(category.id);
  }
  std::vector<Side>& inflows = inflows_;
  const bool descending = descending_;

  // Inflows grouped by amount (by value, so 100 and 100.00 meet), each group in ledger
  // order, and the groups found by amount through a table instead of a binary search per
  // outflow.
  std::stable_sort(inflows.begin(), inflows.end(),
                   [](const Side& a, const Side& b) { return a.amount < b.amount; });
  struct Run {
    std::uint32_t begin;
    std::uint32_t end;
  };
  std::vector<Run> runs;
  // Sorted amounts 20, 50, 50 give the runs [0, 1) and [1, 3).
  for (std::uint32_t i = 0; i < inflows.size(); ++i) {
    if (i == 0 || inflows[i].amount != inflows[i - 1].amount) {
      runs.push_back({i, i});
    }
    runs.back().end = i + 1;
  }
  ledgerhash::PositionTable runTable(runs.size());
  for (std::uint32_t r = 0; r < runs.size(); ++r) {
    // Each run has a different amount, so no insertion can meet an equal one.
    runTable.insert(inflows[runs[r].begin].amount.hash(), r, [](std::uint32_t) { return false; });
  }
  // next[i] == i means inflow i is free. The extra last element is never used up, so nextFree
  // always has a place to stop.
  std::vector<std::uint32_t> next(inflows.size() + 1);
  for (std::uint32_t i = 0; i < next.size(); ++i) next[i] = i;

  const SharedText transfer("transfer");  // one text for every entry marked
  // An entry already in some category of the transfer kind keeps it.
  const auto mark = [&](LedgerEntry& entry) {
    if (std::find(transferIDs.begin(), transferIDs.end(), entry.categoryID) == transferIDs.end()) {
      entry.categoryID = transfer;
    }
  };

  const auto serve = [&](const Side& outflow) {
    const Decimal size = outflow.amount.magnitude();
    const std::uint32_t run = runTable.find(
        size.hash(), [&](std::uint32_t r) { return inflows[runs[r].begin].amount == size; });
    if (run == ledgerhash::PositionTable::none) return;
    const auto runBegin = inflows.begin() + runs[run].begin;
    const auto runEnd = inflows.begin() + runs[run].end;

    const std::int64_t day = outflow.day;
    auto scanFrom = runBegin;
    if (descending) {
      // Skip the inflows more than the window later than the outflow.
      scanFrom = std::partition_point(
          runBegin, runEnd, [&](const Side& inflow) { return inflow.day > day + kWindowDays; });
    }
    const std::uint32_t endIndex = runs[run].end;
    std::uint32_t i = nextFree(next, static_cast<std::uint32_t>(scanFrom - inflows.begin()));
    const std::string& account = entries[outflow.position].transaction.accountID;
    while (i < endIndex) {
      const Side& inflow = inflows[i];
      const std::int64_t distance = inflow.day - day;
      if (descending && distance < -kWindowDays) break;  // the rest are earlier still
      // Both bounds are tested because without descending days the scan starts at the run's
      // beginning and can meet days on either side. An inflow of the same account is passed over
      // but stays free for later outflows.
      if (distance <= kWindowDays && distance >= -kWindowDays &&
          entries[inflow.position].transaction.accountID != account) {
        next[i] = i + 1;  // used
        mark(entries[outflow.position]);
        mark(entries[inflow.position]);
        break;
      }
      i = nextFree(next, i + 1);
    }
  };
  for (const Side& outflow : outflows_) serve(outflow);
  for (const std::vector<Side>& later : laterOutflows_) {
    for (const Side& outflow : later) serve(outflow);
  }
}

}  // namespace vellamor
