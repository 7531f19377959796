#include "kit/store/StoreMerges.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/base/UnicodeText.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

namespace {

constexpr std::size_t descriptionPrefixLength = 8;
constexpr std::int64_t postingWindowDays = 5;
constexpr std::int64_t backfillDays = 365;

// The first `descriptionPrefixLength` user-perceived characters of a text, in canonical
// form, so that texts differing only in how an accent is encoded compare equal.
std::string descriptionStart(std::string_view text) {
  const bool plain =
      unicode::isAscii(text) &&
      text.substr(0, descriptionPrefixLength + 1).find('\r') == std::string_view::npos;
  if (plain) return std::string(text.substr(0, descriptionPrefixLength));
  std::string normal = unicode::normalized(text);
  std::vector<std::uint32_t> breaks;
  unicode::graphemeBreaks(normal, breaks);
  // breaks holds each cluster's start, then the size.
  if (breaks.size() > descriptionPrefixLength + 1) normal.resize(breaks[descriptionPrefixLength]);
  return normal;
}

// Positions in a transaction list, found by the id of the transaction at that position.
// The ids stay in the list, so indexing 100k transactions copies no string. A position's
// entry must be erased before the id there changes.
//
// An open-addressing table of positions with a few bits of each id's hash beside them, at
// most half full: indexing a whole workspace is most of a merge's own work, and a node per
// position (std::unordered_set) spent it on allocations and pointer chasing.
class PositionsByID {
 public:
  explicit PositionsByID(const std::vector<Transaction>& list) : list_(list) {}

  // Room for `count` entries without growing.
  void reserve(std::size_t count) {
    if (2 * count > slots_.size()) rehash(std::bit_ceil(std::max<std::size_t>(16, 2 * count)));
  }

  // Keeps an earlier position of the same id.
  void insert(std::size_t position) {
    if (2 * (used_ + 1) > slots_.size()) {
      rehash(std::bit_ceil(std::max<std::size_t>(16, 4 * (live_ + 1))));
    }
    const std::string_view id = list_[position].id;
    const std::size_t hash = hashOf(id);
    const std::size_t mask = slots_.size() - 1;
    std::size_t reuse = slots_.size();  // the first erased slot on the way, if any
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.position == erased) {
        if (reuse == slots_.size()) reuse = at;
      } else if (slot.position == empty) {
        if (reuse == slots_.size()) {
          reuse = at;
          ++used_;
        }
        break;
      } else if (holds(slot, hash, id)) {
        return;
      }
    }
    slots_[reuse] = {static_cast<std::uint32_t>(position + 1), tagOf(hash)};
    ++live_;
  }

  std::optional<std::size_t> find(std::string_view id) const {
    const std::size_t at = slotOf(id);
    if (at == slots_.size()) return std::nullopt;
    return std::size_t{slots_[at].position} - 1;
  }

  // Erases the entry of the id at `position`.
  void erase(std::size_t position) {
    const std::size_t at = slotOf(list_[position].id);
    if (at == slots_.size()) return;
    slots_[at].position = erased;
    --live_;
  }

 private:
  // position + 1, or one of the two marks.
  static constexpr std::uint32_t empty = 0;
  static constexpr std::uint32_t erased = std::numeric_limits<std::uint32_t>::max();
  struct Slot {
    std::uint32_t position = empty;
    std::uint32_t tag = 0;
  };

  static std::size_t hashOf(std::string_view id) noexcept {
    return std::hash<std::string_view>{}(id);
  }
  static std::uint32_t tagOf(std::size_t hash) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
  }
  bool holds(const Slot& slot, std::size_t hash, std::string_view id) const noexcept {
    return slot.tag == tagOf(hash) && list_[slot.position - 1].id == id;
  }

  // The slot holding `id`, or slots_.size().
  std::size_t slotOf(std::string_view id) const noexcept {
    if (slots_.empty()) return slots_.size();
    const std::size_t hash = hashOf(id);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.position == empty) return slots_.size();
      if (slot.position != erased && holds(slot, hash, id)) return at;
    }
  }

  // A table of `size` slots (a power of two) holding the live entries.
  void rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    used_ = live_;
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (slot.position == empty || slot.position == erased) continue;
      std::size_t at = hashOf(list_[slot.position - 1].id) & mask;
      while (slots_[at].position != empty) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  const std::vector<Transaction>& list_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;  // slots not empty: live and erased
  std::size_t live_ = 0;
};

