// Spending and income by month, as free functions over a Ledger (see Ledger.h for the
// rules every query keeps).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"

namespace vellamor {

// One category's spending in a month.
struct SpendingRow {
  std::string categoryID;
  Decimal amount;

  bool operator==(const SpendingRow&) const = default;
};

// Spending per category in a month: the parts of non-excluded entries in expense
// categories or in ids that name no category, money out adding and money in (refunds)
// subtracting. Only totals above 0, largest first; equal totals by category id.
std::vector<SpendingRow> spending(const Ledger& ledger, std::string_view month);

// The signed sum of the month's non-excluded parts in income categories.
Decimal income(const Ledger& ledger, std::string_view month);

}  // namespace vellamor
