#include <algorithm>
#include <optional>
#include <unordered_map>

#include "kit/base/UnicodeText.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/TextMatch.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

// Whether a query occurs in an entry's amount text: the magnitude as currency text with
// cents in the user's locale. Formatting every entry of a large ledger would dominate a
// search, so two exact tests rule most entries out first:
// - every character of an amount text is one of the characters that sample amounts show
//   in this locale (digits, symbol, separators), so a query with any other character
//   never occurs in one;
// - where the locale writes ASCII digits, the query's digits, in order, form a run of the
//   amount's digits (separators sit between them), and for an amount with at most two
//   decimals those digits are exactly its integer digits and two decimals.
class AmountMatcher {
 public:
  explicit AmountMatcher(const std::string& query) : query_(query) {
    std::string sample =
        ledgertext::lowered(Money::format(Decimal::fromCents(123456789012), true, false, "USD"));
    sample += ledgertext::lowered(Money::format(Decimal::fromCents(50), true, false, "USD"));
    possible_ = allCharactersIn(query, sample);
    asciiDigits_ = sample.find_first_of("0123456789") != std::string::npos;
    for (const char c : query) {
      if (c >= '0' && c <= '9') queryDigits_ += c;
    }
  }

  bool matches(const Decimal& amount) {
    if (!possible_) return false;
    const Decimal size = amount.magnitude();
    if (asciiDigits_ && !queryDigits_.empty()) {
      char buffer[48];
      const auto digits = centDigits(size, buffer);
      if (digits && digits->find(queryDigits_) == std::string_view::npos) return false;
    }
    auto [memo, inserted] = seen_.try_emplace(size, false);
    if (inserted) {
      memo->second = ledgertext::lowered(Money::format(size, true, false, "USD")).find(query_) !=
                     std::string::npos;
    }
    return memo->second;
  }

 private:
  // The digits of an amount shown with cents: its integer digits and two decimals ("005"
  // for 0.05), written into `buffer` without allocating. Nothing for an amount with more
  // than two decimals, a positive exponent or over 36 digits, which go unfiltered.
  static std::optional<std::string_view> centDigits(const Decimal& size, char (&buffer)[48]) {
    __extension__ using Wide = unsigned __int128;
    static constexpr Wide limit = static_cast<Wide>(1'000'000'000'000'000'000ULL) *
                                  static_cast<Wide>(1'000'000'000'000'000'000ULL);  // 10^36
    const int exponent = size.exponent();
    if (exponent < -2 || exponent > 0 || size.isNegative()) return std::nullopt;
    Wide value = static_cast<Wide>(size.coefficient());
    if (value >= limit) return std::nullopt;
    for (int e = exponent + 2; e > 0; --e) value *= 10;
    char* const end = buffer + sizeof buffer;
    char* p = end;
    do {
      *--p = static_cast<char>('0' + static_cast<int>(value % 10));
      value /= 10;
    } while (value != 0 || end - p < 3);
    return std::string_view(p, static_cast<std::size_t>(end - p));
  }

  // Whether every UTF-8 character of `text` occurs in `pool`.
  static bool allCharactersIn(std::string_view text, std::string_view pool) {
    for (std::size_t i = 0; i < text.size();) {
      std::size_t length = 1;
      while (i + length < text.size() &&
             (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
        ++length;
      }
      if (pool.find(text.substr(i, length)) == std::string_view::npos) return false;
      i += length;
    }
    return true;
  }

  const std::string& query_;
  bool possible_ = false;
  bool asciiDigits_ = false;
  std::string queryDigits_;
  std::unordered_map<Decimal, bool> seen_;  // by magnitude: amounts repeat
};

}  // namespace

