// AskTools: the money assistant's read-only window on the ledger for one question. It runs
// the five tools every model may call (find transactions, spending by category, recurring
// charges, accounts, smart budget plan), each answering with a short plain text written for
// a language model, and records two facts for the answer: the transactions a tool showed
// (the answer links them) and whether the smart budget plan was produced (the answer then
// offers the budget walkthrough).
//
// Amounts are currency text in the user's locale with the code "USD" (Money::format), in
// three forms: signed (cents, "+" before money in, "−" before money out) for transactions
// and the search total; plain (cents, "−" only) for the summary tools; whole dollars for
// the plan.
//
// One object per question, over a ledger that must outlive it. `ledger` and `today` never
// change; `found` and `planned` are guarded by one mutex, so the tools of one question may
// run on several threads at once. Nothing here fails: every problem reaches the model as
// text. Identity type: not copyable.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/model/Account.h"
#include "kit/model/Category.h"
#include "kit/model/RecurringItem.h"
#include "kit/model/Transaction.h"

namespace vellamor {

class AskTools {
 public:
  // The filter of one transaction search; an absent field filters nothing.
  struct Search {
    std::optional<std::string> query;      // words in the entry's texts
    std::optional<std::string> category;   // a category name, part of one, or an id
    std::optional<std::string> month;      // "yyyy-MM"
    std::optional<std::string> from;       // "yyyy-MM-dd", included
    std::optional<std::string> to;         // "yyyy-MM-dd", included
    std::optional<Decimal> minAmount;      // smallest magnitude
    std::optional<std::string> direction;  // "spending", "income" or "any"
    std::optional<std::string> sort;       // "newest" or "largest"
    std::optional<std::int64_t> limit;     // how many to list; brought into 1…25
  };

  // How a tool is described to the web models: a snake_case name, a description and the
  // JSON-schema objects of its arguments by name (none is required).
  struct Definition {
    std::string name;
    std::string description;
    std::map<std::string, Json> properties;

    bool operator==(const Definition&) const = default;
  };

  // `today` is a day key; its first seven characters are the current month.
  AskTools(const Ledger& ledger, std::string today);
  // The ledger must outlive the tools, so a temporary one is refused.
  AskTools(Ledger&& ledger, std::string today) = delete;
  AskTools(const AskTools&) = delete;
  AskTools& operator=(const AskTools&) = delete;

  const Ledger& ledger() const noexcept { return ledger_; }
  const std::string& today() const noexcept { return today_; }

  // ---- The transaction search (AskTools.cpp) ----

  // The entries matching `search`, newest first or largest first, as a count and total
  // sentence followed by one line per shown entry; remembers the shown entries. An unknown
  // category or no match answers with a sentence saying so.
  std::string find(const Search& search);

  // Appends the entries' transaction ids to the found list.
  void remember(std::span<const LedgerEntry* const> entries);
  // The found ids in first-seen order, each once.
  std::vector<std::string> foundIDs() const;
  // Whether the smart budget plan tool has run.
  bool planned() const;

  // The first category whose name equals the text or whose id equals the lowered text,
  // else the first whose name contains it (case ignored); nothing otherwise.
  const Category* findCategory(std::string_view text) const;
  // The name of the category with that id, else the id itself.
  std::string categoryName(std::string_view categoryID) const;
  // "day · name · signed amount · category · account · pending" (the account when it has
  // a display name, "pending" only for pending transactions).
  std::string entryLine(const LedgerEntry& entry) const;

  // Stable sorts: by magnitude, largest first; by signed amount, lowest first.
  static void sortLargestFirst(std::vector<const LedgerEntry*>& entries);
  static void sortByAmount(std::vector<const LedgerEntry*>& entries);

  // ---- The summary tools and the dispatcher (SummaryTools.cpp) ----

  // Runs the tool of that exact name with the arguments the model sent (an object; any
  // other value counts as no arguments) and returns its text; an unknown name answers
  // "Unknown tool <name>.".
  std::string run(std::string_view name, const Json& arguments);

  // Spending by category, income and the five largest charges (remembered) of a month;
  // this month when absent or empty.
  std::string spendingByCategory(const std::optional<std::string>& month);
  // The recurring charges not dismissed, with a monthly estimate.
  std::string recurringCharges() const;
  // The visible accounts' balances and net worth.
  std::string accounts() const;
  // The smart budget plan for a savings rate (20 when absent); sets `planned` first.
  std::string smartBudgetPlan(std::optional<std::int64_t> savingsRate);

  // The text under `key` when it is a non-empty string; nothing otherwise.
  static std::optional<std::string> stringArgument(const Json& arguments, std::string_view key);

  static std::string recurringLine(const RecurringItem& item);
  static std::string accountLine(const Account& account);
  static std::string planLine(const SmartBudgetPlan::Item& item);

  // ---- Tool definitions (ToolDefinitions.cpp) ----

  // The five tools for the web models, in a fixed order.
  static const std::vector<Definition>& definitions();

 private:
  const Ledger& ledger_;
  const std::string today_;

  mutable std::mutex mutex_;
  // guarded by mutex_
  std::vector<std::string> found_;  // ids shown, in order, repeats kept
  bool planned_ = false;
};

// Money in the three forms of the tool texts, always "USD".
namespace askmoney {
std::string signedText(const Decimal& amount);
std::string plainText(const Decimal& amount);
std::string wholeText(const Decimal& amount);
}  // namespace askmoney

// The monthly cost of recurring items: each amount × 30 ÷ its cadence's days (weekly 7,
// biweekly 14, monthly 30, quarterly 91, yearly 365), summed exactly and not rounded.
Decimal monthlyRecurringTotal(std::span<const RecurringItem> items);

// The recurring items of `today` that the user did not dismiss, in the ledger's order.
std::vector<RecurringItem> activeRecurring(const Ledger& ledger, std::string_view today);

}  // namespace vellamor
