// Ledger: the read model every money question is asked of. It turns the workspace
// document, the stored transactions, the user's transaction edits and the balance history
// into one list of ledger entries: each transaction of a visible account with its edit,
// the first matching rule and transfer pairing applied.
//
// Ledger order: entries by transaction day, later day first, and on equal days by
// transaction id, larger first (both plain text comparisons); transactions with equal day
// and id keep the order in which they were given. Every query that lists entries without
// a sort of its own keeps this order.
//
// An immutable value: after any change to the stored data the caller builds a new one.
// Construction never fails; odd data (unknown accounts or categories, days that are not
// day keys) passes through. All queries are const, read nothing but the ledger and their
// arguments (today's day key is an argument, never read from the clock) and may run
// concurrently from any thread. Pointers and spans that queries return point into this
// ledger and stay valid as long as it lives (moving the ledger keeps them valid).
//
// Counts that callers pass in (days) are clamped to [0, maxDays]: a negative count acts as
// 0, and no count can make day arithmetic overflow.
//
// The class is split by concern; each section's implementation lives in its own file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/model/Account.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Category.h"
#include "kit/model/Enums.h"
#include "kit/model/RecurringItem.h"
#include "kit/model/Rule.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

// Whether `rule` applies to `transaction`: the rule is enabled, its match text is not
// empty and occurs, lower-cased, in the lower-cased text "description payee" (one space
// between, the payee empty when absent; no trimming, no word boundaries), the size of the
// amount lies within the inclusive bounds that are present, and the rule's account, when
// present, is the transaction's. Reads only the raw transaction. (RuleMatcher.cpp)
bool matches(const Rule& rule, const Transaction& transaction);

class Ledger {
 public:
  // The largest day count a query accepts: ten years, past every caller's period.
  static constexpr std::int64_t maxDays = 3660;

  // ======================================================================================
  // Construction, lookup and the merchant key (Ledger.cpp, RuleMatcher.cpp)
  // ======================================================================================

  // An empty ledger over a new workspace (what the app shows when the store can't be read).
  Ledger();

  // Drops the transactions of hidden accounts (a transaction whose account is not in the
  // workspace is kept), resolves each remaining one with its edit (looked up by exact
  // transaction id) and the workspace's rules, sorts into ledger order and pairs
  // transfers. Two transactions with the same id both become entries and both get the
  // edit filed under that id. `workspace` and `balances` are kept unchanged.
  Ledger(Workspace workspace, std::vector<Transaction> transactions, const TransactionEdits& edits,
         std::vector<BalancePoint> balances);

  const Workspace& workspace() const noexcept { return workspace_; }
  // Every entry, in ledger order.
  const std::vector<LedgerEntry>& entries() const noexcept { return entries_; }
  // The balance history as given: not filtered by account, not sorted.
  const std::vector<BalancePoint>& balances() const noexcept { return balances_; }

  // The first entry in ledger order whose transaction id equals `id` exactly; nullptr
  // when none does.
  const LedgerEntry* entry(std::string_view id) const noexcept;

  // One transaction as an entry. Layers, each overriding only the fields it touches:
  // the transaction (cleaned payee or description as name, the built-in category guess),
  // then the first rule in `rules` that matches, then the edit (null when there is none).
  // Pure.
  static LedgerEntry resolve(Transaction transaction, const std::vector<Rule>& rules,
                             const TransactionEdit* edit);

  // The merchant key of a name: lower-cased, reduced to letters (any script) and plain
  // spaces, cut to its first three words joined by one space; empty when the name holds
  // no letter. Entries whose names give equal keys belong to one merchant. Pure.
  static std::string recurringKey(std::string_view name);

  // ======================================================================================
  // Transfer pairing (TransferPairing.cpp)
  // ======================================================================================

  // Pairs money out of one account with the same amount into another account within 4
  // days and puts both sides in a transfer category ("transfer" unless the entry already
  // is in a category of kind transfer). Only entries that no edit categorised, no rule
  // matched and that are not pending take part. Outflows are served in ledger order and
  // each takes the first unused qualifying inflow in ledger order. An entry whose day is
  // not a valid day key is never within the window. Returns the same entries in the same
  // order; only `categoryID` of paired entries changes.
  static std::vector<LedgerEntry> pairTransfers(std::vector<LedgerEntry> entries,
                                                const Workspace& workspace);

