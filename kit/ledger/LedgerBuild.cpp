#include "kit/ledger/LedgerBuild.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "kit/base/Cores.h"
#include "kit/ledger/MerchantName.h"
#include "kit/memory/HugePages.h"

namespace vellamor {

namespace {

// Threads, the rounds' pauses and the helpers that pair and free cost about a millisecond of
// CPU: each thread gets 1k entries at least.
constexpr std::size_t leastShare = 1024;
// Several stretches a thread, taken in turn: a thread the system holds back leaves its
// stretches to the others instead of keeping them all waiting.
constexpr std::size_t stretchesPerThread = 4;
// Pieces of the filtering per thread, for the same reason.
constexpr std::size_t filterPiecesPerThread = 4;
// Appended entries' room is made present 2 MB at a time (a page table's span), ahead of
// the writes; all entries' room is advised to huge pages (plan()). Without both, at 1M
// (vellamor_bench, two interleaved rounds of 3, load ~7, 2026-12-18): LedgerBuild 0.70 and
// 1.02 s became 1.60 and 1.91 s, LedgerBuildOneThread 2.03 and 1.52 s became 2.71 and
// 2.67 s, ReadAndBuild 1.33 and 1.55 s became 2.52 and 2.38 s.
constexpr std::size_t touchBytes = std::size_t{2} << 20;

// Runs each of `rounds` on `threads` threads, the caller's own included, none starting a
// round before all have finished the one before; `between[i]` runs once, alone, after round
// i. Every thread is joined before it returns. Where no thread can be started, the threads
// there are do the work (each round takes its work from a shared counter).
template <std::size_t N>
void inRounds(std::size_t threads, const std::array<std::function<void()>, N>& rounds,
              const std::array<std::function<void()>, N - 1>& between) {
  std::size_t finished = 0;
  std::barrier pause(static_cast<std::ptrdiff_t>(threads),
                     [&]() noexcept { between[finished++](); });
  const auto work = [&]() noexcept {
    for (std::size_t round = 0; round < N; ++round) {
      rounds[round]();
      if (round + 1 < N) pause.arrive_and_wait();
    }
  };
  std::vector<std::jthread> helpers;
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      (void)pause.arrive_and_drop();
    }
  }
  work();
}

// Jobs numbered from 0 up to a count, taken in turn by whichever thread asks next.
class Jobs {
 public:
  void setCount(std::size_t count) noexcept { count_ = count; }
  // Runs `job(i)` for each job this thread takes.
  template <class Job>
  void take(Job&& job) {
    for (std::size_t i; (i = next_.fetch_add(1)) < count_;) job(i);
  }

 private:
  std::size_t count_ = 0;  // set before the round that takes them
  std::atomic<std::size_t> next_{0};
};

// The errors of a threaded build: the first by where it arose (round, then job), as the
// steps run one after another would meet it.
class FirstError {
 public:
  void keep(std::size_t round, std::size_t job, std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!error_ || round < round_ || (round == round_ && job < job_)) {
      error_ = std::move(error);
      round_ = round;
      job_ = job;
    }
    any_ = true;
  }
  // Runs `work()`, keeping what it throws.
  template <class Work>
  void guard(std::size_t round, std::size_t job, Work&& work) noexcept {
    try {
      work();
    } catch (...) {
      keep(round, job, std::current_exception());
    }
  }
  // Whether any error was kept.
  bool any() const noexcept { return any_.load(); }
  void rethrow() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr error_;
  std::atomic<bool> any_{false};
  std::size_t round_ = 0;
  std::size_t job_ = 0;
};

}  // namespace

void LedgerBuild::run(Ledger& ledger, TransactionBlocks parts, Ledger::EditsSource edits,
                      const LedgerBuildOptions& options) {
  if (parts.empty()) parts.emplace_back();
  if (!NumberedRecords::fit(parts)) {
    for (std::size_t p = 1; p < parts.size(); ++p) {
      std::move(parts[p].begin(), parts[p].end(), std::back_inserter(parts.front()));
    }
    parts.resize(1);
  }
  LedgerBuild build(ledger, parts, std::move(edits), options);
  if (build.append_) {
    build.buildOnOneThread();
  } else {
    build.buildOnThreads();
  }
  build.indexAccounts();
}

