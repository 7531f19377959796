/*
 * Checks amounts and days against fixed bounds and erases the records of a pull that fail.
 * Accounts are judged before transactions, so that those of an erased account can go with it. The
 * counts add to those already in pull.leftOut, and leftOutWarning() words them as one sentence.
 */
#include "kit/banks/ProviderValues.h"

#include <unordered_set>
#include <vector>

#include "kit/base/DayKey.h"

namespace vellamor::providerValues {
namespace {

constexpr int finestScale = 18;
constexpr std::string_view firstDay = "1970-01-01";
constexpr int yearsAhead = 10;

// An absent amount passes, so a holding without a cost basis is kept.
bool isUsable(const std::optional<Decimal>& amount) { return !amount || isUsableAmount(*amount); }

bool isUsable(const Holding& holding) {
  return isUsable(holding.shares) && isUsableAmount(holding.marketValue) &&
         isUsable(holding.costBasis);
}

std::string counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace

bool isUsableAmount(const Decimal& amount) noexcept {
  // The limit itself is out: 999999999999.99 passes, 1000000000000 doesn't.
  static const Decimal limit = Decimal::fromParts(1, 12);
  return amount.scale() <= finestScale && amount.magnitude() < limit;
}

bool isUsableDay(std::string_view day, Timestamp now) {
  // Validity comes first, because comparing as text orders days only when they share the
  // year-first, zero-padded form.
  if (!DayKey::isValid(day) || day < firstDay) return false;
  // The same month and day ten years on; as text, it still compares with any day.
  const std::string today = DayKey::from(now);
  // From 2024-02-29 this gives "2034-02-29", no real day, yet 2034-02-28 passes and 2034-03-01
  // fails.
  const std::string lastDay =
      std::to_string(std::stoi(today.substr(0, 4)) + yearsAhead) + today.substr(4);
  return day <= lastDay;
}

void leaveOutUnusable(BankPull& pull, Timestamp now) {
  std::unordered_set<std::string> accountsLeftOut;
  std::erase_if(pull.accounts, [&](Account& account) {
    // Holdings are filtered first and don't affect the verdict, so a bad holding never costs the
    // account.
    if (account.holdings) {
      pull.leftOut.holdings += std::erase_if(
          *account.holdings, [](const Holding& holding) { return !isUsable(holding); });
    }
    if (isUsableAmount(account.balance) && isUsable(account.available) &&
        isUsableDay(DayKey::from(account.balanceDate), now)) {
      return false;
    }
    ++pull.leftOut.accounts;
    accountsLeftOut.insert(account.id);
    return true;
  });
  // A pull may hold a transaction more than once (overlapping windows); it counts once.
  std::unordered_set<std::string> transactionsLeftOut;
  std::erase_if(pull.transactions, [&](const Transaction& transaction) {
    // Not counted, as the account's own count stands for them.
    if (accountsLeftOut.contains(transaction.accountID)) return true;
    if (isUsableAmount(transaction.amount) && isUsableDay(transaction.day, now)) return false;
    transactionsLeftOut.insert(transaction.id);
    return true;
  });
  pull.leftOut.transactions += transactionsLeftOut.size();
}

std::optional<std::string> leftOutWarning(const BankPull::LeftOut& leftOut) {
  std::vector<std::string> parts;
  if (leftOut.accounts > 0) parts.push_back(counted(leftOut.accounts, "account"));
  if (leftOut.holdings > 0) parts.push_back(counted(leftOut.holdings, "holding"));
  if (leftOut.transactions > 0) parts.push_back(counted(leftOut.transactions, "transaction"));
  if (parts.empty()) return std::nullopt;
  std::string list = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Three parts read "1 account, 2 holdings and 3 transactions"; two are joined by "and" alone.
    list += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return "Left out " + list + " with an amount or date that is unreadable or out of range.";
}

}  // namespace vellamor::providerValues
