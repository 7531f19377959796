// Builders for the tests of budgets, suggestions, cash flow, the recap and the smart plan:
// budgets and categories in one line, and BudgetBook, which files each transaction in a
// category through a user edit so that no guess or transfer pairing interferes.
//
//   Ledger ledger = BudgetBook()
//                       .spend("dining", "2025-03-04", "80")
//                       .earn("2025-03-01", "3000")
//                       .budget(budget("dining", "100"))
//                       .build();
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor::fixtures {

inline Budget budget(std::string categoryID, std::string_view amount, bool rollover = false,
                     std::string startMonth = "2025-01",
                     std::initializer_list<std::pair<const char*, const char*>> monthAmounts = {}) {
  Budget b(std::move(categoryID), dec(amount), rollover, std::move(startMonth));
  if (monthAmounts.size() > 0) {
    b.monthAmounts.emplace();
    for (const auto& [month, value] : monthAmounts) (*b.monthAmounts)[month] = dec(value);
  }
  return b;
}

// An expense category in a group, with the fixed-bill flag set by the user.
inline Category expense(std::string id, std::string name, std::string groupID = "essentials",
                        bool fixed = false) {
  Category c = category(std::move(id), CategoryKind::expense, std::move(name));
  c.groupID = std::move(groupID);
  c.fixed = fixed;
  return c;
}

inline CategoryGroup group(std::string id, std::string name) {
  return CategoryGroup{std::move(id), std::move(name)};
}

// A ledger of one checking account whose transactions the user filed by hand. Ids are
// t1, t2, … in the order added. Names given in mixed case stay the display names.
struct BudgetBook {
  LedgerBuilder ledger;
  int count = 0;

  BudgetBook() { ledger.account("chk"); }

  // A transaction of any sign filed in `categoryID`; returns its id.
  std::string add(std::string categoryID, std::string day, std::string_view amount,
                  std::string name = "Purchase", bool excluded = false,
                  std::vector<Split> splits = {}) {
    std::string id = "t" + std::to_string(++count);
    ledger.add(tx(id, "chk", std::move(day), amount, std::move(name)));
    EditBuilder e = edit(id).category(std::move(categoryID));
    if (excluded) e.excluded(true);
    if (!splits.empty()) e.splits(std::move(splits));
    ledger.edit(e);
    return id;
  }

  // Money out of `size` (a positive amount) in the category.
  BudgetBook& spend(std::string categoryID, std::string day, std::string_view size,
                    std::string name = "Purchase") {
    add(std::move(categoryID), std::move(day), "-" + std::string(size), std::move(name));
    return *this;
  }
  // Money in of `size` in the category: a refund in an expense category.
  BudgetBook& refund(std::string categoryID, std::string day, std::string_view size) {
    add(std::move(categoryID), std::move(day), size, "Refund");
    return *this;
  }
  // Income of `size` in the built-in income category.
  BudgetBook& earn(std::string day, std::string_view size) {
    add("income", std::move(day), size, "Payroll");
    return *this;
  }
  BudgetBook& budget(Budget b) {
    ledger.workspace.budgets.push_back(std::move(b));
    return *this;
  }
  BudgetBook& category(Category c) {
    ledger.workspace.categories.push_back(std::move(c));
    return *this;
  }
  BudgetBook& withCategories(std::vector<Category> cs) {
    ledger.workspace.categories = std::move(cs);
    return *this;
  }
  BudgetBook& group(CategoryGroup g) {
    ledger.workspace.groups.push_back(std::move(g));
    return *this;
  }

  Ledger build() const { return ledger.build(); }
};

// The built-in income category, for tests that replace the categories.
inline Category incomeCategory() {
  Category c = category("income", CategoryKind::income, "Income");
  c.groupID = "income";
  return c;
}

}  // namespace vellamor::fixtures
