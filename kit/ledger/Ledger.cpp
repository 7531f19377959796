/*
 * Brings transactions, edits and balances to one build, then answers lookups over what it made.
 * Construction from data ends in the PartsTag constructor, which hands over to LedgerBuild::run;
 * withWorkspace() skips the build and shares the finished Built. Entries, balances and indices
 * live in that shared Built, while each ledger holds its own workspace_, so lookups find a
 * position in the first and may read the record from the second. The month and balance queries are
 * binary searches that rest on ledger order and on pointOrder_, and the id lookup rests on the
 * hashes kept by position.
 */
#include "kit/ledger/Ledger.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <utility>

#include "kit/base/UnicodeText.h"
#include "kit/ledger/CategoryGuess.h"
#include "kit/ledger/EditIndex.h"
#include "kit/ledger/LedgerBuild.h"
#include "kit/ledger/MerchantName.h"
#include "kit/ledger/ResolveMemo.h"
#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/TextMatch.h"

namespace vellamor {

namespace {

// Number of UTF-8 characters in `text`, counting no further than `limit` + 1.
std::size_t characterCount(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  for (const char c : text) {
    // Continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once. With limit 7,
    // "2024-05" gives 7, while "2024-05-01" stops at its eighth character and gives 8, which is
    // enough to tell that it is too long.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++count > limit) break;
  }
  return count;
}

// The records are moved, not copied, into a single block, so a plain list takes the same build as
// a file read in blocks. An empty list gives one empty block.
TransactionBlocks onePart(std::vector<Transaction>&& transactions) {
  TransactionBlocks parts(1);
  parts.front().assign(std::make_move_iterator(transactions.begin()),
                       std::make_move_iterator(transactions.end()));
  return parts;
}

}  // namespace

Ledger::Ledger() : Ledger(Workspace{}, {}, TransactionEdits{}, {}) {}

// The edits go on by address with no fetch function, so they are borrowed and must outlive the
// build.
Ledger::Ledger(Workspace workspace, std::vector<Transaction> transactions,
               const TransactionEdits& edits, std::vector<BalancePoint> balances,
               const BuildOptions& options)
    : Ledger(PartsTag{}, std::move(workspace), onePart(std::move(transactions)), {&edits, {}},
             std::move(balances), options) {}

Ledger Ledger::ofParts(Workspace workspace, TransactionBlocks parts, const TransactionEdits& edits,
                       std::vector<BalancePoint> balances, const BuildOptions& options) {
  return Ledger(PartsTag{}, std::move(workspace), std::move(parts), {&edits, {}},
                std::move(balances), options);
}

// Defined here because the header only declares Held, and unique_ptr needs the complete type to
// destroy it. A default-made value holds no Held at all.
Ledger::IndexedEdits::IndexedEdits() noexcept = default;
Ledger::IndexedEdits::IndexedEdits(std::vector<EntryEditList> lists)
    : held_(std::make_unique<Held>(std::move(lists))) {}
Ledger::IndexedEdits::IndexedEdits(IndexedEdits&&) noexcept = default;
Ledger::IndexedEdits& Ledger::IndexedEdits::operator=(IndexedEdits&&) noexcept = default;
Ledger::IndexedEdits::~IndexedEdits() = default;

Ledger Ledger::ofParts(Workspace workspace, TransactionBlocks parts,
                       const std::function<IndexedEdits()>& edits,
                       std::vector<BalancePoint> balances, const BuildOptions& options) {
  // The null pointer marks the edits as not borrowed, which leaves the function as their source.
  return Ledger(PartsTag{}, std::move(workspace), std::move(parts), {nullptr, edits},
                std::move(balances), options);
}

Ledger::Ledger(PartsTag, Workspace workspace, TransactionBlocks parts, EditsSource edits,
               std::vector<BalancePoint> balances, const BuildOptions& options)
    : workspace_(std::move(workspace)), built_(std::make_shared<Built>()) {
  // Balances go in before the build runs, since indexWorkspace() sorts their positions.
  built_->balances_ = std::move(balances);
  LedgerBuild::run(*this, std::move(parts), std::move(edits), options);
}

std::optional<Ledger> Ledger::withWorkspace(Workspace workspace) const {
  // The shared indices hold positions in the category and group lists and will be applied to the
  // new workspace. The lists must therefore agree in order too: with two categories swapped, a
  // lookup by id would return the wrong one.
  if (!buildsAlike(workspace_, workspace)) return std::nullopt;
  return Ledger(std::move(workspace), built_);
}

bool Ledger::buildsAlike(const Workspace& a, const Workspace& b) {
  // What the build reads of the workspace: accounts (ids, hidden) and rules for the entries,
  // categories (kinds) for the pairing, categories and groups for the indices by position.
  // The question families read the rest from workspace() itself.
  return a.accounts == b.accounts && a.groups == b.groups && a.categories == b.categories &&
         a.rules == b.rules;
}

void Ledger::indexIDs() {
  // The first in ledger order stays.
  Built& built = *built_;
  // Runs once entries_ is in its final order and idHashes_ matches it position by position; moving
  // an entry afterwards would make the table point at the wrong one.
  built.idTable_.reset(built.entries_.size());
  for (std::size_t position = 0; position < built.entries_.size(); ++position) {
    const std::string& id = built.entries_[position].transaction.id;
    built.idTable_.insert(
        built.idHashes_[position], static_cast<std::uint32_t>(position),
        [&](std::uint32_t held) { return built.entries_[held].transaction.id == id; });
  }
}

void Ledger::indexWorkspace() {
  Built& built = *built_;
  built.categoryIndex_.reserve(workspace_.categories.size());
  for (std::size_t i = 0; i < workspace_.categories.size(); ++i) {
    // try_emplace leaves an existing id alone, so the first of several categories with one id
    // wins; the groups below do the same.
    built.categoryIndex_.try_emplace(workspace_.categories[i].id, static_cast<std::uint32_t>(i));
  }
  built.groupIndex_.reserve(workspace_.groups.size());
  for (std::size_t i = 0; i < workspace_.groups.size(); ++i) {
    built.groupIndex_.try_emplace(workspace_.groups[i].id, static_cast<std::uint32_t>(i));
  }

  // Balance points by account, then day, oldest first; points of one account on one day
  // keep their stored order so the later one wins a lookup.
  built.pointOrder_.resize(built.balances_.size());
  std::iota(built.pointOrder_.begin(), built.pointOrder_.end(), 0u);
  // For one account with points on 05-02, 05-01 and 05-01, stored in that order, the result is 1,
  // 2, 0: the two equal days keep their order, which a plain sort would not promise.
  std::stable_sort(built.pointOrder_.begin(), built.pointOrder_.end(),
                   [&](std::uint32_t a, std::uint32_t b) {
                     const BalancePoint& x = built.balances_[a];
                     const BalancePoint& y = built.balances_[b];
                     if (int c = x.accountID.compare(y.accountID); c != 0) return c < 0;
                     return x.day < y.day;
                   });
}

const LedgerEntry* Ledger::entry(std::string_view id) const noexcept {
  // The hash must be the function that filled idHashes_, or ids that are present would not be
  // found.
  const std::uint32_t found = built_->idTable_.find(ledgerhash::text(id), [&](std::uint32_t held) {
    return built_->entries_[held].transaction.id == id;
  });
  return found == ledgerhash::PositionTable::none ? nullptr : &built_->entries_[found];
}

LedgerEntry Ledger::resolve(Transaction transaction, const std::vector<Rule>& rules,
                            const TransactionEdit* edit) {
  const RuleMatcher matcher(rules);
  // The match reads the transaction, so it has to come before the move into resolveInto() below.
  const Rule* rule = matcher.firstMatch(transaction);
  LedgerEntry entry;
  resolveInto(
      entry, std::move(transaction), rule, edit,
      [](const std::string& raw) { return Defaults::cleanName(raw); },
      [](const Transaction& t) { return SharedText(Defaults::guessCategory(t)); },
      [](std::string_view text) { return SharedText(text); });
  return entry;
}

// Dropped characters join what stood around them, while spaces part words: "Blue-Cup Cafe #12
// North" is kept as "bluecup cafe  north" and gives the key "bluecup cafe north".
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
      // Moves i past one character. Malformed bytes come out as U+FFFD, which is no letter, so
      // they are dropped; for a letter the original bytes from start to i are copied, with no need
      // to encode it again.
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
    // Only spaces are left, or nothing: the key ends with fewer than three words, and is empty if
    // none was found.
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
  // No day has a month longer than seven characters, so nothing can match.
  if (characters > 7) return {};
  const bool prefix = characters == 7;
  const auto compare = [&](const LedgerEntry& entry) {
    const std::string& day = entry.transaction.day;
    // The prefix length is in bytes, as compare() expects, and may exceed 7 when the characters
    // are not ASCII. A shorter month, the empty one included, has to equal the whole day.
    return prefix ? day.compare(0, month.size(), month) : day.compare(month);
  };
  // Days descend, so later months come first. For "2024-05" over 2024-06-02, 2024-05-20,
  // 2024-05-01 and 2024-04-30, first stops at position 1 and last at 3, a view of two entries.
  const auto first = std::partition_point(built_->entries_.begin(), built_->entries_.end(),
                                          [&](const LedgerEntry& e) { return compare(e) > 0; });
  const auto last = std::partition_point(first, built_->entries_.end(),
                                         [&](const LedgerEntry& e) { return compare(e) >= 0; });
  // to_address also works when first is the end, where dereferencing the iterator would be
  // undefined.
  return {std::to_address(first), static_cast<std::size_t>(last - first)};
}