LedgerBuild::LedgerBuild(Ledger& ledger, TransactionBlocks& parts, Ledger::EditsSource edits,
                         const LedgerBuildOptions& options)
    : ledger_(ledger),
      options_(options),
      parts_(parts),
      records_(parts),
      rules_(ledger.workspace_.rules),
      left_(std::make_unique<std::atomic<std::uint32_t>[]>(parts.size())),
      editsSource_(std::move(edits)) {
  accounts_.reserve(ledger_.workspace_.accounts.size());
  for (const Account& account : ledger_.workspace_.accounts) {
    auto [at, added] = accounts_.try_emplace(account.id);
    if (added) at->second.slot = static_cast<std::uint32_t>(accounts_.size() - 1);
    at->second.hidden |= account.hidden;
  }
  named_.assign(accounts_.size(), 0);
  for (const auto& part : parts_) total_ += part.size();

  // Contiguous stretches of the ledger order are resolved on several threads. The memo is
  // pure, so each thread keeps its own and the entries come out the same.
  threads_ = std::max<std::size_t>(options_.threads ? options_.threads : workThreads(), 1);
  const std::size_t most =
      options_.stretch ? (total_ + options_.stretch - 1) / options_.stretch : total_ / leastShare;
  threads_ = std::min(threads_, std::max<std::size_t>(most, 1));
  append_ = threads_ == 1;
}

void LedgerBuild::buildOnOneThread() {
  order_.reserve(total_);
  std::vector<std::uint32_t> keptIn(parts_.size());
  filter(0, total_, order_, named_, keptIn);
  for (std::size_t b = 0; b < parts_.size(); ++b) left_[b].store(keptIn[b]);
  plan();
  sort();
  indexEdits();
  ResolveMemo memo(rules_);
  for (std::size_t s = 0; s < stretches_; ++s) resolve(s, memo);
  freeInputs();
  ledger_.built_->idHashes_ = std::move(idHashes_);
  ledger_.indexWorkspace();
  pair();
  ledger_.indexIDs();
}

void LedgerBuild::buildOnThreads() {
  enum Round : std::size_t { filterRound, planRound, prepareRound, resolveRound, finishRound };
  enum PrepareJob : std::size_t { sortJob, editsJob, workspaceJob, entriesJob, prepareJobCount };
  // The jobs of the finish round: pairing changes only categories, the ids' index reads
  // only ids.
  enum FinishJob : std::size_t { pairJob, idJob, freeJob, finishJobs };

  const std::size_t pieces = threads_ * filterPiecesPerThread;
  std::vector<std::vector<std::uint32_t>> kept(pieces);
  std::vector<std::vector<std::uint8_t>> namedIn(pieces);
  std::vector<std::vector<std::uint32_t>> keptIn(pieces);
  Jobs filterJobs;
  Jobs prepareJobs;
  Jobs stretchJobs;
  Jobs finishing;
  filterJobs.setCount(pieces);
  prepareJobs.setCount(prepareJobCount);
  finishing.setCount(finishJobs);
  FirstError error;

  const auto filterPiece = [&](std::size_t piece) {
    error.guard(filterRound, piece, [&] {
      namedIn[piece].assign(accounts_.size(), 0);
      keptIn[piece].assign(parts_.size(), 0);
      kept[piece].reserve(total_ / pieces + 1);
      filter(piece * total_ / pieces, (piece + 1) * total_ / pieces, kept[piece], namedIn[piece],
             keptIn[piece]);
    });
  };
  // The pieces joined in order, and the plan.
  const auto joinPieces = [&] {
    std::size_t size = 0;
    for (const auto& piece : kept) size += piece.size();
    order_.reserve(size);
    for (auto& piece : kept) {
      order_.insert(order_.end(), piece.begin(), piece.end());
      piece = {};
    }
    for (const auto& piece : namedIn) {
      for (std::size_t slot = 0; slot < piece.size(); ++slot) named_[slot] |= piece[slot];
    }
    for (std::size_t b = 0; b < parts_.size(); ++b) {
      std::uint32_t count = 0;
      for (const auto& piece : keptIn) count += piece[b];
      left_[b].store(count);
    }
    plan();
  };
  const auto prepare = [&](std::size_t job) {
    error.guard(prepareRound, job, [&] {
      if (job == sortJob) {
        sort();
      } else if (job == editsJob) {
        indexEdits();
      } else if (job == workspaceJob) {
        ledger_.indexWorkspace();
      } else {
        // Empty entries for the stretches to fill, made while the others sort and index.
        ledger_.built_->entries_.resize(count_);
      }
    });
  };
  const auto finish = [&](std::size_t job) {
    error.guard(finishRound, job, [&] {
      if (job == pairJob) {
        pair();
      } else if (job == idJob) {
        ledger_.indexIDs();
      } else {
        freeInputs();
      }
    });
  };
  // Whether the resolve round and the finish round are left out, an earlier one having
  // failed: set alone, between rounds.
  bool skipResolve = false;
  bool skipFinish = false;

  inRounds<4>(threads_,
              {[&] { filterJobs.take(filterPiece); }, [&] { prepareJobs.take(prepare); },
               [&] {
                 if (skipResolve) return;
                 std::optional<ResolveMemo> memo;
                 stretchJobs.take([&](std::size_t s) {
                   error.guard(resolveRound, s, [&] {
                     if (!memo) memo.emplace(rules_);
                     resolve(s, *memo);
                   });
                 });
               },
               [&] {
                 if (!skipFinish) finishing.take(finish);
               }},
              {[&] {
                 if (error.any()) return;
                 error.guard(planRound, 0, [&] {
                   joinPieces();
                   stretchJobs.setCount(stretches_);
                 });
               },
               [&] { skipResolve = error.any(); },
               [&] {
                 skipFinish = error.any();
                 if (!skipFinish) ledger_.built_->idHashes_ = std::move(idHashes_);
               }});
  error.rethrow();
}

