#include "kit/ledger/Ledger.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <bit>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/base/FreeLater.h"
#include "kit/base/HugePages.h"
#include "kit/base/UnicodeText.h"
#include "kit/ledger/CategoryGuess.h"
#include "kit/ledger/MerchantName.h"
#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/TextMatch.h"
#include "kit/ledger/TransferPairing.h"

namespace vellamor {

namespace {

// Number of UTF-8 characters in `text`, counting no further than `limit` + 1.
std::size_t characterCount(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++count > limit) break;
  }
  return count;
}

// Fills a default-constructed entry from one transaction, its first matching rule (or
// none) and its edit (or none). The built-in name (`cleanName(raw)`) and guess
// (`guess(transaction)`) are computed only when no later layer replaces them.
template <class CleanName, class Guess>
void resolveInto(LedgerEntry& entry, Transaction&& transaction, const Rule* rule,
                 const TransactionEdit* edit, CleanName&& cleanName, Guess&& guess) {
  if (edit && edit->name && !edit->name->empty()) {
    entry.name = *edit->name;
  } else if (rule && rule->rename && !rule->rename->empty()) {
    entry.name = *rule->rename;  // taken as written, not cleaned
  } else {
    const bool hasPayee = transaction.payee && !transaction.payee->empty();
    entry.name = cleanName(hasPayee ? *transaction.payee : transaction.description);
  }

  if (edit && edit->categoryID) {
    entry.categoryID = *edit->categoryID;
    entry.categoryChosen = true;
  } else if (rule && rule->setCategoryID) {
    entry.categoryID = *rule->setCategoryID;
  } else {
    entry.categoryID = std::string(guess(transaction));
  }

  if (rule) {
    entry.ruleID = rule->id;
    entry.tags = rule->addTags;
    entry.reviewed = rule->markReviewed;
  }

  if (edit) {
    entry.edited = true;
    if (edit->note && !edit->note->empty()) entry.note = *edit->note;
    if (edit->tags) entry.tags = *edit->tags;
    if (edit->reviewed) entry.reviewed = *edit->reviewed;
    if (edit->splits) entry.splits = *edit->splits;
    if (edit->excluded) entry.excluded = *edit->excluded;
    if (edit->refundOf && !edit->refundOf->empty()) entry.refundOf = *edit->refundOf;
  }

  entry.transaction = std::move(transaction);
}

// The resolve's pure, text-only parts, worked out once per distinct input of a build: a
// workspace has tens of thousands of transactions but only thousands of distinct
// descriptions, and the name cleanup, the category guess and the rules' text scan are most
// of the resolve's cost. One record per distinct (amount sign, description, payee, bank
// category): the rules' candidates read "description payee", the name the payee or the
// description, the guess all three texts (an absent one as empty, the bank category's
// presence too) and the sign. Found through one hash of the fields, without a key built.
class ResolveMemo {
 public:
  struct Resolved {
    std::vector<std::uint32_t> candidates;
    bool named = false;
    std::string name;
    bool guessed = false;
    std::string_view guess;
  };

  explicit ResolveMemo(const RuleMatcher& rules) : rules_(rules), table_(1024) {}

  // The record of `transaction`'s inputs, made on first sight. Valid until the next call.
  Resolved& of(const Transaction& transaction) {
    const int sign = transaction.amount.signum();
    const std::string_view description = transaction.description;
    const std::string_view payee =
        transaction.payee ? std::string_view(*transaction.payee) : std::string_view();
    const bool hasBankCategory = transaction.bankCategory.has_value();
    const std::string_view bankCategory =
        hasBankCategory ? std::string_view(*transaction.bankCategory) : std::string_view();
    const auto flags = static_cast<std::uint32_t>((sign + 1) * 2 + (hasBankCategory ? 1 : 0));
    std::uint64_t hash = ledgerhash::text(description, flags);
    hash = ledgerhash::text(payee, hash);
    hash = ledgerhash::text(bankCategory, hash);
    // The three texts of a record lie side by side in keys_, so a hit reads one stretch.
    const auto same = [&](std::uint32_t position) {
      const Key& held = keys_[position];
      if (held.hash != hash || held.flags != flags || held.description != description.size() ||
          held.payee != payee.size() || held.bankCategory != bankCategory.size()) {
        return false;
      }
      // string_view comparisons, not memcmp: an empty view's data() may be null.
      const std::string_view text(texts_.data() + held.offset,
                                  description.size() + payee.size() + bankCategory.size());
      return text.substr(0, description.size()) == description &&
             text.substr(description.size(), payee.size()) == payee &&
             text.substr(description.size() + payee.size()) == bankCategory;
    };
    const std::uint32_t found = table_.find(hash, same);
    if (found != ledgerhash::PositionTable::none) return records_[found];

    if (!table_.hasRoom()) grow();
    keys_.push_back({hash, texts_.size(), flags, static_cast<std::uint32_t>(description.size()),
                     static_cast<std::uint32_t>(payee.size()),
                     static_cast<std::uint32_t>(bankCategory.size())});
    texts_.append(description);
    texts_.append(payee);
    texts_.append(bankCategory);
    Resolved& made = records_.emplace_back();
    ruleSearchText(transaction, text_);
    rules_.candidates(text_, made.candidates);
    table_.insert(hash, static_cast<std::uint32_t>(records_.size() - 1),
                  [](std::uint32_t) { return false; });
    return made;
  }

