// Helpers shared by the ledger's insight queries (recurring charges, flags, refund matches):
// day numbers for window tests and the money-out entries grouped by merchant key. Internal
// to kit/ledger; pure functions over a ledger, safe from any thread.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/model/RecurringItem.h"

namespace vellamor::insights {

// The ledger's money-out entries grouped by the merchant key of their display name, each
// group's positions into ledger.entries() in ledger order (latest day first), with what
// the insight queries read of each entry kept compact. Built in one pass over the ledger
// so that later passes over one merchant's charges don't touch the entries, which lie far
// apart in memory; each name is keyed and each category looked up once.
class ChargeGroups {
 public:
  // `withSizes` also keeps each charge's magnitude and a fingerprint of its id. Only the
  // first `count` entries are grouped (in ledger order, the days from some day on). Long
  // ledgers are read in up to `threads` stretches at once (at most maxThreads); the groups
  // are the same whatever the number.
  explicit ChargeGroups(const Ledger& ledger, bool withSizes = false, std::size_t count = SIZE_MAX,
                        std::size_t threads = 1);
  static constexpr std::size_t maxThreads = 4;

  std::size_t size() const noexcept { return keys_.size(); }
  const std::string& key(std::size_t group) const { return keys_[group]; }
  const std::vector<std::uint32_t>& members(std::size_t group) const { return members_[group]; }
  // The group of a merchant key; nothing when no money-out entry has it.
  std::optional<std::size_t> find(std::string_view key) const;

  // Not pending and not in a transfer category: a charge that can recur.
  bool isRecurringCandidate(std::uint32_t position) const {
    return !charges_[position].pending && charges_[position].kind != CategoryKind::transfer;
  }
  // Not excluded, in an expense category or an id naming none: a purchase that flags look
  // at and that refunds can return to.
  bool isSpendingCandidate(std::uint32_t position) const {
    return !charges_[position].excluded && charges_[position].kind == CategoryKind::expense;
  }
  bool isPending(std::uint32_t position) const { return charges_[position].pending; }
  // The day number of the charge's day; nothing when it is not a day key.
  std::optional<std::int64_t> day(std::uint32_t position) const {
    const std::int32_t day = charges_[position].day;
    if (day == noDay) return std::nullopt;
    return day;
  }
  // Only with `withSizes`.
  const Decimal& magnitude(std::uint32_t position) const { return magnitudes_[position]; }
  std::uint64_t idFingerprint(std::uint32_t position) const { return fingerprints_[position]; }

  // A hash of an id (the ledger's idHash()): equal ids have equal fingerprints.
  static std::uint64_t fingerprint(const std::string& id);

 private:
  static constexpr std::int32_t noDay = INT32_MIN;
  struct Charge {
    std::int32_t day = noDay;
    CategoryKind kind = CategoryKind::expense;
    bool pending = false;
    bool excluded = false;
  };
  struct Stretch;
  void group(const Ledger& ledger, std::size_t begin, std::size_t end, bool withSizes,
             Stretch& out);

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string> keys_;
  std::vector<std::vector<std::uint32_t>> members_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> byKey_;
  std::vector<Charge> charges_;  // by entry position; set for grouped money-out entries
  std::vector<Decimal> magnitudes_;
  std::vector<std::uint64_t> fingerprints_;
};

// Recurring items from prepared charge groups (see recurring() in Recurring.h). With
// `onlyGroups` (a flag per group), only the items of the flagged groups: an item depends on
// its own group alone.
std::vector<RecurringItem> recurringItems(const Ledger& ledger, const ChargeGroups& charges,
                                          std::string_view today,
                                          const std::vector<bool>* onlyGroups = nullptr);

}  // namespace vellamor::insights
