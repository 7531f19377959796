// Charges worth a look and the review queue in the order to work through it, as free
// functions over a Ledger (see Ledger.h for the rules every query keeps).
//
// Merchants are told apart by Ledger::recurringKey() of the entries' display names. A day
// that is not a day key is never inside a window: it makes no double charge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/model/Enums.h"

namespace vellamor {

// What a flag says about a charge. Raw values equal the case names.
enum class FlagKind { duplicate, aboveUsual, newMerchant, priceChange };
std::string_view rawValue(FlagKind kind) noexcept;

// A "worth a look" note on one entry. Identity: id(), the entry id followed directly by
// the kind's raw value ("t-42duplicate").
struct Flag {
  std::string entryID;
  FlagKind kind = FlagKind::duplicate;
  std::string reason;  // one sentence for the user

  std::string id() const;
  bool operator==(const Flag&) const = default;
  std::size_t hash() const noexcept;
};

// Flags on the spending candidates (money out, not excluded, in an expense category or
// an id that names none) that are not reviewed and dated on or after `days` (clamped)
// days before `today`; every candidate of the merchant, however old or reviewed, counts
// as its history. The first test that fires wins, at most one flag per entry:
// - duplicate: the first other charge in ledger order on the same account with the same
//   amount within 2 days, neither pending, has the smaller id or is reviewed;
// - priceChange: the merchant is recurring and not dismissed, and the charge is at least
//   1 and 5 % above the latest earlier-day charge;
// - aboveUsual: 3 or more earlier-day charges, and the charge is at least twice their
//   median and 25 above it;
// - newMerchant: no earlier-day charge, and the charge is 150 or more.
// Newest entry first (ledger order).
std::vector<Flag> flags(const Ledger& ledger, std::int64_t days, std::string_view today);

namespace insights {
class ChargeGroups;
}

// flags() in two steps, for a caller with other work to run beside the second: making
// the finder reads the whole ledger, on up to `threads` threads; flags() then reads only
// what it gathered and the entries of one merchant at a time. The flags are the same
// whatever the number of threads. The ledger must outlive the finder.
class FlagFinder {
 public:
  FlagFinder(const Ledger& ledger, std::size_t threads);
  ~FlagFinder();
  // How many of the `threads` making a finder for `ledger` keeps busy.
  static std::size_t threadsUsed(const Ledger& ledger, std::size_t threads) noexcept;
  FlagFinder(const FlagFinder&) = delete;
  FlagFinder& operator=(const FlagFinder&) = delete;

  std::vector<Flag> flags(std::int64_t days, std::string_view today) const;

  // flags() in pieces that may run on different threads at once: the merchants with a
  // charge in the window, cut into at most `count` shares of about equal history.
  class Pieces {
   public:
    Pieces(Pieces&&) noexcept;
    Pieces& operator=(Pieces&&) noexcept;
    ~Pieces();
    std::size_t size() const noexcept;
    // Looks at the merchants of one share; each piece once, from any thread.
    void run(std::size_t piece);
    // Once every piece has run: what flags() gives.
    std::vector<Flag> flags();

   private:
    friend class FlagFinder;
    struct State;
    explicit Pieces(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
  };
  Pieces pieces(std::int64_t days, std::string_view today, std::size_t count) const;

  // The money-out entries of the whole ledger grouped by merchant, with their sizes.
  const insights::ChargeGroups& groups() const noexcept { return *groups_; }

 private:
  const Ledger& ledger_;
  std::unique_ptr<const insights::ChargeGroups> groups_;
};

// 0 for a flagged entry, 1 for an uncategorised one (LedgerEntry::isUncategorised), 2 for
// a magnitude of 100 or more, 3 for any other. Lower comes first.
int reviewPriority(const LedgerEntry& entry, const std::unordered_set<std::string>& flaggedIDs);

// reviewQueue() ordered by reviewPriority() against the flags of the last 45 days, then
// the newer day, then the larger magnitude; ties keep ledger order.
std::vector<const LedgerEntry*> prioritizedReviewQueue(const Ledger& ledger,
                                                       std::string_view today);
// The same for a caller that already has those flags: flags(ledger, 45, today). A long
// ledger is read in stretches on up to `threads` threads; the order never depends on them.
std::vector<const LedgerEntry*> prioritizedReviewQueue(const Ledger& ledger,
                                                       const std::vector<Flag>& recentFlags,
                                                       std::size_t threads = 1);

// FlagKind reads and writes as its raw value (see JsonCoder).
template <>
std::optional<FlagKind> fromRaw<FlagKind>(std::string_view raw) noexcept;
template <>
std::string_view valueNoun<FlagKind>() noexcept;

}  // namespace vellamor
