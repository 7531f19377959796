// Transfer pairing in two steps, so that the ledger's build can gather each entry's part
// while the entry is at hand instead of reading every entry again afterwards:
// TransferPairing::add() for each entry in ledger order, then pair(). Ledger::pairTransfers
// is the two together. Internal to kit/ledger.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

class TransferPairing {
 public:
  // The entry at `position`, given in ledger order (positions rising).
  void add(const LedgerEntry& entry, std::uint32_t position);
  // Pairs what was added; `entries` are the entries the positions name.
  void pair(std::span<LedgerEntry> entries, const Workspace& workspace);
  // What `stretches` gathered, each over a stretch of the ledger order following the one
  // before: the same as one gathering over them all.
  static TransferPairing joined(std::vector<TransferPairing>& stretches);

 private:
  static constexpr std::int64_t noDay = std::numeric_limits<std::int64_t>::min();
  // What the search reads of one side of a possible transfer.
  struct Side {
    Decimal amount;
    std::int64_t day;
    std::uint32_t position;
  };
  std::vector<Side> inflows_;
  std::vector<Side> outflows_;  // in ledger order
  // Joined stretches' outflows, each list following outflows_ and the one before: left
  // where they were gathered instead of copied into fresh memory.
  std::vector<std::vector<Side>> laterOutflows_;
  // Days repeat in long runs in ledger order, so each distinct run is parsed once.
  std::string_view previousKey_;
  std::int64_t previousDay_ = noDay;
  bool havePrevious_ = false;
  // With strict keys, text order is day order, so along ledger order valid day numbers
  // never increase. Windows are then found by binary search; otherwise by scanning.
  bool descending_ = true;
  std::int64_t firstValid_ = noDay;
  std::int64_t lastValid_ = std::numeric_limits<std::int64_t>::max();
};

}  // namespace vellamor
