#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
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

namespace {

// The suggestions of one ledger, gathered in stretches: a suggestion made once per name
// that any uncategorised entry has, and each stretch's uncategorised entries with the
// number of their name.
struct GatheredSuggestions {
  std::vector<SuggestionStretch> stretches;
  std::vector<std::vector<std::uint32_t>> numbers;  // a stretch's name → its number
  std::vector<std::optional<CategorySuggestion>> suggestionOfName;

  GatheredSuggestions(const Ledger& ledger, std::size_t threads) {
    // One pass over the ledger gathers the tally (as categoryTally() does) and the
    // uncategorised entries, in stretches joined in ledger order. Names repeat far more
    // than they vary: each distinct name is keyed once, and its suggestion made once,
    // since it depends on nothing else.
    const std::span<const LedgerEntry> entries(ledger.entries());
    const std::size_t parts = std::clamp<std::size_t>(
        std::min(threads, entries.size() / leastSuggestionStretch), 1, maxSuggestionStretches);
    stretches.resize(parts);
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
    numbers.resize(parts);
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
    suggestionOfName.resize(byName.size());
    if (tally.empty()) {
      // Nothing filed by hand: nothing to suggest.
      for (SuggestionStretch& stretch : stretches) stretch.uncategorised.clear();
      return;
    }
    std::vector<bool> made(byName.size());
    for (std::size_t part = 0; part < parts; ++part) {
      for (const auto& [entry, local] : stretches[part].uncategorised) {
        const std::uint32_t named = numbers[part][local];
        if (made[named]) continue;
        made[named] = true;
        const auto counts = tally.find(byName[named].key);
        if (counts != tally.end())
          suggestionOfName[named] = suggestionFrom(ledger, *entry, counts->second);
      }
    }
  }

  // Calls take(entry, name) for each uncategorised entry of stretch `part`, in ledger order,
  // with the number of its name (suggestionOfName's index).
  template <class Take>
  void forEachIn(std::size_t part, const Take& take) const {
    for (const auto& [entry, local] : stretches[part].uncategorised) {
      take(*entry, numbers[part][local]);
    }
  }
};

}  // namespace

void forEachHistorySuggestion(
    const Ledger& ledger,
    const std::function<void(const LedgerEntry& entry, const std::string& categoryID,
                             const std::string& reason)>& take,
    std::size_t threads) {
  const GatheredSuggestions gathered(ledger, threads);
  for (std::size_t part = 0; part < gathered.stretches.size(); ++part) {
    gathered.forEachIn(part, [&](const LedgerEntry& entry, std::uint32_t name) {
      if (const std::optional<CategorySuggestion>& suggestion = gathered.suggestionOfName[name]) {
        take(entry, suggestion->categoryID, suggestion->reason);
      }
    });
  }
}

bool EntrySuggestions::contains(std::string_view id) const {
  return byEntry_.contains(id) || others_.contains(id);
}

std::optional<CategorySuggestion> EntrySuggestions::find(std::string_view id) const {
  if (const auto found = byEntry_.find(id); found != byEntry_.end()) {
    const Offer& offer = offers_[found->second];
    return CategorySuggestion{std::string(id), offer.categoryID, offer.reason};
  }
  if (const auto found = others_.find(id); found != others_.end()) return found->second;
  return std::nullopt;
}

CategorySuggestion EntrySuggestions::at(std::string_view id) const {
  std::optional<CategorySuggestion> found = find(id);
  if (!found) throw std::out_of_range("no suggestion for " + std::string(id));
  return std::move(*found);
}

bool EntrySuggestions::emplace(std::string id, CategorySuggestion suggestion) {
  if (byEntry_.contains(id)) return false;
  const bool named = !suggestion.categoryID.empty();
  if (!others_.try_emplace(std::move(id), std::move(suggestion)).second) return false;
  if (named) ++othersWithCategory_;
  return true;
}

EntrySuggestions historySuggestionsByEntry(const Ledger& ledger, std::size_t threads) {
  const GatheredSuggestions gathered(ledger, threads);
  EntrySuggestions table;
  // Each name's suggestion once; the entries point at it.
  constexpr std::uint32_t none = UINT32_MAX;
  std::vector<std::uint32_t> offerOfName(gathered.suggestionOfName.size(), none);
  std::vector<bool> named;
  for (std::size_t name = 0; name < offerOfName.size(); ++name) {
    if (const std::optional<CategorySuggestion>& suggestion = gathered.suggestionOfName[name]) {
      offerOfName[name] = static_cast<std::uint32_t>(table.offers_.size());
      table.offers_.push_back({suggestion->categoryID, suggestion->reason});
      named.push_back(!suggestion->categoryID.empty());
    }
  }
  // Each stretch's own table on a thread of its own; their nodes then move into one from
  // the last stretch to the first, so that an id several entries share keeps the last
  // one's suggestion, as one table filled in ledger order would.
  using Table = std::unordered_map<std::string_view, std::uint32_t>;
  const std::size_t parts = gathered.stretches.size();
  std::vector<Table> tables(parts);
  runJobs(parts, threads, [&](std::size_t part) {
    Table& stretch = tables[part];
    stretch.reserve(gathered.stretches[part].uncategorised.size());
    gathered.forEachIn(part, [&](const LedgerEntry& entry, std::uint32_t name) {
      if (offerOfName[name] != none) stretch.insert_or_assign(entry.id(), offerOfName[name]);
    });
  });
  if (parts == 1) {
    table.byEntry_ = std::move(tables.front());
  } else {
    std::size_t total = 0;
    for (const Table& stretch : tables) total += stretch.size();
    table.byEntry_.reserve(total);
    for (std::size_t part = parts; part-- > 0;) table.byEntry_.merge(tables[part]);
  }
  for (const auto& [id, offer] : table.byEntry_) table.historyWithCategory_ += named[offer];
  return table;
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
