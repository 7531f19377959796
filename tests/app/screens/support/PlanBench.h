// An app model on a private copy of the planning workspace (PlanWorkspace.h) whose clock
// reads planToday(), for the planning screens' view-model tests. Its loops never wake.
#pragma once

#include <QTemporaryDir>

#include <memory>

#include "app/shell/AppModel.h"
#include "app/shell/LoopClock.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/support/PlanWorkspace.h"

namespace vellamor::testing {

class PlanBench {
 public:
  explicit PlanBench(PlanWorkspaceOptions options = {});
  ~PlanBench();

  AppModel& model() { return *model_; }
  // A store of its own on the same folder, for reading back what the screens wrote.
  WorkspaceStore store() const { return WorkspaceStore(folder_.path().toStdString()); }
  Workspace stored() const { return store().loadWorkspace(); }
  QString folder() const { return folder_.path(); }

  // Waits for the writes asked for so far, their follow-up and the reload they start.
  void settle();
  // Makes every later workspace write fail: the document becomes a folder.
  void breakWorkspaceFile();

 private:
  class StillClock;
  QTemporaryDir folder_;
  std::unique_ptr<LoopClock> clock_;
  std::unique_ptr<AppModel> model_;
};

}  // namespace vellamor::testing
