#include "kit/ledger/RuleMatcher.h"

#include <algorithm>
#include <cstring>

#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/TextMatch.h"

namespace vellamor {

namespace {

// The amount bounds and the account: the cheap tests, tried before any text.
bool passesBoundsAndAccount(const Rule& rule, const Transaction& transaction) {
  if (rule.accountID && *rule.accountID != transaction.accountID) return false;
  if (rule.minAmount || rule.maxAmount) {
    const Decimal size = transaction.amount.magnitude();
    if (rule.minAmount && size < *rule.minAmount) return false;
    if (rule.maxAmount && size > *rule.maxAmount) return false;
  }
  return true;
}

}  // namespace

void ruleSearchText(const Transaction& transaction, std::string& out) {
  // Joined first and lowered as a whole, so the match text may span the joining space.
  out.assign(transaction.description);
  out += ' ';
  if (transaction.payee) out += *transaction.payee;
  if (ledgertext::isAscii(out)) {
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
  } else {
    out = ledgertext::lowered(out);
  }
}

RuleMatcher::RuleMatcher(const std::vector<Rule>& rules) {
  rules_.reserve(rules.size());
  for (const Rule& rule : rules) {
    if (!rule.enabled || rule.matchText.empty()) continue;  // can never match
    const bool filtered = rule.accountID || rule.minAmount || rule.maxAmount;
    rules_.push_back({&rule, ledgertext::lowered(rule.matchText), filtered});
  }
  for (std::uint32_t i = 0; i < rules_.size(); ++i) {
    byFirstByte_[static_cast<unsigned char>(rules_[i].needle.front())].push_back(i);
  }
}

const Rule* RuleMatcher::firstMatch(const Transaction& transaction, std::string& text) const {
  if (rules_.empty()) return nullptr;
  ruleSearchText(transaction, text);

  // One pass over the text: at each position try the rules whose needle starts with that
  // byte and that come before the best match so far.
  std::uint32_t best = static_cast<std::uint32_t>(rules_.size());
  const std::size_t size = text.size();
  for (std::size_t at = 0; at < size && best > 0; ++at) {
    for (const std::uint32_t i : byFirstByte_[static_cast<unsigned char>(text[at])]) {
      if (i >= best) break;
      const Prepared& prepared = rules_[i];
      const std::string& needle = prepared.needle;
      if (needle.size() > size - at ||
          std::memcmp(text.data() + at, needle.data(), needle.size()) != 0) {
        continue;
      }
      if (prepared.filtered && !passesBoundsAndAccount(*prepared.rule, transaction)) continue;
      best = i;
      break;
    }
  }
  return best < rules_.size() ? rules_[best].rule : nullptr;
}

void RuleMatcher::candidates(std::string_view text, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (rules_.empty()) return;
  // As firstMatch's scan, but every rule before the first unfiltered match is kept, since
  // bounds and account decide between them per transaction.
  std::uint32_t best = static_cast<std::uint32_t>(rules_.size());
  const std::size_t size = text.size();
  for (std::size_t at = 0; at < size && best > 0; ++at) {
    for (const std::uint32_t i : byFirstByte_[static_cast<unsigned char>(text[at])]) {
      if (i >= best) break;
      const Prepared& prepared = rules_[i];
      const std::string& needle = prepared.needle;
      if (needle.size() > size - at ||
          std::memcmp(text.data() + at, needle.data(), needle.size()) != 0) {
        continue;
      }
      if (prepared.filtered) {
        out.push_back(i);
        continue;
      }
      best = i;
      break;
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  out.erase(std::lower_bound(out.begin(), out.end(), best), out.end());
  if (best < rules_.size()) out.push_back(best);
}

const Rule* RuleMatcher::firstOf(const std::vector<std::uint32_t>& candidates,
                                 const Transaction& transaction) const {
  for (const std::uint32_t i : candidates) {
    const Prepared& prepared = rules_[i];
    if (!prepared.filtered || passesBoundsAndAccount(*prepared.rule, transaction)) {
      return prepared.rule;
    }
  }
  return nullptr;
}

const Rule* RuleMatcher::firstMatch(const Transaction& transaction) const {
  std::string text;
  return firstMatch(transaction, text);
}

bool matches(const Rule& rule, const Transaction& transaction) {
  if (!rule.enabled || rule.matchText.empty()) return false;
  if (!passesBoundsAndAccount(rule, transaction)) return false;
  std::string text;
  ruleSearchText(transaction, text);
  return text.find(ledgertext::lowered(rule.matchText)) != std::string::npos;
}

}  // namespace vellamor