  static std::string_view guess(Resolved& resolved, const Transaction& transaction) {
    if (!resolved.guessed) {
      resolved.guess = Defaults::guessCategory(transaction);
      resolved.guessed = true;
    }
    return resolved.guess;
  }

 private:
  struct Key {
    std::uint64_t hash;
    std::size_t offset;  // into texts_
    std::uint32_t flags;
    std::uint32_t description;  // lengths of the three texts
    std::uint32_t payee;
    std::uint32_t bankCategory;
  };

  void grow() {
    table_.reset(records_.size() * 2);
    for (std::uint32_t position = 0; position < records_.size(); ++position) {
      table_.insert(keys_[position].hash, position, [](std::uint32_t) { return false; });
    }
  }

  const RuleMatcher& rules_;
  std::string text_;
  std::vector<Key> keys_;
  std::string texts_;
  // A deque: records stay where they are while later ones are added.
  std::deque<Resolved> records_;
  ledgerhash::PositionTable table_;
};

// The edits by transaction id in one flat table, so that a transaction without an edit
// (most of them) is turned away by the table alone, without walking the edits.
class EditIndex {
 public:
  explicit EditIndex(const TransactionEdits& edits) : table_(edits.size()) {
    filed_.reserve(edits.size());
    for (const auto& [id, edit] : edits) file(ledgerhash::text(id), id, edit);
  }
  // Lists in a file's order: of two edits under one id, the later is filed.
  explicit EditIndex(const std::vector<TransactionEditList>& lists) {
    std::size_t count = 0;
    for (const TransactionEditList& list : lists) count += list.size();
    table_.reset(count);
    filed_.reserve(count);
    // The slots are spread over a table too large for the caches: each is asked for some
    // edits before it is filled.
    constexpr std::size_t ahead = 8;
    std::array<std::uint64_t, ahead> hashes{};
    for (const TransactionEditList& list : lists) {
      const std::size_t size = list.size();
      for (std::size_t i = 0; i < std::min(ahead, size); ++i) {
        hashes[i] = ledgerhash::text(list[i].first);
        table_.prefetch(hashes[i]);
      }
      for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t hash = hashes[i % ahead];
        if (i + ahead < size) {
          hashes[i % ahead] = ledgerhash::text(list[i + ahead].first);
          table_.prefetch(hashes[i % ahead]);
        }
        file(hash, list[i].first, list[i].second);
      }
    }
  }

  // The edits lie scattered in memory, and a found one is read at once: so a lookup is
  // prepared in three steps some transactions ahead, each loading what the next one reads
  // (the slot, then the edit, then its id's text), none waiting on memory.
  void prefetchSlot(std::uint64_t hash) const noexcept { table_.prefetch(hash); }
  // The position the lookup of `hash` most likely finds (none when there is no edit), with
  // its edit starting to load.
  std::uint32_t prefetchEdit(std::uint64_t hash) const {
    if (filed_.empty()) return ledgerhash::PositionTable::none;
    const std::uint32_t found = table_.find(hash, [](std::uint32_t) { return true; });
    if (found == ledgerhash::PositionTable::none) return found;
    const auto* bytes = reinterpret_cast<const char*>(filed_[found].edit);
    for (std::size_t offset = 0; offset < sizeof(TransactionEdit); offset += 64) {
      __builtin_prefetch(bytes + offset);
    }
    __builtin_prefetch(filed_[found].id);
    return found;
  }
  void prefetchID(std::uint32_t position) const {
    if (position != ledgerhash::PositionTable::none) {
      __builtin_prefetch(filed_[position].id->data());
    }
  }

  const TransactionEdit* find(const std::string& id, std::uint64_t hash) const {
    if (filed_.empty()) return nullptr;
    const std::uint32_t found =
        table_.find(hash, [&](std::uint32_t position) { return *filed_[position].id == id; });
    return found == ledgerhash::PositionTable::none ? nullptr : filed_[found].edit;
  }

 private:
  struct Filed {
    const std::string* id;
    const TransactionEdit* edit;
  };

  // Files `edit` under `id`, in place of one filed under it before.
  void file(std::uint64_t hash, const std::string& id, const TransactionEdit& edit) {
    const auto position = static_cast<std::uint32_t>(filed_.size());
    const std::uint32_t held =
        table_.insert(hash, position, [&](std::uint32_t other) { return *filed_[other].id == id; });
    if (held == position) {
      filed_.push_back({&id, &edit});
    } else {
      filed_[held] = {&id, &edit};
    }
  }

  std::vector<Filed> filed_;
  ledgerhash::PositionTable table_;
};

