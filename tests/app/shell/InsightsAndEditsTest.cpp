// The app model's edits and category suggestions: an edit is written, reloaded and pushed,
// or fails with its sentence and changes nothing; opening a transaction reviews it once;
// the on-device model is asked in batches of 25, each entry once, and the user's own
// history wins over its answers.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/shell/ShellWorkspace.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace std::chrono_literals;

namespace {

// Never wakes: the tests here drive no loops.
class StillClock final : public LoopClock {
 public:
  // The callback is dropped, so a loop that pauses on this clock is never resumed and no
  // background work runs on a timer while a test is checking its counts.
  std::unique_ptr<Pause> pause(std::chrono::milliseconds, std::function<void()>) override {
    return std::make_unique<Pause>();
  }
};

// Account, day and amount are the same for every purchase, so only the id and the description tell
// two of them apart.
Transaction purchase(std::string id, std::string description) {
  Transaction t;
  t.id = std::move(id);
  t.accountID = "acc-chase";
  t.day = "2026-03-02";
  t.amount = *Decimal::parse("-20");
  t.description = std::move(description);
  return t;
}

// The on-device model: records each batch; places the entries whose name says "place".
struct FakeModel {
  // Guards `batches`: the answering function writes it and the test reads it through seen(),
  // possibly on different threads.
  std::mutex mutex;
  std::vector<std::size_t> batches;
  bool available = true;

  // Both functions capture `this`, so the fake must outlive the app model that holds them.
  // `available` is read at each call, not copied here.
  AppModel::OnDeviceSuggestions parts() {
    return {[this] { return available; },
            [this](std::span<const LedgerEntry* const> entries, const std::vector<Category>&) {
              std::vector<CategorySuggestion> answers;
              for (const LedgerEntry* entry : entries) {
                // The match is case-sensitive and looks at the ledger's name, not the raw
                // description. The tests write "QZX PLACE" and rely on the ledger turning it into
                // a name that contains "Place".
                if (entry->name.find("Place") != std::string::npos) {
                  answers.push_back({entry->id(), "groceries", "Looks like a grocery store."});
                }
              }
              // The batch is recorded even when nothing in it was placed, so seen() counts
              // questions, not answers.
              const std::lock_guard lock(mutex);
              batches.push_back(entries.size());
              return answers;
            }};
  }
  // Returns a copy made under the lock, so a test can compare it while further batches arrive.
  std::vector<std::size_t> seen() {
    const std::lock_guard lock(mutex);
    return batches;
  }
};

// Member order matters: `model` is declared last and so destroyed first, while the folder, clock
// and fake that it uses still exist.
struct Bench {
  QTemporaryDir folder;
  StillClock clock;
  FakeModel onDevice;
  std::unique_ptr<AppModel> model;

  // Kept apart from the constructor so that a test can first save its own transactions or switch
  // the on-device model off.
  void open(Clock time = Clock()) {
    AppModel::Parts parts;
    parts.background.clock = &clock;
    WorkspaceStore locator(folder.path().toStdString());
    parts.background.cloud = std::make_shared<CloudSync>(CloudSync::defaultContainerID(), locator,
                                                         std::shared_ptr<CloudDatabase>());
    parts.onDevice = onDevice.parts();
    model = std::make_unique<AppModel>(
        folder.path().toStdString(), [](std::string_view) {}, std::move(time), std::move(parts));
  }

  // Pass false to start with an empty folder and save the test's own workspace into it before
  // open().
  explicit Bench(bool shellWorkspace = true) {
    if (shellWorkspace) testing::writeShellWorkspace(folder.path().toStdString());
  }
  // Builds a new store on each call, so the checks read the files in the folder instead of the app
  // model's own state.
  WorkspaceStore store() const { return WorkspaceStore(folder.path().toStdString()); }
};

}  // namespace

class InsightsAndEditsTest : public QObject {
  Q_OBJECT

 private slots:
  void anEditIsWrittenReloadedAndPushed() {
    Bench bench;
    // The window's clock stamps the edit, not the system's.
    const Timestamp moment = testing::shellLastSync() + std::chrono::hours(1);
    bench.open(Clock::fixed(moment));
    QSignalSpy ledgers(bench.model.get(), &AppModel::ledgerChanged);
    // Stays empty until the callback runs, which keeps "not finished yet" apart from "finished and
    // failed".
    std::optional<bool> written;
    bench.model->applyEdit(
        "t-cafe", [](TransactionEdit& edit) { edit.note = "with Sam"; },
        [&](bool ok) { written = ok; });
    QTRY_VERIFY(written.has_value());
    QVERIFY(*written);
    QCOMPARE(bench.store().loadEdits().at("t-cafe").note, std::optional<std::string>("with Sam"));
    QCOMPARE(bench.store().loadEdits().at("t-cafe").updatedAt, moment);
    // The reload may come after the write's callback, so the signal is waited for before the
    // ledger is read.
    QTRY_VERIFY(ledgers.count() >= 1);
    QCOMPARE(bench.model->ledger().entry("t-cafe")->note, std::optional<std::string>("with Sam"));
    QVERIFY(bench.model->background().pushPending());
    QVERIFY(bench.model->message().isEmpty());
  }

