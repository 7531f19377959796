#include "app/shell/BackgroundWork.h"

#include <QDateTime>
#include <QLocale>

#include <exception>
#include <utility>

#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "kit/cloud/WalletImport.h"
#include "kit/ledger/Ledger.h"
#include "kit/platform/URLSessionHTTP.h"

namespace vellamor {

namespace {

bool canSync(SourceKind kind) {
  return kind == SourceKind::simplefin || kind == SourceKind::plaid || kind == SourceKind::coinbase;
}

BankSync::Report syncOverTheNetwork(WorkspaceStore& store, Timestamp now) {
  URLSessionHTTP http;
  return BankSync(store, http).syncAll(now);
}

// What a pull that did not fail brought back to the main thread.
struct PullOutcome {
  bool signedIn = true;              // false: there is no iCloud account, nothing was pulled
  bool changed = false;              // edits merged or the Wallet import applied
  std::vector<std::string> skipped;  // why records were left out, for the log and the status
};

// What a push brought back: nothing to do, done, or failed.
struct PushOutcome {
  enum class Kind { skipped, pushed, failed } kind = Kind::skipped;
  std::string error;
};

}  // namespace

BackgroundWork::BackgroundWork(AppModel& model, std::shared_ptr<WorkspaceStore> store,
                               AppLog::Sink log, Parts parts)
    : QObject(nullptr),
      model_(model),
      store_(std::move(store)),
      log_(std::move(log)),
      clock_(parts.clock ? *parts.clock : LoopClock::continuous()),
      syncRun_(parts.syncBanks ? std::move(parts.syncBanks) : BankSyncRun(&syncOverTheNetwork)),
      cloud_(parts.cloud ? std::move(parts.cloud)
                         : std::make_shared<CloudSync>(CloudSync::defaultContainerID(), *store_)) {}

BackgroundWork::~BackgroundWork() = default;

void BackgroundWork::start() {
  if (started_) return;
  started_ = true;
  model_.setStarted(true);
  model_.reload(true);
  watchStore();

  // The run loop: subscribe when iCloud is there, pull, then sync when due, pause, pull.
  if (cloud_->isAvailable()) {
    runOffMain(
        this, [cloud = cloud_] { cloud->subscribe(); },
        // Without the subscription the loop's pulls still bring the changes.
        [](const JobOutcome<Done>&) {});
  }
  pullCloud([this] { runPass(); });
}

void BackgroundWork::watchStore() {
  watchWait_ = clock_.pause(storePollInterval, [this] {
    model_.reload(false);
    watchStore();
  });
}

void BackgroundWork::runPass() {
  // Until the first read lands the ledger is a new workspace's, without connections: a
  // pass over it would find no sync due and wait a whole interval.
  if (!model_.ledgerRead()) {
    connect(&model_, &AppModel::ledgerReadChanged, this, &BackgroundWork::runPass,
            Qt::SingleShotConnection);
    return;
  }
  if (bankSyncDue()) {
    syncBanks([this] { sleepThenPull(); });
  } else {
    sleepThenPull();
  }
}

void BackgroundWork::sleepThenPull() {
  loopWait_ = clock_.pause(runLoopInterval, [this] { pullCloud([this] { runPass(); }); });
}

bool BackgroundWork::bankSyncDue() const {
  return bankSyncDue(model_.ledger().workspace(), model_.now());
}

bool BackgroundWork::bankSyncDue(const Workspace& workspace, Timestamp now) {
  const bool anySyncs = std::any_of(workspace.connections.begin(), workspace.connections.end(),
                                    [](const Connection& c) { return canSync(c.kind); });
  if (!anySyncs) return false;
  const auto& last = workspace.settings.lastSyncAt;
  if (!last) return true;
  const double elapsed = std::chrono::duration<double>(now - *last).count();
  return elapsed > static_cast<double>(workspace.settings.syncEveryHours) * 3600.0;
}

void BackgroundWork::syncBanks(std::function<void()> done) {
  // A sync of the loop, the sidebar and the menu never run side by side.
  if (model_.syncing()) {
    if (done) done();
    return;
  }
  model_.setSyncing(true);
  if (done) syncWaiters_.push_back(std::move(done));
  runOffMain(
      this,
      [store = store_, run = syncRun_, now = model_.now()] {
        try {
          return run(*store, now);
        } catch (const std::exception& error) {
          // Each connection's failure is inside the report; a failure of the whole run
          // (the store unreadable, no bank sync in this build) is reported the same way.
          BankSync::Report report;
          report.failed.emplace("Bank sync", error.what());
          return report;
        }
      },
      [this](BankSync::Report report) {
        lastReport_ = std::move(report);
        emit lastReportChanged();
        model_.reload(true);
        schedulePush();
        model_.setSyncing(false);
        auto waiters = std::exchange(syncWaiters_, {});
        for (auto& waiter : waiters) waiter();
      });
}

void BackgroundWork::pullCloud(std::function<void()> done) {
  if (!cloud_->isAvailable()) {
    model_.setCloudStatus(QStringLiteral("iCloud sync needs the signed app"));
    if (done) done();
    return;
  }
  runOffMain(
      this,
      [cloud = cloud_, store = store_, now = model_.now()] {
        PullOutcome outcome;
        if (!cloud->accountStatus()) {
          outcome.signedIn = false;
          return outcome;
        }
        CloudSync::PullResult pulled = cloud->pullChanges(*store);
        outcome.skipped = std::move(pulled.skipped);
        if (pulled.walletPull) {
          WalletImport::apply(*pulled.walletPull, *store, now);
          outcome.changed = true;
        } else {
          outcome.changed = pulled.editsApplied > 0;
        }
        return outcome;
      },
      [this, done = std::move(done)](JobOutcome<PullOutcome> result) {
        if (result.ok()) {
          for (const std::string& reason : result.result().skipped) {
            log_("Left out of the iCloud pull: " + reason);
          }
        }
        if (!result.ok()) {
          model_.setCloudStatus(QStringLiteral("iCloud: ") +
                                QString::fromStdString(result.failure("")));
        } else if (!result.result().signedIn) {
          model_.setCloudStatus(QStringLiteral("Sign in to iCloud to sync with iPhone"));
        } else {
          if (result.result().changed) {
            model_.reload(true);
            schedulePush();
          }
          leftOut_ = result.result().skipped.size();
          model_.setCloudStatus(syncedStatus(model_.now(), leftOut_));
        }
        if (done) done();
      });
}

void BackgroundWork::schedulePush() {
  // Replacing the waiting pause cancels it: a burst of changes pushes once.
  pushWait_ = clock_.pause(pushDelay, [this] {
    // The pause ends here; a schedule made while the push runs waits its own delay.
    pushWait_.reset();
    push();
  });
}

void BackgroundWork::push() {
  if (!cloud_->isAvailable()) return;
  runOffMain(
      this,
      [cloud = cloud_, store = store_, now = model_.now()] {
        PushOutcome outcome;
        try {
          // The switch is read from the file now, not from the ledger.
          if (!store->loadWorkspace().settings.shareWithIPhone) return outcome;
        } catch (const std::exception&) {
          return outcome;
        }
        try {
          cloud->pushEdits(*store);
          cloud->shareSnapshot(CloudSync::makeSnapshot(*store, snapshotDays, now));
        } catch (const std::exception& error) {
          outcome.kind = PushOutcome::Kind::failed;
          outcome.error = error.what();
          return outcome;
        }
        try {
          store->update([now](Workspace& workspace) { workspace.settings.lastSharedAt = now; });
        } catch (const std::exception&) {
          // The push itself went through; the next one records its time.
        }
        outcome.kind = PushOutcome::Kind::pushed;
        return outcome;
      },
      [this](PushOutcome outcome) {
        switch (outcome.kind) {
          case PushOutcome::Kind::skipped:
            break;
          case PushOutcome::Kind::pushed:
            model_.setCloudStatus(syncedStatus(model_.now(), leftOut_));
            break;
          case PushOutcome::Kind::failed:
            model_.setCloudStatus(QStringLiteral("iCloud: ") +
                                  QString::fromStdString(outcome.error));
            log_("Could not share with iCloud: " + outcome.error);
            break;
        }
      });
}

QString BackgroundWork::syncedStatus(Timestamp moment, std::size_t leftOut) {
  const QDateTime local =
      QDateTime::fromSecsSinceEpoch(moment.time_since_epoch().count(), Qt::UTC).toLocalTime();
  QString status = QStringLiteral("Synced with iCloud ") +
                   QLocale::system().toString(local.time(), QLocale::ShortFormat);
  if (leftOut == 1) {
    status += QStringLiteral(" · 1 shared record couldn't be read and was left out");
  } else if (leftOut > 1) {
    status += QStringLiteral(" · %1 shared records couldn't be read and were left out")
                  .arg(QLocale::system().toString(static_cast<qulonglong>(leftOut)));
  }
  return status;
}

}  // namespace vellamor
