// Answer links and budget intent: which recent transactions an answer talks about, found
// from its own words, and whether the question asks for budgeting help.
#include <algorithm>
#include <unordered_set>

#include "kit/ask/AskVellamor.h"
#include "kit/base/DayKey.h"
#include "kit/base/UnicodeText.h"
#include "kit/ledger/TextMatch.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where `amount` first occurs in `text` as a whole number: not followed by a digit, nor by
// a separator and a digit ("$10" is not in "$10.83" or "$10,500"), and when it starts with
// a digit, not preceded by one either. The end of the text when it never does.
std::size_t findAmount(std::string_view text, std::string_view amount) {
  if (amount.empty()) return text.size();
  const auto isSeparator = [](char c) { return c == '.' || c == ','; };
  for (std::size_t at = text.find(amount); at != std::string_view::npos;
       at = text.find(amount, at + 1)) {
    const std::size_t end = at + amount.size();
    const bool goesOn = end < text.size() &&
                        (isDigit(text[end]) || (isSeparator(text[end]) && end + 1 < text.size() &&
                                                isDigit(text[end + 1])));
    const bool startsInside =
        isDigit(amount.front()) && at > 0 &&
        (isDigit(text[at - 1]) || (isSeparator(text[at - 1]) && at > 1 && isDigit(text[at - 2])));
    if (!goesOn && !startsInside) return at;
  }
  return text.size();
}

bool containsAmount(std::string_view text, std::string_view amount) {
  return findAmount(text, amount) != text.size();
}

// The magnitude with cents as currency text, lowered.
std::string amountText(const LedgerEntry& entry) {
  return ledgertext::lowered(Money::format(abs(entry.transaction.amount), true, false));
}

std::string withoutZeroCents(std::string text) {
  for (std::size_t at = text.find(".00"); at != std::string::npos; at = text.find(".00", at)) {
    text.erase(at, 3);
  }
  return text;
}

// The first word of the lowered name other than "the"; empty when there is none.
std::string merchantWord(std::string_view name) {
  const std::string lowered = ledgertext::lowered(name);
  std::string_view rest = lowered;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view piece = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    if (!piece.empty() && piece != "the") return std::string(piece);
  }
  return {};
}

// Characters as a reader counts them (extended grapheme clusters).
std::size_t characterCount(std::string_view text) {
  if (ledgertext::isAscii(text)) return text.size();
  const std::string normal = unicode::normalized(text);
  std::vector<std::uint32_t> breaks;
  unicode::graphemeBreaks(normal, breaks);
  return breaks.empty() ? 0 : breaks.size() - 1;
}

}  // namespace

bool AskVellamor::answerMentions(const LedgerEntry& entry, std::string_view windowStart,
                                 std::string_view loweredAnswer) {
  if (entry.transaction.day < windowStart) return false;
  const std::string amount = amountText(entry);
  if (!containsAmount(loweredAnswer, amount) &&
      !containsAmount(loweredAnswer, withoutZeroCents(amount))) {
    return false;
  }
  const std::string word = merchantWord(entry.name);
  return characterCount(word) >= 3 && contains(loweredAnswer, word);
}

std::size_t AskVellamor::firstMention(const LedgerEntry& entry, std::string_view loweredAnswer) {
  return findAmount(loweredAnswer, amountText(entry));
}

std::vector<std::string> AskVellamor::linkedTransactions(std::string_view answer,
                                                         const std::vector<std::string>& foundIDs,
                                                         const Ledger& ledger,
                                                         std::string_view today) {
  const std::string lowered = ledgertext::lowered(answer);
  const std::string windowStart = DayKey::adding(-120, today);

  // Matched entries grouped by lowered name and amount, groups in order of first match.
  struct Group {
    std::string name;
    Decimal amount;
    std::vector<const LedgerEntry*> entries;
  };
  std::vector<Group> groups;
  for (const LedgerEntry& entry : ledger.entries()) {
    // Ledger order is newest day first, so nothing after this can be inside the window.
    if (entry.transaction.day < windowStart) break;
    if (!answerMentions(entry, windowStart, lowered)) continue;
    std::string name = ledgertext::lowered(entry.name);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return g.name == name && g.amount == entry.transaction.amount;
    });
    if (group == groups.end()) {
      groups.push_back(Group{std::move(name), entry.transaction.amount, {}});
      group = groups.end() - 1;
    }
    group->entries.push_back(&entry);
  }

  struct Chosen {
    const LedgerEntry* entry;
    std::size_t mention;
  };
  std::vector<Chosen> chosen;
  for (const Group& group : groups) {
    const LedgerEntry* pick = nullptr;
    for (const LedgerEntry* entry : group.entries) {
      if (contains(lowered, std::string_view(entry->transaction.day).substr(0, 10))) {
        pick = entry;
        break;
      }
    }
    if (pick == nullptr) {
      // The latest day; on equal days the earliest in group order.
      pick = group.entries.front();
      for (const LedgerEntry* entry : group.entries) {
        if (entry->transaction.day > pick->transaction.day) pick = entry;
      }
    }
    chosen.push_back({pick, firstMention(*pick, lowered)});
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Chosen& a, const Chosen& b) { return a.mention < b.mention; });

  std::vector<std::string> candidates;
  for (const Chosen& c : chosen) candidates.push_back(c.entry->transaction.id);
  if (candidates.empty()) candidates = foundIDs;

  std::vector<std::string> ids;
  std::unordered_set<std::string> seen;
  for (std::string& id : candidates) {
    if (ids.size() == 12) break;
    if (seen.insert(id).second) ids.push_back(std::move(id));
  }
  return ids;
}

bool AskVellamor::wantsBudgetPlan(std::string_view text) {
  const std::string lowered = ledgertext::lowered(text);
  for (std::string_view word :
       {"budget", "save more", "saving", "cut back", "spend less", "overspend"}) {
    if (contains(lowered, word)) return true;
  }
  return false;
}

}  // namespace vellamor
