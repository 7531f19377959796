// Helpers shared by the ledger's insight queries (recurring charges, flags, refund matches):
// day numbers for window tests and the money-out entries grouped by merchant key. Internal
// to kit/ledger; pure functions over a ledger, safe from any thread.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/model/RecurringItem.h"

namespace vellamor::insights {

// The ledger's money-out entries grouped by the merchant key of their display name, each
// group's charges in ledger order (latest day first), with what the insight queries read
// of each entry kept compact beside its position in ledger.entries(). Built in one pass
// over the ledger so that later passes over one merchant's charges read one short stretch
// of memory instead of entries that lie far apart; each name is keyed and each category
// looked up once.
class ChargeGroups {
 public:
  // One money-out entry as the insight queries read it.
  struct Charge {
    std::uint32_t position;  // in ledger.entries()
    std::int32_t day;        // the day number of its day; noDay when that is no day key
    // The magnitude's coefficient when `plainSize` (it fits 64 bits), and its exponent.
    std::int64_t size;
    std::uint64_t idPrint;  // fingerprint() of its id
    std::int16_t exponent;
    CategoryKind kind;
    bool pending;
    bool excluded;
    bool plainSize;

    // Not pending and not in a transfer category: a charge that can recur.
    bool isRecurringCandidate() const noexcept {
      return !pending && kind != CategoryKind::transfer;
    }
    // Not excluded, in an expense category or an id naming none: a purchase that flags look
    // at and that refunds can return to.
    bool isSpendingCandidate() const noexcept { return !excluded && kind == CategoryKind::expense; }
    // The day number; nothing when the day is not a day key.
    std::optional<std::int64_t> dayNumber() const noexcept {
      if (day == noDay) return std::nullopt;
      return day;
    }
  };
  static constexpr std::int32_t noDay = INT32_MIN;

  // Only the first `count` entries are grouped (in ledger order, the days from some day
  // on). Long ledgers are read in up to `threads` stretches at once (at most maxThreads);
  // the groups are the same whatever the number.
  explicit ChargeGroups(const Ledger& ledger, std::size_t count = SIZE_MAX,
                        std::size_t threads = 1);
  ChargeGroups(const ChargeGroups&) = delete;
  ChargeGroups& operator=(const ChargeGroups&) = delete;
  ~ChargeGroups();
  static constexpr std::size_t maxThreads = 8;
  // How many stretches (threads) grouping `count` entries on up to `threads` takes.
  static std::size_t stretches(std::size_t count, std::size_t threads) noexcept;

  std::size_t size() const noexcept { return keys_.size(); }
  const std::string& key(std::size_t group) const { return keys_[group]; }
  // A group's charges, in ledger order.
  std::span<const Charge> members(std::size_t group) const {
    return {charges_ + offsets_[group], offsets_[group + 1] - offsets_[group]};
  }
  // The group of a merchant key; nothing when no money-out entry has it.
  std::optional<std::size_t> find(std::string_view key) const;

  // A hash of an id (the ledger's idHash()): equal ids have equal fingerprints.
  static std::uint64_t fingerprint(const std::string& id);

 private:
  struct Stretch;
  void group(const Ledger& ledger, std::size_t begin, std::size_t end, Stretch& out) const;

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string> keys_;
  std::vector<std::size_t> offsets_;  // where each group's charges begin, and the end
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> byKey_;
  // Each group's charges, group after group; left unfilled when made, so that the
  // stretches write them at once.
  Charge* charges_ = nullptr;
  std::size_t room_ = 0;
};

// Recurring items from prepared charge groups (see recurring() in Recurring.h). With
// `onlyGroups` (a flag per group), only the items of the flagged groups: an item depends on
// its own group alone.
std::vector<RecurringItem> recurringItems(const Ledger& ledger, const ChargeGroups& charges,
                                          std::string_view today,
                                          const std::vector<bool>* onlyGroups = nullptr);

}  // namespace vellamor::insights
