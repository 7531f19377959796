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
// An immutable value: after any change to the stored data the caller builds a new one (or,
// when only workspace parts that no entry depends on changed, takes withWorkspace()).
// Construction never fails; odd data (unknown accounts or categories, days that are not
// day keys) passes through. All queries are const, read nothing but the ledger and their
// arguments (today's day key is an argument, never read from the clock) and may run
// concurrently from any thread. Pointers and spans that queries return point into this
// ledger and stay valid as long as it lives (moving the ledger keeps them valid).
//
// Counts that callers pass in (days) are clamped to [0, maxDays]: a negative count acts as
// 0, and no count can make day arithmetic overflow.
//
// The questions asked of a ledger live beside it, one header of free functions over
// `const Ledger&` per family: NetWorth.h, Spending.h, Search.h, Budgets.h,
// BudgetSuggestions.h, CashFlow.h, Recap.h, Recurring.h, Flags.h, Refunds.h,
// CategorySuggestions.h and SmartBudgetPlan.h. They keep the rules above: const, pure,
// today's day key an argument, safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/ledger/TextHash.h"
#include "kit/ledger/TransactionBlocks.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Category.h"
#include "kit/model/Enums.h"
#include "kit/model/Rule.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

// How a Ledger's build spreads its work over threads. The entries never depend on it.
struct LedgerBuildOptions {
  // Threads resolving entries, the caller's own included; 0: workThreads() (Cores.h).
  std::size_t threads = 0;
  // Entries a thread takes at a time; 0: an even share per thread, and no threads for a
  // build too small to gain from them.
  std::size_t stretch = 0;
};

class Ledger {
 public:
  // The largest day count a query accepts: ten years, past every caller's period.
  static constexpr std::int64_t maxDays = 3660;

  // ======================================================================================
  // Construction, lookup and the merchant key (Ledger.cpp, LedgerBuild.cpp, RuleMatcher.cpp)
  // ======================================================================================

  // An empty ledger over a new workspace (what the app shows when the store can't be read).
  Ledger();

  using BuildOptions = LedgerBuildOptions;

  // Drops the transactions of hidden accounts (a transaction whose account is not in the
  // workspace is kept), resolves each remaining one with its edit (looked up by exact
  // transaction id) and the workspace's rules, sorts into ledger order and pairs
  // transfers. Two transactions with the same id both become entries and both get the
  // edit filed under that id. `workspace` and `balances` are kept unchanged. The threads
  // are joined before it returns; an error on one is thrown here.
  Ledger(Workspace workspace, std::vector<Transaction> transactions, const TransactionEdits& edits,
         std::vector<BalancePoint> balances, const BuildOptions& options = {});

  // The same over the transactions of `parts` one after another, as if they were one list
  // (a file read in blocks on several threads), without moving them into one first. Each
  // block is freed once its records are entries.
  static Ledger ofParts(Workspace workspace, TransactionBlocks parts, const TransactionEdits& edits,
                        std::vector<BalancePoint> balances, const BuildOptions& options = {});
  // Edits read as lists (EntryEditList) with their index by id, made where they are read, so
  // that the indexing goes on while the other files are still being read.
  class IndexedEdits {
   public:
    IndexedEdits() noexcept;
    explicit IndexedEdits(std::vector<EntryEditList> lists);
    IndexedEdits(IndexedEdits&&) noexcept;
    IndexedEdits& operator=(IndexedEdits&&) noexcept;
    ~IndexedEdits();

   private:
    friend class Ledger;
    friend class LedgerBuild;
    struct Held;
    std::unique_ptr<Held> held_;
  };

  // The same with the edits fetched by `edits` when the build first needs them (called once,
  // on one of the build's threads, after the filtering), so that reading them can go on
  // while the build begins. What it throws passes through. The edits are freed here.
  static Ledger ofParts(Workspace workspace, TransactionBlocks parts,
                        const std::function<IndexedEdits()>& edits,
                        std::vector<BalancePoint> balances, const BuildOptions& options = {});

