#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Hashing.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/TextHash.h"

namespace vellamor {

std::size_t CategorySuggestion::hash() const noexcept {
  return hashFields(entryID, categoryID, reason);
}

CategoryTally categoryTally(const Ledger& ledger) {
  // Every choice the user made by hand counts, "other" included, whatever else holds for
  // the entry.
  CategoryTally tally;
  // Each distinct name is keyed once; the tally's nodes stay where they are as it grows.
  ledgerhash::TextIndex names;
  std::vector<std::map<std::string, std::int64_t>*> countsOfName;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (!entry.categoryChosen) continue;
    const auto [named, added] = names.add(entry.name);
    if (added) countsOfName.push_back(&tally[Ledger::recurringKey(entry.name)]);
    ++(*countsOfName[named])[entry.categoryID];
  }
  return tally;
}

namespace {

// The suggestion for `entry` from the choices filed under its merchant key.
std::optional<CategorySuggestion> suggestionFrom(
    const Ledger& ledger, const LedgerEntry& entry,
    const std::map<std::string, std::int64_t>& counts) {
  // The most frequent choice; counts are ordered by category id, so on a tie the smallest
  // id wins and the answer never depends on hashing.
  const std::string* chosen = nullptr;
  std::int64_t times = 0;
  for (const auto& [categoryID, count] : counts) {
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

}  // namespace

std::optional<CategorySuggestion> categorySuggestion(const Ledger& ledger, const LedgerEntry& entry,
                                                     const CategoryTally& tally) {
  const auto counts = tally.find(Ledger::recurringKey(entry.name));
  if (counts == tally.end()) return std::nullopt;
  return suggestionFrom(ledger, entry, counts->second);
}

std::vector<CategorySuggestion> historySuggestions(const Ledger& ledger) {
  std::vector<CategorySuggestion> suggestions;
  const CategoryTally tally = categoryTally(ledger);
  if (tally.empty()) return suggestions;
  // Names repeat far more than they vary, and a suggestion depends only on the entry's
  // name besides its id: each distinct name's is made once, then copied for each entry.
  ledgerhash::TextIndex names;
  std::vector<std::optional<CategorySuggestion>> suggestionOfName;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (!entry.isUncategorised()) continue;
    const auto [named, added] = names.add(entry.name);
    if (added) {
      const auto counts = tally.find(Ledger::recurringKey(entry.name));
      suggestionOfName.push_back(
          counts == tally.end() ? std::nullopt : suggestionFrom(ledger, entry, counts->second));
    }
    if (const std::optional<CategorySuggestion>& made = suggestionOfName[named]) {
      suggestions.push_back({entry.id(), made->categoryID, made->reason});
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
