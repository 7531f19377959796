/*
 * Writes the planning workspace to a temporary folder and opens an app model on it with a fixed
 * date, a clock whose pauses never call back and no cloud database. Tests act on the model, call
 * settle(), then read the folder through a separate store.
 */
#include "tests/app/screens/support/PlanBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace vellamor::testing {

class PlanBench::StillClock final : public LoopClock {
 public:
  std::unique_ptr<Pause> pause(std::chrono::milliseconds, std::function<void()>) override {
    return std::make_unique<Pause>();
  }
};

PlanBench::PlanBench(PlanWorkspaceOptions options) : clock_(std::make_unique<StillClock>()) {
  writePlanWorkspace(folder_.path().toStdString(), options);
  AppModel::Parts parts;
  // A plain pointer: clock_ is declared before model_, so it outlives it.
  parts.background.clock = clock_.get();
  WorkspaceStore locator(folder_.path().toStdString());
  parts.background.cloud = std::make_shared<CloudSync>(CloudSync::defaultContainerID(), locator,
                                                       std::shared_ptr<CloudDatabase>());
  const auto today = planToday();
  model_ = std::make_unique<AppModel>(
      folder_.path().toStdString(), [](std::string_view) {},
      [today] { return AppModel::Clock::time_point(today); }, std::move(parts));
}

PlanBench::~PlanBench() {
  // Pending writes must land while the folder still exists.
  model_->waitForWrites();
  model_.reset();
}

void PlanBench::settle() {
  for (int round = 0; round < 3; ++round) {
    model_->waitForWrites();
    QCoreApplication::processEvents();
    QTRY_VERIFY(!model_->loading());
    QCoreApplication::processEvents();
  }
}

void PlanBench::breakWorkspaceFile() {
  const QString path = QDir(folder_.path()).filePath(QStringLiteral("workspace.json"));
  QFile::remove(path);
  // A folder at this path cannot be replaced by a file.
  QDir().mkdir(path);
}

}  // namespace vellamor::testing