  // ======================================================================================
  // Accounts, net worth and balance history (NetWorth.cpp)
  // ======================================================================================

  // One day of the net-worth series. `byGroup` holds a key only for the groups at least
  // one account contributed to on that day; `total` is the sum of its values.
  struct NetWorthPoint {
    std::string day;
    Decimal total;
    std::map<AccountGroup, Decimal> byGroup;

    bool operator==(const NetWorthPoint&) const = default;
    std::size_t hash() const noexcept;
  };

  // One element of an account's balance series.
  struct DayBalance {
    std::string day;
    Decimal balance;

    bool operator==(const DayBalance&) const = default;
  };

  // The workspace's accounts that are not hidden, in stored order.
  std::vector<const Account*> visibleAccounts() const;
  // Sum of the visible accounts' balances (no currency is converted).
  Decimal netWorth() const;
  // Sums of the visible balances above 0 and below 0; a zero balance is in neither.
  Decimal assets() const;
  Decimal debts() const;
  // Sum of the visible balances of the accounts whose kind belongs to `group`.
  Decimal total(AccountGroup group) const;

  // One point per day of the `days` days ending with `today`, oldest first. An account
  // contributes its last balance point on or before the day; before its first point an
  // account with entries contributes nothing, one without entries its first balance; an
  // account without points never contributes.
  std::vector<NetWorthPoint> netWorthSeries(std::int64_t days, std::string_view today) const;

  // Today's net worth minus that of `days` days before, measured from historyStart()
  // instead when the history begins later; 0 when the whole period lies before it.
  Decimal change(std::int64_t days, std::string_view today) const;

  // The latest of the earliest balance days of the visible accounts that have entries and
  // balance points: the first day the history covers all of them. Absent when none has a
  // point.
  std::optional<std::string> historyStart() const;

  // The account's balance on each of the `days` days ending with `today` on which it has
  // a point on or before that day, oldest first. The account need not be visible.
  std::vector<DayBalance> accountSeries(std::string_view accountID, std::int64_t days,
                                        std::string_view today) const;

  // An account's end-of-day balances on up to `days` days before `today`, newest first,
  // rebuilt from its current balance by undoing its non-pending transactions day by day.
  // Stops at the day before the earliest transaction (pending ones included). Empty
  // without transactions, for 0 days, or when `today` is not a day key.
  static std::vector<BalancePoint> backfill(const Account& account,
                                            std::span<const Transaction> transactions,
                                            std::string_view today, std::int64_t days);

  // ======================================================================================
  // Spending, income and search (Spending.cpp, Search.cpp)
  // ======================================================================================

  // One category's spending in a month.
  struct SpendingRow {
    std::string categoryID;
    Decimal amount;

    bool operator==(const SpendingRow&) const = default;
  };

  // The entries whose day begins with `month` (the month of a day is its first seven
  // characters, the whole day when shorter), in ledger order. A view into entries().
  std::span<const LedgerEntry> entriesIn(std::string_view month) const;

  // Spending per category in a month: the parts of non-excluded entries in expense
  // categories or in ids that name no category, money out adding and money in (refunds)
  // subtracting. Only totals above 0, largest first; equal totals by category id.
  std::vector<SpendingRow> spending(std::string_view month) const;

  // The signed sum of the month's non-excluded parts in income categories.
  Decimal income(std::string_view month) const;

  // The first category with that id; nullptr when none has it.
  const Category* category(std::string_view id) const noexcept;
  // The kind of the first category with that id; expense when none has it.
  CategoryKind categoryKind(std::string_view id) const noexcept;
  // The name of the first category with that id, else of the first category group with
  // that id, else the id itself.
  std::string budgetName(std::string_view id) const;

  // Entries neither reviewed nor excluded, in ledger order.
  std::vector<const LedgerEntry*> reviewQueue() const;

