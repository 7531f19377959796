// A small workspace for the transactions screen's tests, and an app model opened on a copy
// of it with its clock stopped on 2026-03-10 and its background loops still.
//
// Accounts: a checking account ("TOTAL CHECKING (...1234)", Chase), a card ("Rewards Card
// x4321", American Express), a brokerage (investment) and a savings account without
// transactions, and a joint account with exactly one.
// Entries, newest first:
//   t-local2   2026-03-08 card   −5.00 "QUILLBY AND CO"    uncategorised, unreviewed;
//                                                          suggested: Dining (history below)
//   t-gadget   2026-03-07 card −450.00 "NEW GADGETS INC"  unreviewed; flagged (new merchant)
//   t-groc     2026-03-05 card  −84.12 Whole Foods         unreviewed; payee "Whole Foods Market"
//   t-refund   2026-03-04 card  +80.00 "SHOE PALACE"      unreviewed; refunds t-shoes
//   t-pay      2026-03-01 chk +2500.00 "ACME PAYROLL"     reviewed
//   t-shoes    2026-02-20 card  −80.00 "SHOE PALACE"      reviewed
//   t-rent     2026-02-01 chk −1800.00 "RENT"             reviewed; tags "home", "monthly"
//   t-joint    2026-01-15 joint −20.00 "HARDWARE"         reviewed
//   t-local1   2026-01-10 card   −4.50 "QUILLBY AND CO"    filed under Dining by hand, reviewed
//   t-skip     2026-03-06 card   −9.99 "STREAMING"        excluded, unreviewed
#pragma once

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/AppModel.h"
#include "app/shell/LoopClock.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor::testing {

// 2026-03-10T15:00:00Z.
Timestamp transactionsNow();

struct TransactionsFiles {
  Workspace workspace;
  std::vector<Transaction> transactions;
  TransactionEdits edits;
};

// The workspace described above.
TransactionsFiles transactionsFiles();

// `files` with `count` more uncategorised charges at Quillby and Co ("t-quill-0001", …,
// newest first, the day before t-local2), each with Dining suggested.
TransactionsFiles withMoreSuggestions(std::size_t count,
                                      TransactionsFiles files = transactionsFiles());

// Writes the files into `folder` through the store.
void writeTransactionsWorkspace(const std::filesystem::path& folder,
                                const TransactionsFiles& files = transactionsFiles());

// Never wakes: the tests drive no loops.
class StillClock final : public LoopClock {
 public:
  std::unique_ptr<Pause> pause(std::chrono::milliseconds, std::function<void()>) override {
    return std::make_unique<Pause>();
  }
};

// An app model on a private copy of a workspace, loaded with its insights.
struct TransactionsBench {
  QTemporaryDir folder;
  StillClock clock;
  // The model's clock, in seconds, transactionsNow() unless a test moves it; read on worker
  // threads too (the store stamps edits with it).
  std::atomic<std::int64_t> seconds{transactionsNow().time_since_epoch().count()};
  // The app model's tick, for a test that watches texts follow the clock.
  std::chrono::milliseconds tick = DayWatch::defaultTick;
  std::unique_ptr<AppModel> model;

  explicit TransactionsBench(const TransactionsFiles& files = transactionsFiles());
  // Opens the model and waits for its first reload (ledger and insights).
  void open();
  // Reloads and waits until the insights arrive.
  void reload();
  WorkspaceStore store() const { return WorkspaceStore(folder.path().toStdString()); }
  std::filesystem::path path(const char* file) const;
};

}  // namespace vellamor::testing