  // This ledger over `workspace` instead of its own, when the two agree on all the entries
  // and indices are made of (buildsAlike()); nothing otherwise. It shares this ledger's
  // entries and indices, so what points into one points into the other, and stays valid
  // while either lives. Its answers are those of a ledger built anew over `workspace`.
  std::optional<Ledger> withWorkspace(Workspace workspace) const;
  // Whether ledgers built over `a` and over `b`, of the same other inputs, have the same
  // entries and indices: equal accounts, category groups, categories and rules.
  static bool buildsAlike(const Workspace& a, const Workspace& b);
  // Whether the two share their entries (one is the other's withWorkspace(), or a copy).
  bool sharesEntries(const Ledger& other) const noexcept { return built_ == other.built_; }

  const Workspace& workspace() const noexcept { return workspace_; }
  // Every entry, in ledger order.
  const std::vector<LedgerEntry>& entries() const noexcept { return built_->entries_; }
  // The balance history as given: not filtered by account, not sorted.
  const std::vector<BalancePoint>& balances() const noexcept { return built_->balances_; }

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

  // How many days apart the two sides of a transfer may be.
  static constexpr std::int64_t transferWindowDays = 4;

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
  // Lookups and indices the question families read (Ledger.cpp)
  // ======================================================================================

  // Clamps a count from a caller to [0, maxDays].
  static std::int64_t clampDays(std::int64_t days) noexcept;

  // The entries whose day begins with `month` (the month of a day is its first seven
  // characters, the whole day when shorter), in ledger order. A view into entries().
  std::span<const LedgerEntry> entriesIn(std::string_view month) const;

  // The first category with that id; nullptr when none has it.
  const Category* category(std::string_view id) const noexcept;
  // The first category group with that id; nullptr when none has it.
  const CategoryGroup* group(std::string_view id) const noexcept;
  // The kind of the first category with that id; expense when none has it.
  CategoryKind categoryKind(std::string_view id) const noexcept;

  // Positions in balances() of one account's points, oldest day first; points of one
  // account on one day keep their stored order, so the last of them is the latest word.
  std::span<const std::uint32_t> pointsOf(std::string_view accountID) const;
  // ledgerhash::text of the id of the entry at `position` (kept from the build, so that
  // callers comparing ids by hash need not read them).
  std::uint64_t idHash(std::size_t position) const noexcept { return built_->idHashes_[position]; }
  // Whether any entry belongs to the id of the workspace account at `accountIndex`.
  bool accountHasEntries(std::size_t accountIndex) const noexcept {
    return built_->accountHasEntries_[accountIndex] != 0;
  }

 private:
  friend class LedgerBuild;
  struct PartsTag {};
  // Edits borrowed from the caller, or else fetched.
  struct EditsSource {
    const TransactionEdits* borrowed;
    std::function<IndexedEdits()> fetch;
  };
  Ledger(PartsTag, Workspace workspace, TransactionBlocks parts, EditsSource edits,
         std::vector<BalancePoint> balances, const BuildOptions& options);
  // Entry positions by id; reads idHashes_.
  void indexIDs();
  // Categories and groups by id and the balance points' order; reads only workspace_ and
  // balances_, so it need not wait for the entries.
  void indexWorkspace();

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  using TextIndex = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

  // What the build made: never changed once built, and shared by the ledgers withWorkspace()
  // makes of it.
  struct Built {
    std::vector<LedgerEntry> entries_;
    std::vector<BalancePoint> balances_;
    // ledgerhash::text of each entry's id, by position.
    std::vector<std::uint64_t> idHashes_;
    // Entry positions by transaction id; holds the first position of each id.
    ledgerhash::PositionTable idTable_;
    // Position of the first category / group with each id.
    TextIndex categoryIndex_;
    TextIndex groupIndex_;
    // Per workspace account (same index): whether any entry belongs to its id.
    std::vector<std::uint8_t> accountHasEntries_;
    // Indices into balances_, sorted by account id, then day (stable).
    std::vector<std::uint32_t> pointOrder_;
  };

  Ledger(Workspace workspace, std::shared_ptr<Built> built) noexcept
      : workspace_(std::move(workspace)), built_(std::move(built)) {}

  Workspace workspace_;
  std::shared_ptr<Built> built_;
};

}  // namespace vellamor
