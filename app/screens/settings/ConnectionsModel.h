// ConnectionsModel: the Connections section of the settings — one row per stored
// connection (in stored order) with its kind, account count, sync state and last error,
// and every action of the section: sync and remove a row, connect SimpleFIN Bridge (a
// setup token or the demo bank), import a CSV file, the sync interval, the Plaid keys and
// Plaid Link, and Coinbase by key or by web sign-in.
//
// Secrets typed by the user (setup tokens, Plaid keys, Coinbase keys) come in as arguments
// and go straight to the bank code and the keychain, off the main thread; they are never
// kept, logged or shown. Only whether Plaid keys are stored is shown.
//
// Main thread only; the rows follow the app model's ledger. Long work goes through the
// settings model's runner (SettingsModel::run) or runs off the main thread by itself.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/screens/settings/SettingsModel.h"
#include "app/services/LatestOnlyJobs.h"
#include "kit/banks/CSVImport.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Connection.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class AppModel;
class HTTPClient;
class Keychain;
struct Workspace;

// One stored connection as the section lists it.
struct ConnectionRow {
  Connection connection;
  QString detail;  // ConnectionsModel::detailText at the last reading

  bool operator==(const ConnectionRow&) const = default;
};

class ConnectionsModel : public RowListModel<ConnectionRow> {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(vellamor::SettingsModel* settings READ settings WRITE setSettings NOTIFY
                 settingsChanged FINAL)
  Q_PROPERTY(int syncEveryHours READ syncEveryHours NOTIFY syncEveryHoursChanged FINAL)
  // { value: hours, title } for the interval picker.
  Q_PROPERTY(QVariantList intervalOptions READ intervalOptions CONSTANT FINAL)
  // Whether a Plaid client ID is in the keychain (checked off the main thread).
  Q_PROPERTY(bool plaidKeysSaved READ plaidKeysSaved NOTIFY plaidKeysSavedChanged FINAL)
  // The link token of the Plaid Link session to show; empty when none.
  Q_PROPERTY(QString plaidLinkToken READ plaidLinkToken NOTIFY plaidLinkTokenChanged FINAL)
  // The Coinbase sign-in relay answered.
  Q_PROPERTY(
      bool coinbaseSignInReady READ coinbaseSignInReady NOTIFY coinbaseSignInReadyChanged FINAL)
  // The address of the Coinbase sign-in to show; empty when none runs.
  Q_PROPERTY(QString coinbaseSignInURL READ coinbaseSignInURL NOTIFY coinbaseSignInURLChanged FINAL)

 public:
  // In the order of the roles; Qt::DisplayRole is the name.
  enum Role {
    IdRole = Qt::UserRole + 1,
    NameRole,
    SymbolRole,
    DetailRole,   // kind · N accounts · sync state
    ErrorRole,    // the last error; empty when none
    CanSyncRole,  // the row offers "Sync"
  };
  Q_ENUM(Role)

  // What the model talks to besides the app model; the real ones unless a test gives its
  // own. `http` makes a client per action.
  struct Services {
    Keychain* keychain = nullptr;  // Keychain::shared() when null
    std::function<std::unique_ptr<HTTPClient>()> http;
  };

  explicit ConnectionsModel(QObject* parent = nullptr);
  ~ConnectionsModel() override;

  void setServices(Services services);

  SettingsModel* settings() const { return settings_; }
  void setSettings(SettingsModel* settings);
  int syncEveryHours() const { return syncEveryHours_; }
  QVariantList intervalOptions() const;
  bool plaidKeysSaved() const { return plaidKeysSaved_; }
  QString plaidLinkToken() const { return plaidLinkToken_; }
  bool coinbaseSignInReady() const { return coinbaseSignInReady_; }
  QString coinbaseSignInURL() const { return coinbaseSignInURL_; }

  // ---- Rows ----
  Q_INVOKABLE void syncConnection(const QString& id);
  Q_INVOKABLE void removeConnection(const QString& id);