  void aFailedEditChangesNothingButTheMessage() {
    Bench bench;
    bench.open();
    // The edits file cannot be read, so nothing can be written over it.
    const QString edits = QDir(bench.folder.path()).filePath("edits.json");
    QVERIFY(QFile::remove(edits));
    // A directory under the file's name makes the edit fail on disk, without any special hook in
    // the model.
    QVERIFY(QDir().mkdir(edits));
    QSignalSpy ledgers(bench.model.get(), &AppModel::ledgerChanged);
    std::optional<bool> written;
    bench.model->applyEdit(
        "t-cafe", [](TransactionEdit& edit) { edit.reviewed = true; },
        [&](bool ok) { written = ok; });
    QTRY_VERIFY(written.has_value());
    QVERIFY(!*written);
    QVERIFY(!bench.model->message().isEmpty());
    // The failure has been reported by now, and neither a reload nor a pending push may have come
    // with it.
    QCOMPARE(ledgers.count(), 0);
    QVERIFY(!bench.model->background().pushPending());
  }

  void workspaceWritesLandInTheOrderAsked() {
    Bench bench;
    bench.open();
    // A burst of keystrokes in a nickname field: each prefix is one write.
    const std::string typed = "Rainy day fund";
    int done = 0;
    for (std::size_t length = 1; length <= typed.size(); ++length) {
      // Each change captures its own prefix by value, because it may run after the loop has moved
      // on. The 14 characters give 14 writes: "R", "Ra", and so on up to the full name.
      bench.model->updateWorkspace(
          [nickname = typed.substr(0, length)](Workspace& workspace) {
            workspace.accounts[0].nickname = nickname;
          },
          [&](bool ok) { done += ok ? 1 : 0; });
    }
    // Only successful writes are counted, so a single failure keeps this below 14 and the wait
    // times out.
    QTRY_COMPARE(done, int(typed.size()));
    // If a shorter prefix were written after the full name, the file would end with that prefix,
    // so this comparison also checks the order.
    QCOMPARE(bench.store().loadWorkspace().accounts[0].nickname, std::optional(typed));
    QTRY_COMPARE(bench.model->ledger().workspace().accounts[0].nickname, std::optional(typed));
    QVERIFY(bench.model->background().pushPending());
  }

  void aFailedWorkspaceWriteChangesNothingButTheMessage() {
    Bench bench;
    bench.open();
    const QString workspace = QDir(bench.folder.path()).filePath("workspace.json");
    QVERIFY(QFile::remove(workspace));
    QVERIFY(QDir().mkdir(workspace));
    QSignalSpy ledgers(bench.model.get(), &AppModel::ledgerChanged);
    std::optional<bool> written;
    bench.model->updateWorkspace(
        [](Workspace& w) { w.recurring["netflix"] = RecurringStatus::dismissed; },
        [&](bool ok) { written = ok; });
    QTRY_VERIFY(written.has_value());
    QVERIFY(!*written);
    QVERIFY(!bench.model->message().isEmpty());
    QCOMPARE(ledgers.count(), 0);
    QVERIFY(!bench.model->background().pushPending());
  }

  void openingATransactionReviewsItOnce() {
    Bench bench;
    bench.open();
    // Copied out of the ledger, because the review that follows rebuilds the ledger's entries.
    const LedgerEntry cafe = *bench.model->ledger().entry("t-cafe");
    QVERIFY(!cafe.reviewed);
    bench.model->selectTransaction(cafe);
    QCOMPARE(bench.model->navigation().selectedTransactionID(), QString("t-cafe"));
    // The selection shows at once, but the review goes through a write and a reload, so it has to
    // be waited for.
    QTRY_VERIFY(bench.model->ledger().entry("t-cafe")->reviewed);
    const Timestamp stamped = bench.store().loadEdits().at("t-cafe").updatedAt;

    // Already reviewed: selecting it again writes nothing.
    QSignalSpy selections(&bench.model->navigation(), &Navigation::selectedTransactionIDChanged);
    bench.model->selectTransaction(*bench.model->ledger().entry("t-cafe"));
    // Lets any write the second selection might have queued reach the file; otherwise the
    // unchanged time below would prove nothing.
    bench.model->waitForWrites();
    QCOMPARE(selections.count(), 0);
    QCOMPARE(bench.store().loadEdits().at("t-cafe").updatedAt, stamped);
  }

