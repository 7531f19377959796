#include "kit/ledger/RuleMatcher.h"

#include "kit/ledger/Ledger.h"
#include "kit/ledger/TextMatch.h"
#include "kit/model/UnicodeText.h"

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

// "description payee", lower-cased as a whole: the match text may span the joining space.
std::string searchedText(const Transaction& transaction) {
  std::string text;
  const std::size_t payeeSize = transaction.payee ? transaction.payee->size() : 0;
  text.reserve(transaction.description.size() + 1 + payeeSize);
  text += transaction.description;
  text += ' ';
  if (transaction.payee) text += *transaction.payee;
  if (unicode::isAscii(text)) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return text;
  }
  return ledgertext::lowered(text);
}

}  // namespace

RuleMatcher::RuleMatcher(const std::vector<Rule>& rules) {
  rules_.reserve(rules.size());
  for (const Rule& rule : rules) {
    if (!rule.enabled || rule.matchText.empty()) continue;  // can never match
    rules_.push_back({&rule, ledgertext::lowered(rule.matchText)});
  }
}

const Rule* RuleMatcher::firstMatch(const Transaction& transaction) const {
  if (rules_.empty()) return nullptr;
  std::string text;
  bool haveText = false;
  for (const Prepared& prepared : rules_) {
    if (!passesBoundsAndAccount(*prepared.rule, transaction)) continue;
    if (!haveText) {
      text = searchedText(transaction);
      haveText = true;
    }
    if (text.find(prepared.needle) != std::string::npos) return prepared.rule;
  }
  return nullptr;
}

bool matches(const Rule& rule, const Transaction& transaction) {
  if (!rule.enabled || rule.matchText.empty()) return false;
  if (!passesBoundsAndAccount(rule, transaction)) return false;
  return searchedText(transaction).find(ledgertext::lowered(rule.matchText)) !=
         std::string::npos;
}

}  // namespace vellamor
