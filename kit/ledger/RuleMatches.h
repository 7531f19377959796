// Which entries a rule would match, as a free function over a Ledger (see Ledger.h for
// the rules every query keeps): the preview of a rule being written and the entries a
// rule could take over from the user's own filing.
#pragma once

#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/model/Rule.h"

namespace vellamor {

struct RuleMatches {
  // Every entry whose transaction matches the rule's text, bounds and account (see
  // matches() in RuleMatcher.h), enabled or not; in ledger order.
  std::vector<const LedgerEntry*> matches;
  // Those of them whose category the user chose and which differs from the rule's
  // category; empty when the rule sets no category.
  std::vector<const LedgerEntry*> handFiled;
};

// One pass over the entries. The pointers point into `ledger`.
RuleMatches entriesMatchingRule(const Ledger& ledger, const Rule& rule);

}  // namespace vellamor
