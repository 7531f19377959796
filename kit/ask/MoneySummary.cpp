// The money summary: what every model is told about the user's money before the question.
#include <algorithm>

#include "kit/ask/AskTools.h"
#include "kit/ask/AskVellamor.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Spending.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

// The first flag separates cents from whole amounts and the second is set only by signedCents.
// Balances and totals use cents, changes use signedCents, and the cash flow line uses whole.
std::string cents(const Decimal& amount) { return Money::format(amount, true, false); }
std::string signedCents(const Decimal& amount) { return Money::format(amount, true, true); }
std::string whole(const Decimal& amount) { return Money::format(amount, false, false); }

// The name of the first workspace category with the id, else the id.
std::string categoryName(const Workspace& workspace, std::string_view id) {
  const Category* category = workspace.category(id);
  return category ? category->name : std::string(id);
}

// The total adds up every row, while the list stops at 12 categories. With 14 rows the named
// amounts can therefore come to less than the total, which is why the total is stated and not left
// to the reader to add.
std::string spendingLine(const Ledger& ledger, const std::string& month) {
  const auto rows = spending(ledger, month);
  Decimal total;
  for (const auto& row : rows) total += row.amount;
  std::string line = "Spending in " + MonthKey::title(month) + ": total " + cents(total) + "; ";
  for (std::size_t i = 0; i < rows.size() && i < 12; ++i) {
    if (i > 0) line += ", ";
    line += categoryName(ledger.workspace(), rows[i].categoryID) + " " + cents(rows[i].amount);
  }
  return line + ". Income " + cents(income(ledger, month)) + ".";
}

}  // namespace