bool withinPostingWindow(const std::string& pendingDay, const std::string& postedDay) {
  std::int64_t apart = DayKey::between(pendingDay, postedDay);
  if (apart < 0) apart = -apart;
  return apart <= postingWindowDays;
}

bool sameExceptImportTime(const Transaction& stored, const Transaction& incoming) {
  return stored.id == incoming.id && stored.accountID == incoming.accountID &&
         stored.day == incoming.day && stored.amount == incoming.amount &&
         stored.description == incoming.description && stored.payee == incoming.payee &&
         stored.bankCategory == incoming.bankCategory && stored.pending == incoming.pending;
}

}  // namespace

bool sameDescriptionStart(std::string_view first, std::string_view second) {
  return descriptionStart(first) == descriptionStart(second);
}

TransactionMerge mergeTransactions(std::vector<Transaction>& stored,
                                   const std::vector<Transaction>& incoming) {
  TransactionMerge result;
  const std::size_t storedCount = stored.size();
  // Room for every incoming transaction: a first import appends tens of thousands, and
  // each growth of the list would move all stored ones.
  stored.reserve(storedCount + incoming.size());
  PositionsByID byID(stored);
  byID.reserve(stored.size() + incoming.size());
  // Positions of pending transactions by account, in stored order: a posted transaction
  // only searches its own account's (a handful) instead of the whole list. A posted one
  // matches only a pending one of its account, so the first match in an account's order is
  // the first in the list's.
  std::unordered_map<std::string, std::set<std::size_t>> pendingByAccount;
  const auto addPending = [&](std::size_t position) {
    pendingByAccount[stored[position].accountID].insert(position);
  };
  const auto dropPending = [&](std::size_t position) {
    const auto account = pendingByAccount.find(stored[position].accountID);
    if (account != pendingByAccount.end()) account->second.erase(position);
  };
  for (std::size_t i = 0; i < stored.size(); ++i) {
    byID.insert(i);  // a duplicated id keeps its first position
    if (stored[i].pending) addPending(i);
  }

  for (const Transaction& t : incoming) {
    if (const auto found = byID.find(t.id)) {
      Transaction& s = stored[*found];
      // Every pull stamps its own import time; that alone is no change.
      const Timestamp importedAt = s.importedAt;
      if (sameExceptImportTime(s, t)) continue;
      if (s.pending) dropPending(*found);  // under the account it had
      s = t;
      s.importedAt = importedAt;
      if (s.pending) addPending(*found);
      ++result.updated;
      continue;
    }

    const auto accountPending =
        t.pending ? pendingByAccount.end() : pendingByAccount.find(t.accountID);
    if (accountPending != pendingByAccount.end()) {
      std::optional<std::size_t> match;
      std::string postedStart;  // computed on the first candidate only
      bool haveStart = false;
      for (std::size_t j : accountPending->second) {
        const Transaction& s = stored[j];
        if (s.amount != t.amount) continue;
        if (!withinPostingWindow(s.day, t.day)) continue;
        if (!haveStart) {
          postedStart = descriptionStart(t.description);
          haveStart = true;
        }
        if (descriptionStart(s.description) != postedStart) continue;
        match = j;
        break;
      }
      if (match) {
        const std::size_t j = *match;
        // Only unindex the pending id when this copy is the indexed one: a later duplicate
        // of an id must not take the first copy's entry with it.
        if (byID.find(stored[j].id) == j) byID.erase(j);
        result.posted.push_back({stored[j].id, t.id});
        accountPending->second.erase(j);
        stored[j] = t;
        byID.insert(j);
        ++result.updated;
        continue;
      }
    }

    stored.push_back(t);
    byID.insert(stored.size() - 1);
    if (t.pending) addPending(stored.size() - 1);
    ++result.added;
  }

  // The stored part is normally in order already: then sorting what was appended and
  // merging the two gives the same list as sorting everything, for a fraction of the moves.
  const auto appended = stored.begin() + static_cast<std::ptrdiff_t>(storedCount);
  if (std::is_sorted(stored.begin(), appended, Transaction::isNewer)) {
    std::stable_sort(appended, stored.end(), Transaction::isNewer);
    std::inplace_merge(stored.begin(), appended, stored.end(), Transaction::isNewer);
  } else {
    std::stable_sort(stored.begin(), stored.end(), Transaction::isNewer);
  }
  return result;
}