void LedgerBuild::filter(std::size_t from, std::size_t to, std::vector<std::uint32_t>& kept,
                         std::vector<std::uint8_t>& named,
                         std::vector<std::uint32_t>& keptIn) const {
  std::size_t p = 0;
  std::size_t base = 0;
  while (p < parts_.size() && base + parts_[p].size() <= from) base += parts_[p++].size();
  const AccountInfo* lastInfo = nullptr;
  std::string_view lastAccount;
  bool haveLast = false;
  for (std::size_t at = from; at < to; base += parts_[p++].size()) {
    const std::size_t end = std::min(to, base + parts_[p].size());
    for (std::size_t i = at - base; i < end - base; ++i) {
      const std::string& accountID = parts_[p][i].accountID;
      // Transactions come in runs of one account; skip the hash lookup within a run.
      if (!haveLast || accountID != lastAccount) {
        auto found = accounts_.find(accountID);
        lastInfo = found == accounts_.end() ? nullptr : &found->second;
        lastAccount = accountID;
        haveLast = true;
      }
      if (lastInfo) {
        if (lastInfo->hidden) continue;
        named[lastInfo->slot] = 1;
      }
      kept.push_back(records_.number(p, i));
      ++keptIn[p];
    }
    at = end;
  }
}

void LedgerBuild::plan() {
  count_ = order_.size();
  stretch_ = options_.stretch;
  if (stretch_ == 0) {
    stretch_ = (count_ + threads_ * stretchesPerThread - 1) / (threads_ * stretchesPerThread);
  }
  stretch_ = std::max<std::size_t>(stretch_, 1);
  stretches_ = (count_ + stretch_ - 1) / stretch_;
  idHashes_.resize(count_);
  pairings_.resize(std::max<std::size_t>(stretches_, 1));
  std::vector<LedgerEntry>& entries = ledger_.built_->entries_;
  entries.reserve(count_);
  adviseHugePages(entries.data(), count_ * sizeof(LedgerEntry));
}

void LedgerBuild::sort() { sortIntoLedgerOrder(records_, order_); }

void LedgerBuild::indexEdits() {
  if (editsSource_.borrowed) {
    ownIndex_.emplace(*editsSource_.borrowed);
  } else {
    fetched_ = editsSource_.fetch();
    if (!fetched_.held_) fetched_ = Ledger::IndexedEdits(std::vector<EntryEditList>());
  }
}

