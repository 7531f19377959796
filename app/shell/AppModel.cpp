/*
 * Keeps the ledger on show and the insights derived from it in step with the store's files.
 * reload() starts a read on a pool thread and apply() installs its outcome on the main thread.
 * Edits go through writeStore(), which runs them one at a time and forces a reload after each
 * success. After each change of insights the on-device model may be asked about uncategorised
 * entries, and its answers lead back into recomputeInsights(). Worker jobs share the store and
 * ledger by shared_ptr and never touch the model's members.
 */
#include "app/shell/AppModel.h"

#include <QJSEngine>
#include <QPointer>

#include <utility>

#include "app/services/WorkerJob.h"
#include "kit/ask/SmartModel.h"
#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/engagement/SupportPrompt.h"
#include "kit/ledger/Search.h"
#include "kit/platform/OnDeviceModel.h"
#include "ui/theme/StandardDefaults.h"

namespace vellamor {

namespace {

// The QPointer clears itself when the model is destroyed, so shared() then returns null and not a
// dangling pointer.
QPointer<AppModel>& sharedModel() {
  static QPointer<AppModel> model;
  return model;
}

// Everything of the insights that depends on the ledger and today alone. Of the workspace
// they read the categories and the recurring decisions (through the flags): keep
// insightsHold() in step.
AppModel::Insights insightsFor(std::shared_ptr<const Ledger> handle, const std::string& today) {
  return deriveInsights(std::move(handle), today, workThreads());
}

// Whether insights derived from `derivedFrom` on `derivedOn` hold for `ledger` on `today`:
// the two share their entries and differ in nothing else the insights read.
bool insightsHold(const std::shared_ptr<const Ledger>& derivedFrom, std::string_view derivedOn,
                  const Ledger& ledger, std::string_view today) {
  // The day counts as well as the data: insights derived yesterday fail here even when the ledger
  // is the very same object.
  if (!derivedFrom || !derivedFrom->sharesEntries(ledger) || derivedOn != today) return false;
  const Workspace& a = derivedFrom->workspace();
  const Workspace& b = ledger.workspace();
  return a.categories == b.categories && a.recurring == b.recurring;
}

}  // namespace

AppModel::AppModel(std::filesystem::path folder, AppLog::Sink log, Clock clock)
    : AppModel(std::move(folder), std::move(log), std::move(clock), Parts{}) {}

AppModel::AppModel(std::filesystem::path folder, AppLog::Sink log, Clock clock, Parts parts)
    : log_(std::move(log)),
      clock_(std::move(clock)),
      navigation_(nullptr),
      tour_(nullptr),
      onDevice_(std::move(parts.onDevice)),
      reads_(this, [this] {
        // Runs after each read that ends, but stays silent while loading() still holds because
        // another read is under way.
        if (!loading()) emit loadingChanged();
      }) {
  store_ = std::make_shared<WorkspaceStore>(std::move(folder), clock_);
  // The two functions are filled in as a pair. A caller that gives `available` without
  // `categorize` keeps the latter empty, and requestModelSuggestions() then declines to ask.
  if (!onDevice_.available) {
    onDevice_.available = [] {
      return OnDeviceModel::system().availability() == OnDeviceModel::Availability::available;
    };
    onDevice_.categorize = [](std::span<const LedgerEntry* const> entries,
                              const std::vector<Category>& categories) {
      return SmartModel::categorize(entries, categories);
    };
  }
  background_ = std::make_unique<BackgroundWork>(*this, store_, log_, std::move(parts.background));
  dayWatch_ = std::make_unique<DayWatch>(clock_, parts.tick);
  // Forced, because a new day changes the insights while the files, and so their version, may be
  // the same as before.
  connect(dayWatch_.get(), &DayWatch::dayChanged, this, [this] { reload(true); });
  connect(dayWatch_.get(), &DayWatch::ticked, this, &AppModel::ticked);
  // A single thread makes writes run in the order they were started and never side by side.
  writes_.setMaxThreadCount(1);
  try {
    if (parts.readFirstLedger) {
      WorkspaceStore::LedgerRead first = store_->readLedger();
      ledger_ = std::move(first.ledger);
      sources_ = first.sources;
    }
    // Inside the try block, so a read that throws does not mark the ledger as read.
    ledgerRead_ = ledger_ != nullptr;
  } catch (const std::exception&) {
    // The first forced reload at start reads again and logs what still fails.
  }
  // From here on ledger_ is never null, and the other methods dereference it without a check;
  // apply() keeps this by returning early on a failed read.
  if (!ledger_) ledger_ = std::make_shared<const Ledger>();
  reviewCount_ = vellamor::reviewCount(*ledger_);
  // No day is recorded for these empty insights, so insightsHold() rejects them and the first
  // successful read derives real ones.
  insights_.ledger = ledger_;
  sharedModel() = this;
}

AppModel::~AppModel() = default;

AppModel* AppModel::shared() { return sharedModel().data(); }

AppModel* AppModel::create(QQmlEngine*, QJSEngine*) {
  AppModel* model = shared();
  // Without this the QML engine could take ownership of the returned object and delete a model
  // that C++ code owns.
  if (model) QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
  return model;
}

QString AppModel::openFailureMessage(const std::exception& error) {
  return QStringLiteral("Could not open the Vellamor store: ") + QString::fromUtf8(error.what());
}

void AppModel::reload(bool force) {
  // Taken before the files are read: a write landing during the read moves the date on,
  // so the next unforced reload reads again.
  const auto version = store_->lastModified();
  // Without a version there is nothing to compare, so the read goes ahead. With version 10 on show
  // and 12 being read, an unforced call at 12 returns, while one at 13 starts a second read.
  // readingVersion_ outlives a failed read, so it counts only while loading() holds and a failure
  // can be retried.
  if (!force && version) {
    if (version == loadedVersion_) return;
    if (loading() && version == readingVersion_) return;
  }
  readingVersion_ = version;
  const bool wasLoading = loading();
  // What is shown now, for the read to keep what the files still say.
  Shown shown;
  // Offered for reuse only after a real read; the empty ledger set at construction must not pass
  // for the contents of the files.
  if (ledgerRead_ && sources_) shown.read = WorkspaceStore::LedgerRead{ledger_, *sources_};
  shown.insightsLedger = insights_.ledger;
  shown.insightsDay = insightsDay_;
  // The day is worked out here on the main thread and travels with the job, so the insights and
  // the day stored beside them agree even if midnight passes meanwhile.
  reads_.start([store = store_, version, today = DayKey::from(now()),
                shown = std::move(shown)] { return read(*store, version, today, shown); },
               [this](ReadOutcome outcome) { apply(std::move(outcome)); });
  // Only the step from idle to loading is announced. The outcome arrives through the event loop,
  // so apply() cannot run before this signal.
  if (!wasLoading) emit loadingChanged();
}

// Runs on a pool thread with nothing but its arguments. Null insights in a good outcome mean that
// those on show when the read began still held.
AppModel::ReadOutcome AppModel::read(const WorkspaceStore& store, std::optional<FileTime> version,
                                     const std::string& today, const Shown& shown) {
  ReadOutcome outcome;
  outcome.version = version;
  outcome.today = today;
  try {
    WorkspaceStore::LedgerRead read = store.readLedger(shown.read ? &*shown.read : nullptr);
    outcome.ledger = std::move(read.ledger);
    outcome.sources = read.sources;
    if (!read.reused ||
        !insightsHold(shown.insightsLedger, shown.insightsDay, *outcome.ledger, today)) {
      outcome.insights = std::make_shared<Insights>(insightsFor(outcome.ledger, today));
    }
    // The review order holds every entry awaiting review.
    outcome.reviewCount = outcome.insights ? outcome.insights->reviewOrder.size()
                                           : vellamor::reviewCount(*outcome.ledger);
  } catch (const std::exception& error) {
    // A null ledger is how apply() recognises failure. The reset is needed because deriving the
    // insights can throw after the ledger was already stored.
    outcome.ledger.reset();
    outcome.error = error.what();
  }
  return outcome;
}

void AppModel::apply(ReadOutcome outcome) {
  // On failure the ledger and insights on show stay, and loadedVersion_ does not move, so the next
  // unforced reload tries again.
  if (!outcome.ledger) {
    const std::string line = "Could not read the store: " + outcome.error;
    log_(line);
    const QString failure = QString::fromStdString(line);
    if (failure != readFailure_) {
      readFailure_ = failure;
      emit readFailureChanged();
    }
    // Told once, and never over a sentence still waiting (a failed action's, which may name
    // the same damage): the next reload that fails tells it once that one is gone.
    if (failure != toldFailure_ && message_.isEmpty()) {
      toldFailure_ = failure;
      setMessage(failure);
    }
    return;
  }
  // Forgotten on success, so the same failure is told again if it returns after a good read.
  toldFailure_.clear();
  if (!readFailure_.isEmpty()) {
    readFailure_.clear();
    emit readFailureChanged();
  }
  // Set before the ledger is announced, so the pages that answer it know it is the store's.
  const bool firstRead = !std::exchange(ledgerRead_, true);
  sources_ = outcome.sources;
  // Emits ledgerChanged at once: whoever answers it sees the new ledger while insights_ is still
  // the earlier set, until insightsChanged follows.
  setLedger(std::move(outcome.ledger), outcome.reviewCount);
  setLoadedVersion(outcome.version);
  // The last branch covers overlapping reads. Say two start while A is on show: the first lands
  // with B and B's insights, then the second, having found A's insights valid, brings none. Those
  // on show now belong to B, so they are derived again here, on the main thread.
  if (outcome.insights) {
    insights_ = std::move(*outcome.insights);
    insightsDay_ = outcome.today;
  } else if (insightsHold(insights_.ledger, insightsDay_, *ledger_, outcome.today)) {
    // The read kept the entries and nothing the insights read changed: they still hold.
    insights_.ledger = ledger_;
  } else {
    // Other insights landed while it ran.
    insights_ = insightsFor(ledger_, outcome.today);
    insightsDay_ = outcome.today;
  }
  // Newly derived insights lack the model's answers; where the old ones were kept, adding them
  // again changes nothing.
  addModelSuggestions(insights_);
  emit insightsChanged();
  // Comes last, so a page that waits for the first read finds both ledger and insights in place.
  if (firstRead) emit ledgerReadChanged();
  askModelAboutTheRest();
}

// Derives on the calling thread, and ends by asking for the next batch. Batches thus follow one
// another until no entry is left unasked: if suggestionBatch were 20, 45 open entries would take
// rounds of 20, 20 and 5.
void AppModel::recomputeInsights() {
  std::string today = DayKey::from(now());
  Insights insights = insightsFor(ledger_, today);
  addModelSuggestions(insights);
  insights_ = std::move(insights);
  insightsDay_ = std::move(today);
  emit insightsChanged();
  askModelAboutTheRest();
}

void AppModel::askModelAboutTheRest() {
  // Asked first: without a model there is nothing to gather (a pass over every entry).
  if (!onDevice_.available || suggesting_ || !onDevice_.available()) return;
  std::vector<const LedgerEntry*> unasked;
  for (const LedgerEntry& entry : ledger_->entries()) {
    if (needsModelSuggestion(entry, insights_)) unasked.push_back(&entry);
  }
  requestModelSuggestions(std::move(unasked));
}

bool AppModel::needsModelSuggestion(const LedgerEntry& entry, const Insights& insights) const {
  // A placeholder in modelSuggestions_ counts as asked, which keeps an unanswered entry from being
  // sent round after round.
  return entry.isUncategorised() && !insights.suggestions.contains(entry.id()) &&
         !modelSuggestions_.contains(entry.id());
}

// The entries must belong to the current ledger_, as that is the one the job holds on to.
void AppModel::requestModelSuggestions(std::vector<const LedgerEntry*> entries) {
  if (!onDevice_.available || !onDevice_.categorize || !onDevice_.available()) return;
  if (entries.empty() || suggesting_) return;
  if (entries.size() > suggestionBatch) entries.resize(suggestionBatch);
  suggesting_ = true;

  // Copied, because the entries move into the job and the callback holds no ledger to read them
  // from.
  std::vector<std::string> ids;
  for (const LedgerEntry* entry : entries) ids.push_back(entry->id());
  // The batch points into the current ledger, which the job keeps alive.
  runOffMain(
      this,
      [categorize = onDevice_.categorize, ledger = ledger_, entries = std::move(entries),
       categories = ledger_->workspace().categories] {
        // The callback takes a plain result, so an escaping exception would skip it, leaving
        // suggesting_ set and blocking later batches.
        try {
          return categorize(entries, categories);
        } catch (const std::exception&) {
          // A failed request leaves placeholders: the batch is not asked again.
          return std::vector<CategorySuggestion>();
        }
      },
      [this, ids = std::move(ids)](std::vector<CategorySuggestion> answers) {
        for (CategorySuggestion& answer : answers) {
          // The key is a copy, so the stored answer keeps its own entryID.
          std::string id = answer.entryID;
          modelSuggestions_.insert_or_assign(std::move(id), std::move(answer));
        }
        for (const std::string& id : ids) {
          if (!modelSuggestions_.contains(id)) {
            CategorySuggestion placeholder;
            placeholder.entryID = id;
            modelSuggestions_.emplace(id, std::move(placeholder));
          }
        }
        // Cleared first, because recomputeInsights() asks for the next batch and would be turned
        // away while it is set.
        suggesting_ = false;
        recomputeInsights();
      });
}

std::optional<CategorySuggestion> AppModel::suggestion(const std::string& entryID) const {
  std::optional<CategorySuggestion> found = insights_.suggestions.find(entryID);
  // An empty category marks a placeholder, which callers see as no suggestion.
  if (!found || found->categoryID.empty()) return {};
  return found;
}

void AppModel::applyEdit(const std::string& transactionID, EditChange change,
                         std::function<void(bool)> done) {
  // `change` runs on the write thread, so it may touch only the edit it is given and what it owns.
  writeStore([transactionID, change = std::move(change)](
                 WorkspaceStore& store) { store.updateEdit(transactionID, change); },
             [done = std::move(done)](bool saved) {
               if (saved) SupportPrompt::noteEngagement(standardUserDefaults());
               if (done) done(saved);
             });
}

void AppModel::writeStore(std::function<void(WorkspaceStore&)> write,
                          std::function<void(bool)> done) {
  runOffMain(
      writes_, this, [store = store_, write = std::move(write)] { write(*store); },
      [this, done = std::move(done)](const JobOutcome<Done>& outcome) {
        if (!outcome.ok()) {
          setMessage(QString::fromStdString(outcome.failure("The change could not be saved.")));
        } else {
          // The reload only starts here: `done` runs before its outcome lands and still sees the
          // old ledger. Callers that need the new one can go through whenLoaded(). A failed write
          // sets the message and starts neither reload nor push.
          reload(true);
          schedulePush();
        }
        if (done) done(outcome.ok());
      });
}

void AppModel::updateWorkspace(std::function<void(Workspace&)> change,
                               std::function<void(bool)> done) {
  writeStore([change = std::move(change)](WorkspaceStore& store) { store.update(change); },
             std::move(done));
}

void AppModel::whenLoaded(std::function<void()> then) {
  if (!loading()) {
    then();
    return;
  }
  // The handler needs its own connection to undo it, but connect() returns that only after the
  // lambda is made, hence the shared holder.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(this, &AppModel::loadingChanged, this, [this, connection, then] {
    // loadingChanged also fires when loading begins. Disconnecting before then() matters too: if
    // `then` starts a reload, the signal fires again and would run it a second time.
    if (loading()) return;
    disconnect(*connection);
    then();
  });
}

