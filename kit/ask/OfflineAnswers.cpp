// Offline answers: a few kinds of question recognised by keywords and answered with one
// fixed sentence pattern from the ledger, without any model.
#include <algorithm>
#include <cmath>

#include "kit/ask/AskTools.h"
#include "kit/ask/AskVellamor.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Spending.h"
#include "kit/ledger/TextMatch.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

std::string cents(const Decimal& amount) { return Money::format(amount, true, false); }
std::string whole(const Decimal& amount) { return Money::format(amount, false, false); }

// `category` is set only when `kind` is category. It points into the ledger's workspace and is
// good only as long as that workspace is unchanged. The defaults make overview the answer for a
// question that matches nothing.
struct QuestionKind {
  enum class Kind { category, netWorth, recurring, overview };
  Kind kind = Kind::overview;
  const Category* category = nullptr;
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The order of the tests decides. Category names come first, in workspace order, so with a
// category named "Bills" a question about bills is answered for that category and never reaches
// the recurring test.
QuestionKind classify(std::string_view question, const Ledger& ledger) {
  const std::string q = ledgertext::lowered(question);
  for (const Category& category : ledger.workspace().categories) {
    const std::string name = ledgertext::lowered(category.name);
    // The check for an empty name matters because an empty string is found in every text, so a
    // nameless category would claim every question.
    if (!name.empty() && contains(q, name)) return {QuestionKind::Kind::category, &category};
  }
  if (contains(q, "worth")) return {QuestionKind::Kind::netWorth};
  if (contains(q, "subscription") || contains(q, "recurring") || contains(q, "bill")) {
    return {QuestionKind::Kind::recurring};
  }
  return {};
}

// A percentage rounded half away from zero and held inside the 64-bit range, so an absurdly
// small budget still gives a number.
std::string percent(double fraction) {
  // The clamp has to come before the cast, since converting a double outside the 64-bit range is
  // undefined. The limit lies a little under the largest 64-bit value, about 9.22e18. A fraction
  // of 0.125 becomes 12.5 and then "13".
  const double value = std::round(fraction * 100);
  constexpr double limit = 9.0e18;
  return std::to_string(static_cast<std::int64_t>(std::clamp(value, -limit, limit)));
}

// How the month's spending stands against the budget. A budget with nothing to spend this
// month (its amount, or a roll-over that more than used it up) gets no share of itself:
// a percentage of a negative amount means nothing.
std::string budgetSentence(const BudgetStatus& status) {
  if (status.available().signum() > 0) {
    return " That's " + percent(status.progress()) + "% of your " + cents(status.available()) +
           " budget.";
  }
  // The roll-over is named as the cause only when the budget uses one and the amount carried in is
  // negative. A budget whose own amount is zero gets the plainer wording.
  std::string text = status.budget.rollover && status.carried.signum() < 0
                         ? " Your budget's roll-over left nothing to spend this month"
                         : " Your budget leaves nothing to spend this month";
  // Nothing is added when remaining() is exactly 0. When it is -12.50, the sentence goes on to say
  // the user is 12.50 over.
  if (const Decimal over = -status.remaining(); over.signum() > 0) {
    text += ", so you're " + cents(over) + " over it";
  }
  return text + ".";
}

// This month's outflows in expense (or unknown) categories, the most negative first.
std::vector<const LedgerEntry*> largestOutflows(const Ledger& ledger, std::string_view month) {
  // Holds addresses of the ledger's entries, so the result must not be used after the ledger
  // changes or goes away.
  std::vector<const LedgerEntry*> charges;
  for (const LedgerEntry& entry : ledger.entriesIn(month)) {
    if (entry.transaction.amount.signum() < 0 &&
        ledger.categoryKind(entry.categoryID) == CategoryKind::expense) {
      charges.push_back(&entry);
    }
  }
  AskTools::sortByAmount(charges);
  return charges;
}

}  // namespace

