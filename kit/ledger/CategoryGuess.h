// The built-in category guess for imported transactions, which come without a category of
// our own. Sources, in order: a merchant category code that a bank connector stored in the
// bank category as "mcc:<code>", a fixed keyword table searched in the transaction's texts,
// and the sign of the amount.
//
// Pure functions of their arguments; safe to call from any thread. Returned ids point to
// static storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Decimal.h"

namespace vellamor {

struct Transaction;

namespace Defaults {

// The built-in category of an ISO 18245 merchant category code; nothing for unlisted codes.
std::optional<std::string_view> categoryForMCC(std::int64_t code);

// A built-in category id for a transaction with these fields: the category of its merchant
// code when it is money out, else the first keyword list that the lower-cased text
// "description payee bankCategory" contains (the income list only for money in), else
// "income" for money in and "other" otherwise.
std::string_view guessCategory(std::string_view description,
                               const std::optional<std::string>& payee,
                               const std::optional<std::string>& bankCategory,
                               const Decimal& amount);

std::string_view guessCategory(const Transaction& transaction);

}  // namespace Defaults
}  // namespace vellamor
