#include "kit/ledger/Ledger.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>

#include "kit/base/DayKey.h"
#include "kit/base/UnicodeText.h"
#include "kit/ledger/CategoryGuess.h"
#include "kit/ledger/MerchantName.h"
#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/TextMatch.h"

namespace vellamor {

namespace {

std::size_t textHash(std::string_view text) noexcept { return std::hash<std::string_view>{}(text); }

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

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return textHash(text); }
};
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// The resolve's pure, text-only parts, worked out once per distinct input of a build: a
// workspace has tens of thousands of transactions but only thousands of distinct
// descriptions, and the name cleanup, the category guess and the rules' text scan are most
// of the resolve's cost.
class ResolveMemo {
 public:
  explicit ResolveMemo(const RuleMatcher& rules) : rules_(rules) {}

  const Rule* rule(const Transaction& transaction) {
    // The rules search "description payee"; candidates depend on that text alone, the
    // amount bounds and the account are then tried per transaction.
    key_.assign(transaction.description);
    key_ += ' ';
    if (transaction.payee) key_ += *transaction.payee;
    auto found = candidates_.find(key_);
    if (found == candidates_.end()) {
      ruleSearchText(transaction, text_);
      std::vector<std::uint32_t> list;
      rules_.candidates(text_, list);
      found = candidates_.emplace(key_, std::move(list)).first;
    }
    return rules_.firstOf(found->second, transaction);
  }

  const std::string& name(const std::string& raw) {
    auto found = names_.find(raw);
    if (found == names_.end()) found = names_.emplace(raw, Defaults::cleanName(raw)).first;
    return found->second;
  }

  std::string_view guess(const Transaction& transaction) {
    // The guess reads the three texts (an absent text as empty, the bank category also as
    // a merchant code) and only the amount's sign.
    key_.clear();
    const int sign = transaction.amount.signum();
    key_ += static_cast<char>('1' + sign);
    key_ += transaction.bankCategory ? '+' : '-';
    appendField(transaction.description);
    appendField(transaction.payee ? std::string_view(*transaction.payee) : std::string_view());
    appendField(transaction.bankCategory ? std::string_view(*transaction.bankCategory)
                                         : std::string_view());
    auto found = guesses_.find(key_);
    if (found == guesses_.end()) {
      found = guesses_.emplace(key_, Defaults::guessCategory(transaction)).first;
    }
    return found->second;
  }

 private:
  // Length-prefixed, so that no two different triples give one key.
  void appendField(std::string_view field) {
    key_ += std::to_string(field.size());
    key_ += ':';
    key_ += field;
  }

  const RuleMatcher& rules_;
  std::string key_;
  std::string text_;
  TextMap<std::vector<std::uint32_t>> candidates_;
  TextMap<std::string> names_;
  TextMap<std::string_view> guesses_;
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

// Sorts positions of `transactions` into ledger order (stable). When every day is a day
// key, its digits and the id's first bytes are packed into a small key sorted
// in place, so most comparisons never leave the key array.
void sortIntoLedgerOrder(const std::vector<Transaction>& transactions,
                         std::vector<std::uint32_t>& order) {
  const auto newer = [&](std::uint32_t a, std::uint32_t b) {
    return Transaction::isNewer(transactions[a], transactions[b]);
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
  const bool allKeys = std::all_of(order.begin(), order.end(), [&](std::uint32_t i) {
    return DayKey::isValid(transactions[i].day);
  });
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
    const std::string& day = transactions[i].day;
    std::uint32_t number = 0;
    for (const char c : day) {
      if (c != '-') number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    keys.push_back({number, i, prefixKey(transactions[i].id)});
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.day != b.day) return a.day > b.day;
    if (a.id != b.id) return a.id > b.id;
    return transactions[a.index].id > transactions[b.index].id;
  });
  for (std::size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].index;
}

// What the construction needs to know about one account id.
struct AccountInfo {
  bool hidden = false;      // any account with this id is hidden
  bool hasEntries = false;  // some kept transaction names this id
};

}  // namespace

Ledger::Ledger() : Ledger(Workspace{}, {}, TransactionEdits{}, {}) {}

Ledger::Ledger(Workspace workspace, std::vector<Transaction> transactions,
               const TransactionEdits& edits, std::vector<BalancePoint> balances)
    : workspace_(std::move(workspace)), balances_(std::move(balances)) {
  // Account ids, keyed by views into workspace_, which outlives this constructor's maps.
  std::unordered_map<std::string_view, AccountInfo> accounts;
  accounts.reserve(workspace_.accounts.size());
  for (const Account& account : workspace_.accounts) {
    accounts[account.id].hidden |= account.hidden;
  }

  // Keep the transactions of visible (or unknown) accounts, as positions in given order.
  std::vector<std::uint32_t> order;
  order.reserve(transactions.size());
  AccountInfo* lastInfo = nullptr;
  std::string_view lastAccount;
  bool haveLast = false;
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    const std::string& accountID = transactions[i].accountID;
    // Transactions come in runs of one account; skip the hash lookup within a run.
    if (!haveLast || accountID != lastAccount) {
      auto found = accounts.find(accountID);
      lastInfo = found == accounts.end() ? nullptr : &found->second;
      lastAccount = accountID;
      haveLast = true;
    }
    if (lastInfo) {
      if (lastInfo->hidden) continue;
      lastInfo->hasEntries = true;
    }
    order.push_back(static_cast<std::uint32_t>(i));
  }

  sortIntoLedgerOrder(transactions, order);

  const RuleMatcher rules(workspace_.rules);
  ResolveMemo memo(rules);
  entries_.reserve(order.size());
  for (const std::uint32_t i : order) {
    Transaction& transaction = transactions[i];
    const TransactionEdit* edit = nullptr;
    if (!edits.empty()) {
      auto found = edits.find(transaction.id);
      if (found != edits.end()) edit = &found->second;
    }
    const Rule* rule = memo.rule(transaction);
    resolveInto(
        entries_.emplace_back(), std::move(transaction), rule, edit,
        [&](const std::string& raw) -> const std::string& { return memo.name(raw); },
        [&](const Transaction& t) { return memo.guess(t); });
  }

  entries_ = pairTransfers(std::move(entries_), workspace_);

  std::vector<std::uint8_t> accountHasEntries(workspace_.accounts.size(), 0);
  for (std::size_t i = 0; i < workspace_.accounts.size(); ++i) {
    accountHasEntries[i] = accounts[workspace_.accounts[i].id].hasEntries ? 1 : 0;
  }
  buildIndices(accountHasEntries);
}

void Ledger::buildIndices(const std::vector<std::uint8_t>& accountHasEntries) {
  accountHasEntries_ = accountHasEntries;

  // Entry positions by id: a power-of-two table at most half full, linear probing.
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, entries_.size() * 2));
  idTable_.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    const std::string& id = entries_[position].transaction.id;
    std::size_t slot = textHash(id) & mask;
    while (true) {
      const std::uint32_t held = idTable_[slot];
      if (held == 0) {
        idTable_[slot] = static_cast<std::uint32_t>(position + 1);
        break;
      }
      if (entries_[held - 1].transaction.id == id) break;  // the first in ledger order stays
      slot = (slot + 1) & mask;
    }
  }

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
  if (idTable_.empty()) return nullptr;
  const std::size_t mask = idTable_.size() - 1;
  std::size_t slot = textHash(id) & mask;
  while (const std::uint32_t held = idTable_[slot]) {
    if (entries_[held - 1].transaction.id == id) return &entries_[held - 1];
    slot = (slot + 1) & mask;
  }
  return nullptr;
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
