// The app model's background work with a clock moved by hand, a fake bank sync and a
// sharing folder whose database counts what it is asked: one start, the store watcher
// (a corrupt file keeps the old ledger and is logged), when a bank sync is due, syncs that
// never overlap or that fail, the iCloud statuses of a pull, and one push after a burst.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "app/shell/BackgroundWork.h"
#include "app/shell/LoopClock.h"
#include "kit/base/VellamorError.h"
#include "kit/cloud/FolderCloudDatabase.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/shell/ShellWorkspace.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace std::chrono_literals;
using vellamor::testing::shellLastSync;

namespace {

// A clock the test moves: wakes run in order of their time while it advances.
class ManualClock final : public LoopClock {
 public:
  std::unique_ptr<Pause> pause(std::chrono::milliseconds delay,
                               std::function<void()> wake) override {
    auto alive = std::make_shared<bool>(true);
    wakes_.push_back({now_ + delay, std::move(wake), alive});
    return std::make_unique<Token>(alive);
  }

  void advance(std::chrono::milliseconds by) {
    const auto target = now_ + by;
    while (true) {
      auto next = wakes_.end();
      for (auto it = wakes_.begin(); it != wakes_.end(); ++it) {
        if (*it->alive && it->at <= target && (next == wakes_.end() || it->at < next->at))
          next = it;
      }
      if (next == wakes_.end()) break;
      now_ = next->at;
      auto wake = std::move(next->wake);
      *next->alive = false;
      wakes_.erase(next);
      wake();
    }
    now_ = target;
  }

  // Pauses still waiting, by their length from when they were asked.
  int waiting() const {
    int count = 0;
    for (const Wake& w : wakes_) count += *w.alive ? 1 : 0;
    return count;
  }

 private:
  struct Wake {
    std::chrono::milliseconds at;
    std::function<void()> wake;
    std::shared_ptr<bool> alive;
  };
  struct Token final : Pause {
    explicit Token(std::shared_ptr<bool> alive) : alive(std::move(alive)) {}
    ~Token() override { *alive = false; }
    std::shared_ptr<bool> alive;
  };
  std::chrono::milliseconds now_{0};
  std::vector<Wake> wakes_;
};

// The sharing folder's database, counting snapshot saves and failing on demand.
class CountingDatabase final : public CloudDatabase {
 public:
  CountingDatabase(std::filesystem::path folder)
      : inner_(std::move(folder), CloudSync::defaultContainerID()) {}

  std::atomic<int> snapshotSaves{0};
  std::atomic<bool> signedIn{true};
  std::atomic<bool> failSaves{false};
  std::atomic<bool> failChanges{false};

  CloudAccountStatus accountStatus() noexcept override {
    return signedIn ? inner_.accountStatus() : CloudAccountStatus::noAccount;
  }
  void saveZone(const CloudZoneID& zone) override { inner_.saveZone(zone); }
  void saveSubscription(const CloudZoneSubscription& s) override { inner_.saveSubscription(s); }
  std::vector<std::pair<CloudRecordID, std::optional<CloudError>>> saveRecords(
      const std::vector<CloudRecord>& records, CloudSavePolicy policy, bool atomically) override {
    if (failSaves) throw VellamorError::network("The sharing folder is offline.");
    for (const CloudRecord& record : records) {
      if (record.recordID() == CloudSync::snapshotRecordID()) ++snapshotSaves;
    }
    return inner_.saveRecords(records, policy, atomically);
  }
  CloudRecord fetchRecord(const CloudRecordID& id) override { return inner_.fetchRecord(id); }
  std::optional<std::string> readAsset(const CloudAsset& asset, std::size_t limit) override {
    return inner_.readAsset(asset, limit);
  }
  CloudZoneChanges zoneChanges(const CloudZoneID& zone,
                               const std::optional<CloudChangeToken>& since) override {
    if (failChanges) throw VellamorError::network("The sharing folder is offline.");
    return inner_.zoneChanges(zone, since);
  }

