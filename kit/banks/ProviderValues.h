// ProviderValues: what an amount or a day a bank provider sends must be before Vellamor
// keeps it, and the pass that leaves the records that fail out of a pull.
//
// An amount is below 10^12 in magnitude (more than any household holds; "1e308" or 32
// digits would otherwise reach net worth, spending and cash flow) with at most 18 digits
// after the point (finer than any currency or coin divides, and a bound on its text). A day
// is a real calendar day from 1970-01-01 (the providers' own epoch; no bank history is
// older) to ten years after the pull's day (payments scheduled ahead, never centuries).
//
// Free functions over values; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/banks/BankPull.h"
#include "kit/base/Decimal.h"
#include "kit/base/Timestamp.h"

namespace vellamor::providerValues {

bool isUsableAmount(const Decimal& amount) noexcept;

// `now` is the pull's moment; its local day is the pull's day.
bool isUsableDay(std::string_view day, Timestamp now);

// Leaves out of the pull, counting them in pull.leftOut: each holding with an unusable
// shares, market value or cost basis; each account with an unusable balance, available
// balance or balance date, with its transactions; each transaction with an unusable
// amount or day (once per ID, however often the pull holds it).
void leaveOutUnusable(BankPull& pull, Timestamp now);

// The sentence the connection's warnings start with when records were left out ("Left
// out 1 account and 2 transactions …"); nothing when none were.
std::optional<std::string> leftOutWarning(const BankPull::LeftOut& leftOut);

}  // namespace vellamor::providerValues
