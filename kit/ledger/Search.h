// Transaction search, the review queue and the tag list, as free functions over a Ledger
// (see Ledger.h for the rules every query keeps).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ledger/Ledger.h"

namespace vellamor {

// Filters of search(); an absent one passes every entry.
struct SearchFilter {
  std::optional<std::string> categoryID;  // the entry's or one of its splits'
  std::optional<std::string> accountID;
  bool unreviewedOnly = false;
  std::optional<std::string> from;  // inclusive day bounds, compared as plain text
  std::optional<std::string> to;
  std::optional<std::string> tag;  // exact, case counts
};

// Entries passing every given filter whose name, description, note, category name,
// tags (joined by spaces) or amount text (the magnitude as currency text with cents,
// "USD", in the user's locale) contains `text`, trimmed of spaces and tabs, ignoring
// case. Blank text applies no text filter. Ledger order, no limit.
std::vector<const LedgerEntry*> search(const Ledger& ledger, std::string_view text,
                                       const SearchFilter& filter);
std::vector<const LedgerEntry*> search(const Ledger& ledger, std::string_view text);

// Entries neither reviewed nor excluded, in ledger order.
std::vector<const LedgerEntry*> reviewQueue(const Ledger& ledger);
// How many entries reviewQueue() holds.
std::size_t reviewCount(const Ledger& ledger);

// Every tag of every entry (excluded ones included) once, in code-point order of their
// canonical (NFC) form.
std::vector<std::string> allTags(const Ledger& ledger);

}  // namespace vellamor
