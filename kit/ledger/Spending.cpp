#include <algorithm>
#include <map>

#include "kit/ledger/Ledger.h"

namespace vellamor {

namespace {

// Number of UTF-8 characters in `text`, counting no further than `limit` + 1.
std::size_t characterCount(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++count > limit) break;
  }
  return count;
}

}  // namespace

std::span<const LedgerEntry> Ledger::entriesIn(std::string_view month) const {
  // The month of a day is its first seven characters. In ledger order (days descending as
  // text) the days that begin with a seven-character month form one run; a shorter month
  // is the month only of the day equal to it, which forms a run too.
  const std::size_t characters = characterCount(month, 7);
  if (characters > 7) return {};
  const bool prefix = characters == 7;
  const auto compare = [&](const LedgerEntry& entry) {
    const std::string& day = entry.transaction.day;
    return prefix ? day.compare(0, month.size(), month) : day.compare(month);
  };
  const auto first = std::partition_point(entries_.begin(), entries_.end(),
                                          [&](const LedgerEntry& e) { return compare(e) > 0; });
  const auto last = std::partition_point(first, entries_.end(),
                                         [&](const LedgerEntry& e) { return compare(e) >= 0; });
  return {std::to_address(first), static_cast<std::size_t>(last - first)};
}

std::vector<Ledger::SpendingRow> Ledger::spending(std::string_view month) const {
  // Ordered by id, so rows with equal totals come out by id whatever the input order.
  std::map<std::string, Decimal, std::less<>> totals;
  for (const LedgerEntry& entry : entriesIn(month)) {
    if (entry.excluded) continue;
    for (LedgerEntry::Part& part : entry.parts()) {
      const Category* found = category(part.categoryID);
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

Decimal Ledger::income(std::string_view month) const {
  Decimal sum;
  for (const LedgerEntry& entry : entriesIn(month)) {
    if (entry.excluded) continue;
    for (const LedgerEntry::Part& part : entry.parts()) {
      const Category* found = category(part.categoryID);
      if (found && found->kind == CategoryKind::income) sum += part.amount;
    }
  }
  return sum;
}

const Category* Ledger::category(std::string_view id) const noexcept {
  const auto found = categoryIndex_.find(id);
  return found == categoryIndex_.end() ? nullptr : &workspace_.categories[found->second];
}

CategoryKind Ledger::categoryKind(std::string_view id) const noexcept {
  const Category* found = category(id);
  return found ? found->kind : CategoryKind::expense;
}

std::string Ledger::budgetName(std::string_view id) const {
  if (const Category* found = category(id)) return found->name;
  if (const auto group = groupIndex_.find(id); group != groupIndex_.end()) {
    return workspace_.groups[group->second].name;
  }
  return std::string(id);
}

std::vector<const LedgerEntry*> Ledger::reviewQueue() const {
  std::vector<const LedgerEntry*> queue;
  for (const LedgerEntry& entry : entries_) {
    if (!entry.reviewed && !entry.excluded) queue.push_back(&entry);
  }
  return queue;
}

}  // namespace vellamor
