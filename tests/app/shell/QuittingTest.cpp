// The end of the window's process waits for writes and for nothing else: a write asked for
// before the end finishes, a read that never ends is left behind, and a write that outlasts
// the deadline is given up on.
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

    QVERIFY(Quitting::finishWork(*bench.model, std::chrono::steady_clock::now() + 20s));
    QCOMPARE(WorkspaceStore(bench.path()).loadWorkspace().settings.syncEveryHours, 1);
    later.join();
    unstick.set_value();
  }

  void theEndGivesUpOnWorkThatOutlastsItsDeadline() {
    Bench bench;
    std::optional<ExitGuard> endless(std::in_place);
    QVERIFY(!Quitting::finishWork(*bench.model, std::chrono::steady_clock::now() + 100ms));
    endless.reset();
    QVERIFY(Quitting::finishWork(*bench.model, std::chrono::steady_clock::now() + 20s));
  }
};

VELLAMOR_REGISTER_TEST(QuittingTest);
#include "QuittingTest.moc"
