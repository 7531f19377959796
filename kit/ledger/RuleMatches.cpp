#include "kit/ledger/RuleMatches.h"

#include "kit/ledger/RuleMatcher.h"

namespace vellamor {

RuleMatches entriesMatchingRule(const Ledger& ledger, const Rule& rule) {
  RuleMatches result;
  // Matched as if switched on: a rule's preview does not depend on its switch.
  std::vector<Rule> probe = {rule};
  probe.front().enabled = true;
  // The matcher points into `probe`, which outlives it.
  const RuleMatcher matcher(probe);
  std::string scratch;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (!matcher.firstMatch(entry.transaction, scratch)) continue;
    result.matches.push_back(&entry);
    if (rule.setCategoryID && entry.categoryChosen && entry.categoryID != *rule.setCategoryID) {
      result.handFiled.push_back(&entry);
    }
  }
  return result;
}

}  // namespace vellamor
