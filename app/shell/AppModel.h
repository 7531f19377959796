// AppModel: the windowed app's one model. It owns the workspace store, the current ledger
// with the review data derived from it, the window's navigation and tour, and the state the
// whole window shares: a message waiting to be shown, whether a bank sync runs and the
// one-line iCloud status. Views read it as the QML singleton `AppModel`; screens' C++
// models take it by reference. Screen state lives in the screens' own models.
//
// Main thread only: it is created there, and every property and operation is used there.
// Reading the store for a reload runs on Qt's thread pool; its result comes back to the
// main thread, and a read that started before another one that already came back is
// dropped. Properties notify only when a written value differs from the old one; the
// ledger and the insights, which have no equality, notify on every write.
//
// Construction opens the store on its folder (VELLAMOR_WORKSPACE, else the app's data
// folder) and builds the first ledger; a store that cannot be read gives a ledger over a
// new workspace without a word (and `ledgerRead` false), since the first forced reload at
// start reads it again and reports. A store that cannot be opened throws (VellamorError): the
// window cannot exist without it; report openFailureMessage() and quit.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppLog.h"
#include "app/shell/BackgroundWork.h"
#include "app/shell/DayWatch.h"
#include "app/shell/Navigation.h"
#include "app/shell/Tour.h"
#include "kit/base/Clock.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Insights.h"
#include "kit/ledger/Ledger.h"
#include "kit/store/WorkspaceStore.h"

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class AppModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged FINAL)
  Q_PROPERTY(QString cloudStatus READ cloudStatus NOTIFY cloudStatusChanged FINAL)
  // Empty when no message waits.
  Q_PROPERTY(
      QString message READ message WRITE setMessage RESET clearMessage NOTIFY messageChanged FINAL)
  Q_PROPERTY(int keysVersion READ keysVersion WRITE setKeysVersion NOTIFY keysVersionChanged FINAL)
  Q_PROPERTY(int range READ range WRITE setRange NOTIFY rangeChanged FINAL)
  Q_PROPERTY(bool started READ started NOTIFY startedChanged FINAL)
  // Invalid until the first successful reload.
  Q_PROPERTY(QDateTime loadedVersion READ loadedVersionValue NOTIFY loadedVersionChanged FINAL)
  // A reload is reading the store.
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
  // A read of the store has landed: until then the ledger is a new workspace's, which says
  // nothing of what the store holds.
  Q_PROPERTY(bool ledgerRead READ ledgerRead NOTIFY ledgerReadChanged FINAL)
  // The sentence of the last read that failed ("Could not read the store: …"); empty once a
  // read succeeds.
  Q_PROPERTY(QString readFailure READ readFailure NOTIFY readFailureChanged FINAL)

 public:
  // When a store file last changed (WorkspaceStore::lastModified()).
  using FileTime = std::chrono::system_clock::time_point;

  // Review data derived from one ledger, rebuilt whole after every successful reload.
  using Insights = LedgerInsights;

  // The on-device model as the category suggestions use it.
  struct OnDeviceSuggestions {
    // Whether the model can answer now; never, when empty.
    std::function<bool()> available;
    // Its suggestions for a batch of entries (at most one per entry, only the offered
    // categories); runs off the main thread.
    std::function<std::vector<CategorySuggestion>(std::span<const LedgerEntry* const>,
                                                  const std::vector<Category>&)>
        categorize;
  };

  // What the model runs on besides its folder and clock; the real parts (the platform's
  // on-device model, of which this platform has none) unless a test gives its own.
  struct Parts {
    BackgroundWork::Parts background;
    OnDeviceSuggestions onDevice;
    // Reads the store for the first ledger during construction. The window turns it off:
    // it comes up at once on a new workspace's ledger, and the forced reload of start()
    // brings the real one from a worker thread while the sidebar already answers.
    bool readFirstLedger = true;
    // How often relative times on show read the clock again, and the day is checked besides
    // the timer at midnight.
    std::chrono::milliseconds tick = DayWatch::defaultTick;
  };

  // At most this many entries go to the on-device model in one request.
  static constexpr std::size_t suggestionBatch = 25;

  // Opens the store on `folder` (WorkspaceStore::defaultFolder() for the app); error lines
  // go to `log`; `clock` tells the time to the whole window: the store's edit stamps, the
  // background work and every screen read it. No default constructor on purpose: Qt 6.4
  // would build the QML singleton with it instead of create(), a second model on the
  // default folder.
  explicit AppModel(std::filesystem::path folder, AppLog::Sink log = AppLog::journalSink(),
                    Clock clock = Clock());
  AppModel(std::filesystem::path folder, AppLog::Sink log, Clock clock, Parts parts);
  ~AppModel() override;

  AppModel(const AppModel&) = delete;
  AppModel& operator=(const AppModel&) = delete;

  // The live model once constructed, without keeping it alive; null before and after.
  static AppModel* shared();
  // Hands QML the live model (which C++ keeps owning).
  static AppModel* create(QQmlEngine*, QJSEngine*);

  // "Could not open the Vellamor store: " and the error's text.
  static QString openFailureMessage(const std::exception& error);

  WorkspaceStore& store() { return *store_; }
  // The store for work on another thread, which keeps it alive until it ends.
  std::shared_ptr<WorkspaceStore> storeHandle() const { return store_; }
  const Ledger& ledger() const { return *ledger_; }
  std::shared_ptr<const Ledger> ledgerHandle() const { return ledger_; }
  // How many of the ledger's entries await review (reviewCount()), counted off the main
  // thread with the read that brought them.
  std::size_t reviewCount() const { return reviewCount_; }
  const Insights& insights() const { return insights_; }
  // The on-device model's suggestions by entry id (placeholders included).
  const std::unordered_map<std::string, CategorySuggestion>& modelSuggestions() const {
    return modelSuggestions_;
  }
  Navigation& navigation() { return navigation_; }
  Tour& tour() { return tour_; }

  // Rereads the store when one of its files changed since the last read, or always with
  // `force`, and rebuilds the ledger and the insights. The files are read and the ledger
  // built on a worker thread; the result replaces the current one when it arrives, unless
  // a reload started later has already delivered. A failed read is logged ("Could not read
  // the store: …") and leaves everything as it was, so the next reload tries again; its
  // sentence becomes the message once, when no other message waits (a file that stays
  // damaged is told once, not on every reload). An
  // unforced reload while a read of the same file dates runs does nothing: that read
  // brings the change. Never throws.
  Q_INVOKABLE void reload(bool force = false);
  // Rebuilds the insights from the current ledger, here and now, then asks the on-device
  // model about the uncategorised entries it has not seen.
  void recomputeInsights();
  // The window's clock; an operation that needs the time reads it once.
  const Clock& clock() const { return clock_; }
  // One reading of it.
  Timestamp now() const { return clock_.now(); }

  // ---- Background work, bank sync and iCloud (BackgroundWork.h) ----

  // Once per model: the first forced reload, the store watcher and the run loop.
  Q_INVOKABLE void start() { background_->start(); }
  // A bank sync of every connection, unless one runs already.
  Q_INVOKABLE void syncBanks() { background_->syncBanks(); }
  // One iCloud pull.
  Q_INVOKABLE void pullCloud() { background_->pullCloud(); }
  // A push to iCloud 1.5 s from now, replacing one still waiting.
  Q_INVOKABLE void schedulePush() { background_->schedulePush(); }
  bool bankSyncDue() const { return background_->bankSyncDue(); }
  BackgroundWork& background() { return *background_; }
  CloudSync& cloud() { return background_->cloud(); }
  // The report of the last bank sync the app ran.
  const std::optional<BankSync::Report>& lastReport() const { return background_->lastReport(); }

  // ---- Edits and suggestions ----

  using EditChange = std::function<void(TransactionEdit&)>;
  // Writes `change` into the transaction's edit through the store (off the main thread),
  // stamped with this computer's name; then a forced reload and a push. When the write
  // fails, the message is its sentence and nothing else changes. `done` learns which
  // happened, on the main thread.
  void applyEdit(const std::string& transactionID, EditChange change,
                 std::function<void(bool written)> done = {});
  // Runs `write` on the store off the main thread, one write at a time in the order they
  // were asked for (a burst of keystrokes lands in order); then, on the main thread, a
  // failure's sentence becomes the message, and a success reloads with force and schedules
  // a push. `done` learns which happened.
  void writeStore(std::function<void(WorkspaceStore&)> write,
                  std::function<void(bool written)> done = {});
  // writeStore() of one read-modify-write of the workspace document.
  void updateWorkspace(std::function<void(Workspace&)> change,
                       std::function<void(bool written)> done = {});
  // Waits until every write asked for so far has ended (its `done` may still be queued), for
  // at most `msecs` (-1: as long as it takes); true when they all ended. For tests and the
  // end of the process (Quitting.h).
  bool waitForWrites(int msecs = -1) { return writes_.waitForDone(msecs); }
  // Runs `then` once no read of the store is running: at once when none is, else after the
  // running reads delivered (so after the reload a write started).
  void whenLoaded(std::function<void()> then);

  // Selects the entry's transaction and marks it reviewed when it is not yet.
  void selectTransaction(const LedgerEntry& entry);
  // The suggestion to show for an entry: none for placeholders and unknown entries.
  std::optional<CategorySuggestion> suggestion(const std::string& entryID) const;
  // Uncategorised, with no suggestion in `insights` and never put to the on-device model.
  bool needsModelSuggestion(const LedgerEntry& entry, const Insights& insights) const;
  // Puts the first 25 of `entries` to the on-device model, when it can answer and no
  // batch is out; the answers (or placeholders) come back here and the insights are
  // rebuilt, which sends the next batch.
  void requestModelSuggestions(std::vector<const LedgerEntry*> entries);
  // A batch is out with the on-device model.
  bool suggesting() const { return suggesting_; }

  bool syncing() const { return syncing_; }
  void setSyncing(bool syncing);
  QString cloudStatus() const { return cloudStatus_; }
  void setCloudStatus(const QString& status);
  QString message() const { return message_; }
  // A failed action's user-facing sentence; replaces one still waiting.
  Q_INVOKABLE void setMessage(const QString& message);
  Q_INVOKABLE void clearMessage() { setMessage(QString()); }
  int keysVersion() const { return keysVersion_; }
  void setKeysVersion(int version);
  // Days of history in the overview's net-worth window; kept here so it survives the
  // overview being rebuilt on every visit.
  int range() const { return range_; }
  void setRange(int days);
  bool started() const { return started_; }
  void setStarted(bool started);
  std::optional<FileTime> loadedVersion() const { return loadedVersion_; }
  QDateTime loadedVersionValue() const;
  bool loading() const { return reads_.running() > 0; }
  bool ledgerRead() const { return ledgerRead_; }
  QString readFailure() const { return readFailure_; }

 signals:
  void syncingChanged();
  void cloudStatusChanged();
  void messageChanged();
  void keysVersionChanged();
  void rangeChanged();
  void startedChanged();
  void loadedVersionChanged();
  void loadingChanged();
  void ledgerReadChanged();
  void readFailureChanged();
  void ledgerChanged();
  void insightsChanged();
  // The window's shared tick (Parts::tick): relative times on show are due to be read again.
  void ticked();

 private:
  // What one read of the store brings back to the main thread.
  struct ReadOutcome {
    std::optional<FileTime> version;
    // The day the read was asked on.
    std::string today;
    // Null when the read failed.
    std::shared_ptr<const Ledger> ledger;
    WorkspaceStore::LedgerSources sources;
    // Everything but the on-device model's suggestions, which live on the main thread; null
    // when those on show still hold for the new ledger.
    std::shared_ptr<Insights> insights;
    std::size_t reviewCount = 0;  // of the ledger's entries
    std::string error;
  };
  // What was on show when a read started: what it may keep.
  struct Shown {
    // The ledger and its sources once a read has landed.
    std::optional<WorkspaceStore::LedgerRead> read;
    std::shared_ptr<const Ledger> insightsLedger;
    std::string insightsDay;
  };

  static ReadOutcome read(const WorkspaceStore& store, std::optional<FileTime> version,
                          const std::string& today, const Shown& shown);
  void apply(ReadOutcome outcome);
  void addModelSuggestions(Insights& insights) const;
  // Hands the model the uncategorised entries it has not seen, one batch at a time.
  void askModelAboutTheRest();
  void setLedger(std::shared_ptr<const Ledger> ledger, std::size_t reviewCount);
  void setLoadedVersion(std::optional<FileTime> version);

  AppLog::Sink log_;
  Clock clock_;
  // Shared with the reads still running.
  std::shared_ptr<WorkspaceStore> store_;
  std::shared_ptr<const Ledger> ledger_;
  std::size_t reviewCount_ = 0;  // of ledger_'s entries
  // What ledger_ was read from; nothing until a read lands.
  std::optional<WorkspaceStore::LedgerSources> sources_;
  Insights insights_;
  // The day the insights were derived on.
  std::string insightsDay_;
  std::unordered_map<std::string, CategorySuggestion> modelSuggestions_;
  Navigation navigation_;
  Tour tour_;

  bool syncing_ = false;
  QString cloudStatus_ = QStringLiteral("Not synced yet");
  QString message_;
  int keysVersion_ = 0;
  int range_ = 90;
  bool started_ = false;
  std::optional<FileTime> loadedVersion_;
  bool ledgerRead_ = false;
  QString readFailure_;
  // The read failure last shown as the message; empty once a read succeeds.
  QString toldFailure_;
  // The file dates of the read started last.
  std::optional<FileTime> readingVersion_;
  OnDeviceSuggestions onDevice_;
  bool suggesting_ = false;
  std::unique_ptr<BackgroundWork> background_;
  // A new day rereads the store with force: the insights and every page that follows the
  // ledger count to today again when it lands.
  std::unique_ptr<DayWatch> dayWatch_;
  // One thread: the store writes of writeStore() run in the order they were asked for.
  QThreadPool writes_;
  // Last, so it goes first: no read result arrives while the rest is torn down.
  LatestOnlyJobs<ReadOutcome> reads_;
};

}  // namespace vellamor
