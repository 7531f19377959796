/*
 * Builds a set of monthly budgets from recent full months, explains it in words and writes it into
 * a workspace. smartBudgetPlan() averages income and spending over the window, drafts an amount
 * for each expense category it keeps, cuts large flexible drafts while the total exceeds what the
 * savings goal allows, and then turns the drafts into sorted items with reasons. The totals, the
 * savings goal and summary() are computed from the plan's fields on each call, so they follow
 * later changes to the items. apply() is separate: it takes the items and the user's amounts and
 * replaces budgets in the workspace it is given.
 */
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/model/Money.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "kit/base/Hashing.h"
#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/BudgetSupport.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/ledger/Spending.h"

namespace vellamor {

using budgets::money;

// Covers the same fields as the defaulted ==, so equal items hash equally.
std::size_t SmartBudgetPlan::Item::hash() const noexcept {
  return hashFields(categoryID, name, fixed, typical, recommended, current, reason);
}

std::size_t SmartBudgetPlan::hash() const noexcept {
  return hashFields(months, income, typicalSpending, savingsRate, items);
}

std::vector<SmartBudgetPlan::Item> SmartBudgetPlan::fixedItems() const {
  std::vector<Item> out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out),
               [](const Item& i) { return i.fixed; });
  return out;
}

std::vector<SmartBudgetPlan::Item> SmartBudgetPlan::flexible() const {
  std::vector<Item> out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out),
               [](const Item& i) { return !i.fixed; });
  return out;
}

Decimal SmartBudgetPlan::total() const {
  Decimal sum;
  for (const Item& item : items) sum += item.recommended;
  return sum;
}

Decimal SmartBudgetPlan::leftOver() const { return income - total(); }

Decimal SmartBudgetPlan::savingsGoal() const {
  // With an income of 4321 and a rate of 15 this is 648.15, rounded to 648.
  return Money::rounded(income * Decimal(savingsRate) / Decimal(100), 0);
}

std::string SmartBudgetPlan::summary() const {
  if (items.empty()) {
    return "There isn't a full month of spending yet, so there's nothing to base budgets on.";
  }
  std::vector<std::string> sentences;
  if (income.signum() > 0) {
    sentences.push_back("You bring in about " + money(income) +
                        " a month and have recently spent " + money(typicalSpending) +
                        " a month across these categories.");
    const Decimal left = leftOver();
    const Decimal goal = savingsGoal();
    sentences.push_back("This plan budgets " + money(total()) + " a month, which leaves " +
                        money(left) + " against a " + std::to_string(savingsRate) +
                        "% savings goal of " + money(goal) + ".");
    // The goal can stay unmet after trimming because cuts stop at a floor and skip fixed and small
    // lines. The lever stays null when all items are fixed, hence the fallback wording below.
    if (left < goal) {
      // The flexible line with the largest typical spending; the first among equals.
      const Item* lever = nullptr;
      for (const Item& item : items) {
        if (!item.fixed && (!lever || item.typical > lever->typical)) lever = &item;
      }
      sentences.push_back(
          "Even with flexible spending trimmed, the goal is out of reach. The biggest lever is " +
          (lever ? lever->name : std::string("your largest category")) + ".");
    }
  } else {
    sentences.push_back(
        "There's no income on record yet, so the plan follows your recent spending without a "
        "savings goal.");
  }
  std::string fixedNames;
  for (const Item& item : items) {
    if (!item.fixed) continue;
    if (!fixedNames.empty()) fixedNames += ", ";
    fixedNames += item.name;
  }
  // Names may be empty, so count fixed items rather than test the joined text.
  if (std::any_of(items.begin(), items.end(), [](const Item& i) { return i.fixed; })) {
    sentences.push_back("Fixed bills (" + fixedNames + ") are budgeted at what you spend.");
  }
  std::string text;
  for (const std::string& sentence : sentences) {
    if (!text.empty()) text += ' ';
    text += sentence;
  }
  return text;
}

// Works on the items passed in, not on a plan's own list, so a caller can apply a subset. If a
// category appears twice, the later item with an amount above 0 replaces the budget the earlier
// one added.
void SmartBudgetPlan::apply(const std::vector<Item>& items,
                            const std::map<std::string, Decimal, std::less<>>& amounts,
                            Workspace& workspace, std::string_view startMonth) {
  std::vector<Budget>& budgets = workspace.budgets;
  for (const Item& item : items) {
    const auto chosen = amounts.find(item.categoryID);
    const Decimal amount = chosen != amounts.end() ? chosen->second : item.recommended;
    if (amount.signum() <= 0) continue;  // the category's budget stays as it was
    const auto existing = std::find_if(budgets.begin(), budgets.end(), [&](const Budget& b) {
      return b.categoryID == item.categoryID;
    });
    // Copied out before the erase below, which invalidates `existing`.
    const bool rollover = existing != budgets.end() && existing->rollover;
    std::erase_if(budgets, [&](const Budget& b) { return b.categoryID == item.categoryID; });
    budgets.emplace_back(item.categoryID, amount, rollover, std::string(startMonth));
  }
}

namespace {

// A category that makes it into the plan, while the plan is being built.
struct Draft {
  // Points into the ledger's categories.
  const Category* category;
  bool fixed;
  Decimal typical;
  // Begins as startingBudget() and is lowered by trimming; typical is left as it was.
  Decimal amount;
};

}  // namespace