void LedgerBuild::resolve(std::size_t s, ResolveMemo& memo) {
  if (ownIndex_) {
    resolve(s, memo, *ownIndex_);
  } else {
    resolve(s, memo, fetched_.held_->index);
  }
}

template <class Edit>
void LedgerBuild::resolve(std::size_t s, ResolveMemo& memo, const EditIndex<Edit>& edits) {
  const std::size_t begin = s * stretch_;
  const std::size_t end = std::min(count_, begin + stretch_);
  const NumberedRecords& records = records_;
  const std::vector<std::uint32_t>& order = order_;
  std::vector<std::uint64_t>& idHashes = idHashes_;
  std::vector<LedgerEntry>& entries = ledger_.built_->entries_;
  TransferPairing& pairing = pairings_[s];
  constexpr std::size_t touchStep = std::max<std::size_t>(touchBytes / sizeof(LedgerEntry), 1);
  std::size_t touchedTo = begin;
  // Records come in runs of one block (the store keeps its file in ledger order): each
  // run is counted off its block once.
  std::size_t runBlock = 0;
  std::uint32_t run = 0;
  for (std::size_t k = begin; k < end; ++k) {
    if (append_ && k == touchedTo) {
      touchedTo = std::min(end, k + touchStep);
      touchEntries(k * sizeof(LedgerEntry), touchedTo * sizeof(LedgerEntry));
    }
    const std::uint32_t number = order[k];
    Transaction& transaction = records[number];
    idHashes[k] = ledgerhash::text(transaction.id);
    const Edit* edit = edits.find(transaction.id, idHashes[k]);
    ResolveMemo::Resolved& resolved = memo.of(transaction);
    const Rule* rule = rules_.firstOf(resolved.candidates, transaction);
    LedgerEntry& entry = append_ ? entries.emplace_back() : entries[k];
    resolveInto(
        entry, std::move(transaction), rule, edit,
        [&](const std::string& raw) -> const SharedText& {
          if (!resolved.named) {
            resolved.name = memo.share(Defaults::cleanName(raw));
            resolved.named = true;
          }
          return resolved.name;
        },
        [&](const Transaction& t) -> const SharedText& { return memo.guess(resolved, t); },
        [&](std::string_view text) { return memo.share(text); });
    // Gathered now, while the entry is at hand, instead of reading every entry again.
    pairing.add(entry, static_cast<std::uint32_t>(k));
    // The record is not read again.
    if (const std::size_t block = records.part(number); block != runBlock) {
      if (run > 0) taken(runBlock, run);
      runBlock = block;
      run = 0;
    }
    ++run;
  }
  if (run > 0) taken(runBlock, run);
}

void LedgerBuild::taken(std::size_t block, std::uint32_t count) {
  // The thread that takes a block's last records frees it: every other thread's reads of
  // the block came before its own count (acquire and release).
  if (left_[block].fetch_sub(count, std::memory_order_acq_rel) == count) {
    parts_[block] = TransactionBlock();
  }
}

void LedgerBuild::freeInputs() {
  // What no longer serves once the entries are made: the blocks not yet freed (those of
  // hidden accounts' records alone) and the edits with their index.
  parts_ = TransactionBlocks();
  fetched_ = Ledger::IndexedEdits();
  ownIndex_.reset();
}

void LedgerBuild::pair() {
  // The stretches' sides joined in ledger order: pair() sees what one pass would gather.
  TransferPairing::joined(pairings_).pair(ledger_.built_->entries_, ledger_.workspace_);
}

void LedgerBuild::indexAccounts() {
  const std::vector<Account>& accounts = ledger_.workspace_.accounts;
  ledger_.built_->accountHasEntries_.assign(accounts.size(), 0);
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    ledger_.built_->accountHasEntries_[i] = named_[accounts_.at(accounts[i].id).slot];
  }
}

void LedgerBuild::touchEntries(std::size_t begin, std::size_t end) {
  if (end <= begin) return;
  auto* const storage = reinterpret_cast<unsigned char*>(ledger_.built_->entries_.data());
  if (prefaultPages(storage + begin, end - begin)) return;
  constexpr std::size_t page = 4096;
  for (std::size_t at = begin; at < end; at += page) storage[at] = 0;
}

}  // namespace vellamor
