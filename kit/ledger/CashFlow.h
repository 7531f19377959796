// Cash flow by month, as free functions over a Ledger (see Ledger.h for the rules every
// query keeps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"

namespace vellamor {

// One month of cash flow. Identity: month.
struct CashFlowMonth {
  std::string month;
  Decimal income;  // income()
  Decimal spend;   // the sum of spending()'s rows

  Decimal net() const { return income - spend; }
  // (income − spend) ÷ income when income is above 0.
  std::optional<double> savingsRate() const;

  bool operator==(const CashFlowMonth&) const = default;
  std::size_t hash() const noexcept;
};

// Averages over the months with any income or spending, rounded to cents (halves to
// even); net and the rate come from the unrounded averages.
struct CashFlowAverages {
  Decimal income;
  Decimal spend;
  Decimal net;
  std::optional<double> savingsRate;  // when average income is above 0

  bool operator==(const CashFlowAverages&) const = default;
};

// The largest number of months a cash flow lists: ten years, as Ledger::maxDays.
inline constexpr std::int64_t maxCashFlowMonths = 120;

// `months` (clamped to maxCashFlowMonths) consecutive months ending with `through`, oldest
// first; empty for 0 or fewer. A `through` that is not a month key repeats in every
// element with nothing in or out.
std::vector<CashFlowMonth> cashFlow(const Ledger& ledger, std::int64_t months,
                                    std::string_view through);

CashFlowAverages cashFlowAverages(std::span<const CashFlowMonth> months);

}  // namespace vellamor

template <>
struct std::hash<vellamor::CashFlowMonth> {
  std::size_t operator()(const vellamor::CashFlowMonth& value) const noexcept {
    return value.hash();
  }
};
