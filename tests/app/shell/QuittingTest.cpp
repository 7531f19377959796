// The end of the window's process waits for writes and for nothing else: a write asked for
// before the end finishes, however long it takes while it makes progress; a read that never
// ends is left behind; a write that makes no progress, and work that outlasts the latest
// moment, are given up on.
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "app/shell/Quitting.h"
#include "kit/platform/ExitGuard.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace std::chrono_literals;

namespace {

// A model on an empty workspace whose background work never starts.
struct Bench {
  QTemporaryDir folder;
  std::unique_ptr<AppModel> model = std::make_unique<AppModel>(
      path(), [](std::string_view) {}, Clock());

  std::string path() const { return folder.path().toStdString(); }
};

}  // namespace

class QuittingTest : public QObject {
  Q_OBJECT

 private slots:
  void theEndWaitsForAWriteButNotForAStuckRead() {
    Bench bench;
    // A read stuck for good (a hung file), released only once the test is over.
    std::promise<void> unstick;
    runOffMain(
        bench.model.get(), [stuck = unstick.get_future().share()] { stuck.wait(); },
        [](const JobOutcome<Done>&) {});
    // A write the user asked for, still running when the end begins.
    std::promise<void> go;
    bench.model->updateWorkspace([ready = go.get_future().share()](Workspace& workspace) {
      ready.wait();
      workspace.settings.syncEveryHours = 1;
    });
    std::thread later([&go] {
      std::this_thread::sleep_for(200ms);
      go.set_value();
    });

    QVERIFY(Quitting::finishWork(*bench.model, 20s, std::chrono::steady_clock::now() + 20s));
    QCOMPARE(WorkspaceStore(bench.path()).loadWorkspace().settings.syncEveryHours, 1);
    later.join();
    unstick.set_value();
  }

  void theEndGivesUpOnWorkThatOutlastsItsDeadline() {
    Bench bench;
    std::optional<ExitGuard> endless(std::in_place);
    QVERIFY(!Quitting::finishWork(*bench.model, 20s, std::chrono::steady_clock::now() + 100ms));
    QVERIFY(!Quitting::finishWork(*bench.model, 100ms, std::chrono::steady_clock::now() + 20s));
    endless.reset();
    QVERIFY(Quitting::finishWork(*bench.model, 20s, std::chrono::steady_clock::now() + 20s));
  }

  // A run of batches, each holding its file, outlasts the stall bound many times over (as
  // a rule refiling thousands of transactions does at 100k): the end waits for all of it,
  // the last write included, instead of cutting it short half done.
  void theEndWaitsForWritesThatMakeProgress() {
    Bench bench;
    bench.model->writeStore([](WorkspaceStore& store) {
      for (int batch = 0; batch < 12; ++batch) {
        const ExitGuard writing;
        std::this_thread::sleep_for(50ms);
      }
      store.update([](Workspace& workspace) { workspace.settings.syncEveryHours = 3; });
    });
    QVERIFY(Quitting::finishWork(*bench.model, 150ms, std::chrono::steady_clock::now() + 20s));
    QCOMPARE(WorkspaceStore(bench.path()).loadWorkspace().settings.syncEveryHours, 3);
  }

  // A write that never gets its file (another program holds the workspace's lock) is given
  // up on once it has made no progress for the stall bound.
  void theEndGivesUpOnAWriteThatMakesNoProgress() {
    Bench bench;
    std::promise<void> release;
    bench.model->writeStore(
        [held = release.get_future().share()](WorkspaceStore&) { held.wait(); });
    // Waiting until `latest` instead would hold the test past its time limit.
    QVERIFY(!Quitting::finishWork(*bench.model, 200ms, std::chrono::steady_clock::now() + 1h));
    release.set_value();
    QVERIFY(bench.model->waitForWrites());
  }
};

VELLAMOR_REGISTER_TEST(QuittingTest);
#include "QuittingTest.moc"
