#include "kit/store/WorkspaceStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/base/Timestamp.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/Ledger.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/DeviceName.h"
#include "kit/platform/ExitGuard.h"
#include "kit/platform/OwnerOnly.h"
#include "kit/platform/Paths.h"
#include "kit/store/Backup.h"
#include "kit/store/EditsFileScan.h"
#include "kit/store/LargeFiles.h"

namespace vellamor {

namespace fs = std::filesystem;

namespace {

// Decodes one file's text, turning any failure into an error that names the file, so the
// user knows which file to repair.
template <class Decode>
auto decodeFile(const fs::path& path, std::string_view bytes, Decode decode) {
  try {
    return decode(bytes);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    throw VellamorError::invalid(
        fmt::format("The file \"{}\" can't be read: {}", path.string(), error.what()));
  }
}

std::string encodeFile(const Json& json) { return json.dump(WorkspaceStore::encoder()); }

const auto encodeTransactionsFile = [](const std::vector<Transaction>& transactions) {
  return encodeTransactionsText(transactions);
};
const auto encodeEditsFile = [](const TransactionEdits& edits) { return encodeEditsText(edits); };

// The three large files are read straight from their text into records.
const auto decodeWorkspace = [](std::string_view text) {
  return Workspace::fromJson(Json::parse(text, Json::DuplicateKeys::refuse));
};
const auto decodeTransactionList = [](std::string_view text) {
  return decodeTransactionsText(text);
};
const auto decodeEditMap = [](std::string_view text) { return decodeEditsText(text); };
const auto decodeBalanceList = [](std::string_view text) { return decodeBalancesText(text); };

}  // namespace

std::string WorkspaceStore::fileName(File file) {
  switch (file) {
    case File::workspace:
      return "workspace.json";
    case File::transactions:
      return "transactions.json";
    case File::edits:
      return "edits.json";
    case File::balances:
      return "balances.json";
  }
  return {};
}

fs::path WorkspaceStore::defaultFolder() { return workspaceFolder(); }

WorkspaceStore::WorkspaceStore(fs::path folder, Clock clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {
  createFolders(folder_);
  restrictToOwner();
  removeLeftoverTemporaries(folder_);
  removeLeftoverTemporaries(folder_ / Backup::backupsFolderName);
}

void WorkspaceStore::restrictToOwner() const {
  // Files written here are private already; these may come from a copy made by hand or
  // by an older version.
  vellamor::restrictToOwner(folder_);
  for (File file : allFiles) vellamor::restrictToOwner(path(file));
  vellamor::restrictToOwner(folder_ / lockFileName);
  const fs::path backups = folder_ / Backup::backupsFolderName;
  vellamor::restrictToOwner(backups);
  std::error_code error;
  for (fs::directory_iterator it(backups, error), end; !error && it != end; it.increment(error)) {
    vellamor::restrictToOwner(it->path());
  }
}

// ---- Reading ----

std::optional<std::string> WorkspaceStore::readBytes(File file) const {
  return readFile(path(file));
}

Workspace WorkspaceStore::loadWorkspace() const {
  const std::optional<std::string> bytes = readBytes(File::workspace);
  if (!bytes) return Workspace{};
  return decodeFile(path(File::workspace), *bytes, decodeWorkspace);
}

namespace {

// A read error met while decoding, carried past decodeFile (which would otherwise word it
// as undecodable content) to be thrown as it was.
struct ReadFailed {
  std::exception_ptr error;
};

// What `file` holds, read through it again in steps of 1 MB.
WorkspaceStore::FileMark markOf(const ReadableFile& file) {
  constexpr std::size_t step = std::size_t{1} << 20;
  const auto buffer = std::make_unique_for_overwrite<char[]>(step);
  WorkspaceStore::FileMark mark;
  mark.exists = true;
  std::size_t hash = 0;
  for (std::size_t got; (got = file.readAt(mark.size, buffer.get(), step)) > 0;) {
    hashCombine(hash, std::hash<std::string_view>{}(std::string_view(buffer.get(), got)));
    mark.size += got;
  }
  hashCombine(hash, mark.size);
  mark.hash = hash;
  return mark;
}

// Decodes a large file read in pieces (`decode(read, sizeHint)`); nothing when it does not
// exist. Read errors are thrown as readFile() throws them, decode errors name the file. With
// `mark`, the file is marked too, through the descriptor the decoding read (the store's
// writes replace a file, never change one in place, so both saw the same bytes).
template <class Decode>
auto loadInPieces(const fs::path& path, Decode decode, WorkspaceStore::FileMark* mark = nullptr)
    -> std::optional<decltype(decode(std::declval<const ReadAt&>(), std::size_t{}))> {
  const std::optional<ReadableFile> file = ReadableFile::open(path);
  if (mark) *mark = {};
  if (!file) return std::nullopt;
  const ReadAt read = [&](std::uint64_t offset, char* buffer, std::size_t count) {
    try {
      return file->readAt(offset, buffer, count);
    } catch (...) {
      throw ReadFailed{std::current_exception()};
    }
  };
  try {
    auto decoded = decodeFile(path, std::string_view(),
                              [&](std::string_view) { return decode(read, file->size()); });
    if (mark) *mark = markOf(*file);
    return decoded;
  } catch (const ReadFailed& failed) {
    std::rethrow_exception(failed.error);
  }
}

// The mark of the file at `path` as it is now, without decoding it.
WorkspaceStore::FileMark markFile(const fs::path& path) {
  const std::optional<ReadableFile> file = ReadableFile::open(path);
  return file ? markOf(*file) : WorkspaceStore::FileMark{};
}

// Runs `jobs` at once where there are cores to spare, each on a thread of its own but the
// first; one after another otherwise. Gives each job's error (or null) in their order, for
// the caller to throw the one that reading in order would have met first.
template <std::size_t N>
std::array<std::exception_ptr, N> runAtOnce(const std::array<std::function<void()>, N>& jobs) {
  std::array<std::exception_ptr, N> errors;
  const auto run = [&](std::size_t i) noexcept {
    try {
      jobs[i]();
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  std::vector<std::jthread> helpers;
  if (usableCores() > 1) {
    helpers.reserve(N - 1);
    for (std::size_t i = 1; i < N; ++i) {
      try {
        helpers.emplace_back(run, i);
      } catch (const std::system_error&) {
        run(i);  // no thread to be had: this one reads it
      }
    }
  } else {
    for (std::size_t i = 1; i < N; ++i) run(i);
  }
  run(0);
  return errors;
}

void throwFirst(std::initializer_list<std::exception_ptr> errors) {
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

// The ids of the transactions a month's ledger keeps. Most edits are of others: a bit per
// hash of an id's first and last bytes turns nearly all of those away before the set's hash
// of the whole id and its probe, which cost a noticeable part of a month's answer.
class KeptIds {
 public:
  void insert(std::string_view id) {
    const std::size_t bit = bitOf(id);
    bits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    ids_.emplace(id);
  }

  bool contains(std::string_view id) const {
    const std::size_t bit = bitOf(id);
    return (bits_[bit / 64] >> (bit % 64) & 1) != 0 && ids_.find(id) != ids_.end();
  }

 private:
  static constexpr unsigned bitsLog = 16;

  static std::size_t bitOf(std::string_view id) noexcept {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = std::min<std::size_t>(id.size(), 8);
    if (n > 0) {
      std::memcpy(&head, id.data(), n);
      std::memcpy(&tail, id.data() + id.size() - n, n);
    }
    const std::uint64_t mixed =
        (head * 0x9E3779B97F4A7C15u) ^ ((tail ^ id.size()) * 0xC2B2AE3D27D4EB4Fu);
    return static_cast<std::size_t>((mixed ^ (mixed >> 29)) * 0x165667B19E3779F9u >>
                                    (64 - bitsLog));
  }

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  std::array<std::uint64_t, (std::size_t{1} << bitsLog) / 64> bits_{};
  std::unordered_set<std::string, TextHash, std::equal_to<>> ids_;
};

// The workspace file, then the balances (marked into `balancesMark` when given), as one job
// (the workspace file is small, not worth a thread of its own). The workspace's error is kept
// apart, so the caller can throw the first error in file order.
std::function<void()> workspaceAndBalances(const WorkspaceStore& store, Workspace& workspace,
                                           std::vector<BalancePoint>* balances,
                                           WorkspaceStore::FileMark* balancesMark,
                                           std::exception_ptr& workspaceError) {
  return [&store, &workspace, balances, balancesMark, &workspaceError] {
    try {
      workspace = store.loadWorkspace();
    } catch (...) {
      workspaceError = std::current_exception();
    }
    if (!balances) return;
    *balances =
        loadInPieces(
            store.path(WorkspaceStore::File::balances),
            [](const ReadAt& read, std::size_t size) { return readBalancesFile(read, size); },
            balancesMark)
            .value_or(std::vector<BalancePoint>());
  };
}

// loadLedger(), marking the three large files into `sources` when given.
Ledger loadMarkedLedger(const WorkspaceStore& store, WorkspaceStore::BalanceHistory balanceHistory,
                        WorkspaceStore::LedgerSources* sources) {
  using File = WorkspaceStore::File;
  Workspace workspace;
  TransactionBlocks transactions;
  Ledger::IndexedEdits edits;
  std::vector<BalancePoint> balances;
  // The files are independent: read at once, they take about as long as the largest. The
  // transactions stay in the blocks they were read into: the build takes them so, freeing
  // each block once its records are entries. The edits are needed only once the build has
  // sorted: it begins while they are still being read and indexed.
  std::exception_ptr editsError;
  const auto readEdits = [&]() noexcept {
    try {
      edits = Ledger::IndexedEdits(
          loadInPieces(
              store.path(File::edits),
              [](const ReadAt& read, std::size_t size) { return readEditsFileLists(read, size); },
              sources ? &sources->edits : nullptr)
              .value_or(std::vector<EntryEditList>()));
    } catch (...) {
      editsError = std::current_exception();
    }
  };
  std::jthread editsReader;
  if (usableCores() > 1) {
    try {
      editsReader = std::jthread(readEdits);
    } catch (const std::system_error&) {
      readEdits();  // no thread to be had: read them now
    }
  } else {
    readEdits();
  }
  std::exception_ptr workspaceError;
  const bool readBalances = balanceHistory == WorkspaceStore::BalanceHistory::read;
  const auto errors =
      runAtOnce<2>({[&] {
                      transactions = loadInPieces(
                                         store.path(File::transactions),
                                         [](const ReadAt& read, std::size_t size) {
                                           return readTransactionsFileBlocks(read, size);
                                         },
                                         sources ? &sources->transactions : nullptr)
                                         .value_or(TransactionBlocks());
                    },
                    workspaceAndBalances(store, workspace, readBalances ? &balances : nullptr,
                                         sources ? &sources->balances : nullptr, workspaceError)});
  const auto waitForEdits = [&] {
    if (editsReader.joinable()) editsReader.join();
  };
  if (workspaceError || errors[0] || errors[1]) {
    waitForEdits();
    throwFirst({workspaceError, errors[0], editsError, errors[1]});
  }
  return Ledger::ofParts(
      std::move(workspace), std::move(transactions),
      [&] {
        waitForEdits();
        if (editsError) std::rethrow_exception(editsError);
        return std::move(edits);
      },
      std::move(balances));
}

}  // namespace

std::vector<Transaction> WorkspaceStore::loadTransactions() const {
  return loadInPieces(
             path(File::transactions),
             [](const ReadAt& read, std::size_t size) { return readTransactionsFile(read, size); })
      .value_or(std::vector<Transaction>());
}

TransactionEdits WorkspaceStore::loadEdits() const {
  return loadInPieces(path(File::edits), [](const ReadAt& read,
                                            std::size_t size) { return readEditsFile(read, size); })
      .value_or(TransactionEdits());
}

std::vector<BalancePoint> WorkspaceStore::loadBalances() const {
  return loadInPieces(
             path(File::balances),
             [](const ReadAt& read, std::size_t size) { return readBalancesFile(read, size); })
      .value_or(std::vector<BalancePoint>());
}

Ledger WorkspaceStore::loadLedger(BalanceHistory balanceHistory) const {
  return loadMarkedLedger(*this, balanceHistory, nullptr);
}

WorkspaceStore::LedgerRead WorkspaceStore::readLedger(const LedgerRead* earlier) const {
  if (earlier && earlier->ledger) {
    // The likeliest to have changed first (an edit, then a sync's balances), so that a
    // change is mostly found before the largest file is read through.
    const LedgerSources& was = earlier->sources;
    if (markFile(path(File::edits)) == was.edits &&
        markFile(path(File::balances)) == was.balances &&
        markFile(path(File::transactions)) == was.transactions) {
      if (std::optional<Ledger> ledger = earlier->ledger->withWorkspace(loadWorkspace())) {
        return {std::make_shared<const Ledger>(std::move(*ledger)), was, true};
      }
    }
  }
  LedgerRead read;
  read.ledger =
      std::make_shared<const Ledger>(loadMarkedLedger(*this, BalanceHistory::read, &read.sources));
  return read;
}

Ledger WorkspaceStore::loadLedgerForMonth(std::string_view month) const {
  if (!MonthKey::isValid(month)) return loadLedger();
  // Transfer pairing serves outflows newest first, each taking the newest free inflow of its
  // size within the window. An outflow older than the window before the month is served
  // after all of the month's and reaches none of its inflows; an inflow older than that is
  // out of the month's outflows' reach; and the outflows within that window come to such
  // older inflows only after the month's, so leaving them out changes nothing of the month
  // (the differential test of this against loadLedger() goes over every month).
  const std::string firstDay = std::string(month) + "-01";
  const std::string from = DayKey::adding(-Ledger::transferWindowDays, firstDay);
  // Read in file order, on this thread: the workspace file is small, and a thread for it
  // costs more than it saves. The balance points are left out: a month's questions
  // (spending, income) never look at them, and at 10k transactions decoding them cost
  // about as much as the month's transactions.
  Workspace workspace = loadWorkspace();
  std::vector<Transaction> transactions =
      loadInPieces(path(File::transactions), [&](const ReadAt& read, std::size_t size) {
        return readTransactionsFile(read, size, [&](std::string_view day) { return day >= from; });
      }).value_or(std::vector<Transaction>());
  KeptIds kept;
  for (const Transaction& transaction : transactions) kept.insert(transaction.id);
  TransactionEdits edits =
      loadInPieces(path(File::edits), [&](const ReadAt& read, std::size_t size) {
        return readEditsFile(read, size, [&](std::string_view id) { return kept.contains(id); });
      }).value_or(TransactionEdits());
  return Ledger(std::move(workspace), std::move(transactions), edits, {});
}

std::optional<std::chrono::system_clock::time_point> WorkspaceStore::lastModified() const noexcept {
  std::optional<std::chrono::system_clock::time_point> latest;
  for (File file : allFiles) {
    struct stat info {};
    try {
      if (::stat(path(file).c_str(), &info) != 0) continue;
    } catch (...) {
      continue;  // the path could not be built (out of memory): skip it like a missing file
    }
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    if (!latest || modified > *latest) latest = modified;
  }
  return latest;
}

// ---- Writing ----

FileLock WorkspaceStore::lockFile(File file) const {
  return FileLock(folder_ / lockFileName, static_cast<std::uint32_t>(file));
}

void WorkspaceStore::writeBytes(File file, std::string_view bytes, bool wasMissing) {
  const fs::path target = path(file);
  if (!wasMissing) {
    writeFileAtomically(target, bytes, ExistingFile::replace);
    return;
  }
  // Started from the default value: never replace a file that turned up meanwhile
  // (copied in by hand, or written by a program that does not take the lock).
  if (!writeFileAtomically(target, bytes, ExistingFile::keep)) {
    throw VellamorError::invalid(fmt::format(
        "The file \"{}\" appeared while Vellamor was creating it, so it was left as it is. "
        "Try again.",
        target.string()));
  }
}

void WorkspaceStore::readModifyWrite(
    File file, const std::function<std::string(const std::optional<std::string>&)>& change) {
  std::lock_guard guard(mutex_);
  FileLock lock = lockFile(file);
  // From its read on, the change is due: a program that ends meanwhile lets it finish.
  const ExitGuard writing;
  const std::optional<std::string> current = readBytes(file);
  const std::string next = change(current);
  writeBytes(file, next, !current.has_value());
}

template <class Value, class Decode, class Encode>
Value WorkspaceStore::modify(File file, Value missing, const std::function<void(Value&)>& body,
                             Decode decode, Encode encode) {
  Value value = std::move(missing);
  readModifyWrite(file, [&](const std::optional<std::string>& current) {
    if (current) value = decodeFile(path(file), *current, decode);
    body(value);
    if constexpr (std::is_same_v<decltype(encode(value)), std::string>) {
      return encode(value);
    } else {
      return encodeFile(encode(value));
    }
  });
  return value;
}

Workspace WorkspaceStore::modifyWorkspace(Workspace missing,
                                          const std::function<void(Workspace&)>& body) {
  return modify(File::workspace, std::move(missing), body, decodeWorkspace,
                [](const Workspace& value) { return value.toJson(); });
}

std::vector<Transaction> WorkspaceStore::modifyTransactions(
    std::vector<Transaction> missing, const std::function<void(std::vector<Transaction>&)>& body) {
  return modify(File::transactions, std::move(missing), body, decodeTransactionList,
                encodeTransactionsFile);
}

TransactionEdits WorkspaceStore::modifyEdits(TransactionEdits missing,
                                             const std::function<void(TransactionEdits&)>& body) {
  return modify(File::edits, std::move(missing), body, decodeEditMap, encodeEditsFile);
}

std::vector<BalancePoint> WorkspaceStore::modifyBalances(
    std::vector<BalancePoint> missing,
    const std::function<void(std::vector<BalancePoint>&)>& body) {
  return modify(File::balances, std::move(missing), body, decodeBalanceList,
                [](const std::vector<BalancePoint>& value) { return encodeBalancesText(value); });
}

void WorkspaceStore::update(const std::function<void(Workspace&)>& body) {
  modifyWorkspace(Workspace{}, body);
}

namespace {

// What every edit write does to one edit: the stored edit, or a new one, is changed by the
// write's body and then stamped with the write's time and this computer's name, whatever
// the body set.
struct EditStamp {
  Timestamp at;
  std::string device;

  TransactionEdit created(const std::string& transactionID) const {
    return TransactionEdit(transactionID, at, device);
  }
  template <class Body>
  void change(TransactionEdit& edit, Body&& body) const {
    body(edit);
    edit.updatedAt = at;
    edit.device = device;
  }
  template <class Body>
  const TransactionEdit& change(TransactionEdits& edits, const std::string& transactionID,
                                Body&& body) const {
    TransactionEdit& edit = edits.try_emplace(transactionID, created(transactionID)).first->second;
    change(edit, body);
    return edit;
  }
};

}  // namespace

TransactionEdit WorkspaceStore::updateEdit(const std::string& transactionID,
                                           const std::function<void(TransactionEdit&)>& body,
                                           std::optional<Timestamp> at) {
  const EditStamp stamp{at ? *at : clock_.now(), DeviceName::current()};
  TransactionEdit stored;
  readModifyWrite(File::edits, [&](const std::optional<std::string>& current) -> std::string {
    // The quick path: in a file of the store's own form, only this edit's bytes change,
    // so the other edits are read and checked but never mapped, sorted and joined again.
    if (current) {
      if (const std::optional<EditSpot> spot = findEditInStoreForm(*current, transactionID)) {
        TransactionEdit edit = spot->found ? spot->edit : stamp.created(transactionID);
        stamp.change(edit, body);
        stored = edit;
        std::string member;
        Json::appendString(member, transactionID);
        member += ':';
        appendStored(member, edit);
        std::string next;
        next.reserve(current->size() + member.size() + 1);
        next.append(*current, 0, spot->begin);
        if (spot->joint == EditSpot::Joint::commaBefore && !spot->found) next += ',';
        next += member;
        if (spot->joint == EditSpot::Joint::commaAfter && !spot->found) next += ',';
        next.append(*current, spot->end);
        return next;
      }
    }
    TransactionEdits edits;
    if (current) edits = decodeFile(path(File::edits), *current, decodeEditMap);
    stored = stamp.change(edits, transactionID, body);
    return encodeEditsFile(edits);
  });
  return stored;
}

void WorkspaceStore::updateEdits(
    const std::vector<std::string>& transactionIDs,
    const std::function<void(std::size_t index, TransactionEdit&)>& body,
    std::optional<Timestamp> at) {
  const EditStamp stamp{at ? *at : clock_.now(), DeviceName::current()};
  readModifyWrite(File::edits, [&](const std::optional<std::string>& current) {
    TransactionEdits edits;
    if (current) edits = decodeFile(path(File::edits), *current, decodeEditMap);
    for (std::size_t index = 0; index < transactionIDs.size(); ++index) {
      stamp.change(edits, transactionIDs[index], [&](TransactionEdit& edit) { body(index, edit); });
    }
    return encodeEditsFile(edits);
  });
}

void WorkspaceStore::saveAll(const Workspace& workspace,
                             const std::vector<Transaction>& transactions,
                             const TransactionEdits& edits,
                             const std::vector<BalancePoint>& balances) {
  modifyWorkspace(Workspace{}, [&](Workspace& value) { value = workspace; });
  modifyTransactions({}, [&](std::vector<Transaction>& value) { value = transactions; });
  modifyEdits({}, [&](TransactionEdits& value) { value = edits; });
  modifyBalances({}, [&](std::vector<BalancePoint>& value) { value = balances; });
}

void WorkspaceStore::replaceFile(File file, std::string_view encoded) {
  std::lock_guard guard(mutex_);
  FileLock lock = lockFile(file);
  const ExitGuard writing;
  writeBytes(file, encoded, false);
}

// ---- Merges ----

TransactionMerge WorkspaceStore::mergeTransactions(const std::vector<Transaction>& incoming) {
  std::lock_guard guard(mutex_);
  FileLock transactionsLock = lockFile(File::transactions);
  const ExitGuard writing;
  const std::optional<std::string> current = readBytes(File::transactions);
  std::vector<Transaction> transactions;
  if (current) transactions = decodeFile(path(File::transactions), *current, decodeTransactionList);
  TransactionMerge result = vellamor::mergeTransactions(transactions, incoming);

  if (!result.posted.empty()) {
    // Edits first: if writing the transactions then fails, the next pull replaces the
    // pending transaction again and finds its edit already under the posted id.
    FileLock editsLock = lockFile(File::edits);
    if (const std::optional<std::string> editBytes = readBytes(File::edits)) {
      TransactionEdits edits = decodeFile(path(File::edits), *editBytes, decodeEditMap);
      if (carryEdits(edits, result.posted) > 0) {
        writeBytes(File::edits, encodeEditsFile(edits), false);
      }
    }
  }
  writeBytes(File::transactions, encodeTransactionsFile(transactions), !current.has_value());
  return result;
}

std::size_t WorkspaceStore::mergeEdits(const std::vector<TransactionEdit>& incoming) {
  std::size_t taken = 0;
  modifyEdits({}, [&](TransactionEdits& edits) { taken = vellamor::mergeEdits(edits, incoming); });
  return taken;
}

void WorkspaceStore::mergeBalances(const std::vector<Account>& accounts, const std::string& day) {
  modifyBalances({}, [&](std::vector<BalancePoint>& balances) {
    // Transactions only serve to rebuild the history of an account without any point, and
    // reading them is most of the cost; a sync of known accounts needs none.
    std::unordered_set<std::string_view> withHistory;
    for (const BalancePoint& point : balances) withHistory.insert(point.accountID);
    const bool rebuilds = std::any_of(accounts.begin(), accounts.end(), [&](const Account& a) {
      return !withHistory.contains(a.id);
    });
    const std::vector<Transaction> transactions =
        rebuilds ? loadTransactions() : std::vector<Transaction>();
    vellamor::mergeBalances(balances, accounts, day, transactions);
  });
}

void WorkspaceStore::removeTransactions(const std::function<bool(const Transaction&)>& test) {
  modifyTransactions(
      {}, [&](std::vector<Transaction>& transactions) { std::erase_if(transactions, test); });
}

void WorkspaceStore::replaceBalances(const std::vector<BalancePoint>& balances) {
  modifyBalances({}, [&](std::vector<BalancePoint>& value) { value = balances; });
}

}  // namespace vellamor
