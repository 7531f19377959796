// Readers of tools/call arguments, shared by every tool. Each takes the arguments object
// and a key; none depends on the process locale. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/Workspace.h"

namespace vellamor::mcp {

// The largest counts and rates the tools accept; bigger numbers are taken as these.
inline constexpr std::int64_t maxDays = 730;
inline constexpr std::int64_t maxLimit = 500;
inline constexpr std::int64_t maxMonths = 36;
inline constexpr std::int64_t maxSavingsRate = 60;

// A string value trimmed of white space and line breaks; nothing when the key is absent,
// null, not a string, or blank.
std::optional<std::string> stringArgument(std::string_view key, const Json& arguments);
// stringArgument, or throws `missing` "<key> is required.".
std::string requiredString(std::string_view key, const Json& arguments);
// A JSON number read through its decimal text (12.5 is exactly 12.5); nothing for any
// other type or a number beyond Decimal's range.
std::optional<Decimal> decimalArgument(std::string_view key, const Json& arguments);
// decimalArgument for an amount to store: throws `invalid` with a sentence naming the key
// when its size is past Money::maxEntered (a number past Decimal's range included).
std::optional<Decimal> amountArgument(std::string_view key, const Json& arguments);
// An integral JSON number clamped to 0…max; `fallback` for anything else (2.5, "10").
std::int64_t integerArgument(std::string_view key, const Json& arguments, std::int64_t fallback,
                             std::int64_t max);
// A JSON boolean, else `fallback`.
bool booleanArgument(std::string_view key, const Json& arguments, bool fallback);
// "savings_rate": the integer part of any JSON number, clamped to 0…60; else 20.
std::int64_t savingsRateArgument(const Json& arguments);
// A JSON array of strings; nothing for any other value (an array holding a non-string
// included).
std::optional<std::vector<std::string>> stringListArgument(std::string_view key,
                                                           const Json& arguments);
// "month": `thisMonth` when absent or blank; throws `missing` when given but not a
// "yyyy-MM" month key.
std::string monthArgument(const Json& arguments, std::string_view thisMonth);
// "transaction_id": required, and a ledger entry must have it.
std::string transactionArgument(const Json& arguments, const Ledger& ledger);
// "category_id": required, and a category (not a group) of the workspace must have it.
std::string categoryArgument(const Json& arguments, const Workspace& workspace);

}  // namespace vellamor::mcp
