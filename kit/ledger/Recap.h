// The monthly recap: the facts of one month and the same facts as a few sentences, as a
// free function over a Ledger (see Ledger.h for the rules every query keeps). Sentences
// write amounts as whole-dollar "USD" currency text of the user's locale.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"

namespace vellamor {

struct Recap {
  // A category whose spending changed by 20 or more against the month before.
  struct Mover {
    std::string name;  // the category's name, else its id
    Decimal amount;    // this month's spending in it
    Decimal change;    // this month's minus last month's; positive means up

    bool operator==(const Mover&) const = default;
    std::size_t hash() const noexcept;
  };
  struct Merchant {
    std::string name;
    Decimal amount;

    bool operator==(const Merchant&) const = default;
  };

  std::string month;
  Decimal income;
  Decimal spend;
  Decimal net;
  std::optional<double> savingsRate;   // net ÷ income when income is above 0
  std::optional<Decimal> spendChange;  // against the month before, when it is known
  std::vector<Mover> movers;           // at most 3, largest change first
  std::optional<Merchant> topMerchant;
  std::vector<std::string> budgetsOver;  // names of the budgets over their limit

  // The recap as sentences.
  std::string facts() const;
  // Every amount the sentences may name, as currency text with and without cents.
  std::set<std::string> allowedFigures() const;

  // Recaps are equal when their months and their texts are.
  friend bool operator==(const Recap& a, const Recap& b) {
    return a.month == b.month && a.facts() == b.facts();
  }
  std::size_t hash() const noexcept;
};

// The recap of `month`; nothing when the month has neither spending nor income above 0.
// Budgets over their limit are those of budgetStatus(month, today), whose walk may use up
// to `threads` threads.
std::optional<Recap> recap(const Ledger& ledger, std::string_view month, std::string_view today,
                           std::size_t threads = 1);

}  // namespace vellamor
