// AppModel: the windowed app's one model. It owns the workspace store and the current
// ledger with the review data derived from it, and holds the state the whole window
// shares: the screen beside the sidebar, the selected transaction, a message waiting to be
// shown, whether a bank sync runs and the one-line iCloud status. Views read it as the QML
// singleton `AppModel`; screens' C++ models take it by reference.
//
// Main thread only: it is created there, and every property and operation is used there.
// Properties notify only when a written value differs from the old one; the ledger and the
// insights, which have no equality, notify on every write.
//
// Construction opens the store on its folder (VELLAMOR_WORKSPACE, else the app's data
// folder) and builds the first ledger; a store that cannot be read gives a ledger over a
// new workspace without a word, since the first forced reload at start reads it again and
// reports. A store that cannot be opened throws (VellamorError): the window cannot exist
// without it; report openFailureMessage() and quit.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/shell/AppLog.h"
#include "app/shell/Screen.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Refunds.h"
#include "kit/store/WorkspaceStore.h"

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class AppModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(vellamor::Screens::Value selection READ selection WRITE setSelection NOTIFY
                 selectionChanged FINAL)
  Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged FINAL)
  Q_PROPERTY(QString cloudStatus READ cloudStatus NOTIFY cloudStatusChanged FINAL)
  // Empty when no message waits.
  Q_PROPERTY(
      QString message READ message WRITE setMessage RESET clearMessage NOTIFY messageChanged FINAL)
  Q_PROPERTY(bool wantsCSVImport READ wantsCSVImport WRITE setWantsCSVImport NOTIFY
                 wantsCSVImportChanged FINAL)
  Q_PROPERTY(int keysVersion READ keysVersion WRITE setKeysVersion NOTIFY keysVersionChanged FINAL)
  // Empty when no transaction is selected.
  Q_PROPERTY(QString selectedTransactionID READ selectedTransactionID WRITE setSelectedTransactionID
                 NOTIFY selectedTransactionIDChanged FINAL)
  Q_PROPERTY(bool tourScrolledToEnd READ tourScrolledToEnd WRITE setTourScrolledToEnd NOTIFY
                 tourScrolledToEndChanged FINAL)
  // A point whose coordinates are fractions of the page's size, or undefined.
  Q_PROPERTY(QVariant tourAnchor READ tourAnchorValue WRITE setTourAnchorValue NOTIFY
                 tourAnchorChanged FINAL)
  Q_PROPERTY(int range READ range WRITE setRange NOTIFY rangeChanged FINAL)
  Q_PROPERTY(bool started READ started NOTIFY startedChanged FINAL)
  // Invalid until the first successful reload.
  Q_PROPERTY(QDateTime loadedVersion READ loadedVersionValue NOTIFY loadedVersionChanged FINAL)

 public:
  using Clock = std::chrono::system_clock;

  // Review data derived from one ledger, rebuilt whole after every successful reload.
  struct Insights {
    // The ledger the entries below point into; kept alive with them.
    std::shared_ptr<const Ledger> ledger;
    // Flags of the last 45 days, in the ledger's order.
    std::vector<Flag> flags;
    // The first flag of each flagged entry.
    std::unordered_map<std::string, Flag> flagByEntry;
    std::vector<RefundMatch> refunds;
    // The first match of each refund, by the refund's id.
    std::unordered_map<std::string, RefundMatch> refundByEntry;
    // For uncategorised entries only; an empty categoryID is a placeholder, never shown.
    std::unordered_map<std::string, CategorySuggestion> suggestions;
    // The unreviewed entries in review order.
    std::vector<const LedgerEntry*> reviewOrder;
  };

  // Opens the store on WorkspaceStore::defaultFolder(); errors go to the journal.
  AppModel();
  // Opens the store on `folder`; error lines go to `log`.
  explicit AppModel(std::filesystem::path folder, AppLog::Sink log = AppLog::journalSink());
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
  const Ledger& ledger() const { return *ledger_; }
  std::shared_ptr<const Ledger> ledgerHandle() const { return ledger_; }
  const Insights& insights() const { return insights_; }
  // The on-device model's suggestions by entry id (placeholders included).
  const std::unordered_map<std::string, CategorySuggestion>& modelSuggestions() const {
    return modelSuggestions_;
  }

  // Rereads the store when one of its files changed since the last read, or always with
  // `force`, and rebuilds the ledger and the insights. A failed read is logged ("Could not
  // read the store: …") and leaves everything as it was, so the next reload tries again.
  // Never throws.
  Q_INVOKABLE void reload(bool force = false);
  // Rebuilds the insights from the current ledger.
  void recomputeInsights();

  Screen selection() const { return selection_; }
  void setSelection(Screen selection);
  bool syncing() const { return syncing_; }
  void setSyncing(bool syncing);
  QString cloudStatus() const { return cloudStatus_; }
  void setCloudStatus(const QString& status);
  QString message() const { return message_; }
  // A failed action's user-facing sentence; replaces one still waiting.
  Q_INVOKABLE void setMessage(const QString& message);
  Q_INVOKABLE void clearMessage() { setMessage(QString()); }
  bool wantsCSVImport() const { return wantsCSVImport_; }
  void setWantsCSVImport(bool wants);
  int keysVersion() const { return keysVersion_; }
  void setKeysVersion(int version);
  QString selectedTransactionID() const { return selectedTransactionID_; }
  void setSelectedTransactionID(const QString& id);
  bool tourScrolledToEnd() const { return tourScrolledToEnd_; }
  void setTourScrolledToEnd(bool toEnd);
  std::optional<QPointF> tourAnchor() const { return tourAnchor_; }
  void setTourAnchor(std::optional<QPointF> anchor);
  QVariant tourAnchorValue() const;
  void setTourAnchorValue(const QVariant& anchor);
  int range() const { return range_; }
  void setRange(int days);
  bool started() const { return started_; }
  void setStarted(bool started);
  std::optional<Clock::time_point> loadedVersion() const { return loadedVersion_; }
  QDateTime loadedVersionValue() const;

 signals:
  void selectionChanged();
  void syncingChanged();
  void cloudStatusChanged();
  void messageChanged();
  void wantsCSVImportChanged();
  void keysVersionChanged();
  void selectedTransactionIDChanged();
  void tourScrolledToEndChanged();
  void tourAnchorChanged();
  void rangeChanged();
  void startedChanged();
  void loadedVersionChanged();
  void ledgerChanged();
  void insightsChanged();

 private:
  void setLedger(std::shared_ptr<const Ledger> ledger);
  void setLoadedVersion(std::optional<Clock::time_point> version);

  AppLog::Sink log_;
  std::unique_ptr<WorkspaceStore> store_;
  std::shared_ptr<const Ledger> ledger_;
  Insights insights_;
  std::unordered_map<std::string, CategorySuggestion> modelSuggestions_;

  Screen selection_ = Screen::Overview;
  bool syncing_ = false;
  QString cloudStatus_ = QStringLiteral("Not synced yet");
  QString message_;
  bool wantsCSVImport_ = false;
  int keysVersion_ = 0;
  QString selectedTransactionID_;
  bool tourScrolledToEnd_ = false;
  std::optional<QPointF> tourAnchor_;
  int range_ = 90;
  bool started_ = false;
  std::optional<Clock::time_point> loadedVersion_;
};

}  // namespace vellamor
