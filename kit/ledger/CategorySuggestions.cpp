#include <functional>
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

void forEachHistorySuggestion(
    const Ledger& ledger,
    const std::function<void(const LedgerEntry& entry, const std::string& categoryID,
                             const std::string& reason)>& take) {
  // One pass over the ledger gathers the tally (as categoryTally() does) and the
  // uncategorised entries. Names repeat far more than they vary: each distinct name is
  // keyed once, and its suggestion made once, since it depends on nothing else.
  struct Name {
    std::map<std::string, std::int64_t>* counts = nullptr;  // its merchant's, once filed
    std::string key;
    bool keyed = false;
  };
  CategoryTally tally;
  ledgerhash::TextIndex names;
  std::vector<Name> byName;
  std::vector<std::pair<const LedgerEntry*, std::uint32_t>> uncategorised;  // entry, name
  const auto nameOf = [&](const LedgerEntry& entry) -> std::uint32_t {
    const auto [named, added] = names.add(entry.name);
    if (added) byName.emplace_back();
    Name& name = byName[named];
    if (!name.keyed) {
      name.key = Ledger::recurringKey(entry.name);
      name.keyed = true;
    }
    return named;
  };
  for (const LedgerEntry& entry : ledger.entries()) {
    if (entry.categoryChosen) {
      Name& name = byName[nameOf(entry)];
      if (!name.counts) name.counts = &tally[name.key];
      ++(*name.counts)[entry.categoryID];
    } else if (entry.isUncategorised()) {
      uncategorised.emplace_back(&entry, nameOf(entry));
    }
  }
  if (tally.empty()) return;

  std::vector<std::optional<CategorySuggestion>> suggestionOfName(byName.size());
  std::vector<bool> made(byName.size());
  for (const auto& [entry, named] : uncategorised) {
    if (!made[named]) {
      made[named] = true;
      const auto counts = tally.find(byName[named].key);
      if (counts != tally.end())
        suggestionOfName[named] = suggestionFrom(ledger, *entry, counts->second);
    }
    if (const std::optional<CategorySuggestion>& suggestion = suggestionOfName[named]) {
      take(*entry, suggestion->categoryID, suggestion->reason);
    }
  }
}

std::vector<CategorySuggestion> historySuggestions(const Ledger& ledger) {
  std::vector<CategorySuggestion> suggestions;
  forEachHistorySuggestion(ledger, [&](const LedgerEntry& entry, const std::string& categoryID,
                                       const std::string& reason) {
    suggestions.push_back({entry.id(), categoryID, reason});
  });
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