  // Filters of search(); an absent one passes every entry.
  struct SearchFilter {
    std::optional<std::string> categoryID;  // the entry's or one of its splits'
    std::optional<std::string> accountID;
    bool unreviewedOnly = false;
    std::optional<std::string> from;  // inclusive day bounds, compared as plain text
    std::optional<std::string> to;
    std::optional<std::string> tag;  // exact, case counts
  };

  // Entries passing every given filter whose name, description, note, category name,
  // tags (joined by spaces) or amount text (the magnitude as currency text with cents,
  // "USD", in the user's locale) contains `text`, trimmed of spaces and tabs, ignoring
  // case. Blank text applies no text filter. Ledger order, no limit.
  std::vector<const LedgerEntry*> search(std::string_view text, const SearchFilter& filter) const;
  std::vector<const LedgerEntry*> search(std::string_view text) const;

  // Every tag of every entry (excluded ones included) once, in code-point order of their
  // canonical (NFC) form.
  std::vector<std::string> allTags() const;

  // ======================================================================================
  // Insights: recurring charges, bills, flags, refunds, review, suggestions
  // (Recurring.cpp, Flags.cpp, Refunds.cpp, CategorySuggestions.cpp)
  //
  // Merchants are told apart by recurringKey() of the entries' display names. A day that
  // is not a day key is never inside a window: it makes no recurring gap, no double charge
  // and no refund match. Lists that would otherwise depend on hashing break ties by key.
  // ======================================================================================

  // A recurring item placed on the calendar of today's month. Identity: the item's id.
  struct MonthBill {
    RecurringItem item;
    std::string day;              // the latest payment this month, else item.nextDay
    std::optional<Decimal> paid;  // paid to the merchant this month, positive
    bool overdue = false;         // nothing paid this month and the expected day has passed

    const std::string& id() const noexcept { return item.id; }
    bool operator==(const MonthBill&) const = default;
  };

  // Charges that repeat on a steady schedule, found without setup. A merchant's charges
  // (money out, not pending, not in a transfer category; exclusion doesn't matter) form an
  // item when there are 3 or more, the median of their gaps of 3 days or more lies on a
  // cadence (weekly 4–10, biweekly 11–17, monthly 27–33, quarterly 82–100, yearly
  // 329–401 days), at least 66 % of those gaps lie near the median, and the last 4 amounts
  // spread no more than max(5, 25 % of their mean). An item goes stale 21/35/67/189/737
  // days after its last charge unless the user confirmed it. The status comes from the
  // workspace's `recurring` map; a confirmed merchant that detection misses is listed as
  // monthly at its latest charge. Soonest nextDay first, then by id.
  std::vector<RecurringItem> recurring(std::string_view today) const;

  // The bills of today's month for the recurring items not dismissed, earliest day first
  // (on one day in the order of recurring()). Any money out to the merchant this month
  // pays the bill (pending, excluded and transfer entries too); otherwise an item is
  // listed when it is expected this month, or, for weekly to monthly items, when its
  // expected day passed in an earlier month. Overdue: unpaid and expected before today.
  std::vector<MonthBill> monthBills(std::string_view today) const;

  // What a flag says about a charge. Raw values equal the case names.
  enum class FlagKind { duplicate, aboveUsual, newMerchant, priceChange };
  friend std::string_view rawValue(FlagKind kind) noexcept;

  // A "worth a look" note on one entry. Identity: id(), the entry id followed directly by
  // the kind's raw value ("t-42duplicate").
  struct Flag {
    std::string entryID;
    FlagKind kind = FlagKind::duplicate;
    std::string reason;  // one sentence for the user

    std::string id() const;
    bool operator==(const Flag&) const = default;
    std::size_t hash() const noexcept;
  };

