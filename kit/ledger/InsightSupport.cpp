#include "kit/ledger/InsightSupport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "kit/base/DayKey.h"
#include "kit/ledger/TextHash.h"

namespace vellamor::insights {

ChargeGroups::ChargeGroups(const Ledger& ledger, bool withSizes, std::size_t count) {
  const std::span<const LedgerEntry> entries(ledger.entries().data(),
                                             std::min(count, ledger.entries().size()));
  charges_.resize(entries.size());
  if (withSizes) {
    magnitudes_.resize(entries.size());
    fingerprints_.resize(entries.size());
  }
  // Names repeat far more than they vary, so each distinct name is keyed once: its group
  // by its position in `names`.
  ledgerhash::TextIndex names;
  std::vector<std::uint32_t> groupOfName;
  // Entries use a handful of category ids: remember recent kinds instead of looking each
  // entry's category up again.
  struct Remembered {
    std::string_view id;
    CategoryKind kind = CategoryKind::expense;
    bool used = false;
  };
  std::array<Remembered, 16> recentKinds;
  // Entries come in ledger order, so runs of one day are read once.
  std::string_view lastDayText;
  std::int32_t lastDay = noDay;
  bool haveDay = false;

  for (std::size_t position = 0; position < entries.size(); ++position) {
    const LedgerEntry& entry = entries[position];
    if (!entry.amount().isNegative()) continue;
    Charge& charge = charges_[position];

    const std::string& categoryID = entry.categoryID;
    const std::size_t slot =
        (categoryID.size() * 31 + (categoryID.empty()
                                       ? 0
                                       : static_cast<unsigned char>(categoryID.front()) * 7 +
                                             static_cast<unsigned char>(categoryID.back()))) &
        (recentKinds.size() - 1);
    Remembered& remembered = recentKinds[slot];
    if (!remembered.used || remembered.id != categoryID) {
      remembered = {categoryID, ledger.categoryKind(categoryID), true};
    }
    charge.kind = remembered.kind;
    charge.pending = entry.transaction.pending;
    charge.excluded = entry.excluded;

    const std::string& dayText = entry.transaction.day;
    if (!haveDay || dayText != lastDayText) {
      const auto number = DayKey::number(dayText);
      // Day keys lie within the years 1 to 9999, well inside 32 bits of days.
      lastDay = number ? static_cast<std::int32_t>(*number) : noDay;
      lastDayText = dayText;
      haveDay = true;
    }
    charge.day = lastDay;

    if (withSizes) {
      magnitudes_[position] = entry.amount().magnitude();
      fingerprints_[position] = ledger.idHash(position);
    }

    const auto [named, added] = names.add(entry.name);
    if (added) {
      std::string key = Ledger::recurringKey(entry.name);
      auto [keyed, newKey] = byKey_.try_emplace(key, static_cast<std::uint32_t>(keys_.size()));
      if (newKey) {
        keys_.push_back(std::move(key));
        members_.emplace_back();
      }
      groupOfName.push_back(keyed->second);
    }
    members_[groupOfName[named]].push_back(static_cast<std::uint32_t>(position));
  }
}

std::optional<std::size_t> ChargeGroups::find(std::string_view key) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return std::nullopt;
  return found->second;
}

std::uint64_t ChargeGroups::fingerprint(const std::string& id) { return ledgerhash::text(id); }

}  // namespace vellamor::insights
