/*
 * Collects one month's figures from a Ledger into a Recap and turns them into sentences. recap()
 * reads spending, income, entries and budgets, compares categories with the month before, and
 * derives net, savings rate and spending change at the end. facts() and allowedFigures() then work
 * from the stored fields alone, without the ledger. Comparison and hashing rest on the month and
 * the text of facts(), so a difference that doesn't show in the sentences doesn't make two recaps
 * unequal.
 */
#include "kit/ledger/Recap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/BudgetSupport.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/Spending.h"

namespace vellamor {

using budgets::money;

std::size_t Recap::Mover::hash() const noexcept { return hashFields(name, amount, change); }

std::string Recap::facts() const {
  const std::string title = MonthKey::title(month);
  std::vector<std::string> sentences;
  // An income of 3000 with 3400 spent takes this branch and reports 400 more than came in. A net
  // of exactly 0 goes to the next one as money kept, so the savings rate is only written when it
  // isn't negative.
  if (income.signum() > 0 && net.signum() < 0) {
    sentences.push_back("In " + title + " you brought in " + money(income) + " and spent " +
                        money(spend) + ", " + money(abs(net)) + " more than came in.");
  } else if (income.signum() > 0) {
    std::string sentence = "In " + title + " you brought in " + money(income) + ", spent " +
                           money(spend) + " and kept " + money(net) + ".";
    if (savingsRate) {
      // Halves away from zero: 12.5 % reads as 13 %.
      sentence +=
          " That's " + std::to_string(std::llround(*savingsRate * 100)) + "% of what came in.";
    }
    sentences.push_back(std::move(sentence));
  } else {
    sentences.push_back("In " + title + " you spent " + money(spend) + ".");
  }
  // Sentences show whole dollars, so a change below 1 is not worth one: 0.40 is left out, 1.00 is
  // kept.
  if (spendChange && abs(*spendChange) >= Decimal(1)) {
    sentences.push_back("Spending was " + money(abs(*spendChange)) + " " +
                        (spendChange->signum() > 0 ? "more" : "less") + " than the month before.");
  }
  // Movers are sorted by the size of their change, so the first positive one is the largest rise
  // and the first negative one the largest drop. Changes of -90, +60 and -40 give +60 here and -90
  // below.
  const auto rose = std::find_if(movers.begin(), movers.end(),
                                 [](const Mover& m) { return m.change.signum() > 0; });
  if (rose != movers.end()) {
    sentences.push_back(rose->name + " rose the most, up " + money(rose->change) + " to " +
                        money(rose->amount) + ".");
  }
  const auto fell = std::find_if(movers.begin(), movers.end(),
                                 [](const Mover& m) { return m.change.signum() < 0; });
  if (fell != movers.end()) {
    sentences.push_back(fell->name + " dropped " + money(abs(fell->change)) + " to " +
                        money(fell->amount) + ".");
  }
  if (topMerchant) {
    sentences.push_back("You spent the most at " + topMerchant->name + ": " +
                        money(topMerchant->amount) + ".");
  }
  if (!budgetsOver.empty()) {
    std::string sentence = "Over budget: ";
    for (std::size_t i = 0; i < budgetsOver.size(); ++i) {
      if (i > 0) sentence += ", ";
      sentence += budgetsOver[i];
    }
    sentences.push_back(sentence + ".");
  }
  std::string text;
  for (const std::string& sentence : sentences) {
    if (!text.empty()) text += ' ';
    text += sentence;
  }
  return text;
}

std::set<std::string> Recap::allowedFigures() const {
  std::set<std::string> figures;
  const auto allow = [&](const Decimal& amount) {
    figures.insert(Money::format(amount, true, false, "USD"));
    figures.insert(Money::format(amount, false, false, "USD"));
  };
  allow(income);
  allow(spend);
  // Signs are dropped here and for the changes below because facts() puts the direction into words
  // and writes the bare amount. An amount added to a sentence there has to be allowed here too.
  allow(abs(net));
  if (spendChange) allow(abs(*spendChange));
  for (const Mover& mover : movers) {
    allow(mover.amount);
    allow(abs(mover.change));
  }
  if (topMerchant) allow(topMerchant->amount);
  return figures;
}

// Uses the same two parts as the comparison, so equal recaps hash alike. Each call builds the
// whole text.
std::size_t Recap::hash() const noexcept {
  std::size_t seed = 0;
  hashCombine(seed, std::hash<std::string>{}(month));
  hashCombine(seed, std::hash<std::string>{}(facts()));
  return seed;
}

std::optional<Recap> recap(const Ledger& ledger, std::string_view month, std::string_view today,
                           std::size_t threads) {
  // Not a month: as a month without entries, which has no recap.
  if (!MonthKey::isValid(month)) return std::nullopt;
  const std::vector<SpendingRow> rows = spending(ledger, month);
  Recap recap;
  recap.month = std::string(month);
  for (const SpendingRow& row : rows) recap.spend += row.amount;
  recap.income = income(ledger, month);
  if (recap.spend.signum() <= 0 && recap.income.signum() <= 0) return std::nullopt;

  // The month before; January of year 1 has none.
  const std::string before = MonthKey::adding(-1, month);
  std::map<std::string, Decimal, std::less<>> earlier;
  // Tells a month without spending from one nothing is known about. If the month before had income
  // but no spending, the change is measured against 0; if it had neither, spendChange stays unset
  // and facts() leaves the sentence out.
  bool beforeKnown = false;
  if (before != month) {
    for (const SpendingRow& row : spending(ledger, before))
      earlier.emplace(row.categoryID, row.amount);
    beforeKnown = !earlier.empty() || income(ledger, before).signum() > 0;
  }

  // Movers. Candidates enter by category id, so equal changes come out by id.
  std::map<std::string, Decimal, std::less<>> now;
  for (const SpendingRow& row : rows) now.emplace(row.categoryID, row.amount);
  // Taken from both months, so a category that was only used last month still counts as a drop: 80
  // then and nothing now gives an amount of 0 and a change of -80.
  std::set<std::string, std::less<>> candidates;
  for (const auto& [id, amount] : now) candidates.insert(id);
  for (const auto& [id, amount] : earlier) candidates.insert(id);
  for (const std::string& id : candidates) {
    const auto current = now.find(id);
    const auto previous = earlier.find(id);
    const Decimal amount = current == now.end() ? Decimal() : current->second;
    const Decimal change = amount - (previous == earlier.end() ? Decimal() : previous->second);
    // The limit itself counts: a change of 20.00 stays, one of 19.99 goes.
    if (abs(change) < Decimal(20)) continue;
    const Category* found = ledger.category(id);
    recap.movers.push_back({found ? found->name : id, amount, change});
  }
  std::stable_sort(
      recap.movers.begin(), recap.movers.end(),
      [](const Recap::Mover& a, const Recap::Mover& b) { return abs(a.change) > abs(b.change); });
  // Cut only after sorting, or the three lowest ids would stay instead of the three largest
  // changes.
  if (recap.movers.size() > 3) recap.movers.resize(3);

  // Top merchant: whole outflows by display name; the name breaks a tie.
  std::map<std::string_view, Decimal, std::less<>> byName;
  for (const LedgerEntry& entry : ledger.entriesIn(month)) {
    if (!entry.transaction.amount.isNegative() || entry.excluded) continue;
    if (ledger.categoryKind(entry.categoryID) != CategoryKind::expense) continue;
    byName[entry.name] += abs(entry.transaction.amount);
  }
  for (const auto& [name, total] : byName) {
    // Names come in sorted order and only a strictly larger total replaces the leader, so of two
    // merchants at 120 the first by name stays.
    if (!recap.topMerchant || total > recap.topMerchant->amount) {
      recap.topMerchant = Recap::Merchant{std::string(name), total};
    }
  }

  for (const BudgetStatus& status : budgetStatus(ledger, month, today, threads)) {
    // A budget spent exactly to its limit has 0 remaining and is not over.
    if (status.remaining().isNegative())
      recap.budgetsOver.push_back(budgetName(ledger, status.budget.categoryID));
  }

  recap.net = recap.income - recap.spend;
  // The test also keeps the division away from a zero income. With 4000 in and 3500 spent, net is
  // 500 and the rate 0.125, which facts() writes as 13%.
  if (recap.income.signum() > 0) recap.savingsRate = (recap.net / recap.income).toDouble();
  if (beforeKnown) {
    Decimal earlierSpend;
    for (const auto& [id, amount] : earlier) earlierSpend += amount;
    // Negative when less was spent: 900 after 1200 gives -300.
    recap.spendChange = recap.spend - earlierSpend;
  }
  return recap;
}

}  // namespace vellamor