// Each kind of question returns from its own case, except overview, which leaves the switch and is
// answered by the code after it. localTransactionIDs classifies the question in the same way, so a
// change to classify moves the answer and its list of transactions together.
std::string AskVellamor::localAnswer(std::string_view question, const Ledger& ledger,
                                     std::string_view today) {
  const std::string thisMonth = MonthKey::of(today);
  const std::string lastMonth = MonthKey::adding(-1, thisMonth);
  const QuestionKind kind = classify(question, ledger);

  switch (kind.kind) {
    case QuestionKind::Kind::category: {
      const Category& category = *kind.category;
      std::string text = "You've spent " + cents(spent(ledger, category.id, thisMonth)) + " on " +
                         category.name + " so far in " + MonthKey::title(thisMonth) +
                         ", compared with " + cents(spent(ledger, category.id, lastMonth)) +
                         " last month.";
      // Only the first budget for the category is used. Without one the loop adds nothing and the
      // answer ends after the comparison with last month.
      for (const auto& status : budgetStatus(ledger, thisMonth, today)) {
        if (status.budget.categoryID != category.id) continue;
        text += budgetSentence(status);
        break;
      }
      return text;
    }
    case QuestionKind::Kind::netWorth:
      return "Your net worth is " + cents(netWorth(ledger)) + ", " +
             Money::format(change(ledger, 30, today), true, true) + " over the last 30 days.";
    case QuestionKind::Kind::recurring: {
      const std::vector<RecurringItem> items = activeRecurring(ledger, today);
      // This has to return early, since the text below ends in "Next up:" and would have nothing
      // to follow it.
      if (items.empty()) {
        return "I haven't found any recurring charges yet. They show up after three on a steady "
               "schedule.";
      }
      // The count and the total cover all items, but only the first three are named. They are
      // taken in the order activeRecurring gives, so "Next up" relies on the soonest coming first.
      std::string text = "You have " + std::to_string(items.size()) + " recurring charges, about " +
                         whole(monthlyRecurringTotal(items).rounded(0)) + " a month. Next up: ";
      for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
        if (i > 0) text += ", ";
        text += items[i].name + " " + cents(items[i].amount) + " on " + items[i].nextDay;
      }
      return text + ".";
    }
    case QuestionKind::Kind::overview:
      break;
  }

  // Reached only for overview questions. The total adds every row though three at most are named,
  // and calling those the biggest relies on spending() putting the largest amounts first.
  const auto rows = spending(ledger, thisMonth);
  Decimal total;
  for (const auto& row : rows) total += row.amount;
  std::string text = "So far in " + MonthKey::title(thisMonth) + " you've spent " + cents(total) +
                     " and earned " + cents(income(ledger, thisMonth)) + ".";
  if (!rows.empty()) {
    text += " The biggest categories are ";
    for (std::size_t i = 0; i < rows.size() && i < 3; ++i) {
      if (i > 0) text += ", ";
      // A spending row can carry an id that the workspace doesn't know; the id itself is then
      // shown in place of a name.
      const Category* category = ledger.workspace().category(rows[i].categoryID);
      text += (category ? category->name : rows[i].categoryID) + " " + whole(rows[i].amount);
    }
    text += ".";
  }
  return text +
         " Turn on Apple Intelligence or add a Claude or OpenAI key in Settings for fuller "
         "answers.";
}

// Picks the transactions that go with localAnswer's text, so the two should be called with the
// same question, ledger and day.
std::vector<std::string> AskVellamor::localTransactionIDs(std::string_view question,
                                                          const Ledger& ledger,
                                                          std::string_view today) {
  const std::string thisMonth = MonthKey::of(today);
  const QuestionKind kind = classify(question, ledger);
  std::vector<std::string> ids;
  switch (kind.kind) {
    case QuestionKind::Kind::category:
      for (const LedgerEntry& entry : ledger.entriesIn(thisMonth)) {
        // The cap is tested before adding, so at most 12 ids are returned, in ledger order.
        // Amounts aren't looked at here, so a refund in the category is listed too.
        if (ids.size() == 12) break;
        if (entry.categoryID == kind.category->id) ids.push_back(entry.transaction.id);
      }
      break;
    // These answers speak of balances and repeating charges, not of single transactions, so the
    // list stays empty.
    case QuestionKind::Kind::netWorth:
    case QuestionKind::Kind::recurring:
      break;
    case QuestionKind::Kind::overview:
      // largestOutflows has already sorted the entries, so stopping at 8 keeps the largest ones.
      for (const LedgerEntry* entry : largestOutflows(ledger, thisMonth)) {
        if (ids.size() == 8) break;
        ids.push_back(entry->transaction.id);
      }
      break;
  }
  return ids;
}

}  // namespace vellamor
