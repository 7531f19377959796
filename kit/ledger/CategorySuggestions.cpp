#include <string>

#include "kit/base/Hashing.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/RuleMatcher.h"

namespace vellamor {

std::size_t Ledger::CategorySuggestion::hash() const noexcept {
  return hashFields(entryID, categoryID, reason);
}

Ledger::CategoryTally Ledger::categoryTally() const {
  // Every choice the user made by hand counts, "other" included, whatever else holds for
  // the entry.
  CategoryTally tally;
  for (const LedgerEntry& entry : entries_) {
    if (entry.categoryChosen) ++tally[recurringKey(entry.name)][entry.categoryID];
  }
  return tally;
}

std::optional<Ledger::CategorySuggestion> Ledger::categorySuggestion(
    const LedgerEntry& entry, const CategoryTally& tally) const {
  const auto counts = tally.find(recurringKey(entry.name));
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
  const Category* target = category(*chosen);
  if (!target) return std::nullopt;

  const std::string ending = times == 1 ? "before" : std::to_string(times) + " times";
  return CategorySuggestion{entry.id(), *chosen,
                            "You put " + entry.name + " in " + target->name + " " + ending + "."};
}

std::vector<Ledger::CategorySuggestion> Ledger::historySuggestions() const {
  std::vector<CategorySuggestion> suggestions;
  const CategoryTally tally = categoryTally();
  if (tally.empty()) return suggestions;
  for (const LedgerEntry& entry : entries_) {
    const bool uncategorised =
        entry.categoryID == "other" && !entry.categoryChosen && !entry.ruleID;
    if (!uncategorised) continue;
    if (auto suggestion = categorySuggestion(entry, tally)) {
      suggestions.push_back(std::move(*suggestion));
    }
  }
  return suggestions;
}

Ledger::RulePreview Ledger::preview(const Rule& rule) const {
  RulePreview result;
  if (rule.matchText.empty()) return result;
  // The editor shows what the rule would catch, switched on or not.
  Rule enabled = rule;
  enabled.enabled = true;
  const std::vector<Rule> one{std::move(enabled)};
  const RuleMatcher matcher(one);
  for (const LedgerEntry& entry : entries_) {
    if (!matcher.firstMatch(entry.transaction)) continue;
    result.matching.push_back(&entry);
    if (rule.setCategoryID && entry.categoryChosen && entry.categoryID != *rule.setCategoryID) {
      result.filedByHand.push_back(&entry);
    }
  }
  return result;
}

}  // namespace vellamor