// The first eight bytes of a text as a big-endian number (zero-padded): numbers compare as
// the texts' first eight bytes do.
std::uint64_t prefixKey(std::string_view text) noexcept {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return key;
}

// Transactions given as several lists, each named by one number: its list in the top bits,
// its place in the list below, so that numbers order as the places in the lists joined.
class Records {
 public:
  explicit Records(std::vector<std::vector<Transaction>>& parts)
      : parts_(parts.data()), shift_(shiftFor(parts.size())), mask_(maskFor(shift_)) {}
  // Whether every place of `parts` has a number (in a list of 2^31 records not all have).
  static bool fit(const std::vector<std::vector<Transaction>>& parts) {
    const std::uint32_t mask = maskFor(shiftFor(parts.size()));
    return std::all_of(parts.begin(), parts.end(),
                       [&](const auto& part) { return part.size() <= mask; });
  }
  std::uint32_t number(std::size_t part, std::size_t place) const noexcept {
    return static_cast<std::uint32_t>(part << shift_ | place);
  }
  Transaction& operator[](std::uint32_t number) const noexcept {
    return parts_[number >> shift_][number & mask_];
  }

 private:
  static unsigned shiftFor(std::size_t parts) {
    return 32 - static_cast<unsigned>(std::bit_width(std::max<std::size_t>(parts, 2) - 1));
  }
  static std::uint32_t maskFor(unsigned shift) { return (std::uint32_t{1} << shift) - 1; }

  std::vector<Transaction>* parts_;
  unsigned shift_;
  std::uint32_t mask_;
};

// Sorts numbers of `records` into ledger order (stable). When every day is a day key, its
// digits and the id's first bytes are packed into a small key sorted in place, so most
// comparisons never leave the key array.
void sortIntoLedgerOrder(const Records& records, std::vector<std::uint32_t>& order) {
  const auto newer = [&](std::uint32_t a, std::uint32_t b) {
    return Transaction::isNewer(records[a], records[b]);
  };
  // Stored files are often in ledger order already, or in its reverse (oldest first, as
  // exports and imports write them); checking is linear. Only a strictly oldest-first list
  // may be reversed: equal keys keep their given order.
  if (std::adjacent_find(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return newer(b, a);
      }) == order.end()) {
    return;
  }
  if (std::adjacent_find(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return !newer(b, a);
      }) == order.end()) {
    std::reverse(order.begin(), order.end());
    return;
  }
  const bool allKeys = std::all_of(
      order.begin(), order.end(), [&](std::uint32_t i) { return DayKey::isValid(records[i].day); });
  if (!allKeys) {
    std::stable_sort(order.begin(), order.end(), newer);
    return;
  }
  struct Key {
    std::uint32_t day;  // yyyyMMdd: orders day keys as their text does
    std::uint32_t index;
    std::uint64_t id;  // first eight bytes of the id
  };
  std::vector<Key> keys;
  keys.reserve(order.size());
  for (const std::uint32_t i : order) {
    const std::string& day = records[i].day;
    std::uint32_t number = 0;
    for (const char c : day) {
      if (c != '-') number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    keys.push_back({number, i, prefixKey(records[i].id)});
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.day != b.day) return a.day > b.day;
    if (a.id != b.id) return a.id > b.id;
    return records[a.index].id > records[b.index].id;
  });
  for (std::size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].index;
}

// What the construction needs to know about one account id.
struct AccountInfo {
  bool hidden = false;     // any account with this id is hidden
  std::uint32_t slot = 0;  // its place among the distinct ids: in `named`, whether a kept
                           // transaction names it
};

// Runs each of `steps` on `threads` threads, the caller's own included, none starting a step
// before all have finished the one before; `between[i]` runs once, alone, after step i.
// Every thread is joined before it returns. Where no thread can be started, the threads
// there are do the work (each step takes its work from a shared counter).
template <std::size_t N>
void inSteps(std::size_t threads, const std::array<std::function<void()>, N>& steps,
             const std::array<std::function<void()>, N - 1>& between) {
  std::size_t finished = 0;
  std::barrier pause(static_cast<std::ptrdiff_t>(threads),
                     [&]() noexcept { between[finished++](); });
  const auto work = [&]() noexcept {
    for (std::size_t step = 0; step < N; ++step) {
      steps[step]();
      if (step + 1 < N) pause.arrive_and_wait();
    }
  };
  std::vector<std::jthread> helpers;
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      (void)pause.arrive_and_drop();
    }
  }
  work();
}

}  // namespace

Ledger::Ledger() : Ledger(Workspace{}, {}, TransactionEdits{}, {}) {}

namespace {

std::vector<std::vector<Transaction>> onePart(std::vector<Transaction>&& transactions) {
  std::vector<std::vector<Transaction>> parts;
  parts.push_back(std::move(transactions));
  return parts;
}

}  // namespace