  // Flags on the spending candidates (money out, not excluded, in an expense category or
  // an id that names none) that are not reviewed and dated on or after `days` (clamped)
  // days before `today`; every candidate of the merchant, however old or reviewed, counts
  // as its history. The first test that fires wins, at most one flag per entry:
  // - duplicate: the first other charge in ledger order on the same account with the same
  //   amount within 2 days, neither pending, has the smaller id or is reviewed;
  // - priceChange: the merchant is recurring and not dismissed, and the charge is at least
  //   1 and 5 % above the latest earlier-day charge;
  // - aboveUsual: 3 or more earlier-day charges, and the charge is at least twice their
  //   median and 25 above it;
  // - newMerchant: no earlier-day charge, and the charge is 150 or more.
  // Newest entry first (ledger order).
  std::vector<Flag> flags(std::int64_t days, std::string_view today) const;

  // A proposed link from a refund to the purchase it most likely returns. Identity: the
  // refund's id.
  struct RefundMatch {
    std::string refundID;
    std::string purchaseID;

    const std::string& id() const noexcept { return refundID; }
    bool operator==(const RefundMatch&) const = default;
    std::size_t hash() const noexcept;
  };

  // For each refund of the last 120 days (money in, not linked, not excluded, not filed
  // by hand, not in a transfer category, a merchant name with letters), the purchase of
  // the same merchant it most likely returns: a spending candidate on the refund's day or
  // up to 90 days before, at least the refund's size, that no entry links yet; the
  // closest in size, then the latest, then the first in ledger order. One purchase may be
  // proposed for several refunds. In ledger order of the refunds.
  std::vector<RefundMatch> refundMatches(std::string_view today) const;

  // 0 for a flagged entry, 1 for an uncategorised one (in "other", not chosen by hand,
  // no rule), 2 for a magnitude of 100 or more, 3 for any other. Lower comes first.
  static int reviewPriority(const LedgerEntry& entry,
                            const std::unordered_set<std::string>& flaggedIDs);

  // reviewQueue() ordered by reviewPriority() against the flags of the last 45 days, then
  // the newer day, then the larger magnitude; ties keep ledger order.
  std::vector<const LedgerEntry*> prioritizedReviewQueue(std::string_view today) const;

  // A proposed category for an uncategorised entry. Identity: entryID.
  struct CategorySuggestion {
    std::string entryID;
    std::string categoryID;
    std::string reason;  // one sentence for the user

    const std::string& id() const noexcept { return entryID; }
    bool operator==(const CategorySuggestion&) const = default;
    std::size_t hash() const noexcept;
  };

  // How often the user filed each merchant in each category by hand: merchant key →
  // category id → count.
  using CategoryTally = std::unordered_map<std::string, std::map<std::string, std::int64_t>>;

  // The tally over every entry whose category the user chose ("other" included, whatever
  // the amount, review state or exclusion).
  CategoryTally categoryTally() const;

  // The category the user chose most often for the entry's merchant (the smallest id on a
  // tie), with a reason ("You put Corner Cafe in Dining before." / "… 3 times."). Nothing
  // when the merchant has no choices or that category no longer exists.
  std::optional<CategorySuggestion> categorySuggestion(const LedgerEntry& entry,
                                                       const CategoryTally& tally) const;

  // A suggestion for each uncategorised entry that gets one, in ledger order.
  std::vector<CategorySuggestion> historySuggestions() const;

  // What a rule would catch, enabled or not.
  struct RulePreview {
    std::vector<const LedgerEntry*> matching;  // every entry the rule matches
    // Those of them the user filed by hand in another category than the rule sets; empty
    // when the rule sets no category.
    std::vector<const LedgerEntry*> filedByHand;
  };

  // The entries whose bank text, amount and account the rule matches (the test of
  // matches(), without its enabled flag), in ledger order. Empty for an empty match text.
  RulePreview preview(const Rule& rule) const;

  // ======================================================================================
  // Budgets, cash flow and recap
  // (Budgets.cpp, BudgetSuggestions.cpp, CashFlow.cpp, SmartBudgetPlan.cpp)
  //
  // A budget's categoryID names a category group when isGroup() holds for it, otherwise a
  // category (whether or not one exists). Month keys compare as text. A month, start
  // month or today that is not a month/day key never makes a query loop or fail: the
  // month answers as one without entries, and a start month that is not a month key
  // carries nothing. Sentences write amounts as whole-dollar "USD" currency text of the
  // user's locale (Money::format). Lists built from maps break ties by key.
  // ======================================================================================

