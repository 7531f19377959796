// Helpers shared by the ledger's insight queries (recurring charges, flags, refund matches):
// day numbers for window tests and the money-out entries grouped by merchant key. Internal
// to kit/ledger; pure functions over a ledger, safe from any thread.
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

// The ledger's money-out entries grouped by the merchant key of their display name, each
// group's positions into ledger.entries() in ledger order (latest day first), with the
// kind of each entry's category. Built in one pass so that a query needing several kinds
// of charges (recurring ones, spending candidates) keys each name and looks up each
// category once.
class ChargeGroups {
 public:
  explicit ChargeGroups(const Ledger& ledger);

  std::size_t size() const noexcept { return keys_.size(); }
  const std::string& key(std::size_t group) const { return keys_[group]; }
  const std::vector<std::uint32_t>& members(std::size_t group) const { return members_[group]; }
  // The group of a merchant key; nothing when no money-out entry has it.
  std::optional<std::size_t> find(std::string_view key) const;

  // Not pending and not in a transfer category: a charge that can recur.
  bool isRecurringCandidate(std::uint32_t position) const;
  // Not excluded, in an expense category or an id naming none: a purchase that flags look
  // at and that refunds can return to.
  bool isSpendingCandidate(std::uint32_t position) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  const std::vector<LedgerEntry>& entries_;
  std::vector<std::string> keys_;
  std::vector<std::vector<std::uint32_t>> members_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> byKey_;
  std::vector<CategoryKind> kinds_;  // by entry position; set for money-out entries
};

// Recurring items from prepared charge groups (see Ledger::recurring).
std::vector<RecurringItem> recurringItems(const Ledger& ledger, const ChargeGroups& charges,
                                          std::string_view today);

}  // namespace vellamor::insights