Ledger::Ledger(Workspace workspace, std::vector<Transaction> transactions,
               const TransactionEdits& edits, std::vector<BalancePoint> balances,
               const BuildOptions& options)
    : Ledger(PartsTag{}, std::move(workspace), onePart(std::move(transactions)), {&edits, {}},
             std::move(balances), options) {}

Ledger Ledger::ofParts(Workspace workspace, std::vector<std::vector<Transaction>> parts,
                       const TransactionEdits& edits, std::vector<BalancePoint> balances,
                       const BuildOptions& options) {
  return Ledger(PartsTag{}, std::move(workspace), std::move(parts), {&edits, {}},
                std::move(balances), options);
}

struct Ledger::IndexedEdits::Held {
  explicit Held(std::vector<TransactionEditList> edits) : lists(std::move(edits)), index(lists) {}
  std::vector<TransactionEditList> lists;
  EditIndex index;  // points into lists
};

Ledger::IndexedEdits::IndexedEdits() noexcept = default;
Ledger::IndexedEdits::IndexedEdits(std::vector<TransactionEditList> lists)
    : held_(std::make_unique<Held>(std::move(lists))) {}
Ledger::IndexedEdits::IndexedEdits(IndexedEdits&&) noexcept = default;
Ledger::IndexedEdits& Ledger::IndexedEdits::operator=(IndexedEdits&&) noexcept = default;
Ledger::IndexedEdits::~IndexedEdits() = default;

Ledger Ledger::ofParts(Workspace workspace, std::vector<std::vector<Transaction>> parts,
                       const std::function<IndexedEdits()>& edits,
                       std::vector<BalancePoint> balances, const BuildOptions& options) {
  return Ledger(PartsTag{}, std::move(workspace), std::move(parts), {nullptr, edits},
                std::move(balances), options);
}