  // ---- SimpleFIN ----
  Q_INVOKABLE void connectSimpleFIN(const QString& setupToken);
  Q_INVOKABLE void loadSimpleFINDemo();

  // ---- CSV ----
  // Reads the chosen file (off the main thread) and imports it; the outcome is the app's
  // message.
  Q_INVOKABLE void importCSV(const QUrl& file);

  // ---- Interval ----
  Q_INVOKABLE void setSyncEveryHours(int hours);

  // ---- Plaid ----
  // Whether "Save keys" may run: both fields hold more than blanks.
  Q_INVOKABLE bool canSavePlaidKeys(const QString& clientID, const QString& secret) const;
  // Writes both keys to the keychain (trimmed); plaidKeysSavedAt() then tells the page to
  // clear its fields. A failure is the app's message and the fields keep their text.
  Q_INVOKABLE void savePlaidKeys(const QString& clientID, const QString& secret);
  // environment: "sandbox" or "production".
  Q_INVOKABLE void startPlaidLink(const QString& environment);
  Q_INVOKABLE void addPlaidTestBank();
  // The Link page's outcome; an empty public token closes the sheet and does nothing else.
  Q_INVOKABLE void finishPlaidLink(const QString& publicToken, const QString& institution,
                                   const QString& environment);

  // ---- Coinbase ----
  // Asks the relay whether the sign-in is offered (off the main thread).
  Q_INVOKABLE void checkCoinbaseSignIn();
  // Whether "Connect" may run for these fields.
  Q_INVOKABLE bool canConnectCoinbase(const QString& name, const QString& secret) const;
  Q_INVOKABLE void connectCoinbaseKey(const QString& name, const QString& secret);
  Q_INVOKABLE void signInWithCoinbase();
  // The sign-in window's outcome: the callback address, or the reason it ended without one
  // ("canceled", or a sentence).
  Q_INVOKABLE void finishCoinbaseSignIn(const QString& callbackURL, const QString& failure);

  // ---- Pure pieces ----

  // "SimpleFIN Bridge · 2 accounts · synced 3 hours ago"
  static QString detailText(const Connection& connection, int accountCount, Timestamp now);
  static QString symbolName(SourceKind kind);
  // "1h", "3h", "6h", "12h", "Day".
  static QString intervalTitle(int hours);
  // "Imported 3 transactions into 1 account.", then what CSVImport::skippedSentence says
  // of the rows left out.
  static QString importMessage(std::size_t transactions, std::size_t accounts,
                               const CSVImport::Skipped& skipped);
  // "Connecting " + the institution, or "your bank", + "…".
  static QString plaidConnectLabel(const QString& institution);

 signals:
  void settingsChanged();
  void syncEveryHoursChanged();
  void plaidKeysSavedChanged();
  void plaidLinkTokenChanged();
  void coinbaseSignInReadyChanged();
  void coinbaseSignInURLChanged();
  // The Plaid keys were written: the page clears its fields.
  void plaidKeysStored();

 private:
  void readWorkspace();
  void checkPlaidKeys();
  void setPlaidLinkToken(const QString& token);
  void setCoinbaseSignInURL(const QString& url);
  // The runner, or a message when the page gave none.
  void run(const QString& label, std::function<void()> operation,
           std::function<void(bool)> after = {});
  Keychain& keychain() const;
  std::unique_ptr<HTTPClient> makeHTTP() const;
  // What a bank job needs, taken now; only with an app model.
  struct Bank;
  Bank bank() const;

  QPointer<AppModel> model_;
  QPointer<SettingsModel> settings_;
  Services services_;
  int syncEveryHours_ = 6;
  bool plaidKeysSaved_ = false;
  // A slower earlier answer never overwrites a later one.
  LatestOnlyJobs<bool> plaidChecks_{this};
  QString plaidLinkToken_;
  bool coinbaseSignInReady_ = false;
  QString coinbaseSignInURL_;
  // The sign-in waiting for its callback; shared with the runner's job.
  struct SignIn;
  std::shared_ptr<SignIn> signIn_;
};

}  // namespace vellamor