const Category* Ledger::category(std::string_view id) const noexcept {
  const auto found = built_->categoryIndex_.find(id);
  // Points into this ledger's own workspace_, not into the shared Built, so it does not outlive
  // this ledger even if another one shares the entries.
  return found == built_->categoryIndex_.end() ? nullptr : &workspace_.categories[found->second];
}

CategoryKind Ledger::categoryKind(std::string_view id) const noexcept {
  const Category* found = category(id);
  return found ? found->kind : CategoryKind::expense;
}

const CategoryGroup* Ledger::group(std::string_view id) const noexcept {
  const auto found = built_->groupIndex_.find(id);
  return found == built_->groupIndex_.end() ? nullptr : &workspace_.groups[found->second];
}

std::span<const std::uint32_t> Ledger::pointsOf(std::string_view accountID) const {
  // pointOrder_ is sorted by account first, so one account's points form a single run. The two
  // lambdas take their arguments in opposite order because lower_bound passes the element first
  // and upper_bound the value first. An unknown account gives an empty span.
  const auto first = std::lower_bound(
      built_->pointOrder_.begin(), built_->pointOrder_.end(), accountID,
      [&](std::uint32_t i, std::string_view id) { return built_->balances_[i].accountID < id; });
  const auto last = std::upper_bound(
      first, built_->pointOrder_.end(), accountID,
      [&](std::string_view id, std::uint32_t i) { return id < built_->balances_[i].accountID; });
  return {std::to_address(first), static_cast<std::size_t>(last - first)};
}

std::int64_t Ledger::clampDays(std::int64_t days) noexcept {
  // For example, -3 becomes 0 and 5000 becomes 3660.
  return std::clamp<std::int64_t>(days, 0, maxDays);
}

}  // namespace vellamor
