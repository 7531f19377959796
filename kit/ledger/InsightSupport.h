// Helpers shared by the ledger's insight queries (recurring charges, flags, refund matches,
// category suggestions): day numbers for window tests, the spending-candidate test and
// entries grouped by merchant key. Internal to kit/ledger; pure functions over a ledger,
// safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/ledger/Ledger.h"

namespace vellamor::insights {

// Days since 1970-01-01 of a day key, read as strictly as DayKey reads it; nothing when
// the key does not parse. A day without a number is never inside any window.
std::optional<std::int64_t> dayNumber(std::string_view key);

// Money out, not excluded, in an expense category or in an id that names no category: the
// purchases that flags look at and that refunds can return to.
bool isSpendingCandidate(const Ledger& ledger, const LedgerEntry& entry);

// Entries grouped by the merchant key of their display name. Each group lists positions
// into ledger.entries() in ledger order. Keys are computed once per distinct name.
class MerchantGroups {
 public:
  MerchantGroups(const Ledger& ledger, const std::function<bool(const LedgerEntry&)>& keep);

  std::size_t size() const noexcept { return keys_.size(); }
  const std::string& key(std::size_t group) const { return keys_[group]; }
  const std::vector<std::uint32_t>& members(std::size_t group) const { return members_[group]; }
  // The group of a merchant key; nothing when no kept entry has it.
  std::optional<std::size_t> find(std::string_view key) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string> keys_;
  std::vector<std::vector<std::uint32_t>> members_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> byKey_;
};

}  // namespace vellamor::insights