  void theOnDeviceModelIsAskedInBatchesOnce() {
    Bench bench(false);
    // 60 purchases that no rule, guess or choice placed; every third one the model places.
    std::vector<Transaction> transactions;
    for (int i = 0; i < 60; ++i) {
      // Indexes 0, 3, 6 and so on get "PLACE", which makes 20 entries the fake places and 40 it
      // leaves unanswered.
      transactions.push_back(purchase(
          "t-" + std::to_string(i), (i % 3 == 0 ? "QZX PLACE " : "QZX VRB ") + std::to_string(i)));
    }
    Workspace workspace;
    Account checking;
    checking.id = "acc-chase";
    checking.name = "Checking";
    checking.kind = AccountKind::checking;
    workspace.accounts.push_back(checking);
    bench.store().saveAll(workspace, transactions, {}, {});
    bench.open();
    bench.model->reload(true);

    // 60 entries make two full batches of 25 and a last one of 10, asked in that order.
    QTRY_COMPARE(bench.onDevice.seen(), (std::vector<std::size_t>{25, 25, 10}));
    QTRY_VERIFY(!bench.model->suggesting());
    // All 60 are held, not just the 20 that were placed: an entry without an answer is remembered
    // too, which keeps it from being asked about again.
    QCOMPARE(bench.model->modelSuggestions().size(), std::size_t(60));
    // Placed entries show the model's answer; the rest hold placeholders that show nothing.
    const auto placed = bench.model->suggestion("t-0");
    QVERIFY(placed);
    QCOMPARE(placed->categoryID, std::string("groceries"));
    QVERIFY(!bench.model->suggestion("t-1"));
    QVERIFY(bench.model->insights().suggestions.contains("t-1"));

    // Later rebuilds ask nothing more.
    bench.model->reload(true);
    // Waits for the background jobs to end, so a fourth batch would already have been recorded
    // when the count is checked.
    QVERIFY(testing::finishPoolJobs());
    QVERIFY(!bench.model->loading());
    QVERIFY(!bench.model->suggesting());
    QCOMPARE(bench.onDevice.seen().size(), std::size_t(3));
  }

  void theUsersHistoryWinsAndChoicesLeaveTheQueue() {
    Bench bench(false);
    // "t-old" and "t-new" share a description, so the choice made for the first is history for the
    // second. The fake would answer "groceries" for that name, so "shopping" below can only come
    // from the history.
    std::vector<Transaction> transactions = {purchase("t-old", "QZX PLACE"),
                                             purchase("t-new", "QZX PLACE"),
                                             purchase("t-chosen", "QZX VRB")};
    Workspace workspace;
    Account checking;
    checking.id = "acc-chase";
    checking.name = "Checking";
    checking.kind = AccountKind::checking;
    workspace.accounts.push_back(checking);
    TransactionEdits edits;
    // The user filed the same merchant under shopping before, and chose "other" for
    // another merchant.
    TransactionEdit old("t-old", testing::shellLastSync(), "Test");
    old.categoryID = "shopping";
    edits.emplace("t-old", old);
    TransactionEdit chosen("t-chosen", testing::shellLastSync(), "Test");
    chosen.categoryID = "other";
    edits.emplace("t-chosen", chosen);
    bench.store().saveAll(workspace, transactions, edits, {});
    bench.open();
    bench.model->reload(true);
    // The reload, then whatever it asks the model.
    QVERIFY(testing::finishPoolJobs());
    QVERIFY(!bench.model->loading());
    QVERIFY(!bench.model->suggesting());

    const auto shown = bench.model->suggestion("t-new");
    QVERIFY(shown);
    QCOMPARE(shown->categoryID, std::string("shopping"));
    // Chosen by the user: never suggested, never sent to the model.
    QVERIFY(!bench.model->suggestion("t-chosen"));
    // Entries that were asked about stay in this map even without an answer, so a missing id means
    // the entry was never sent.
    QVERIFY(!bench.model->modelSuggestions().contains("t-chosen"));
  }

  void withoutTheOnDeviceModelOnlyTheLedgerSuggests() {
    Bench bench;
    // Set before open(), so the model is unavailable from the first load on.
    bench.onDevice.available = false;
    bench.open();
    bench.model->reload(true);
    QVERIFY(testing::finishPoolJobs());
    QVERIFY(!bench.model->loading());
    // No batch was recorded, so the answering function was never called, not even with an empty
    // list.
    QVERIFY(bench.onDevice.seen().empty());
    QVERIFY(bench.model->modelSuggestions().empty());
    QVERIFY(!bench.model->suggesting());
  }
};

VELLAMOR_REGISTER_TEST(InsightsAndEditsTest);
#include "InsightsAndEditsTest.moc"