// Collects one line per topic in a fixed order and joins them at the end. Charges, budgets,
// recurring items and flags are left out when there is nothing to list, while the other lines are
// present every time. Totals and averages are worked out here because systemPrompt forbids the
// model to add up amounts itself.
std::string AskVellamor::summary(const Ledger& ledger, std::string_view today) {
  const Workspace& workspace = ledger.workspace();
  const std::string thisMonth = MonthKey::of(today);
  const std::string lastMonth = MonthKey::adding(-1, thisMonth);
  std::vector<std::string> lines;

  lines.push_back("Today is " + std::string(today) + ".");
  lines.push_back("Net worth " + cents(netWorth(ledger)) + " (change over 30 days " +
                  signedCents(change(ledger, 30, today)) + ", over a year " +
                  signedCents(change(ledger, 365, today)) + ").");

  // The label repeats two rules the model needs in order to read the numbers: a balance is not a
  // purchase, and a negative one is money owed.
  std::string accounts = "Account balances (not transactions; negative means owed): ";
  const auto visible = visibleAccounts(ledger);
  for (std::size_t i = 0; i < visible.size(); ++i) {
    const Account& account = *visible[i];
    if (i > 0) accounts += "; ";
    accounts += account.displayName() + " (" + account.institution + ", " +
                std::string(title(account.kind)) + ") balance " + cents(account.balance);
  }
  lines.push_back(std::move(accounts));

  lines.push_back(spendingLine(ledger, thisMonth));
  lines.push_back(spendingLine(ledger, lastMonth));

  // This holds addresses, not copies, so the entries that entriesIn hands out must outlive the
  // loop below.
  std::vector<const LedgerEntry*> charges;
  for (const LedgerEntry& entry : ledger.entriesIn(thisMonth)) {
    // Both tests are needed: the sign leaves out money coming in, and the category kind leaves out
    // outflows that are not spending, as with transfers between the user's own accounts.
    if (entry.transaction.amount.signum() < 0 &&
        ledger.categoryKind(entry.categoryID) == CategoryKind::expense) {
      charges.push_back(&entry);
    }
  }
  if (!charges.empty()) {
    // Sorting has to come before the cut to five, or the line would name the first five charges in
    // ledger order.
    AskTools::sortByAmount(charges);
    std::string line = "Largest charges in " + MonthKey::title(thisMonth) + ": ";
    for (std::size_t i = 0; i < charges.size() && i < 5; ++i) {
      if (i > 0) line += "; ";
      line += charges[i]->transaction.day + " " + charges[i]->name + " " +
              cents(charges[i]->transaction.amount);
    }
    lines.push_back(std::move(line));
  }

  const auto statuses = budgetStatus(ledger, thisMonth, today);
  if (!statuses.empty()) {
    std::string line = "Budgets this month: ";
    for (std::size_t i = 0; i < statuses.size(); ++i) {
      if (i > 0) line += "; ";
      // The limit quoted is available(), which can differ from the budget's own amount when a
      // roll-over is carried into the month.
      line += budgetName(ledger, statuses[i].id()) + " spent " + cents(statuses[i].spent) + " of " +
              cents(statuses[i].available());
    }
    lines.push_back(std::move(line));
  }

  const std::vector<RecurringItem> active = activeRecurring(ledger, today);
  if (!active.empty()) {
    // The total and the count cover every active item, though the list below stops at 15. Rounding
    // comes first because a monthly share can have more than two decimals: 8.3333 becomes 8.33.
    lines.push_back("Recurring total: " + cents(monthlyRecurringTotal(active).rounded(2)) +
                    " a month across " + std::to_string(active.size()) + " recurring charges.");
    std::string line = "Recurring: ";
    for (std::size_t i = 0; i < active.size() && i < 15; ++i) {
      const RecurringItem& item = active[i];
      if (i > 0) line += "; ";
      // The cadence stands beside the amount so that a yearly charge isn't read as a monthly one.
      line += item.name + " " + cents(item.amount) + " " + std::string(rawValue(item.cadence)) +
              ", next " + item.nextDay;
    }
    lines.push_back(std::move(line));
  }

  const auto months = cashFlow(ledger, 12, thisMonth);
  // The averages are taken from the full list of months, before the loop below passes over the
  // empty ones.
  const auto averages = cashFlowAverages(months);
  std::string flow = "Cash flow by month (income / spend / net): ";
  // A flag is used instead of the index because months can be skipped. If the first two months are
  // empty, the third is the first one written and must not start with a separator.
  bool first = true;
  for (const auto& month : months) {
    // Only a month with neither income nor spending is dropped; one with income alone still
    // appears.
    if (month.income.isZero() && month.spend.isZero()) continue;
    if (!first) flow += "; ";
    first = false;
    flow += MonthKey::title(month.month) + " " + whole(month.income) + " / " + whole(month.spend) +
            " / " + whole(month.income - month.spend);
  }
  lines.push_back(flow + ". Monthly averages: income " + whole(averages.income) + ", spend " +
                  whole(averages.spend) + ", net " + whole(averages.net) + ".");

  const auto flagged = flags(ledger, 45, today);
  if (!flagged.empty()) {
    std::string line = "Charges worth a look:";
    // The reasons are parted by a single space, so each has to read as a sentence of its own.
    for (std::size_t i = 0; i < flagged.size() && i < 8; ++i) line += " " + flagged[i].reason;
    lines.push_back(std::move(line));
  }

  std::string recent = "Recent transactions: ";
  const auto& entries = ledger.entries();
  // Takes the first 40 entries as the ledger stores them, so calling them recent relies on the
  // ledger keeping the newest first.
  for (std::size_t i = 0; i < entries.size() && i < 40; ++i) {
    const LedgerEntry& entry = entries[i];
    if (i > 0) recent += "; ";
    recent += entry.transaction.day + " " + entry.name + " " + cents(entry.transaction.amount) +
              " [" + categoryName(workspace, entry.categoryID) + "]";
  }
  lines.push_back(std::move(recent));

  std::string text;
  // The line break goes between lines only, so the text ends without one.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace vellamor
