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
#include <type_traits>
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
  static constexpr std::size_t maxThreads = 8;
  // How many stretches (threads) grouping `count` entries on up to `threads` takes.
  static std::size_t stretches(std::size_t count, std::size_t threads) noexcept;

  std::size_t size() const noexcept { return keys_.size(); }
  const std::string& key(std::size_t group) const { return keys_[group]; }
  std::span<const std::uint32_t> members(std::size_t group) const {
    return {positions_.data() + offsets_[group], offsets_[group + 1] - offsets_[group]};
  }
  // The group of a merchant key; nothing when no money-out entry has it.
  std::optional<std::size_t> find(std::string_view key) const;

  // Not pending and not in a transfer category: a charge that can recur.
  bool isRecurringCandidate(std::uint32_t position) const {
    return !charge(position).pending && charge(position).kind != CategoryKind::transfer;
  }
  // Not excluded, in an expense category or an id naming none: a purchase that flags look
  // at and that refunds can return to.
  bool isSpendingCandidate(std::uint32_t position) const {
    return !charge(position).excluded && charge(position).kind == CategoryKind::expense;
  }
  bool isPending(std::uint32_t position) const { return charge(position).pending; }
  // The day number of the charge's day; nothing when it is not a day key.
  std::optional<std::int64_t> day(std::uint32_t position) const {
    const std::int32_t day = charge(position).day;
    if (day == noDay) return std::nullopt;
    return day;
  }
  // Only with `withSizes`.
  const Decimal& magnitude(std::uint32_t position) const { return magnitudes_.get()[position]; }
  std::uint64_t idFingerprint(std::uint32_t position) const {
    return fingerprints_.get()[position];
  }

  // A hash of an id (the ledger's idHash()): equal ids have equal fingerprints.
  static std::uint64_t fingerprint(const std::string& id);

 private:
  static constexpr std::int32_t noDay = INT32_MIN;
  // Written for every position by the stretch that reads it, so the arrays below are left
  // unfilled until then and each thread first touches its own pages.
  struct Charge {
    std::int32_t day;
    CategoryKind kind;
    bool pending;
    bool excluded;
  };
  struct Stretch;
  void group(const Ledger& ledger, std::size_t begin, std::size_t end, bool withSizes,
             Stretch& out);
  // Storage for `T`s that is not filled when made.
  template <class T>
  class Unfilled {
    static_assert(std::is_trivially_destructible_v<T>);

   public:
    Unfilled() = default;
    Unfilled(const Unfilled&) = delete;
    Unfilled& operator=(const Unfilled&) = delete;
    ~Unfilled() {
      if (data_) std::allocator<T>().deallocate(data_, count_);
    }
    void make(std::size_t count) {
      data_ = std::allocator<T>().allocate(count);
      count_ = count;
    }
    T* get() const noexcept { return data_; }

   private:
    T* data_ = nullptr;
    std::size_t count_ = 0;
  };

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string> keys_;
  std::vector<std::uint32_t> positions_;  // each group's members, group after group
  std::vector<std::size_t> offsets_;      // where each group's members begin, and the end
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> byKey_;
  const Charge& charge(std::uint32_t position) const { return charges_.get()[position]; }
  Unfilled<Charge> charges_;  // by entry position; meaningful for money-out entries
  Unfilled<Decimal> magnitudes_;
  Unfilled<std::uint64_t> fingerprints_;
};

// Recurring items from prepared charge groups (see recurring() in Recurring.h). With
// `onlyGroups` (a flag per group), only the items of the flagged groups: an item depends on
// its own group alone.
std::vector<RecurringItem> recurringItems(const Ledger& ledger, const ChargeGroups& charges,
                                          std::string_view today,
                                          const std::vector<bool>* onlyGroups = nullptr);

}  // namespace vellamor::insights
