// Category suggestions from the user's own filing and the preview of a rule, as free
// functions over a Ledger (see Ledger.h for the rules every query keeps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/model/Rule.h"

namespace vellamor {

// A proposed category for an uncategorised entry. Identity: entryID.
struct CategorySuggestion {
  std::string entryID;
  std::string categoryID;
  std::string reason;  // one sentence for the user

  const std::string& id() const noexcept { return entryID; }
  bool operator==(const CategorySuggestion&) const = default;
  std::size_t hash() const noexcept;
};

// How often the user filed each merchant in each category by hand: merchant key →
// category id → count.
using CategoryTally = std::unordered_map<std::string, std::map<std::string, std::int64_t>>;

// The tally over every entry whose category the user chose ("other" included, whatever
// the amount, review state or exclusion).
CategoryTally categoryTally(const Ledger& ledger);

// The category the user chose most often for the entry's merchant (the smallest id on a
// tie), with a reason ("You put Corner Cafe in Dining before." / "… 3 times."). Nothing
// when the merchant has no choices or that category no longer exists.
std::optional<CategorySuggestion> categorySuggestion(const Ledger& ledger, const LedgerEntry& entry,
                                                     const CategoryTally& tally);

// A suggestion for each uncategorised entry that gets one, in ledger order.
std::vector<CategorySuggestion> historySuggestions(const Ledger& ledger);
// The same suggestions handed to `take` one at a time, in ledger order, without copying
// them: the entry, the category id and the reason (the same strings for every entry of one
// name). A long ledger is read in stretches on up to `threads` threads; `take` is called on
// the caller's thread, and what it gets never depends on the threads.
void forEachHistorySuggestion(
    const Ledger& ledger,
    const std::function<void(const LedgerEntry& entry, const std::string& categoryID,
                             const std::string& reason)>& take,
    std::size_t threads = 1);

// Category suggestions by entry id: the history's, where the entries of one name share
// that name's one suggestion, and any others added by id (another source's, or a
// placeholder with an empty categoryID). The history's ids are views of the ledger's
// entries: the ledger they came from must outlive the table. Copies and moves as a value.
class EntrySuggestions {
 public:
  bool empty() const noexcept { return byEntry_.empty() && others_.empty(); }
  // How many ids have a suggestion.
  std::size_t size() const noexcept { return byEntry_.size() + others_.size(); }
  // How many of them name a category (placeholders do not).
  std::size_t withCategory() const noexcept { return historyWithCategory_ + othersWithCategory_; }
  bool contains(std::string_view id) const;
  std::optional<CategorySuggestion> find(std::string_view id) const;
  // find(id), which must hold one (std::out_of_range otherwise).
  CategorySuggestion at(std::string_view id) const;
  // Adds `suggestion` for an id that has none yet; false (and nothing changed) when it has.
  bool emplace(std::string id, CategorySuggestion suggestion);
  // visit(id, categoryID) for each id, in no particular order.
  template <class Visit>
  void forEach(const Visit& visit) const {
    for (const auto& [id, offer] : byEntry_) visit(id, offers_[offer].categoryID);
    for (const auto& [id, suggestion] : others_) visit(std::string_view(id), suggestion.categoryID);
  }

 private:
  friend EntrySuggestions historySuggestionsByEntry(const Ledger& ledger, std::size_t threads);
  struct Offer {
    std::string categoryID;
    std::string reason;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<Offer> offers_;
  std::unordered_map<std::string_view, std::uint32_t> byEntry_;  // id → its offer
  std::unordered_map<std::string, CategorySuggestion, TextHash, std::equal_to<>> others_;
  std::size_t historyWithCategory_ = 0;
  std::size_t othersWithCategory_ = 0;
};

// The suggestions of historySuggestions() by entry id (for an id several entries share, the
// last one's), made on up to `threads` threads; the same table on any number of them.
EntrySuggestions historySuggestionsByEntry(const Ledger& ledger, std::size_t threads = 1);

// What a rule would catch, enabled or not.
struct RulePreview {
  std::vector<const LedgerEntry*> matching;  // every entry the rule matches
  // Those of them the user filed by hand in another category than the rule sets; empty
  // when the rule sets no category.
  std::vector<const LedgerEntry*> filedByHand;
};

// The entries whose bank text, amount and account the rule matches (the test of
// matches(), without its enabled flag), in ledger order. Empty for an empty match text.
RulePreview preview(const Ledger& ledger, const Rule& rule);

}  // namespace vellamor