Ledger::Ledger(PartsTag, Workspace workspace, std::vector<std::vector<Transaction>> parts,
               EditsSource editsSource, std::vector<BalancePoint> balances,
               const BuildOptions& options)
    : workspace_(std::move(workspace)), balances_(std::move(balances)) {
  if (parts.empty()) parts.emplace_back();
  if (!Records::fit(parts)) {
    for (std::size_t p = 1; p < parts.size(); ++p) {
      std::move(parts[p].begin(), parts[p].end(), std::back_inserter(parts.front()));
    }
    parts.resize(1);
  }
  const Records records(parts);

  // Account ids, keyed by views into workspace_, which outlives this constructor's maps.
  std::unordered_map<std::string_view, AccountInfo> accounts;
  accounts.reserve(workspace_.accounts.size());
  for (const Account& account : workspace_.accounts) {
    auto [at, added] = accounts.try_emplace(account.id);
    if (added) at->second.slot = static_cast<std::uint32_t>(accounts.size() - 1);
    at->second.hidden |= account.hidden;
  }
  std::size_t total = 0;
  for (const auto& part : parts) total += part.size();

  // Contiguous stretches of the ledger order, resolved on several threads. The memo is
  // pure, so each thread keeps its own and the entries come out the same.
  std::size_t threads = std::max<std::size_t>(options.threads ? options.threads : workThreads(), 1);
  // Threads, the steps' barrier and the helpers that pair and free cost about a millisecond
  // of CPU, yet on a quiet machine a whole process answering over 10k transactions took
  // ~2.5 ms less wall time on six threads than on two: each thread gets 1k entries at least.
  constexpr std::size_t leastShare = 1024;
  const std::size_t most =
      options.stretch ? (total + options.stretch - 1) / options.stretch : total / leastShare;
  threads = std::min(threads, std::max<std::size_t>(most, 1));
  // The entries' fresh pages are made present first: on several threads each its own
  // stretch's (the kernel zeroes them on the threads at once). Then on one thread entries are
  // appended; on several the list is sized without constructing, and each stretch constructs
  // its entries as it fills them, so each is written once, by one thread, while at hand.
  const bool append = threads == 1;

  // Keeps the transactions of visible (or unknown) accounts at given places [from, to) of
  // all, as numbers in given order, and marks the slots of the accounts they name.
  const auto keepVisible = [&](std::size_t from, std::size_t to, std::vector<std::uint32_t>& kept,
                               std::vector<std::uint8_t>& named) {
    std::size_t p = 0;
    std::size_t base = 0;
    while (p < parts.size() && base + parts[p].size() <= from) base += parts[p++].size();
    const AccountInfo* lastInfo = nullptr;
    std::string_view lastAccount;
    bool haveLast = false;
    for (std::size_t at = from; at < to; base += parts[p++].size()) {
      const std::size_t end = std::min(to, base + parts[p].size());
      for (std::size_t i = at - base; i < end - base; ++i) {
        const std::string& accountID = parts[p][i].accountID;
        // Transactions come in runs of one account; skip the hash lookup within a run.
        if (!haveLast || accountID != lastAccount) {
          auto found = accounts.find(accountID);
          lastInfo = found == accounts.end() ? nullptr : &found->second;
          lastAccount = accountID;
          haveLast = true;
        }
        if (lastInfo) {
          if (lastInfo->hidden) continue;
          named[lastInfo->slot] = 1;
        }
        kept.push_back(records.number(p, i));
      }
      at = end;
    }
  };

  std::vector<std::uint32_t> order;
  std::size_t count = 0;
  std::size_t stretch = 0;
  std::size_t stretches = 0;
  std::vector<std::uint64_t> idHashes;
  std::vector<TransferPairing> pairings;
  // Per stretch, how many of its entries (from its first on) are constructed.
  std::vector<std::size_t> constructed;
  // Sizes what follows the filtering.
  const auto plan = [&] {
    count = order.size();
    stretch = options.stretch;
    if (stretch == 0) {
      // Several stretches a thread, taken in turn: a thread the system holds back leaves
      // its stretches to the others instead of keeping them all waiting.
      constexpr std::size_t stretchesPerThread = 4;
      stretch = (count + threads * stretchesPerThread - 1) / (threads * stretchesPerThread);
    }
    stretch = std::max<std::size_t>(stretch, 1);
    stretches = (count + stretch - 1) / stretch;
    idHashes.resize(count);
    pairings.resize(std::max<std::size_t>(stretches, 1));
    constructed.assign(stretches, 0);
    if (append) {
      entries_.reserve(count);
    } else {
      // Last: from here on every entry is constructed before the constructor returns.
      entries_ = unfilledVector<LedgerEntry>(count);
    }
    adviseHugePages(entries_.data(), count * sizeof(LedgerEntry));
  };
  // The entries' fresh pages, present before they are written (see prefaultPages).
  const auto firstTouch = [&](std::size_t begin, std::size_t end) {  // bytes of the room
    if (end <= begin) return;
    auto* const storage = reinterpret_cast<unsigned char*>(entries_.data());
    if (prefaultPages(storage + begin, end - begin)) return;
    constexpr std::size_t page = 4096;
    for (std::size_t at = begin; at < end; at += page) storage[at] = 0;
  };

  // The entries' room by regions of 2 MB (as aligned in memory), one page table's span
  // each: threads making pages present within one table wait for each other in the kernel.
  constexpr std::uintptr_t region = std::uintptr_t{2} << 20;
  const auto touchRegions = [&]() -> std::size_t {
    if (count == 0) return 0;
    const auto begin = reinterpret_cast<std::uintptr_t>(entries_.data());
    const std::uintptr_t end = begin + count * sizeof(LedgerEntry);
    return (end - 1) / region - begin / region + 1;
  };
  const auto touchRegion = [&](std::size_t r) {
    const auto begin = reinterpret_cast<std::uintptr_t>(entries_.data());
    const std::uintptr_t end = begin + count * sizeof(LedgerEntry);
    const std::uintptr_t from = std::max(begin, (begin / region + r) * region);
    const std::uintptr_t to = std::min(end, (begin / region + r + 1) * region);
    if (to > from) firstTouch(from - begin, to - begin);
  };

  const RuleMatcher rules(workspace_.rules);

  // The edits, borrowed and indexed here, or fetched with their index (and freed here). An
  // index made here: of borrowed edits, or of none when the fetch brought nothing.
  IndexedEdits fetched;
  std::optional<EditIndex> ownIndex;
  const EditIndex* editIndex = nullptr;
  const auto indexEdits = [&] {
    if (editsSource.borrowed) {
      editIndex = &ownIndex.emplace(*editsSource.borrowed);
    } else {
      fetched = editsSource.fetch();
      editIndex = fetched.held_ ? &fetched.held_->index : &ownIndex.emplace(TransactionEdits());
    }
  };

  const auto resolveStretch = [&](std::size_t s, ResolveMemo& memo) {
    const std::size_t begin = s * stretch;
    const std::size_t end = std::min(count, begin + stretch);
    // The transactions' texts lie scattered over the heap and are read here for the first
    // time since decoding, so the loop asks for them some steps ahead: the record, then its
    // texts, then the edit its id names.
    constexpr std::size_t recordAhead = 16;
    constexpr std::size_t textAhead = 10;
    constexpr std::size_t slotAhead = 7;
    constexpr std::size_t editAhead = 4;
    constexpr std::size_t idAhead = 1;
    // Positions found by prefetchEdit, by k modulo the ring's size.
    std::array<std::uint32_t, 8> likely{};
    const auto prefetchRecord = [&](std::size_t k) {
      const auto* bytes = reinterpret_cast<const char*>(&records[order[k]]);
      for (std::size_t offset = 0; offset < sizeof(Transaction); offset += 64) {
        __builtin_prefetch(bytes + offset);
      }
    };
    const auto prefetchTexts = [&](std::size_t k) {
      const Transaction& t = records[order[k]];
      __builtin_prefetch(t.id.data());
      __builtin_prefetch(t.description.data());
      if (t.payee) __builtin_prefetch(t.payee->data());
      if (t.bankCategory) __builtin_prefetch(t.bankCategory->data());
    };
    const auto hashID = [&](std::size_t k) {
      idHashes[k] = ledgerhash::text(records[order[k]].id);
      editIndex->prefetchSlot(idHashes[k]);
    };
    const auto prefetchEdit = [&](std::size_t k) {
      likely[k % likely.size()] = editIndex->prefetchEdit(idHashes[k]);
    };
    const auto prefetchID = [&](std::size_t k) {
      editIndex->prefetchID(likely[k % likely.size()]);
    };
    for (std::size_t k = begin; k < std::min(begin + recordAhead, end); ++k) prefetchRecord(k);
    for (std::size_t k = begin; k < std::min(begin + textAhead, end); ++k) prefetchTexts(k);
    for (std::size_t k = begin; k < std::min(begin + slotAhead, end); ++k) hashID(k);
    for (std::size_t k = begin; k < std::min(begin + editAhead, end); ++k) prefetchEdit(k);
    for (std::size_t k = begin; k < std::min(begin + idAhead, end); ++k) prefetchID(k);
    TransferPairing& pairing = pairings[s];
    for (std::size_t k = begin; k < end; ++k) {
      if (k + recordAhead < end) prefetchRecord(k + recordAhead);
      if (k + textAhead < end) prefetchTexts(k + textAhead);
      if (k + slotAhead < end) hashID(k + slotAhead);
      if (k + editAhead < end) prefetchEdit(k + editAhead);
      if (k + idAhead < end) prefetchID(k + idAhead);
      Transaction& transaction = records[order[k]];
      const TransactionEdit* edit = editIndex->find(transaction.id, idHashes[k]);
      ResolveMemo::Resolved& resolved = memo.of(transaction);
      const Rule* rule = rules.firstOf(resolved.candidates, transaction);
      LedgerEntry& entry =
          append ? entries_.emplace_back() : *std::construct_at(entries_.data() + k);
      if (!append) ++constructed[s];
      resolveInto(
          entry, std::move(transaction), rule, edit,
          [&](const std::string& raw) -> const std::string& {
            if (!resolved.named) {
              resolved.name = Defaults::cleanName(raw);
              resolved.named = true;
            }
            return resolved.name;
          },
          [&](const Transaction& t) { return ResolveMemo::guess(resolved, t); });
      // Gathered now, while the entry is at hand, instead of reading every entry again.
      pairing.add(entry, static_cast<std::uint32_t>(k));
    }
  };

  // What no longer serves once the entries are made, the records' husks and fetched edits,
  // is freed by a thread nobody waits for: at a million records that takes longer than
  // pairing and indexing together.
  struct Garbage {
    std::vector<std::vector<Transaction>> parts;
    IndexedEdits edits;
    std::optional<EditIndex> index;
  };
  const auto freeGarbage = [&] {
    freeLater(Garbage{std::move(parts), std::move(fetched), std::move(ownIndex)});
  };
  // The stretches' sides joined in ledger order: pair() sees what one pass would gather.
  const auto pairTransfers = [&] { TransferPairing::joined(pairings).pair(entries_, workspace_); };

  std::vector<std::uint8_t> named(accounts.size(), 0);
  if (append) {
    order.reserve(total);
    keepVisible(0, total, order, named);
    plan();
    firstTouch(0, count * sizeof(LedgerEntry));
    sortIntoLedgerOrder(records, order);
    indexEdits();
    ResolveMemo memo(rules);
    for (std::size_t s = 0; s < stretches; ++s) resolveStretch(s, memo);
    freeGarbage();
    idHashes_ = std::move(idHashes);
    indexWorkspace();
    pairTransfers();
    indexIDs();
  } else {
    // First the filtering, in pieces joined in order; then the sort, the edits' index, the
    // workspace's indices and the touching of the entries' pages, at once; then the
    // stretches; then transfer pairing beside the ids' index (pairing changes only
    // categories, the index reads only ids).
    const std::size_t pieces = threads * 4;
    std::vector<std::vector<std::uint32_t>> kept(pieces);
    std::vector<std::vector<std::uint8_t>> namedIn(pieces);
    enum Job : std::size_t { sortJob, editsJob, workspaceJob, firstTouchJob };
    enum TailJob : std::size_t { pairJob, idJob, garbageJob, tailJobs };
    std::size_t jobs = 0;
    std::atomic<std::size_t> nextPiece{0};
    std::atomic<std::size_t> nextJob{0};
    std::atomic<std::size_t> nextStretch{0};
    std::atomic<std::size_t> nextTailJob{0};
    std::atomic<bool> failed{false};
    // Errors by where they arose: pieces, jobs, stretches, in that order.
    std::vector<std::exception_ptr> errors(pieces + 1);
    std::exception_ptr planError;
    std::vector<std::exception_ptr> jobErrors;
    std::vector<std::exception_ptr> stretchErrors;
    std::vector<std::exception_ptr> tailErrors(tailJobs);
    inSteps<4>(threads,
               {[&] {
                  for (std::size_t piece; (piece = nextPiece.fetch_add(1)) < pieces;) {
                    try {
                      namedIn[piece].assign(accounts.size(), 0);
                      kept[piece].reserve(total / pieces + 1);
                      keepVisible(piece * total / pieces, (piece + 1) * total / pieces, kept[piece],
                                  namedIn[piece]);
                    } catch (...) {
                      errors[piece] = std::current_exception();
                      failed = true;
                    }
                  }
                },
                [&] {
                  for (std::size_t job; (job = nextJob.fetch_add(1)) < jobs;) {
                    try {
                      if (job == sortJob) {
                        sortIntoLedgerOrder(records, order);
                      } else if (job == editsJob) {
                        indexEdits();
                      } else if (job == workspaceJob) {
                        indexWorkspace();
                      } else {
                        touchRegion(job - firstTouchJob);
                      }
                    } catch (...) {
                      jobErrors[job] = std::current_exception();
                      failed = true;
                    }
                  }
                },
                [&] {
                  if (failed) return;
                  std::optional<ResolveMemo> memo;
                  for (std::size_t s; (s = nextStretch.fetch_add(1)) < stretches;) {
                    try {
                      if (!memo) memo.emplace(rules);
                      resolveStretch(s, *memo);
                    } catch (...) {
                      stretchErrors[s] = std::current_exception();
                    }
                  }
                },
                [&] {
                  if (failed) return;
                  for (std::size_t job; (job = nextTailJob.fetch_add(1)) < tailJobs;) {
                    try {
                      if (job == pairJob) {
                        pairTransfers();
                      } else if (job == idJob) {
                        indexIDs();
                      } else {
                        freeGarbage();
                      }
                    } catch (...) {
                      tailErrors[job] = std::current_exception();
                    }
                  }
                }},
               {[&] {
                  if (failed) return;
                  try {
                    std::size_t size = 0;
                    for (const auto& piece : kept) size += piece.size();
                    order.reserve(size);
                    for (auto& piece : kept) {
                      order.insert(order.end(), piece.begin(), piece.end());
                      piece = {};
                    }
                    for (const auto& piece : namedIn) {
                      for (std::size_t slot = 0; slot < piece.size(); ++slot)
                        named[slot] |= piece[slot];
                    }
                    plan();
                    jobErrors.resize(firstTouchJob + touchRegions());
                    stretchErrors.resize(stretches);
                    jobs = firstTouchJob + touchRegions();
                  } catch (...) {
                    planError = std::current_exception();
                    failed = true;
                  }
                },
                [] {},
                [&] {
                  if (failed) return;
                  if (std::any_of(stretchErrors.begin(), stretchErrors.end(),
                                  [](const std::exception_ptr& error) { return bool(error); })) {
                    failed = true;
                  } else {
                    idHashes_ = std::move(idHashes);
                  }
                }});
    // Entries a failed stretch left unconstructed are made empty, so that the list can be
    // destroyed with the rest; nothing else will have touched them.
    if (entries_.size() == count) {
      for (std::size_t s = 0; s < stretches; ++s) {
        const std::size_t end = std::min(count, (s + 1) * stretch);
        for (std::size_t k = s * stretch + constructed[s]; k < end; ++k) {
          std::construct_at(entries_.data() + k);
        }
      }
    }
    errors.back() = planError;
    errors.insert(errors.end(), jobErrors.begin(), jobErrors.end());
    errors.insert(errors.end(), stretchErrors.begin(), stretchErrors.end());
    errors.insert(errors.end(), tailErrors.begin(), tailErrors.end());
    for (const std::exception_ptr& error : errors) {
      if (error) std::rethrow_exception(error);
    }
  }
  accountHasEntries_.assign(workspace_.accounts.size(), 0);
  for (std::size_t i = 0; i < workspace_.accounts.size(); ++i) {
    accountHasEntries_[i] = named[accounts[workspace_.accounts[i].id].slot];
  }
}