SmartBudgetPlan smartBudgetPlan(const Ledger& ledger, std::int64_t savingsRate,
                                std::string_view today) {
  SmartBudgetPlan plan;
  // Clamped while still 64-bit, so a huge value cannot wrap in the cast: 75 becomes 60 and -5
  // becomes 0.
  plan.savingsRate = static_cast<int>(std::clamp<std::int64_t>(savingsRate, 0, 60));
  const std::vector<std::string> window = recentFullMonths(ledger, today);
  const auto n = static_cast<std::int64_t>(window.size());
  // Leaves months at 0 and the items empty, and keeps n from being a zero divisor below.
  if (n == 0) return plan;

  // Each window month is walked once; a category's typical is then lookups.
  std::vector<budgets::PartSums> sums;
  sums.reserve(window.size());
  Decimal incomeSum;
  for (const std::string& month : window) {
    sums.push_back(budgets::partSums(ledger, month));
    incomeSum += income(ledger, month);
  }
  // From here on this local hides the function income(), so the loop that calls it has to come
  // first.
  const Decimal income = Money::rounded(incomeSum / Decimal(n), 0);

  std::vector<Draft> drafts;
  for (const Category& c : ledger.workspace().categories) {
    if (c.kind != CategoryKind::expense || isCoveredByGroupBudget(ledger, c.id)) continue;
    const std::set<std::string> covered = categoryIDs(ledger, c.id);
    Decimal total;
    for (const budgets::PartSums& month : sums) total += budgets::spentFrom(month, covered);
    const Decimal typical = Money::rounded(total / Decimal(n), 0);
    // Tests the rounded average: a total of 29 over three months gives 9.67, rounds to 10 and
    // stays, while 28 gives 9.33, rounds to 9 and is dropped.
    if (typical < Decimal(10)) continue;  // too little to budget
    const bool fixed = c.isFixed();
    drafts.push_back(Draft{&c, fixed, typical, startingBudget(typical, fixed)});
  }

  std::set<std::string, std::less<>> trimmed;  // category ids
  if (income.signum() > 0) {
    // Trim the largest flexible lines toward the savings goal, never below 80 % of what
    // they usually cost.
    const Decimal goal = income * Decimal(plan.savingsRate) / Decimal(100);
    const Decimal limit = income - goal;
    // Ends as the sum of the drafts minus the limit. With an income of 5000 and a rate of 20 the
    // limit is 4000, so drafts of 4300 leave 300 to cut; 0 or less means the goal is already met.
    Decimal over = Decimal() - limit;
    for (const Draft& d : drafts) over += d.amount;
    std::vector<std::size_t> order(drafts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts positions rather than the drafts, which keep category order for the items built later.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return drafts[a].typical > drafts[b].typical;
    });
    for (const std::size_t i : order) {
      if (over.signum() <= 0) break;
      Draft& d = drafts[i];
      if (d.fixed || d.typical < Decimal(200)) continue;
      const Decimal floor = friendlyUp(d.typical * Decimal::fromParts(8, -1));
      const Decimal cut = friendlyDown(d.amount - over);
      // The line gives up all of the excess or stops at its floor. For a typical of 1000, an
      // amount of 950 and an excess of 300, before friendly rounding, the floor is 800 and the cut
      // 650, so the line goes to 800 and 150 remains for the next one.
      const Decimal next = std::max(floor, cut);
      // A rounded floor can reach or pass the current amount; such a line is neither raised nor
      // marked as trimmed.
      if (next < d.amount) {
        over -= d.amount - next;
        d.amount = next;
        trimmed.insert(d.category->id);
      }
    }
  }

  const std::string period =
      n == 1 ? std::string("Last month") : "The last " + std::to_string(n) + " months averaged";
  for (const Draft& d : drafts) {
    SmartBudgetPlan::Item item;
    item.categoryID = d.category->id;
    item.name = d.category->name;
    item.fixed = d.fixed;
    item.typical = d.typical;
    item.recommended = d.amount;
    const auto& stored = ledger.workspace().budgets;
    const auto budget = std::find_if(stored.begin(), stored.end(), [&](const Budget& b) {
      return b.categoryID == d.category->id;
    });
    // Stays absent without a stored budget, which keeps "no budget" distinct from a budget of 0.
    if (budget != stored.end()) item.current = budget->amount;
    item.reason = period + " " + money(d.typical);
    if (d.fixed) {
      item.reason += ". This is a bill you can't easily change, so the budget matches it.";
    } else if (trimmed.contains(d.category->id)) {
      item.reason += ". Set to " + money(d.amount) + " to make room for your savings goal.";
    } else {
      item.reason += ". Set a little under that so it nudges you to spend less.";
    }
    plan.typicalSpending += d.typical;
    plan.items.push_back(std::move(item));
  }
  // Fixed bills first, then larger typical spending first (as doubles); ties keep the
  // categories' order.
  std::stable_sort(plan.items.begin(), plan.items.end(),
                   [](const SmartBudgetPlan::Item& a, const SmartBudgetPlan::Item& b) {
                     // Typical spending is compared only between items of the same kind, so a
                     // small fixed bill still precedes a large flexible category.
                     if (a.fixed != b.fixed) return a.fixed;
                     return a.typical.toDouble() > b.typical.toDouble();
                   });
  plan.months = n;
  plan.income = income;
  return plan;
}

}  // namespace vellamor
