// Several writers on one workspace folder at once (threads with their own store objects,
// and separate processes), and a writer killed in the middle of a write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kit/base/Json.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::txn;
using File = WorkspaceStore::File;

constexpr int writers = 4;
constexpr int rounds = 20;

// One writer's share of the work: per round a transaction merge, an edit, an incoming edit
// merged with others and a workspace change, every one a read-modify-write that must not
// lose anybody else's.
void writeRounds(WorkspaceStore& store, int writer) {
  for (int round = 0; round < rounds; ++round) {
    const std::string key = fmt::format("w{}-r{:02}", writer, round);
    store.mergeTransactions({txn(key, fmt::format("2026-01-{:02}", round % 28 + 1), "-1.00")});
    store.updateEdit(key, [&](TransactionEdit& e) { e.note = key; });
    // Every writer also merges an edit of one shared transaction, as an iCloud pull does.
    TransactionEdit shared("shared", testing::at("2026-01-01T00:00:00Z"), key);
    shared.name = key;
    store.mergeEdits({shared});
    store.update([&](Workspace& w) { w.recurring[key] = RecurringStatus::confirmed; });
  }
}

void expectNothingLost(const WorkspaceStore& store) {
  const std::vector<Transaction> transactions = store.loadTransactions();
  const TransactionEdits edits = store.loadEdits();
  const Workspace workspace = store.loadWorkspace();
  EXPECT_EQ(transactions.size(), static_cast<std::size_t>(writers * rounds));
  EXPECT_EQ(edits.size(), static_cast<std::size_t>(writers * rounds + 1));
  EXPECT_EQ(workspace.recurring.size(), static_cast<std::size_t>(writers * rounds));
  for (int writer = 0; writer < writers; ++writer) {
    for (int round = 0; round < rounds; ++round) {
      const std::string key = fmt::format("w{}-r{:02}", writer, round);
      ASSERT_TRUE(edits.contains(key)) << key;
      EXPECT_EQ(edits.at(key).note, key);
      EXPECT_TRUE(workspace.recurring.contains(key)) << key;
    }
  }
  EXPECT_TRUE(std::is_sorted(transactions.begin(), transactions.end(), Transaction::isNewer));
}

// Reads the four files over and over while the writers run: each must parse every time.
class Reader {
 public:
  explicit Reader(const fs::path& folder)
      : thread_([this, folder] {
          const WorkspaceStore store(folder);
          while (!stop_) {
            try {
              store.loadWorkspace();
              store.loadTransactions();
              store.loadEdits();
              store.loadBalances();
              ++reads_;
            } catch (const std::exception& error) {
              ++failures_;
            }
          }
        }) {}
  ~Reader() { finish(); }
  void finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int failures() const { return failures_; }
  int reads() const { return reads_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> reads_{0};
  std::atomic<int> failures_{0};
  std::thread thread_;
};

TEST(StoreConcurrency, ThreadsWithTheirOwnStoreObjectsLoseNoWrite) {
  TempFolder temp;
  Reader reader(temp.path());
  std::vector<std::thread> threads;
  for (int writer = 0; writer < writers; ++writer) {
    threads.emplace_back([&, writer] {
      WorkspaceStore store(temp.path());
      writeRounds(store, writer);
    });
  }
  for (std::thread& thread : threads) thread.join();
  reader.finish();
  EXPECT_EQ(reader.failures(), 0);
  expectNothingLost(WorkspaceStore(temp.path()));
}

TEST(StoreConcurrency, ThreadsSharingOneStoreObjectLoseNoWrite) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  std::vector<std::thread> threads;
  for (int writer = 0; writer < writers; ++writer) {
    threads.emplace_back([&, writer] { writeRounds(store, writer); });
  }
  for (std::thread& thread : threads) thread.join();
  expectNothingLost(store);
}

TEST(StoreConcurrency, ProcessesLoseNoWrite) {
  TempFolder temp;
  std::vector<pid_t> children;
  for (int writer = 0; writer < writers; ++writer) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child: its own store on the same folder, then out without running the
      // parent's clean-up.
      int status = 0;
      try {
        WorkspaceStore store(temp.path());
        writeRounds(store, writer);
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  Reader reader(temp.path());
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  reader.finish();
  EXPECT_EQ(reader.failures(), 0);
  EXPECT_GT(reader.reads(), 0);
  expectNothingLost(WorkspaceStore(temp.path()));
}

// A writer killed at a random moment of writing a large file leaves the old or the new
// file, whole; and its lock dies with it.
TEST(StoreConcurrency, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
  TempFolder temp;
  const auto editsNamed = [](const std::string& device) {
    TransactionEdits edits;
    for (int i = 0; i < 20000; ++i) {
      const std::string id = fmt::format("T{:06}", i);
      TransactionEdit e(id, testing::at("2026-01-01T00:00:00Z"), device);
      e.note = "a fairly long note so that the file takes a while to write " + id;
      edits.emplace(id, std::move(e));
    }
    return edits;
  };
  const TransactionEdits first = editsNamed("first");
  const TransactionEdits second = editsNamed("second");
  {
    WorkspaceStore store(temp.path());
    store.modifyEdits({}, [&](TransactionEdits& edits) { edits = first; });
  }

  std::mt19937 random(20260301);
  for (int attempt = 0; attempt < 6; ++attempt) {
    SCOPED_TRACE(attempt);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      WorkspaceStore store(temp.path());
      for (int i = 0;; ++i) {
        try {
          store.modifyEdits({}, [&](TransactionEdits& edits) { edits = i % 2 ? first : second; });
        } catch (...) {
          ::_exit(1);
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";

    WorkspaceStore store(temp.path());
    const TransactionEdits now = store.loadEdits();
    EXPECT_TRUE(now == first || now == second);
    // The lock went with the writer: this write must not wait for it.
    store.modifyEdits({}, [&](TransactionEdits& edits) { edits = first; });
  }
  // Interrupted writes left temporary files behind; opening the store removed them.
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".vellamor-tmp-"), std::string::npos)
        << entry.path();
  }
}

}  // namespace
}  // namespace vellamor
