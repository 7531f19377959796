#include <string>

#include "kit/base/Hashing.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/RuleMatcher.h"

namespace vellamor {

std::size_t CategorySuggestion::hash() const noexcept {
  return hashFields(entryID, categoryID, reason);
}

CategoryTally categoryTally(const Ledger& ledger) {
  // Every choice the user made by hand counts, "other" included, whatever else holds for
  // the entry.
  CategoryTally tally;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (entry.categoryChosen) ++tally[Ledger::recurringKey(entry.name)][entry.categoryID];
  }
  return tally;
}

std::optional<CategorySuggestion> categorySuggestion(const Ledger& ledger, const LedgerEntry& entry,
                                                     const CategoryTally& tally) {
  const auto counts = tally.find(Ledger::recurringKey(entry.name));
  if (counts == tally.end()) return std::nullopt;

  // The most frequent choice; counts are ordered by category id, so on a tie the smallest
  // id wins and the answer never depends on hashing.
  const std::string* chosen = nullptr;
  std::int64_t times = 0;
  for (const auto& [categoryID, count] : counts->second) {
    if (!chosen || count > times) {
      chosen = &categoryID;
      times = count;
    }
  }
  if (!chosen) return std::nullopt;
  // A deleted category is not proposed, and neither is the runner-up in its place.
  const Category* target = ledger.category(*chosen);
  if (!target) return std::nullopt;

  const std::string ending = times == 1 ? "before" : std::to_string(times) + " times";
  return CategorySuggestion{entry.id(), *chosen,
                            "You put " + entry.name + " in " + target->name + " " + ending + "."};
}

std::vector<CategorySuggestion> historySuggestions(const Ledger& ledger) {
  std::vector<CategorySuggestion> suggestions;
  const CategoryTally tally = categoryTally(ledger);
  if (tally.empty()) return suggestions;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (!entry.isUncategorised()) continue;
    if (auto suggestion = categorySuggestion(ledger, entry, tally)) {
      suggestions.push_back(std::move(*suggestion));
    }
  }
  return suggestions;
}

RulePreview preview(const Ledger& ledger, const Rule& rule) {
  RulePreview result;
  if (rule.matchText.empty()) return result;
  // The editor shows what the rule would catch, switched on or not.
  Rule enabled = rule;
  enabled.enabled = true;
  const std::vector<Rule> one{std::move(enabled)};
  const RuleMatcher matcher(one);
  for (const LedgerEntry& entry : ledger.entries()) {
    if (!matcher.firstMatch(entry.transaction)) continue;
    result.matching.push_back(&entry);
    if (rule.setCategoryID && entry.categoryChosen && entry.categoryID != *rule.setCategoryID) {
      result.filedByHand.push_back(&entry);
    }
  }
  return result;
}

}  // namespace vellamor