void AppModel::selectTransaction(const LedgerEntry& entry) {
  navigation_.setSelectedTransactionID(QString::fromStdString(entry.id()));
  // Opening a transaction counts as reviewing it.
  if (!entry.reviewed) {
    applyEdit(entry.id(), [](TransactionEdit& edit) { edit.reviewed = true; });
  }
}

void AppModel::addModelSuggestions(Insights& insights) const {
  // The user's own history, already in place, wins over the on-device model.
  for (const auto& [id, suggestion] : modelSuggestions_) {
    // The entry may have been removed or categorised since it was asked about. emplace() leaves an
    // existing suggestion alone, and placeholders are carried along for suggestion() to hide.
    const LedgerEntry* entry = insights.ledger->entry(id);
    if (entry && entry->isUncategorised()) insights.suggestions.emplace(id, suggestion);
  }
}

void AppModel::setLedger(std::shared_ptr<const Ledger> ledger, std::size_t reviewCount) {
  ledger_ = std::move(ledger);
  reviewCount_ = reviewCount;
  emit ledgerChanged();
}

void AppModel::setLoadedVersion(std::optional<FileTime> version) {
  if (loadedVersion_ == version) return;
  loadedVersion_ = version;
  emit loadedVersionChanged();
}

QDateTime AppModel::loadedVersionValue() const {
  if (!loadedVersion_) return {};
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(loadedVersion_->time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(milliseconds.count(), Qt::UTC);
}

// Like the setters below, stores first and signals only a real change, so listeners read the new
// value and setting the same one again stays silent.
void AppModel::setSyncing(bool syncing) {
  if (syncing_ == syncing) return;
  syncing_ = syncing;
  emit syncingChanged();
}

void AppModel::setCloudStatus(const QString& status) {
  if (cloudStatus_ == status) return;
  cloudStatus_ = status;
  emit cloudStatusChanged();
}

// An empty message means nothing is waiting, which is what lets apply() tell a read failure.
void AppModel::setMessage(const QString& message) {
  if (message_ == message) return;
  message_ = message;
  emit messageChanged();
}

void AppModel::setKeysVersion(int version) {
  if (keysVersion_ == version) return;
  keysVersion_ = version;
  emit keysVersionChanged();
}

void AppModel::setRange(int days) {
  if (range_ == days) return;
  range_ = days;
  emit rangeChanged();
}

void AppModel::setStarted(bool started) {
  if (started_ == started) return;
  started_ = started;
  emit startedChanged();
}

}  // namespace vellamor
