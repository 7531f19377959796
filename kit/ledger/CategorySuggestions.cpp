#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Cores.h"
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

namespace {

// Below this many entries a stretch is not worth a thread of its own.
constexpr std::size_t leastSuggestionStretch = 8192;
constexpr std::size_t maxSuggestionStretches = 8;

// What one stretch of the ledger order holds for the suggestions: its distinct names in
// first-seen order (each by the entry that first had it), the choices made by hand per
// name, and the uncategorised entries with their names, in ledger order.
struct SuggestionStretch {
  std::vector<const LedgerEntry*> firstOfName;
  std::vector<std::map<std::string_view, std::int64_t>> chosen;  // by name: category → times
  std::vector<std::pair<const LedgerEntry*, std::uint32_t>> uncategorised;  // entry, name

  void read(std::span<const LedgerEntry> entries) {
    ledgerhash::TextIndex names;
    const auto nameOf = [&](const LedgerEntry& entry) -> std::uint32_t {
      const auto [named, added] = names.add(entry.name);
      if (added) {
        firstOfName.push_back(&entry);
        chosen.emplace_back();
      }
      return named;
    };
    for (const LedgerEntry& entry : entries) {
      if (entry.categoryChosen) {
        ++chosen[nameOf(entry)][entry.categoryID];
      } else if (entry.isUncategorised()) {
        uncategorised.emplace_back(&entry, nameOf(entry));
      }
    }
  }
};

}  // namespace

void forEachHistorySuggestion(
    const Ledger& ledger,
    const std::function<void(const LedgerEntry& entry, const std::string& categoryID,
                             const std::string& reason)>& take,
    std::size_t threads) {
  // One pass over the ledger gathers the tally (as categoryTally() does) and the
  // uncategorised entries, in stretches joined in ledger order. Names repeat far more than
  // they vary: each distinct name is keyed once, and its suggestion made once, since it
  // depends on nothing else.
  const std::span<const LedgerEntry> entries(ledger.entries());
  const std::size_t parts = std::clamp<std::size_t>(
      std::min(threads, entries.size() / leastSuggestionStretch), 1, maxSuggestionStretches);
  std::vector<SuggestionStretch> stretches(parts);
  runJobs(parts, parts, [&](std::size_t part) {
    const std::size_t begin = entries.size() * part / parts;
    const std::size_t end = entries.size() * (part + 1) / parts;
    stretches[part].read(entries.subspan(begin, end - begin));
  });

  struct Name {
    std::map<std::string, std::int64_t>* counts = nullptr;  // its merchant's, once filed
    std::string key;
  };
  CategoryTally tally;
  ledgerhash::TextIndex names;
  std::vector<Name> byName;
  std::vector<std::vector<std::uint32_t>> numbers(parts);  // a stretch's name → its number
  for (std::size_t part = 0; part < parts; ++part) {
    SuggestionStretch& stretch = stretches[part];
    for (std::size_t local = 0; local < stretch.firstOfName.size(); ++local) {
      const std::string& text = stretch.firstOfName[local]->name;
      const auto [named, added] = names.add(text);
      if (added) byName.push_back({nullptr, Ledger::recurringKey(text)});
      numbers[part].push_back(named);
      Name& name = byName[named];
      for (const auto& [categoryID, times] : stretch.chosen[local]) {
        if (!name.counts) name.counts = &tally[name.key];
        (*name.counts)[std::string(categoryID)] += times;
      }
    }
  }
  if (tally.empty()) return;

  std::vector<std::optional<CategorySuggestion>> suggestionOfName(byName.size());
  std::vector<bool> made(byName.size());
  for (std::size_t part = 0; part < parts; ++part) {
    for (const auto& [entry, local] : stretches[part].uncategorised) {
      const std::uint32_t named = numbers[part][local];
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
