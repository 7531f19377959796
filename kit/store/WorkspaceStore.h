// WorkspaceStore: the workspace folder and the only code that reads or writes its four
// JSON files ("workspace.json", "transactions.json", "edits.json", "balances.json").
//
// Several stores may work on one folder at once: the window's, an agent server's and a
// command-line sync's, in one process or in several. Loads take no lock: every write
// replaces its file in one atomic step, so a load sees a whole old or a whole new file.
// Every write is a read-modify-write of one whole file, done under this object's mutex
// and under an exclusive lock on that file shared by all processes (an open-file-
// description lock in ".vellamor.lock" in the folder), so writers never lose each other's
// changes; once it holds that lock a write holds an ExitGuard too, so a program that ends
// meanwhile lets it finish. Nothing is cached: every load reads its file again.
//
// A file that exists but cannot be read or decoded blocks every write to it: the write
// fails with a VellamorError naming the file, its body never runs and the file stays as
// it is. A key repeated in one object of a file makes it undecodable (the sentence names
// the key), since keeping either value would drop the other at the next write. A missing
// file reads as its default value; a write that started from that default never replaces
// a file that appeared in the meantime.
//
// Thread-safety: every member may be called from any thread. Write bodies run with the
// store's mutex held, which is not re-entrant: a body may load, but must not call a write
// operation of the same store object. Identity type: not copyable.
//
// Errors: VellamorError throughout. File-system failures carry the system's message and
// name the file (notAllowed for permission problems); unreadable content is invalid; a
// body's own error leaves the write unchanged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/Json.h"
#include "kit/model/Account.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"
#include "kit/platform/FileLock.h"
#include "kit/store/StoreMerges.h"

namespace vellamor {

class Ledger;

class WorkspaceStore {
 public:
  // The four store files; each file's name is the case name followed by ".json".
  enum class File { workspace, transactions, edits, balances };
  static constexpr File allFiles[] = {File::workspace, File::transactions, File::edits,
                                      File::balances};
  static std::string fileName(File file);

  // The lock file in the folder; one byte of it per store file.
  static constexpr std::string_view lockFileName = ".vellamor.lock";

  // "VELLAMOR_WORKSPACE" when the environment holds it (any value; a relative path is taken
  // from the current folder), else "Vellamor" in $XDG_DATA_HOME (when it is an absolute
  // path), else in ~/.local/share. Throws VellamorError::missing when no home folder is
  // known.
  static std::filesystem::path defaultFolder();

  // Opens the store on `folder`, creating it and any missing parents (new folders get
  // mode 0700). A workspace folder, store file, lock file or backup that others may read
  // or enter is made private to its owner (see restrictToOwner in OwnerOnly.h), and the
  // temporary files of writes killed half way are removed from the folder and its backups
  // (removeLeftoverTemporaries in AtomicFile.h). Throws the file-system error when the
  // folder cannot be created. `clock` stamps the edits that updateEdit() writes.
  explicit WorkspaceStore(std::filesystem::path folder, Clock clock = Clock());

  WorkspaceStore(const WorkspaceStore&) = delete;
  WorkspaceStore& operator=(const WorkspaceStore&) = delete;

  const std::filesystem::path& folder() const noexcept { return folder_; }
  std::filesystem::path path(File file) const { return folder_ / fileName(file); }

  // One file each; a missing file gives its default (a new Workspace, an empty list or
  // map). Throws when the file cannot be read or decoded.
  Workspace loadWorkspace() const;
  std::vector<Transaction> loadTransactions() const;
  TransactionEdits loadEdits() const;
  std::vector<BalancePoint> loadBalances() const;

  // The read-modify-write of one file: reads the current value (or starts from `missing`
  // when there is no file), runs `body` on it, writes the result atomically and returns
  // it. Nothing is written when reading, the body or writing fails; the error is thrown
  // (the body's unchanged). A body that changes nothing still rewrites the file.
  Workspace modifyWorkspace(Workspace missing, const std::function<void(Workspace&)>& body);
  std::vector<Transaction> modifyTransactions(
      std::vector<Transaction> missing, const std::function<void(std::vector<Transaction>&)>& body);
  TransactionEdits modifyEdits(TransactionEdits missing,
                               const std::function<void(TransactionEdits&)>& body);
  std::vector<BalancePoint> modifyBalances(
      std::vector<BalancePoint> missing,
      const std::function<void(std::vector<BalancePoint>&)>& body);

  // modifyWorkspace starting from a new workspace; the result is dropped.
  void update(const std::function<void(Workspace&)>& body);

  // Finds or creates the edit of one transaction, lets `body` change it, stamps it with
  // `at` (the store clock's time, read once per call, when not given) and this computer's
  // name (whatever the body set), stores it, even when it changes nothing, and returns it.
  // An operation that records its time elsewhere too gives its own reading as `at`.
  TransactionEdit updateEdit(const std::string& transactionID,
                             const std::function<void(TransactionEdit&)>& body,
                             std::optional<Timestamp> at = std::nullopt);
  // updateEdit() of many transactions in one read-modify-write of edits.json: in order,
  // each transaction's edit is found or created, changed by `body` (given the transaction's
  // index in `transactionIDs`) and stamped as updateEdit() stamps it, all with one time, so
  // the file ends as that many updateEdit() calls would leave it. Every edit is stored, or
  // none when anything fails.
  void updateEdits(const std::vector<std::string>& transactionIDs,
                   const std::function<void(std::size_t index, TransactionEdit&)>& body,
                   std::optional<Timestamp> at = std::nullopt);

