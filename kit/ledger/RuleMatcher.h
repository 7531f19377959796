// RuleMatcher: the workspace's rules prepared once per ledger build, so that matching a
// transaction lower-cases its text at most once and each rule's match text never again.
// Holds pointers into the rules it was made from; they must outlive it. Immutable after
// construction; safe to share between threads.
#pragma once

#include <string>
#include <vector>

#include "kit/model/Rule.h"
#include "kit/model/Transaction.h"

namespace vellamor {

class RuleMatcher {
 public:
  explicit RuleMatcher(const std::vector<Rule>& rules);

  // The first rule, in the given order, that matches (see matches() in Ledger.h);
  // nullptr when none does.
  const Rule* firstMatch(const Transaction& transaction) const;

 private:
  struct Prepared {
    const Rule* rule;
    std::string needle;  // the lower-cased match text
  };
  // Only rules that can match at all: enabled, with a match text.
  std::vector<Prepared> rules_;
};

}  // namespace vellamor