  // One budget in one month.
  struct BudgetStatus {
    Budget budget;
    Decimal spent;    // in the covered categories; negative when money in outweighs spending
    Decimal carried;  // handed on by earlier months; 0 without rollover, no floor
    double pace = 0;  // share of the month elapsed on today, 0 to 1
    std::string month;

    // The budget's categoryID.
    const std::string& id() const noexcept { return budget.categoryID; }
    // The budget's amount for the month (its per-month amount when it has one).
    Decimal allowed() const { return budget.amountFor(month); }
    Decimal available() const { return allowed() + carried; }
    Decimal remaining() const { return available() - spent; }
    // spent ÷ available when available is above 0; else 1 when spent is above 0, else 0.
    // Not clamped.
    double progress() const;
    bool aheadOfPace() const { return progress() > pace + 0.05; }

    bool operator==(const BudgetStatus&) const = default;
    std::size_t hash() const noexcept;
  };

  // The two figures of the budgets screen's header.
  struct BudgetTotals {
    Decimal budgeted;  // sum of available
    Decimal spent;

    bool operator==(const BudgetTotals&) const = default;
  };

  // Every budget of the workspace in `month`, highest progress first (equal progress keeps
  // the stored order). A rolling budget carries the allowed amount minus the spending of
  // every month from its start month up to the month before `month`.
  std::vector<BudgetStatus> budgetStatus(std::string_view month, std::string_view today) const;

  // What was spent in `month` in the categories a budget with this id covers: 0 minus the
  // sum of the parts of non-excluded entries (pending ones count) in those categories,
  // whatever their kind.
  Decimal spent(std::string_view budgetID, std::string_view month) const;

  // The categories a budget with this id covers: every category of the group when the id
  // names a group, else the id alone.
  std::set<std::string> categoryIDs(std::string_view id) const;

  // Some group has this id and no category has it.
  bool isGroup(std::string_view id) const noexcept;

  // The group of the first category with this id has a budget of its own; false when no
  // category has the id.
  bool isCoveredByGroupBudget(std::string_view categoryID) const;

  // Available and spent summed over the statuses of `month`, counting a category budget
  // only when its group has no budget, so no spending counts twice.
  BudgetTotals budgetTotals(std::string_view month, std::string_view today) const;

  // The share of `month` elapsed on `today`: 1 for an earlier month, 0 for a later one,
  // else the day of the month over the month's days (clamped to 0…1).
  static double monthElapsed(std::string_view month, std::string_view today);

  // A proposed monthly budget for an expense category. Identity: categoryID.
  struct BudgetSuggestion {
    std::string categoryID;
    Decimal amount;       // a friendly amount
    Decimal typical;      // average monthly spending over the window, whole units
    std::int64_t months;  // months averaged, 1 to 3
    std::string reason;   // the explanation shown to the user

    const std::string& id() const noexcept { return categoryID; }
    bool operator==(const BudgetSuggestion&) const = default;
    std::size_t hash() const noexcept;
  };

  // A category's average monthly spending over the window and the window's length.
  struct RecentSpending {
    Decimal average;  // whole units, halves to even
    std::int64_t months = 0;

    bool operator==(const RecentSpending&) const = default;
  };

  // The largest number of full months that budget features average.
  static constexpr std::int64_t recentMonths = 3;

  // The window: up to recentMonths full months before today's month, most recent first,
  // none before the month of the oldest entry. Empty when today is not a day key.
  std::vector<std::string> recentFullMonths(std::string_view today) const;

  // spent() of the id averaged over the window and rounded to whole units; (0, 0) for an
  // empty window.
  RecentSpending recentSpending(std::string_view categoryID, std::string_view today) const;

  // Whole multiples of a step that grows with the value (5 below 50, 10 below 200, 25 below
  // 1000, else 50), to the nearest (halves up), down or up. 0 for a value of 0 or below.
  static Decimal friendlyNearest(const Decimal& value);
  static Decimal friendlyDown(const Decimal& value);
  static Decimal friendlyUp(const Decimal& value);

