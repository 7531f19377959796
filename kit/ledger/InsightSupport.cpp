#include "kit/ledger/InsightSupport.h"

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

bool isSpendingCandidate(const Ledger& ledger, const LedgerEntry& entry) {
  return entry.amount().isNegative() && !entry.excluded &&
         ledger.categoryKind(entry.categoryID) == CategoryKind::expense;
}

MerchantGroups::MerchantGroups(const Ledger& ledger,
                               const std::function<bool(const LedgerEntry&)>& keep) {
  const std::vector<LedgerEntry>& entries = ledger.entries();
  // Names repeat far more than they vary, so each distinct name is keyed once.
  std::unordered_map<std::string_view, std::uint32_t> byName;
  for (std::size_t position = 0; position < entries.size(); ++position) {
    const LedgerEntry& entry = entries[position];
    if (!keep(entry)) continue;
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

std::optional<std::size_t> MerchantGroups::find(std::string_view key) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return std::nullopt;
  return found->second;
}

}  // namespace vellamor::insights
