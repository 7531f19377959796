// The ledger's build names its records by number and sorts the numbers into ledger order.
// Internal to kit/ledger.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/ledger/TransactionBlocks.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// Transactions given as several lists, each named by one number: its list in the top bits,
// its place in the list below, so that numbers order as the places in the lists joined.
class NumberedRecords {
 public:
  explicit NumberedRecords(TransactionBlocks& parts)
      : parts_(parts.data()), shift_(shiftFor(parts.size())), mask_(maskFor(shift_)) {}
  // Whether every place of `parts` has a number (in a list of 2^31 records not all have).
  static bool fit(const TransactionBlocks& parts) {
    const std::uint32_t mask = maskFor(shiftFor(parts.size()));
    return std::all_of(parts.begin(), parts.end(),
                       [&](const auto& part) { return part.size() <= mask; });
  }
  std::uint32_t number(std::size_t part, std::size_t place) const noexcept {
    return static_cast<std::uint32_t>(part << shift_ | place);
  }
  Transaction& operator[](std::uint32_t number) const noexcept {
    return parts_[number >> shift_][number & mask_];
  }
  // The list that holds the record `number` names.
  std::size_t part(std::uint32_t number) const noexcept { return number >> shift_; }

 private:
  static unsigned shiftFor(std::size_t parts) {
    return 32 - static_cast<unsigned>(std::bit_width(std::max<std::size_t>(parts, 2) - 1));
  }
  static std::uint32_t maskFor(unsigned shift) { return (std::uint32_t{1} << shift) - 1; }

  TransactionBlock* parts_;
  unsigned shift_;
  std::uint32_t mask_;
};

// Sorts numbers of `records` into ledger order (stable).
void sortIntoLedgerOrder(const NumberedRecords& records, std::vector<std::uint32_t>& order);

}  // namespace vellamor