std::size_t carryEdits(TransactionEdits& edits, const std::vector<PostedReplacement>& posted) {
  std::size_t moved = 0;
  for (const PostedReplacement& replacement : posted) {
    if (replacement.pendingID == replacement.postedID) continue;
    auto from = edits.find(replacement.pendingID);
    if (from == edits.end() || edits.contains(replacement.postedID)) continue;
    TransactionEdit edit = std::move(from->second);
    edits.erase(from);
    edit.transactionID = replacement.postedID;
    edits.emplace(replacement.postedID, std::move(edit));
    ++moved;
  }
  return moved;
}

std::size_t mergeEdits(TransactionEdits& stored, const std::vector<TransactionEdit>& incoming) {
  std::size_t taken = 0;
  for (const TransactionEdit& edit : incoming) {
    auto [found, inserted] = stored.try_emplace(edit.transactionID, edit);
    if (inserted) {
      ++taken;
    } else if (edit.updatedAt > found->second.updatedAt) {
      found->second = edit.merged(found->second);
      ++taken;
    }
  }
  return taken;
}

void mergeBalances(std::vector<BalancePoint>& stored, const std::vector<Account>& accounts,
                   std::string_view day, const std::vector<Transaction>& transactions) {
  // One pass over the stored points and one over the transactions for the whole pull, not
  // one per account: a pull may bring a hundred thousand accounts.
  // Each pulled id: whether it needs a history, and the position of its last listing,
  // whose balance the day's point takes.
  struct Pulled {
    bool rebuilds = true;
    std::size_t last = 0;
  };
  std::unordered_map<std::string_view, Pulled> pulled;
  for (std::size_t i = 0; i < accounts.size(); ++i) pulled[accounts[i].id].last = i;
  for (const BalancePoint& point : stored) {
    if (auto found = pulled.find(point.accountID); found != pulled.end()) {
      found->second.rebuilds = false;
    }
  }
  std::erase_if(stored, [&](const BalancePoint& point) {
    return point.day == day && pulled.contains(point.accountID);
  });
  std::unordered_map<std::string_view, std::vector<Transaction>> own;
  for (const Transaction& t : transactions) {
    if (auto found = pulled.find(t.accountID); found != pulled.end() && found->second.rebuilds) {
      own[found->first].push_back(t);
    }
  }

  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const Account& account = accounts[i];
    Pulled& entry = pulled.at(account.id);
    if (entry.last == i) {
      stored.push_back(BalancePoint{account.id, std::string(day), account.balance});
    }
    // An account listed twice in one pull is back-filled once, from its first listing.
    if (!entry.rebuilds) continue;
    entry.rebuilds = false;
    const auto found = own.find(account.id);
    if (found == own.end()) continue;
    std::vector<BalancePoint> history = backfill(account, found->second, day, backfillDays);
    stored.insert(stored.end(), std::make_move_iterator(history.begin()),
                  std::make_move_iterator(history.end()));
  }

  std::stable_sort(stored.begin(), stored.end(), [](const BalancePoint& a, const BalancePoint& b) {
    if (a.day != b.day) return a.day < b.day;
    return a.accountID < b.accountID;
  });
}

}  // namespace vellamor
