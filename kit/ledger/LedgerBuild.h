// The build of a Ledger from its inputs, in named steps:
//
//   filter   keep the transactions of visible (or unknown) accounts, as record numbers
//   plan     size the entries and cut the ledger order into stretches
//   sort     the numbers into ledger order
//   edits    fetch the edits (or borrow them) and index them by transaction id
//   resolve  each stretch's transactions into entries (edit, rule, name, guess)
//   pair     transfer pairing over the whole ledger
//   index    the ledger's indices: ids, categories and groups, balance points, accounts
//
// On one thread the steps run in that order (buildOnOneThread). On several, the same steps
// run in four rounds with a pause between them (buildOnThreads): the filtering in pieces;
// then the sort, the edits and the workspace's indices at once; then the stretches; then
// pairing beside the ids' index. The entries never depend on the threads.
//
// The records are taken in blocks (TransactionBlocks.h); a block is freed as soon as every
// record of it that becomes an entry is one, so that the memory the records leave serves the
// entries (a record takes two thirds of an entry's room). Internal to kit/ledger.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/ledger/EditIndex.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/LedgerOrder.h"
#include "kit/ledger/ResolveMemo.h"
#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/TransferPairing.h"

namespace vellamor {

class LedgerBuild {
 public:
  // Fills `ledger`'s entries and indices; its workspace and balances are set already. The
  // threads are joined before it returns; the first error (in the steps' order) is thrown.
  static void run(Ledger& ledger, TransactionBlocks parts, Ledger::EditsSource edits,
                  const LedgerBuildOptions& options);

 private:
  LedgerBuild(Ledger& ledger, TransactionBlocks& parts, Ledger::EditsSource edits,
              const LedgerBuildOptions& options);
  LedgerBuild(const LedgerBuild&) = delete;
  LedgerBuild& operator=(const LedgerBuild&) = delete;

  void buildOnOneThread();
  void buildOnThreads();

  // The steps.
  // Also counts the kept records of each block into `keptIn`.
  void filter(std::size_t from, std::size_t to, std::vector<std::uint32_t>& kept,
              std::vector<std::uint8_t>& named, std::vector<std::uint32_t>& keptIn) const;
  void plan();
  void sort();
  void indexEdits();
  void resolve(std::size_t stretch, ResolveMemo& memo);
  template <class Edit>
  void resolve(std::size_t stretch, ResolveMemo& memo, const EditIndex<Edit>& edits);
  void freeInputs();
  void pair();
  void indexAccounts();

  // On one thread, the entries' fresh pages made present before they are appended: bytes
  // [begin, end) of their room.
  void touchEntries(std::size_t begin, std::size_t end);
  // Marks `count` kept records of block `block` as entries; frees the block once all of its
  // kept records are. Safe from several threads at once.
  void taken(std::size_t block, std::uint32_t count);

  // What the build needs to know about one account id.
  struct AccountInfo {
    bool hidden = false;     // any account with this id is hidden
    std::uint32_t slot = 0;  // its place among the distinct ids: in named_, whether a kept
                             // transaction names it
  };

  Ledger& ledger_;
  const LedgerBuildOptions options_;
  TransactionBlocks& parts_;
  const NumberedRecords records_;
  std::size_t total_ = 0;  // records in all parts
  // Account ids, keyed by views into the ledger's workspace.
  std::unordered_map<std::string_view, AccountInfo> accounts_;
  const RuleMatcher rules_;
  std::size_t threads_ = 1;
  // On one thread entries are appended; on several the list is made of empty entries beside
  // the sort, and each stretch fills its own.
  bool append_ = true;

  // The kept records' numbers (ledger order once sorted), and the accounts they name.
  std::vector<std::uint32_t> order_;
  std::vector<std::uint8_t> named_;
  // By block, its kept records not yet entries (set by the filtering).
  std::unique_ptr<std::atomic<std::uint32_t>[]> left_;

  // Set by plan().
  std::size_t count_ = 0;  // entries
  std::size_t stretch_ = 0;
  std::size_t stretches_ = 0;
  std::vector<std::uint64_t> idHashes_;    // by entry
  std::vector<TransferPairing> pairings_;  // by stretch

  // The edits, borrowed and indexed here (ownIndex_), or fetched with their index (and freed
  // here; held even when the fetch brought nothing).
  Ledger::EditsSource editsSource_;
  Ledger::IndexedEdits fetched_;
  std::optional<EditIndex<TransactionEdit>> ownIndex_;
};

}  // namespace vellamor