std::vector<const LedgerEntry*> search(const Ledger& ledger, std::string_view text,
                                       const SearchFilter& filter) {
  const ledgertext::LoweredFinder query(ledgertext::lowered(ledgertext::trimmedBlanks(text)));

  // The ids whose category name (the first category with the id) holds the query: few
  // or none, so entries are tested against them instead of looking their category up.
  std::vector<std::string_view> namedIDs;
  if (!query.needle().empty()) {
    for (const Category& category : ledger.workspace().categories) {
      if (ledger.category(category.id) == &category && query.foundIn(category.name)) {
        namedIDs.push_back(category.id);
      }
    }
  }
  std::optional<AmountMatcher> amounts;
  std::string joined;  // the entry's tags; reused to save an allocation per entry
  const auto textMatches = [&](const LedgerEntry& entry) {
    if (query.foundIn(entry.name)) return true;
    if (query.foundIn(entry.transaction.description)) return true;
    if (entry.note && query.foundIn(*entry.note)) return true;
    if (std::find(namedIDs.begin(), namedIDs.end(), entry.categoryID) != namedIDs.end()) {
      return true;
    }
    if (!entry.tags.empty()) {
      joined.clear();
      for (std::size_t k = 0; k < entry.tags.size(); ++k) {
        if (k > 0) joined += ' ';
        joined += entry.tags[k];
      }
      if (query.foundIn(joined)) return true;
    }
    if (!amounts) amounts.emplace(query.needle());
    return amounts->matches(entry.transaction.amount);
  };

  std::vector<const LedgerEntry*> found;
  const bool readsTexts = !query.needle().empty();
  for (std::size_t i = 0; i < ledger.entries().size(); ++i) {
    const LedgerEntry& entry = ledger.entries()[i];
    if (filter.categoryID && entry.categoryID != *filter.categoryID &&
        std::none_of(entry.splits.begin(), entry.splits.end(),
                     [&](const Split& split) { return split.categoryID == *filter.categoryID; })) {
      continue;
    }
    const Transaction& transaction = entry.transaction;
    if (filter.accountID && transaction.accountID != *filter.accountID) continue;
    if (filter.unreviewedOnly && entry.reviewed) continue;
    if (filter.from && transaction.day < *filter.from) continue;
    if (filter.to && transaction.day > *filter.to) continue;
    if (filter.tag &&
        std::find(entry.tags.begin(), entry.tags.end(), *filter.tag) == entry.tags.end()) {
      continue;
    }
    if (readsTexts && !textMatches(entry)) continue;
    found.push_back(&entry);
  }
  return found;
}

std::vector<const LedgerEntry*> search(const Ledger& ledger, std::string_view text) {
  return search(ledger, text, SearchFilter{});
}

std::vector<std::string> allTags(const Ledger& ledger) {
  std::vector<std::string_view> tags;
  for (const LedgerEntry& entry : ledger.entries()) {
    tags.insert(tags.end(), entry.tags.begin(), entry.tags.end());
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());

  // Ordered by the canonical form, so a tag typed with a decomposed accent sorts with its
  // composed twin; tags that are canonically equal but stored differently stay apart and
  // keep their byte order.
  struct Keyed {
    std::string key;
    std::string_view tag;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(tags.size());
  for (const std::string_view tag : tags) keyed.push_back({unicode::normalized(tag), tag});
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

  std::vector<std::string> result;
  result.reserve(keyed.size());
  for (const Keyed& item : keyed) result.emplace_back(item.tag);
  return result;
}

namespace {

bool awaitsReview(const LedgerEntry& entry) { return !entry.reviewed && !entry.excluded; }

}  // namespace

std::vector<const LedgerEntry*> reviewQueue(const Ledger& ledger) {
  std::vector<const LedgerEntry*> queue;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (awaitsReview(entry)) queue.push_back(&entry);
  }
  return queue;
}

std::size_t reviewCount(const Ledger& ledger) {
  return static_cast<std::size_t>(
      std::count_if(ledger.entries().begin(), ledger.entries().end(), awaitsReview));
}

}  // namespace vellamor