void Ledger::indexIDs() {
  // The first in ledger order stays.
  idTable_.reset(entries_.size());
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    const std::string& id = entries_[position].transaction.id;
    idTable_.insert(idHashes_[position], static_cast<std::uint32_t>(position),
                    [&](std::uint32_t held) { return entries_[held].transaction.id == id; });
  }
}

void Ledger::indexWorkspace() {
  categoryIndex_.reserve(workspace_.categories.size());
  for (std::size_t i = 0; i < workspace_.categories.size(); ++i) {
    categoryIndex_.try_emplace(workspace_.categories[i].id, static_cast<std::uint32_t>(i));
  }
  groupIndex_.reserve(workspace_.groups.size());
  for (std::size_t i = 0; i < workspace_.groups.size(); ++i) {
    groupIndex_.try_emplace(workspace_.groups[i].id, static_cast<std::uint32_t>(i));
  }

  // Balance points by account, then day, oldest first; points of one account on one day
  // keep their stored order so the later one wins a lookup.
  pointOrder_.resize(balances_.size());
  std::iota(pointOrder_.begin(), pointOrder_.end(), 0u);
  std::stable_sort(pointOrder_.begin(), pointOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const BalancePoint& x = balances_[a];
    const BalancePoint& y = balances_[b];
    if (int c = x.accountID.compare(y.accountID); c != 0) return c < 0;
    return x.day < y.day;
  });
}

