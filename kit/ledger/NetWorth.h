// Accounts, net worth and balance history: the questions of the overview and the accounts
// screen, as free functions over a Ledger (see Ledger.h for the rules every query keeps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Account.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Enums.h"

namespace vellamor {

// One day of the net-worth series. `byGroup` holds a key only for the groups at least
// one account contributed to on that day; `total` is the sum of its values.
struct NetWorthPoint {
  std::string day;
  Decimal total;
  std::map<AccountGroup, Decimal> byGroup;

  bool operator==(const NetWorthPoint&) const = default;
  std::size_t hash() const noexcept;
};

// One element of an account's balance series.
struct DayBalance {
  std::string day;
  Decimal balance;

  bool operator==(const DayBalance&) const = default;
};

// The workspace's accounts that are not hidden, in stored order.
std::vector<const Account*> visibleAccounts(const Ledger& ledger);
// Sum of the visible accounts' balances (no currency is converted).
Decimal netWorth(const Ledger& ledger);
// Sums of the visible balances above 0 and below 0; a zero balance is in neither.
Decimal assets(const Ledger& ledger);
Decimal debts(const Ledger& ledger);
// Sum of the visible balances of the accounts whose kind belongs to `group`.
Decimal total(const Ledger& ledger, AccountGroup group);

// One point per day of the `days` days ending with `today`, oldest first. An account
// contributes its last balance point on or before the day; before its first point an
// account with entries contributes nothing, one without entries its first balance; an
// account without points contributes its current balance on every day.
std::vector<NetWorthPoint> netWorthSeries(const Ledger& ledger, std::int64_t days,
                                          std::string_view today);

// Today's net worth minus that of `days` days before, measured from historyStart()
// instead when the history begins later; 0 when the whole period lies before it.
Decimal change(const Ledger& ledger, std::int64_t days, std::string_view today);

// The latest of the earliest balance days of the visible accounts that have entries and
// balance points: the first day the history covers all of them. Absent when none has a
// point.
std::optional<std::string> historyStart(const Ledger& ledger);

// The account's balance on each of the `days` days ending with `today` on which it has
// a point on or before that day, oldest first. The account need not be visible.
std::vector<DayBalance> accountSeries(const Ledger& ledger, std::string_view accountID,
                                      std::int64_t days, std::string_view today);

// An account's end-of-day balances on up to `days` days before `today`, newest first,
// rebuilt from its current balance by undoing its non-pending transactions day by day.
// Stops at the day before the earliest transaction (pending ones included). Empty
// without transactions, for 0 days, or when `today` is not a day key.
std::vector<BalancePoint> backfill(const Account& account,
                                   std::span<const Transaction> transactions,
                                   std::string_view today, std::int64_t days);

}  // namespace vellamor

template <>
struct std::hash<vellamor::NetWorthPoint> {
  std::size_t operator()(const vellamor::NetWorthPoint& value) const noexcept {
    return value.hash();
  }
};