 private:
  FolderCloudDatabase inner_;
};

// An app model on the shell workspace with the work's parts replaced. `sharing` gives it
// a sharing folder; without one iCloud is unavailable.
struct Bench {
  QTemporaryDir folder;
  QTemporaryDir sharingFolder;
  ManualClock clock;
  Timestamp now = shellLastSync() + 30h;
  std::atomic<int> syncs{0};
  std::function<BankSync::Report(WorkspaceStore&, Timestamp)> sync;
  std::shared_ptr<CountingDatabase> database;
  std::vector<std::string> log;
  std::unique_ptr<AppModel> model;

  explicit Bench(bool sharing = false, bool readFirstLedger = true) {
    testing::writeShellWorkspace(folder.path().toStdString());
    sync = [](WorkspaceStore&, Timestamp) {
      return BankSync::Report{{"SimpleFIN Bridge"}, {}, 0, 0};
    };
    AppModel::Parts parts;
    parts.readFirstLedger = readFirstLedger;
    parts.background.clock = &clock;
    parts.background.syncBanks = [this](WorkspaceStore& store, Timestamp at) {
      ++syncs;
      return sync(store, at);
    };
    WorkspaceStore locator(folder.path().toStdString());
    if (sharing) {
      database = std::make_shared<CountingDatabase>(sharingFolder.path().toStdString());
      parts.background.cloud =
          std::make_shared<CloudSync>(CloudSync::defaultContainerID(), locator, database);
    } else {
      parts.background.cloud = std::make_shared<CloudSync>(CloudSync::defaultContainerID(), locator,
                                                           std::shared_ptr<CloudDatabase>());
    }
    model = std::make_unique<AppModel>(
        folder.path().toStdString(), [this](std::string_view line) { log.emplace_back(line); },
        Clock([this] { return now; }), std::move(parts));
  }

  WorkspaceStore store() const { return WorkspaceStore(folder.path().toStdString()); }
};

}  // namespace

class BackgroundWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void startsOnce() {
    Bench bench;
    QSignalSpy ledgers(bench.model.get(), &AppModel::ledgerChanged);
    bench.model->start();
    bench.model->start();
    QVERIFY(bench.model->started());
    // One forced reload, one bank sync (the last is 30 h old), then the loop's pause
    // beside the watcher's, and the push the sync scheduled.
    QTRY_COMPARE(bench.syncs.load(), 1);
    QTRY_VERIFY(!bench.model->syncing());
    QCOMPARE(bench.model->cloudStatus(), QString("iCloud sync needs the signed app"));
    QCOMPARE(bench.clock.waiting(), 3);
    QVERIFY(bench.model->background().pushPending());
    // The reloads (the start's and the sync's) read on a worker.
    QTRY_VERIFY(ledgers.count() >= 1);
    // Five minutes on, the loop pulls and tests again; the fake sync records no time, so a
    // sync is still due and runs once more.
    bench.clock.advance(300s);
    QTRY_COMPARE(bench.syncs.load(), 2);
  }

  void theWindowsModelReadsOffTheMainThreadAtStart() {
    Bench bench(false, false);
    // Up at once on a new workspace's ledger, the sidebar's footer and all.
    QVERIFY(bench.model->ledger().entries().empty());
    QVERIFY(bench.model->ledger().workspace().accounts.empty());
    bench.model->start();
    QVERIFY(bench.model->loading());
    QTRY_COMPARE(bench.model->ledger().entries().size(), std::size_t(3));
    QCOMPARE(bench.model->ledger().workspace().accounts.size(), std::size_t(8));
  }

  // As the window starts it: on a new workspace's ledger, the store's read still on its
  // way when the first pass asks whether a sync is due (the last one is 30 h old).
  void anOverdueSyncRunsAtStartOnceTheStoreIsRead() {
    Bench bench(false, false);
    bench.model->start();
    QTRY_COMPARE(bench.syncs.load(), 1);
    QTRY_VERIFY(!bench.model->syncing());
  }

  void bankSyncIsDue_data() {
    QTest::addColumn<bool>("syncable");
    QTest::addColumn<qint64>("hours");
    QTest::addColumn<qint64>("secondsSinceLast");  // negative: never synced
    QTest::addColumn<bool>("due");
    QTest::newRow("only csv and manual") << false << qint64(6) << qint64(-1) << false;
    QTest::newRow("never synced") << true << qint64(6) << qint64(-1) << true;
    QTest::newRow("exactly 21,600 s") << true << qint64(6) << qint64(21600) << false;
    QTest::newRow("one second more") << true << qint64(6) << qint64(21601) << true;
    QTest::newRow("every hour") << true << qint64(1) << qint64(3601) << true;
    QTest::newRow("clock set back") << true << qint64(6) << qint64(-86400 * 2) << false;
  }
  void bankSyncIsDue() {
    QFETCH(bool, syncable);
    QFETCH(qint64, hours);
    QFETCH(qint64, secondsSinceLast);
    QFETCH(bool, due);
    Workspace workspace;
    Connection csv;
    csv.kind = SourceKind::csv;
    workspace.connections.push_back(csv);
    if (syncable) {
      Connection bridge;
      bridge.kind = SourceKind::plaid;
      workspace.connections.push_back(bridge);
    }
    workspace.settings.syncEveryHours = hours;
    const Timestamp now = shellLastSync();
    // -1 stands for no sync yet; other negatives for a last sync in the future.
    if (secondsSinceLast != -1) {
      workspace.settings.lastSyncAt = now - std::chrono::seconds(secondsSinceLast);
    }
    QCOMPARE(BackgroundWork::bankSyncDue(workspace, now), due);
  }

  void storeWatcherRereadsAndSurvivesACorruptFile() {
    Bench bench;
    bench.model->start();
    QTRY_VERIFY(!bench.model->syncing());
    QTRY_COMPARE(bench.model->ledger().entries().size(), std::size_t(3));

    // Another process (an agent server) renames a transaction: seen at the next poll.
    bench.store().updateEdit("t-cafe", [](TransactionEdit& edit) { edit.name = "Cafe Lumen"; });
    bench.clock.advance(3s);
    QTRY_COMPARE(bench.model->ledger().entry("t-cafe")->name, std::string("Cafe Lumen"));

    // A corrupt file: logged at each poll, and the window keeps the last good ledger.
    const std::size_t linesBefore = bench.log.size();
    QFile file(QDir(bench.folder.path()).filePath("transactions.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[{ not json");
    file.close();
    bench.clock.advance(3s);
    QTRY_VERIFY(bench.log.size() > linesBefore);
    QVERIFY(bench.log.back().starts_with("Could not read the store: "));
    QCOMPARE(bench.model->ledger().entries().size(), std::size_t(3));
    QCOMPARE(bench.model->ledger().entry("t-cafe")->name, std::string("Cafe Lumen"));
  }

  void syncsNeverOverlap() {
    Bench bench;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bench.sync = [released](WorkspaceStore&, Timestamp) {
      released.wait();
      return BankSync::Report{};
    };
    int finished = 0;
    bench.model->background().syncBanks([&] { ++finished; });
    QVERIFY(bench.model->syncing());
    // The sidebar button and the menu while it runs: ignored, at once.
    bench.model->syncBanks();
    bench.model->background().syncBanks([&] { ++finished; });
    QCOMPARE(finished, 1);
    release.set_value();
    QTRY_VERIFY(!bench.model->syncing());
    QCOMPARE(finished, 2);
    QCOMPARE(bench.syncs.load(), 1);
  }

  void aFailingSyncIsReported_data() {
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("failure");
    QTest::newRow("a connection fails") << false << "HTTP 401";
    QTest::newRow("the whole run fails") << true << "The store could not be read.";
  }
  void aFailingSyncIsReported() {
    QFETCH(bool, throws);
    QFETCH(QString, failure);
    Bench bench;
    const std::string text = failure.toStdString();
    bench.sync = [throws, text](WorkspaceStore&, Timestamp) -> BankSync::Report {
      if (throws) throw VellamorError::invalid(text);
      BankSync::Report report;
      report.failed.emplace("SimpleFIN Bridge", text);
      return report;
    };
    QSignalSpy reports(&bench.model->background(), &BackgroundWork::lastReportChanged);
    bench.model->syncBanks();
    QTRY_COMPARE(reports.count(), 1);
    QVERIFY(!bench.model->syncing());
    const auto& report = bench.model->lastReport();
    QVERIFY(report);
    QCOMPARE(report->failed.size(), std::size_t(1));
    QCOMPARE(report->failed.begin()->second, text);
    QVERIFY(report->synced.empty());
  }

  void pullStatuses_data() {
    QTest::addColumn<bool>("sharing");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("status");  // empty: "Synced with iCloud " and the time
    QTest::newRow("no sharing folder")
        << false << true << false << "iCloud sync needs the signed app";
    QTest::newRow("not signed in")
        << true << false << false << "Sign in to iCloud to sync with iPhone";
    QTest::newRow("the pull fails")
        << true << true << true << "iCloud: The sharing folder is offline.";
    QTest::newRow("nothing new") << true << true << false << "";
  }
  void pullStatuses() {
    QFETCH(bool, sharing);
    QFETCH(bool, signedIn);
    QFETCH(bool, fails);
    QFETCH(QString, status);
    Bench bench(sharing);
    if (bench.database) {
      bench.database->signedIn = signedIn;
      bench.database->failChanges = fails;
    }
    QSignalSpy ledgers(bench.model.get(), &AppModel::ledgerChanged);
    bool done = false;
    bench.model->background().pullCloud([&] { done = true; });
    QTRY_VERIFY(done);
    if (status.isEmpty()) status = BackgroundWork::syncedStatus(bench.now);
    QCOMPARE(bench.model->cloudStatus(), status);
    // Nothing merged, nothing reloaded or pushed.
    QCOMPARE(ledgers.count(), 0);
    QVERIFY(!bench.model->background().pushPending());
  }

  // A link in the sharing folder is never followed, and the status says where it is.
  void aLinkInTheSharingFolderIsTheStatus() {
    Bench bench(true);
    const std::filesystem::path container =
        std::filesystem::path(bench.sharingFolder.path().toStdString()) /
        CloudSync::defaultContainerID();
    std::filesystem::create_directories(container);
    QTemporaryDir elsewhere;
    std::filesystem::create_symlink(elsewhere.path().toStdString(), container / "zones");
    bool done = false;
    bench.model->background().pullCloud([&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(bench.model->cloudStatus(),
             QStringLiteral("iCloud: \"") + QString::fromStdString((container / "zones").string()) +
                 QStringLiteral("\" is a symbolic link. Vellamor never follows links inside the "
                                "phone sharing folder; remove it."));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
  }

  // One record in the phone's folder is a link: the rest arrives, the status counts what was
  // left out (also after the push the pull set off), the log says why, and a later pull
  // brings the phone's new edits.
  void recordsLeftOutAreCountedInTheStatus() {
    Bench bench(true);
    FolderCloudDatabase phone(bench.sharingFolder.path().toStdString(),
                              CloudSync::defaultContainerID());
    phone.saveZone(CloudSync::zoneID());
    const auto saveEdits = [&phone](const std::vector<std::string>& ids) {
      std::vector<CloudRecord> records;
      for (const std::string& id : ids) {
        const TransactionEdit edit = testing::edit(id, "2026-03-01T10:00:00Z");
        CloudRecord record("Edit", CloudSync::editRecordID(id));
        record.set("transactionID", id);
        record.set("updatedAt", edit.updatedAt);
        record.set("payload", edit.toJson().dump());
        records.push_back(record);
      }
      phone.saveRecords(records, CloudSavePolicy::allKeys, false);
    };
    saveEdits({"t1", "t2", "t3"});
    const std::filesystem::path records = phone.zoneFolder("Vellamor") / "records";
    const std::filesystem::path linked =
        records / (CloudSync::editRecordID("t2").recordName + ".json");
    std::filesystem::rename(linked, records / "aside");
    std::filesystem::create_symlink(records / "aside", linked);

    const auto pull = [&bench] {
      bool done = false;
      bench.model->background().pullCloud([&] { done = true; });
      QTRY_VERIFY(done);
    };
    pull();
    QCOMPARE(bench.model->cloudStatus(),
             BackgroundWork::syncedStatus(bench.now) +
                 " · 1 shared record couldn't be read and was left out");
    QCOMPARE(bench.log.size(), std::size_t(1));
    QVERIFY(bench.log.front().starts_with("Left out of the iCloud pull: "));
    QVERIFY(bench.log.front().find("is a symbolic link") != std::string::npos);
    const TransactionEdits edits = bench.store().loadEdits();
    QVERIFY(edits.contains("t1") && edits.contains("t3") && !edits.contains("t2"));
    bench.clock.advance(BackgroundWork::pushDelay);
    QVERIFY(testing::finishPoolJobs());
    QCOMPARE(bench.database->snapshotSaves.load(), 1);
    QCOMPARE(bench.model->cloudStatus(),
             BackgroundWork::syncedStatus(bench.now) +
                 " · 1 shared record couldn't be read and was left out");

    saveEdits({"t4"});
    pull();
    QVERIFY(bench.store().loadEdits().contains("t4"));
    QCOMPARE(bench.model->cloudStatus(), BackgroundWork::syncedStatus(bench.now));
  }

  void syncedStatusCountsWhatWasLeftOut() {
    const QString synced = BackgroundWork::syncedStatus(shellLastSync());
    QVERIFY(synced.startsWith("Synced with iCloud "));
    QCOMPARE(BackgroundWork::syncedStatus(shellLastSync(), 0), synced);
    QCOMPARE(BackgroundWork::syncedStatus(shellLastSync(), 3),
             synced + " · 3 shared records couldn't be read and were left out");
  }

  void aBurstOfChangesPushesOnce() {
    Bench bench(true);
    bench.model->schedulePush();
    bench.clock.advance(1000ms);
    bench.model->schedulePush();
    bench.clock.advance(1000ms);
    // 2 s after the first change, 1 s after the second: still waiting.
    QCOMPARE(bench.database->snapshotSaves.load(), 0);
    QVERIFY(bench.model->background().pushPending());
    bench.clock.advance(500ms);
    QTRY_COMPARE(bench.model->cloudStatus(), BackgroundWork::syncedStatus(bench.now));
    QCOMPARE(bench.database->snapshotSaves.load(), 1);
    QVERIFY(!bench.model->background().pushPending());
    // The time of the push is recorded in the workspace.
    QCOMPARE(bench.store().loadWorkspace().settings.lastSharedAt, std::optional(bench.now));
  }

  void pushesThatDoNothingOrFail() {
    {
      // Sharing with the phone turned off in the file: nothing is pushed, status kept.
      Bench bench(true);
      bench.store().update([](Workspace& w) { w.settings.shareWithIPhone = false; });
      bench.model->schedulePush();
      bench.clock.advance(1500ms);
      QVERIFY(testing::finishPoolJobs());
      QCOMPARE(bench.database->snapshotSaves.load(), 0);
      QCOMPARE(bench.model->cloudStatus(), QString("Not synced yet"));
    }
    {
      // No iCloud: the push ends silently.
      Bench bench(false);
      bench.model->schedulePush();
      bench.clock.advance(1500ms);
      QVERIFY(testing::finishPoolJobs());
      QCOMPARE(bench.model->cloudStatus(), QString("Not synced yet"));
      QVERIFY(bench.log.empty());
    }
    {
      // A failed push is shown and logged.
      Bench bench(true);
      bench.database->failSaves = true;
      bench.model->schedulePush();
      bench.clock.advance(1500ms);
      QTRY_COMPARE(bench.model->cloudStatus(), QString("iCloud: The sharing folder is offline."));
      QCOMPARE(bench.log.size(), std::size_t(1));
      QCOMPARE(bench.log.front(),
               std::string("Could not share with iCloud: The sharing folder is offline."));
    }
  }
};

VELLAMOR_REGISTER_TEST(BackgroundWorkTest);
#include "BackgroundWorkTest.moc"
