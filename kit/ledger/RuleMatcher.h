// RuleMatcher: the workspace's rules prepared once per ledger build, so that matching a
// transaction lower-cases its text at most once, each rule's match text never again, and
// the text is scanned once for all rules instead of once per rule. Holds pointers into
// the rules it was made from; they must outlive it. Immutable after construction; safe to
// share between threads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/model/Rule.h"
#include "kit/model/Transaction.h"

namespace vellamor {

// Whether `rule` applies to `transaction`: the rule is enabled, its match text is not
// empty and occurs, lower-cased, in the lower-cased text "description payee" (one space
// between, the payee empty when absent; no trimming, no word boundaries), the size of the
// amount lies within the inclusive bounds that are present, and the rule's account, when
// present, is the transaction's. Reads only the raw transaction.
bool matches(const Rule& rule, const Transaction& transaction);

class RuleMatcher {
 public:
  explicit RuleMatcher(const std::vector<Rule>& rules);

  // The first rule, in the given order, that matches (see matches());
  // nullptr when none does. `scratch` is working space, reused across calls to save
  // allocations.
  const Rule* firstMatch(const Transaction& transaction, std::string& scratch) const;
  const Rule* firstMatch(const Transaction& transaction) const;

  // The part of firstMatch() that reads only the search text (see ruleSearchText): the
  // positions of the rules whose match text occurs in `text`, in rule order, ending at the
  // first one without amount bounds or account (no later rule can win after it). Equal
  // texts give equal candidates, so a caller may keep them per text.
  void candidates(std::string_view text, std::vector<std::uint32_t>& out) const;
  // The first of `candidates` whose amount bounds and account let `transaction` through;
  // nullptr when none does. firstMatch() is firstOf(candidates(search text)).
  const Rule* firstOf(const std::vector<std::uint32_t>& candidates,
                      const Transaction& transaction) const;

 private:
  struct Prepared {
    const Rule* rule;
    std::string needle;  // the lower-cased match text, never empty
    bool filtered;       // has amount bounds or an account
  };
  // Only rules that can match at all (enabled, with a match text), in rule order.
  std::vector<Prepared> rules_;
  // Positions in rules_ by the first byte of their needle, ascending.
  std::array<std::vector<std::uint32_t>, 256> byFirstByte_;
};

// The text rules search: "description payee" lower-cased as a whole, written to `out`.
void ruleSearchText(const Transaction& transaction, std::string& out);

}  // namespace vellamor
