// The overview's net-worth header without drawing: the figures of the chosen period, the
// change text with its percentage, the period's label, the account-group totals of the
// afterhours row and the almanac's spoken sentence.
//
// Pure functions of the ledger and their arguments; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Enums.h"

namespace vellamor::overview {

struct NetWorthFigures {
  Decimal worth;
  Decimal change;  // over the period
  Decimal base;    // worth − change
  // change ÷ |base| × 100, so its sign is the change's even when debts outweigh assets;
  // 0 when base is exactly 0.
  double percent = 0;

  bool operator==(const NetWorthFigures&) const = default;
};

// The figures of a net worth and its change.
NetWorthFigures netWorthFigures(Decimal worth, Decimal change);
NetWorthFigures netWorthFigures(const Ledger& ledger, std::int64_t days, std::string_view today);

// "+$1,240 · 2.3%", "−$310 · -0.6%": the change in whole dollars with its sign, then the
// percentage with one decimal as a plain number.
std::string changeText(const NetWorthFigures& figures);

// "past month", "past 3 months", "past year", and "all time" for any other period.
std::string periodLabel(std::int64_t days);

// One account group with a total other than zero, in the groups' order.
struct GroupTotal {
  AccountGroup group = AccountGroup::cash;
  Decimal total;

  bool operator==(const GroupTotal&) const = default;
};
std::vector<GroupTotal> groupTotals(const Ledger& ledger);

// "Net worth is down $812 this month, and +$8,410 on the year." The month part runs from
// the end of last month to today; the year part says "since March" instead of "on the
// year" when the balance history starts less than a year ago.
std::string netWorthSentence(const Ledger& ledger, std::string_view today);

// The full name of the month of a day key in the user's locale ("March"); empty when the
// key does not parse.
std::string monthName(std::string_view day);

}  // namespace vellamor::overview
