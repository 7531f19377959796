#include <algorithm>
#include <map>

#include "kit/ledger/Spending.h"

namespace vellamor {

std::vector<SpendingRow> spending(const Ledger& ledger, std::string_view month) {
  // Ordered by id, so rows with equal totals come out by id whatever the input order.
  std::map<std::string, Decimal, std::less<>> totals;
  for (const LedgerEntry& entry : ledger.entriesIn(month)) {
    if (entry.excluded) continue;
    for (LedgerEntry::Part& part : entry.parts()) {
      const Category* found = ledger.category(part.categoryID);
      if (found && found->kind != CategoryKind::expense) continue;
      // Money out raises spending; money in (a refund) lowers it.
      totals[std::move(part.categoryID)] -= part.amount;
    }
  }
  std::vector<SpendingRow> rows;
  rows.reserve(totals.size());
  for (auto& [id, amount] : totals) {
    if (amount.signum() > 0) rows.push_back({id, amount});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const SpendingRow& a, const SpendingRow& b) { return a.amount > b.amount; });
  return rows;
}

Decimal income(const Ledger& ledger, std::string_view month) {
  Decimal sum;
  for (const LedgerEntry& entry : ledger.entriesIn(month)) {
    if (entry.excluded) continue;
    for (const LedgerEntry::Part& part : entry.parts()) {
      const Category* found = ledger.category(part.categoryID);
      if (found && found->kind == CategoryKind::income) sum += part.amount;
    }
  }
  return sum;
}

}  // namespace vellamor