const LedgerEntry* Ledger::entry(std::string_view id) const noexcept {
  const std::uint32_t found = idTable_.find(ledgerhash::text(id), [&](std::uint32_t held) {
    return entries_[held].transaction.id == id;
  });
  return found == ledgerhash::PositionTable::none ? nullptr : &entries_[found];
}

LedgerEntry Ledger::resolve(Transaction transaction, const std::vector<Rule>& rules,
                            const TransactionEdit* edit) {
  const RuleMatcher matcher(rules);
  const Rule* rule = matcher.firstMatch(transaction);
  LedgerEntry entry;
  resolveInto(
      entry, std::move(transaction), rule, edit,
      [](const std::string& raw) { return Defaults::cleanName(raw); },
      [](const Transaction& t) { return Defaults::guessCategory(t); });
  return entry;
}

std::string Ledger::recurringKey(std::string_view name) {
  // Letters and plain spaces of the lower-cased text; words are then its space-separated
  // pieces. Letters are tested on NFC text so an accent never splits a word.
  std::string kept;
  if (unicode::isAscii(name)) {
    kept.reserve(name.size());
    for (const char c : name) {
      if (c >= 'A' && c <= 'Z') {
        kept += static_cast<char>(c + ('a' - 'A'));
      } else if ((c >= 'a' && c <= 'z') || c == ' ') {
        kept += c;
      }
    }
  } else {
    const std::string lower = ledgertext::lowered(name);
    kept.reserve(lower.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lower.data());
    const auto length = static_cast<std::int32_t>(lower.size());
    for (std::int32_t i = 0; i < length;) {
      const std::int32_t start = i;
      UChar32 c;
      U8_NEXT_OR_FFFD(bytes, i, length, c);
      if (c == U' ' || u_isalpha(c)) {
        kept.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
      }
    }
  }

  std::string key;
  key.reserve(kept.size());
  int words = 0;
  std::size_t at = 0;
  while (words < 3) {
    const std::size_t begin = kept.find_first_not_of(' ', at);
    if (begin == std::string::npos) break;
    std::size_t end = kept.find(' ', begin);
    if (end == std::string::npos) end = kept.size();
    if (words > 0) key += ' ';
    key.append(kept, begin, end - begin);
    ++words;
    at = end;
  }
  return key;
}

