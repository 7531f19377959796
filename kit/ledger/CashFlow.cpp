#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/BudgetSupport.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/Spending.h"
#include "kit/model/Money.h"

namespace vellamor {

using budgets::money;

std::optional<double> CashFlowMonth::savingsRate() const {
  if (income.signum() <= 0) return std::nullopt;
  return ((income - spend) / income).toDouble();
}

std::size_t CashFlowMonth::hash() const noexcept { return hashFields(month, income, spend); }

namespace {

// income(ledger) and the sum of spending(ledger)'s rows in one walk over the month's entries: cash
// flow asks for many months, and the two queries would each walk them again.
CashFlowMonth monthFlow(const Ledger& ledger, std::string month) {
  Decimal income;
  budgets::PartSums expenses;  // category id → net money out
  for (const LedgerEntry& entry : ledger.entriesIn(month)) {
    if (entry.excluded) continue;
    budgets::forEachPart(entry, [&](std::string_view id, const Decimal& amount) {
      const Category* found = ledger.category(id);
      if (found && found->kind == CategoryKind::income) {
        income += amount;
      } else if (!found || found->kind == CategoryKind::expense) {
        auto total = expenses.find(id);
        if (total == expenses.end()) total = expenses.emplace(std::string(id), Decimal()).first;
        total->second -= amount;
      }
    });
  }
  // Only categories with net spending count: refunds never lower another category's spend.
  Decimal spend;
  for (const auto& [id, total] : expenses) {
    if (total.signum() > 0) spend += total;
  }
  return {std::move(month), income, spend};
}

}  // namespace

std::vector<CashFlowMonth> cashFlow(const Ledger& ledger, std::int64_t months,
                                    std::string_view through) {
  std::vector<CashFlowMonth> flow;
  if (months <= 0) return flow;
  months = std::min(months, maxCashFlowMonths);
  flow.reserve(static_cast<std::size_t>(months));
  const bool known = MonthKey::isValid(through);
  for (std::int64_t i = 0; i < months; ++i) {
    std::string month = MonthKey::adding(i - months + 1, through);
    flow.push_back(known ? monthFlow(ledger, std::move(month))
                         : CashFlowMonth{std::move(month), Decimal(), Decimal()});
  }
  return flow;
}

CashFlowAverages cashFlowAverages(std::span<const CashFlowMonth> months) {
  Decimal income;
  Decimal spend;
  std::int64_t counted = 0;
  for (const CashFlowMonth& month : months) {
    // A month with nothing in or out would drag the averages toward zero.
    if (month.income.isZero() && month.spend.isZero()) continue;
    income += month.income;
    spend += month.spend;
    ++counted;
  }
  if (counted == 0) return {};
  const Decimal averageIncome = income / Decimal(counted);
  const Decimal averageSpend = spend / Decimal(counted);
  CashFlowAverages averages{Money::rounded(averageIncome, 2), Money::rounded(averageSpend, 2),
                            Money::rounded(averageIncome - averageSpend, 2), std::nullopt};
  if (averageIncome.signum() > 0) {
    averages.savingsRate = ((averageIncome - averageSpend) / averageIncome).toDouble();
  }
  return averages;
}

}  // namespace vellamor
