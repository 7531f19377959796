#include "app/shell/AppModel.h"

#include <QJSEngine>

#include <unordered_set>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Refunds.h"

namespace vellamor {

namespace {

QPointer<AppModel>& sharedModel() {
  static QPointer<AppModel> model;
  return model;
}

// The four files, read in the store's order, as a ledger; throws what a read throws.
std::shared_ptr<const Ledger> readLedger(const WorkspaceStore& store) {
  Workspace workspace = store.loadWorkspace();
  std::vector<Transaction> transactions = store.loadTransactions();
  TransactionEdits edits = store.loadEdits();
  std::vector<BalancePoint> balances = store.loadBalances();
  return std::make_shared<const Ledger>(std::move(workspace), std::move(transactions), edits,
                                        std::move(balances));
}

// Left in "other" by no rule and no choice of the user.
bool isUncategorised(const LedgerEntry& entry) {
  return entry.categoryID == "other" && !entry.categoryChosen &&
         (!entry.ruleID || entry.ruleID->empty());
}

}  // namespace

AppModel::AppModel() : AppModel(WorkspaceStore::defaultFolder()) {}

AppModel::AppModel(std::filesystem::path folder, AppLog::Sink log) : log_(std::move(log)) {
  store_ = std::make_unique<WorkspaceStore>(std::move(folder));
  try {
    ledger_ = readLedger(*store_);
  } catch (const std::exception&) {
    // The first forced reload at start reads again and logs what still fails.
    ledger_ = std::make_shared<const Ledger>();
  }
  insights_.ledger = ledger_;
  sharedModel() = this;
}

AppModel::~AppModel() = default;

AppModel* AppModel::shared() { return sharedModel().data(); }

AppModel* AppModel::create(QQmlEngine*, QJSEngine*) {
  AppModel* model = shared();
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
  if (!force && version && version == loadedVersion_) return;

  std::shared_ptr<const Ledger> ledger;
  try {
    ledger = readLedger(*store_);
  } catch (const std::exception& error) {
    log_(std::string("Could not read the store: ") + error.what());
    return;
  }
  setLedger(std::move(ledger));
  setLoadedVersion(version);
  recomputeInsights();
}

void AppModel::recomputeInsights() {
  const Ledger& ledger = *ledger_;
  Insights insights;
  insights.ledger = ledger_;

  insights.flags = flags(ledger, 45, DayKey::today());
  for (const Flag& flag : insights.flags) insights.flagByEntry.try_emplace(flag.entryID, flag);

  insights.refunds = refundMatches(ledger, DayKey::today());
  for (const RefundMatch& match : insights.refunds) {
    insights.refundByEntry.try_emplace(match.refundID, match);
  }

  std::unordered_set<std::string> uncategorised;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (isUncategorised(entry)) uncategorised.insert(entry.id());
  }
  for (const auto& [id, suggestion] : modelSuggestions_) {
    if (uncategorised.contains(id)) insights.suggestions.insert_or_assign(id, suggestion);
  }
  // The user's own history wins over the on-device model.
  for (CategorySuggestion& suggestion : historySuggestions(ledger)) {
    std::string id = suggestion.entryID;
    insights.suggestions.insert_or_assign(std::move(id), std::move(suggestion));
  }

  insights.reviewOrder = prioritizedReviewQueue(ledger, DayKey::today());

  insights_ = std::move(insights);
  emit insightsChanged();
}

void AppModel::setLedger(std::shared_ptr<const Ledger> ledger) {
  ledger_ = std::move(ledger);
  emit ledgerChanged();
}

void AppModel::setLoadedVersion(std::optional<Clock::time_point> version) {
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

void AppModel::setSelection(Screen selection) {
  if (selection_ == selection) return;
  selection_ = selection;
  emit selectionChanged();
}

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

void AppModel::setMessage(const QString& message) {
  if (message_ == message) return;
  message_ = message;
  emit messageChanged();
}

void AppModel::setWantsCSVImport(bool wants) {
  if (wantsCSVImport_ == wants) return;
  wantsCSVImport_ = wants;
  emit wantsCSVImportChanged();
}

void AppModel::setKeysVersion(int version) {
  if (keysVersion_ == version) return;
  keysVersion_ = version;
  emit keysVersionChanged();
}

void AppModel::setSelectedTransactionID(const QString& id) {
  if (selectedTransactionID_ == id) return;
  selectedTransactionID_ = id;
  emit selectedTransactionIDChanged();
}

void AppModel::setTourScrolledToEnd(bool toEnd) {
  if (tourScrolledToEnd_ == toEnd) return;
  tourScrolledToEnd_ = toEnd;
  emit tourScrolledToEndChanged();
}

void AppModel::setTourAnchor(std::optional<QPointF> anchor) {
  if (tourAnchor_ == anchor) return;
  tourAnchor_ = anchor;
  emit tourAnchorChanged();
}

QVariant AppModel::tourAnchorValue() const {
  return tourAnchor_ ? QVariant::fromValue(*tourAnchor_) : QVariant();
}

void AppModel::setTourAnchorValue(const QVariant& anchor) {
  if (!anchor.isValid() || anchor.isNull() || !anchor.canConvert<QPointF>()) {
    setTourAnchor(std::nullopt);
  } else {
    setTourAnchor(anchor.toPointF());
  }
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