std::span<const LedgerEntry> Ledger::entriesIn(std::string_view month) const {
  // The month of a day is its first seven characters. In ledger order (days descending as
  // text) the days that begin with a seven-character month form one run; a shorter month
  // is the month only of the day equal to it, which forms a run too.
  const std::size_t characters = characterCount(month, 7);
  if (characters > 7) return {};
  const bool prefix = characters == 7;
  const auto compare = [&](const LedgerEntry& entry) {
    const std::string& day = entry.transaction.day;
    return prefix ? day.compare(0, month.size(), month) : day.compare(month);
  };
  const auto first = std::partition_point(entries_.begin(), entries_.end(),
                                          [&](const LedgerEntry& e) { return compare(e) > 0; });
  const auto last = std::partition_point(first, entries_.end(),
                                         [&](const LedgerEntry& e) { return compare(e) >= 0; });
  return {std::to_address(first), static_cast<std::size_t>(last - first)};
}

const Category* Ledger::category(std::string_view id) const noexcept {
  const auto found = categoryIndex_.find(id);
  return found == categoryIndex_.end() ? nullptr : &workspace_.categories[found->second];
}

CategoryKind Ledger::categoryKind(std::string_view id) const noexcept {
  const Category* found = category(id);
  return found ? found->kind : CategoryKind::expense;
}

const CategoryGroup* Ledger::group(std::string_view id) const noexcept {
  const auto found = groupIndex_.find(id);
  return found == groupIndex_.end() ? nullptr : &workspace_.groups[found->second];
}

std::span<const std::uint32_t> Ledger::pointsOf(std::string_view accountID) const {
  const auto first = std::lower_bound(
      pointOrder_.begin(), pointOrder_.end(), accountID,
      [&](std::uint32_t i, std::string_view id) { return balances_[i].accountID < id; });
  const auto last = std::upper_bound(
      first, pointOrder_.end(), accountID,
      [&](std::string_view id, std::uint32_t i) { return id < balances_[i].accountID; });
  return {std::to_address(first), static_cast<std::size_t>(last - first)};
}

std::int64_t Ledger::clampDays(std::int64_t days) noexcept {
  return std::clamp<std::int64_t>(days, 0, maxDays);
}

}  // namespace vellamor