  // A fixed bill: typical taken up to the step. Otherwise about 92 % of typical taken to
  // the step and below typical, never under 5.
  static Decimal startingBudget(const Decimal& typical, bool fixed);

  // A budget for each expense category with spending in the window and no group budget
  // over it, unless its existing budget is already close; largest amount first (equal
  // amounts keep the categories' order).
  std::vector<BudgetSuggestion> budgetSuggestions(std::string_view today) const;

  // The step of budgetSuggestions() for one category, with the window's period phrase
  // ("last month", "a month over the last 3 months") and length. Nothing when the category
  // gets no suggestion.
  std::optional<BudgetSuggestion> suggestionReason(const Category& category, std::string_view today,
                                                   std::string_view period,
                                                   std::int64_t months) const;

  // One month of cash flow. Identity: month.
  struct CashFlowMonth {
    std::string month;
    Decimal income;  // income()
    Decimal spend;   // the sum of spending()'s rows

    Decimal net() const { return income - spend; }
    // (income − spend) ÷ income when income is above 0.
    std::optional<double> savingsRate() const;

    bool operator==(const CashFlowMonth&) const = default;
    std::size_t hash() const noexcept;
  };

  // Averages over the months with any income or spending, rounded to cents (halves to
  // even); net and the rate come from the unrounded averages.
  struct CashFlowAverages {
    Decimal income;
    Decimal spend;
    Decimal net;
    std::optional<double> savingsRate;  // when average income is above 0

    bool operator==(const CashFlowAverages&) const = default;
  };

  // The largest number of months a cash flow lists: ten years, as maxDays.
  static constexpr std::int64_t maxMonths = 120;

  // `months` (clamped to maxMonths) consecutive months ending with `through`, oldest
  // first; empty for 0 or fewer. A `through` that is not a month key repeats in every
  // element with nothing in or out.
  std::vector<CashFlowMonth> cashFlow(std::int64_t months, std::string_view through) const;

  static CashFlowAverages cashFlowAverages(std::span<const CashFlowMonth> months);

  // The facts of one month and the same facts as a few sentences (facts()).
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
  // Budgets over their limit are those of budgetStatus(month, today).
  std::optional<Recap> recap(std::string_view month, std::string_view today) const;

  // The smart budget plan for a savings rate (percent, clamped to 0…60).
  SmartBudgetPlan smartBudgetPlan(std::int64_t savingsRate, std::string_view today) const;

 private:
  // Clamps a count from a caller to [0, maxDays].
  static std::int64_t clampDays(std::int64_t days) noexcept;

  void buildIndices(const std::vector<std::uint8_t>& accountHasEntries);
  // Indices into balances_ of one account's points, oldest day first (stable).
  std::span<const std::uint32_t> pointsOf(std::string_view accountID) const;

  Workspace workspace_;
  std::vector<LedgerEntry> entries_;
  std::vector<BalancePoint> balances_;

  // Open-addressing table of entry positions + 1 (0: empty slot), keyed by transaction
  // id; holds the first position of each id.
  std::vector<std::uint32_t> idTable_;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  using TextIndex = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

  // Position of the first category / group with each id.
  TextIndex categoryIndex_;
  TextIndex groupIndex_;
  // Per workspace account (same index): whether any entry belongs to its id.
  std::vector<std::uint8_t> accountHasEntries_;
  // Indices into balances_, sorted by account id, then day (stable).
  std::vector<std::uint32_t> pointOrder_;
};

// Insights: Ledger::FlagKind reads and writes as its raw value (see JsonCoder).
template <>
std::optional<Ledger::FlagKind> fromRaw<Ledger::FlagKind>(std::string_view raw) noexcept;
template <>
std::string_view valueNoun<Ledger::FlagKind>() noexcept;

}  // namespace vellamor

template <>
struct std::hash<vellamor::Ledger::NetWorthPoint> {
  std::size_t operator()(const vellamor::Ledger::NetWorthPoint& value) const noexcept {
    return value.hash();
  }
};
