#include "kit/ledger/InsightSupport.h"

#include <array>

#include "kit/model/DayKey.h"

namespace vellamor::insights {

namespace {

constexpr std::string_view epochDay = "1970-01-01";

}  // namespace

std::optional<std::int64_t> dayNumber(std::string_view key) {
  // DayKey::between gives 0 for a key that does not parse; only the epoch itself is 0
  // days from the epoch. Going through DayKey keeps one definition of a valid key.
  const std::int64_t days = DayKey::between(epochDay, key);
  if (days == 0 && key != epochDay) return std::nullopt;
  return days;
}

ChargeGroups::ChargeGroups(const Ledger& ledger)
    : entries_(ledger.entries()), kinds_(entries_.size(), CategoryKind::expense) {
  // Names repeat far more than they vary, so each distinct name is keyed once.
  std::unordered_map<std::string_view, std::uint32_t> byName;
  // Entries use a handful of category ids: remember recent kinds instead of looking each
  // entry's category up again.
  struct Remembered {
    std::string_view id;
    CategoryKind kind = CategoryKind::expense;
    bool used = false;
  };
  std::array<Remembered, 16> recentKinds;

  for (std::size_t position = 0; position < entries_.size(); ++position) {
    const LedgerEntry& entry = entries_[position];
    if (!entry.amount().isNegative()) continue;

    const std::string& categoryID = entry.categoryID;
    const std::size_t slot =
        (categoryID.size() * 31 +
         (categoryID.empty() ? 0 : static_cast<unsigned char>(categoryID.front()) * 7 +
                                       static_cast<unsigned char>(categoryID.back()))) &
        (recentKinds.size() - 1);
    Remembered& remembered = recentKinds[slot];
    if (!remembered.used || remembered.id != categoryID) {
      remembered = {categoryID, ledger.categoryKind(categoryID), true};
    }
    kinds_[position] = remembered.kind;

    auto [named, newName] = byName.try_emplace(entry.name, 0);
    if (newName) {
      std::string key = Ledger::recurringKey(entry.name);
      auto [keyed, newKey] = byKey_.try_emplace(key, static_cast<std::uint32_t>(keys_.size()));
      if (newKey) {
        keys_.push_back(std::move(key));
        members_.emplace_back();
      }
      named->second = keyed->second;
    }
    members_[named->second].push_back(static_cast<std::uint32_t>(position));
  }
}

std::optional<std::size_t> ChargeGroups::find(std::string_view key) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return std::nullopt;
  return found->second;
}

bool ChargeGroups::isRecurringCandidate(std::uint32_t position) const {
  return !entries_[position].transaction.pending && kinds_[position] != CategoryKind::transfer;
}

bool ChargeGroups::isSpendingCandidate(std::uint32_t position) const {
  return !entries_[position].excluded && kinds_[position] == CategoryKind::expense;
}

}  // namespace vellamor::insights
