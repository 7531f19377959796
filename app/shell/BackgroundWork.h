// BackgroundWork: what keeps the app model current while the window is open. Once started
// it rereads the store every 3 s when its files changed (an agent server in another
// process writes them too); it pulls iCloud, runs a bank sync whenever one is due (the
// first time once the store's first read has landed), waits 300 s and pulls again, over and over;
// and it pushes to iCloud 1.5 s after the last of a burst of changes. It also runs the bank sync
// and the pull asked for by the user.
//
// Every exchange with the store, the banks and iCloud runs on Qt's thread pool; its result
// comes back to the main thread, where the model's state changes. Pauses are measured on
// a clock that keeps counting while the machine sleeps. Nothing here throws: failures end
// in the iCloud status, the bank sync's report or a log line.
//
// Main thread only; owned by the app model, which it outlives in no case.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/AppLog.h"
#include "app/shell/LoopClock.h"
#include "kit/banks/BankSync.h"
#include "kit/base/Timestamp.h"
#include "kit/cloud/CloudSync.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

class AppModel;
class Ledger;

class BackgroundWork : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds storePollInterval{3};
  static constexpr std::chrono::seconds runLoopInterval{300};
  static constexpr std::chrono::milliseconds pushDelay{1500};
  static constexpr int snapshotDays = 180;

  // One bank sync over the store at `now`; runs off the main thread.
  using BankSyncRun = std::function<BankSync::Report(WorkspaceStore& store, Timestamp now)>;

  // What the work runs on; the real parts unless a test gives its own.
  // The current moment is the app model's clock.
  struct Parts {
    LoopClock* clock = nullptr;        // the continuous clock when null
    BankSyncRun syncBanks;             // BankSync over the network when empty
    std::shared_ptr<CloudSync> cloud;  // on the store and the default container when null
  };

  BackgroundWork(AppModel& model, std::shared_ptr<WorkspaceStore> store, AppLog::Sink log,
                 Parts parts);
  ~BackgroundWork() override;

  CloudSync& cloud() { return *cloud_; }
  const std::optional<BankSync::Report>& lastReport() const { return lastReport_; }

  // Once per model: a forced reload, then the store watcher and the run loop. Later calls
  // do nothing.
  void start();
  bool started() const { return started_; }

  // Whether a bank sync is due now: some connection can sync, and there was no sync yet or
  // the last one is more than syncEveryHours × 3,600 s ago (a clock set back: not due).
  bool bankSyncDue() const;
  static bool bankSyncDue(const Workspace& workspace, Timestamp now);

  // Syncs every bank connection once, unless a sync runs already; then a forced reload and
  // a push. `done` runs when this call's work is over (at once when it was ignored).
  void syncBanks(std::function<void()> done = {});
  // Pulls iCloud once; `done` runs when it is over.
  void pullCloud(std::function<void()> done = {});
  // Pushes to iCloud 1.5 s from now, replacing a push still waiting.
  void schedulePush();
  // A push is waiting.
  bool pushPending() const { return pushWait_ != nullptr; }

  // "Synced with iCloud " and the time of `moment` in the user's short time style, then how
  // many shared records the last pull left out, when it left out any.
  static QString syncedStatus(Timestamp moment, std::size_t leftOut = 0);

 signals:
  void lastReportChanged();

 private:
  void watchStore();
  void runPass();
  void sleepThenPull();
  void push();

  AppModel& model_;
  std::shared_ptr<WorkspaceStore> store_;
  AppLog::Sink log_;
  LoopClock& clock_;
  BankSyncRun syncRun_;
  std::shared_ptr<CloudSync> cloud_;

  bool started_ = false;
  // Records the last pull that went through left out; the status keeps saying so until the
  // next one, pushes in between included.
  std::size_t leftOut_ = 0;
  std::optional<BankSync::Report> lastReport_;
  std::vector<std::function<void()>> syncWaiters_;
  std::unique_ptr<LoopClock::Pause> watchWait_;
  std::unique_ptr<LoopClock::Pause> loopWait_;
  std::unique_ptr<LoopClock::Pause> pushWait_;
};

}  // namespace vellamor