  // The latest modification time among the four files; nothing when none exists. Reads
  // only metadata and never fails. Finer than a second, so two writes within one second
  // are told apart.
  std::optional<std::chrono::system_clock::time_point> lastModified() const noexcept;

  // Replaces the four files with the given values, one read-modify-write each, in the
  // order workspace, transactions, edits, balances; stops at the first failure (files
  // written before it stay written).
  void saveAll(const Workspace& workspace, const std::vector<Transaction>& transactions,
               const TransactionEdits& edits, const std::vector<BalancePoint>& balances);

  // Whether loadLedger() reads the balance history.
  enum class BalanceHistory { read, leftOut };
  // The four loads, then a Ledger over them. With the balance history left out the ledger
  // has no balance points, so it is no answer to questions about balances or net worth, and
  // a broken balances.json goes unnoticed; its entries are the same.
  Ledger loadLedger(BalanceHistory balanceHistory = BalanceHistory::read) const;
  // What one file held when a read took it: its size and a hash of its bytes; `exists`
  // false (and the rest 0) when there was no file. Equal marks mean the same bytes, but
  // for a hash collision (about 1 in 2^64 per comparison).
  struct FileMark {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileMark&) const = default;
  };
  // The files a ledger's entries and balance points were read from, marked from the very
  // bytes decoded.
  struct LedgerSources {
    FileMark transactions;
    FileMark edits;
    FileMark balances;
    bool operator==(const LedgerSources&) const = default;
  };
  // A ledger with what it was read from.
  struct LedgerRead {
    std::shared_ptr<const Ledger> ledger;
    LedgerSources sources;
    // Only workspace.json was decoded: the entries are those of the earlier read's ledger.
    bool reused = false;
  };
  // loadLedger() and its sources. Given an earlier read, transactions.json, edits.json and
  // balances.json are decoded only when one of them no longer holds the bytes that read
  // decoded, or the new workspace differs from its ledger's in something the entries are
  // made of (Ledger::buildsAlike()); otherwise the result is that ledger over the new
  // workspace (Ledger::withWorkspace()), sharing its entries. Throws as loadLedger() does.
  LedgerRead readLedger(const LedgerRead* earlier = nullptr) const;
  // A Ledger for questions about one month (a month key; anything else gives loadLedger()):
  // its entries of `month`, and so spending() and income() of that month, are exactly
  // loadLedger()'s. It holds only the transactions from a few days before the month on and
  // their edits and no balance points, so it is no answer to questions about other periods
  // or balances. The workspace, transactions and edits files are read and checked as by
  // loadLedger(), so it fails when that does, except on a broken balances.json, which it
  // does not read.
  Ledger loadLedgerForMonth(std::string_view month) const;

  // How store files are written: keys sorted, compact. Backups and the cloud state use
  // their own copies (a backup turns on `pretty`).
  static Json::WriteOptions encoder() { return Json::WriteOptions{}; }

  // ---- Merges (StoreMerges.h), each one read-modify-write of its file ----

  // mergeTransactions() on transactions.json. When a pending transaction gives way to its
  // posted form under a new id, the user's edit of the pending one moves to the posted id
  // (unless that id has an edit of its own), so the edit survives the charge posting;
  // edits.json is written before transactions.json.
  TransactionMerge mergeTransactions(const std::vector<Transaction>& incoming);
  // mergeEdits() on edits.json; the number of edits taken.
  std::size_t mergeEdits(const std::vector<TransactionEdit>& incoming);
  // mergeBalances() on balances.json with the accounts and the day `day`. When an account
  // has no point yet, its history is rebuilt from transactions.json, which is then loaded
  // (throwing, without writing, when it cannot be read).
  void mergeBalances(const std::vector<Account>& accounts, const std::string& day);
  // Removes every transaction for which `test` is true; the rest keep their order.
  void removeTransactions(const std::function<bool(const Transaction&)>& test);
  void replaceBalances(const std::vector<BalancePoint>& balances);

  // ---- For restore (Backup.cpp) ----

  // Replaces one file with already encoded content under the same locks as a
  // read-modify-write, without reading the current file first, so that a file that can
  // no longer be decoded can still be replaced. Callers keep a copy of what was there.
  void replaceFile(File file, std::string_view encoded);

 private:
  void restrictToOwner() const;
  // The exclusive cross-process lock of one file (its byte in the lock file).
  FileLock lockFile(File file) const;
  // The file's bytes; nothing when it does not exist.
  std::optional<std::string> readBytes(File file) const;
  // Writes a file atomically. `wasMissing`: the new content started from the default
  // value, so a file that appeared meanwhile is kept and the write fails.
  void writeBytes(File file, std::string_view bytes, bool wasMissing);
  // The common read-modify-write: under the mutex and the file's lock, hands `change` the
  // current bytes (nothing for a missing file); `change` returns the bytes to write.
  void readModifyWrite(File file,
                       const std::function<std::string(const std::optional<std::string>&)>& change);
  template <class Value, class Decode, class Encode>
  Value modify(File file, Value missing, const std::function<void(Value&)>& body, Decode decode,
               Encode encode);

  const std::filesystem::path folder_;
  const Clock clock_;
  std::mutex mutex_;  // serialises this object's read-modify-writes
};

}  // namespace vellamor
