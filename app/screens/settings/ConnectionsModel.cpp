/*
 * Keeps the list of bank connections in step with the app model's ledger and starts the bank work
 * a user asks for. A ledger change or a tick rebuilds the rows. Most actions capture a Bank on the
 * calling side and hand a job to run(), which goes through the settings page when one is set;
 * removal, file import and the key checks use runOffMain directly. Job results come back through
 * the reloaded ledger, not by editing rows here. The Coinbase web sign-in is the one job that
 * waits on the user: it blocks on a promise that finishCoinbaseSignIn, a newer sign-in or the
 * destructor fulfils.
 */
#include "app/screens/settings/ConnectionsModel.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <algorithm>
#include <future>
#include <mutex>
#include <utility>

#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "app/shell/FilePanel.h"
#include "app/shell/SidebarModel.h"
#include "kit/banks/BankSync.h"
#include "kit/banks/Coinbase.h"
#include "kit/banks/CoinbaseSignIn.h"
#include "kit/banks/Plaid.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/AtomicFile.h"
#include "kit/platform/DeviceName.h"
#include "kit/platform/Keychain.h"
#include "kit/platform/URLSessionHTTP.h"
#include "ui/base/QtText.h"

namespace vellamor {

namespace {

// The hours offered for choosing, not a limit: setSyncEveryHours takes any value from 1 up, so the
// stored interval may be missing from this list.
constexpr int intervalChoices[] = {1, 3, 6, 12, 24};
// A narrow string, so each use goes through QString::fromUtf8; a Latin-1 conversion would garble
// it.
constexpr char ellipsis[] = "\u2026";

// Spaces and tabs at either end; typed keys keep inner characters as they are.
std::string trimBlanks(const QString& value) {
  // For " ab c" followed by a tab, start stops at 1 and end at 5, which leaves "ab c". When
  // everything is blank, start reaches end, the second loop has nothing to do and the result is
  // empty.
  qsizetype start = 0;
  qsizetype end = value.size();
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(value[start])) ++start;
  while (end > start && blank(value[end - 1])) --end;
  return value.mid(start, end - start).toStdString();
}

// The kinds whose rows offer "Sync".
bool canSync(SourceKind kind) {
  return kind == SourceKind::simplefin || kind == SourceKind::plaid || kind == SourceKind::coinbase;
}

// A name Plaid doesn't know falls back to production, not to the sandbox.
Plaid::Environment environmentOf(const QString& raw) {
  return Plaid::environmentFromRaw(raw.toStdString()).value_or(Plaid::Environment::production);
}

// Whether the pasted text is a whole downloaded key file (JSON with name and private key).
bool isCoinbaseKeyJSON(const std::string& text) {
  return Coinbase::Key::initFromJSON(text).has_value();
}

}  // namespace

// A web sign-in in progress: the job waits on `callback` until the window reports.
struct ConnectionsModel::SignIn {
  // Set at most once: a promise throws if it is given a second result, hence the flag below.
  std::promise<std::string> callback;
  // Shared by finish and fail, so the first report wins whichever it is. A cancel that arrives
  // after the callback address changes nothing.
  std::once_flag reported;

  void finish(std::string url) {
    std::call_once(reported, [&] { callback.set_value(std::move(url)); });
  }
  // The waiting job gets this error rethrown from future.get(), so it fails like any other bank
  // job.
  void fail(std::exception_ptr error) {
    std::call_once(reported, [&] { callback.set_exception(std::move(error)); });
  }
};

// What a bank job takes from the main thread: the store, the keys, one reading of the clock
// and an HTTP client of its own.
struct ConnectionsModel::Bank {
  // Borrowed, as is the keychain below; both must outlive the job that carries this struct.
  WorkspaceStore* store;
  Keychain* keys;
  // Read once when the job is made, so everything a job writes carries the same time, however long
  // the network takes.
  Timestamp now;
  // Shared rather than unique because run() stores the operation in a std::function, which needs a
  // copyable lambda.
  std::shared_ptr<HTTPClient> http;

  // Called inside the job, on the copy it captured, so the client stays alive for as long as the
  // sync uses it.
  BankSync sync() const { return BankSync(*store, *http, *keys); }
};

// Each role is computed from the row when asked for. The connection's id is the row's identity,
// which lets setRows match old rows with new ones; two connections must not share an id.
ConnectionsModel::ConnectionsModel(QObject* parent)
    : RowListModel(
          {{"connectionId",
            [](const ConnectionRow& row) { return QVariant(qText(row.connection.id)); }},
           {"name", [](const ConnectionRow& row) { return QVariant(qText(row.connection.name)); }},
           {"symbol",
            [](const ConnectionRow& row) { return QVariant(symbolName(row.connection.kind)); }},
           member("detail", &ConnectionRow::detail),
           {"error",
            [](const ConnectionRow& row) {
              // An empty string stands for no error, so the view needs no separate flag.
              return QVariant(qText(row.connection.lastError.value_or(std::string())));
            }},
           {"canSync",
            [](const ConnectionRow& row) { return QVariant(canSync(row.connection.kind)); }}},
          [](const ConnectionRow& row) { return row.connection.id; }, parent),
      model_(AppModel::shared()) {
  setDisplayRole("name");
  if (model_) {
    // Fills the rows before the signals are connected, so the list is complete without waiting for
    // a first change.
    readWorkspace();
    connect(model_, &AppModel::ledgerChanged, this, &ConnectionsModel::readWorkspace);
    connect(model_, &AppModel::keysVersionChanged, this, &ConnectionsModel::checkPlaidKeys);
    // "synced 3 hours ago" goes stale as minutes pass: the rows are read again and those
    // whose detail moved are announced.
    connect(model_, &AppModel::ticked, this, &ConnectionsModel::readWorkspace);
  }
  // Once the creator has handed in its services.
  QMetaObject::invokeMethod(this, &ConnectionsModel::checkPlaidKeys, Qt::QueuedConnection);
}

ConnectionsModel::~ConnectionsModel() {
  // A sign-in still waiting ends as canceled, so its job does not wait forever.
  if (signIn_) {
    // Dropping signIn_ alone would not release the job: it holds its own reference to the promise,
    // which would then never break.
    signIn_->fail(
        std::make_exception_ptr(VellamorError::notAllowed("Coinbase sign-in was canceled.")));
  }
}

// Call this right after construction: the first Plaid key check is queued for the next turn of the
// event loop and uses the keychain set here.
void ConnectionsModel::setServices(Services services) { services_ = std::move(services); }

Keychain& ConnectionsModel::keychain() const {
  return services_.keychain ? *services_.keychain : Keychain::shared();
}

// Gives a new client on each call unless the services supply a factory, so jobs running side by
// side don't share one.
std::unique_ptr<HTTPClient> ConnectionsModel::makeHTTP() const {
  if (services_.http) return services_.http();
  return std::make_unique<URLSessionHTTP>();
}

// Needs model_ to be set; callers test it first. Call it before the job starts, in the lambda's
// capture, because it reads the app model.
ConnectionsModel::Bank ConnectionsModel::bank() const {
  return {&model_->store(), &keychain(), model_->now(), std::shared_ptr<HTTPClient>(makeHTTP())};
}

// Rebuilds all rows from the ledger, the only source of their content. It runs on every tick too,
// so it must stay cheap and must not announce what hasn't moved.
void ConnectionsModel::readWorkspace() {
  const Workspace& workspace = model_->ledger().workspace();
  const Timestamp now = model_->now();
  std::vector<ConnectionRow> rows;
  rows.reserve(workspace.connections.size());
  for (const Connection& connection : workspace.connections) {
    int accounts = 0;
    for (const Account& account : workspace.accounts) {
      // Accounts are counted by connection id, so a connection without accounts still gets a row,
      // with 0.
      if (account.connectionID == connection.id) ++accounts;
    }
    rows.push_back({connection, detailText(connection, accounts, now)});
  }
  setRows(std::move(rows));
  const int hours = static_cast<int>(workspace.settings.syncEveryHours);
  // Announced only when the number moves; otherwise each tick would notify the interval picker for
  // nothing.
  if (hours != syncEveryHours_) {
    syncEveryHours_ = hours;
    emit syncEveryHoursChanged();
  }
}

// The page that shows progress for run(). Null is allowed, and run() then works without it.
void ConnectionsModel::setSettings(SettingsModel* settings) {
  if (settings_ == settings) return;
  settings_ = settings;
  emit settingsChanged();
}

QVariantList ConnectionsModel::intervalOptions() const {
  QVariantList list;
  for (int hours : intervalChoices) {
    QVariantMap entry;
    entry.insert(QStringLiteral("value"), hours);
    entry.insert(QStringLiteral("title"), intervalTitle(hours));
    list.append(entry);
  }
  return list;
}

QString ConnectionsModel::intervalTitle(int hours) {
  // 24 becomes "Day"; the others keep their number, so 6 becomes "6h".
  return hours == 24 ? QStringLiteral("Day") : QString::number(hours) + QLatin1Char('h');
}

QString ConnectionsModel::symbolName(SourceKind kind) {
  // There is no default case, so a compiler that checks enum switches can point out a new kind.
  // The kinds that break share the bank building below.
  switch (kind) {
    case SourceKind::financekit:
      return QStringLiteral("wallet.pass");
    case SourceKind::csv:
      return QStringLiteral("doc.text");
    case SourceKind::coinbase:
      return QStringLiteral("bitcoinsign.circle");
    case SourceKind::simplefin:
    case SourceKind::plaid:
    case SourceKind::manual:
      break;
  }
  return QStringLiteral("building.columns");
}

QString ConnectionsModel::detailText(const Connection& connection, int accountCount,
                                     Timestamp now) {
  // With 3 accounts and no sync yet, the kind's title is followed by " · 3 accounts · never
  // synced". The relative time depends on now, which is why ticks rebuild the rows.
  const QString state =
      connection.lastSyncAt
          ? QStringLiteral("synced ") + SidebarModel::relativeTime(*connection.lastSyncAt, now)
          : QStringLiteral("never synced");
  return qText(title(connection.kind)) + QStringLiteral(" · ") + QString::number(accountCount) +
         QStringLiteral(" accounts · ") + state;
}

QString ConnectionsModel::importMessage(std::size_t transactions, std::size_t accounts,
                                        const CSVImport::Skipped& skipped) {
  // With 12 transactions, 1 account and no skipped sentence this reads "Imported 12 transactions
  // into 1 account."; with 2 accounts the third argument adds the "s".
  QString message = QStringLiteral("Imported %1 transactions into %2 account%3.")
                        .arg(transactions)
                        .arg(accounts)
                        .arg(accounts == 1 ? QString() : QStringLiteral("s"));
  if (const std::string sentence = CSVImport::skippedSentence(skipped); !sentence.empty()) {
    message += QLatin1Char(' ') + QString::fromStdString(sentence);
  }
  return message;
}

// An empty institution gives "Connecting your bank…". The stored name has its own fallback, in
// finishPlaidLink.
QString ConnectionsModel::plaidConnectLabel(const QString& institution) {
  return QStringLiteral("Connecting ") +
         (institution.isEmpty() ? QStringLiteral("your bank") : institution) +
         QString::fromUtf8(ellipsis);
}

// Runs an operation off the main thread and then calls after with whether it succeeded. An
// operation reports failure by throwing. after may be empty, as it is for jobs whose result shows
// up in the ledger alone.
void ConnectionsModel::run(const QString& label, std::function<void()> operation,
                           std::function<void(bool)> after) {
  if (settings_) {
    settings_->run(label, std::move(operation), std::move(after));
    return;
  }
  // Without a page (a test of this model alone) the operation still runs and reports.
  runOffMain(
      this, [operation = std::move(operation)] { operation(); },
      [this, after = std::move(after)](JobOutcome<Done> outcome) {
        // The reload and the push happen after a failure as well, since an operation may have
        // written part of its work to the store before it threw.
        if (model_) {
          if (!outcome.ok()) model_->setMessage(QString::fromStdString(outcome.failure()));
          model_->reload(true);
          model_->schedulePush();
        }
        if (after) after(outcome.ok());
      });
}

// ---- Rows ----

void ConnectionsModel::syncConnection(const QString& id) {
  if (!model_) return;
  // The id comes from the view and may belong to a row that is already gone; then nothing happens.
  const auto found = std::find_if(rows().begin(), rows().end(), [&](const ConnectionRow& row) {
    return row.connection.id == id.toStdString();
  });
  if (found == rows().end()) return;
  // A copy, because the rows can be replaced while the job runs and a reference into them would
  // dangle.
  const Connection connection = found->connection;
  run(QStringLiteral("Syncing ") + QString::fromStdString(connection.name) +
          QString::fromUtf8(ellipsis),
      [bank = bank(), connection] { bank.sync().syncOrRecord(connection, bank.now); });
}

void ConnectionsModel::removeConnection(const QString& id) {
  if (!model_) return;
  QPointer<AppModel> target(model_);
  // Goes around run(), so no progress label shows. The callback captures only a guarded pointer to
  // the app model and doesn't touch this object.
  runOffMain(
      this, [bank = bank(), id = id.toStdString()] { bank.sync().removeConnection(id); },
      [target](JobOutcome<Done> outcome) {
        if (!target) return;
        // The next push carries the removal.
        if (outcome.ok()) {
          target->reload(true);
        } else {
          target->setMessage(QString::fromStdString(outcome.failure()));
        }
      });
}

// ---- SimpleFIN ----

void ConnectionsModel::connectSimpleFIN(const QString& setupToken) {
  // An empty token stops here; the demo, which has no token, has its own method.
  if (!model_ || setupToken.isEmpty()) return;
  // The lambda is mutable so that it can wipe its own copy of the token. The wipe sits in a
  // destructor, so it also happens when the claim throws. The operation can therefore run only
  // once.
  run(QStringLiteral("Connecting SimpleFIN") + QString::fromUtf8(ellipsis),
      [bank = bank(), token = setupToken.toStdString()]() mutable {
        // The token is a secret: gone from memory once claimed or refused.
        struct Wipe {
          std::string& token;
          ~Wipe() { wipeSecret(token); }
        } wipe{token};
        bank.sync().addSimpleFIN(token, "SimpleFIN Bridge", bank.now);
      });
}

void ConnectionsModel::loadSimpleFINDemo() {
  if (!model_) return;
  run(QStringLiteral("Loading the SimpleFIN demo") + QString::fromUtf8(ellipsis),
      [bank = bank()] { bank.sync().addSimpleFIN(std::nullopt, "SimpleFIN Bridge", bank.now); });
}

// ---- CSV ----

void ConnectionsModel::importCSV(const QUrl& file) {
  if (!model_) return;
  QPointer<AppModel> target(model_);
  // This call tells the user itself when the address gives no usable path, so an empty result just
  // ends the import.
  const std::optional<std::filesystem::path> chosen = chosenPathOrSay(file, *model_);
  if (!chosen) return;
  const std::filesystem::path path = *chosen;
  runOffMain(
      this,
      [bank = bank(), path] {
        // readFile refuses a pipe or device in place of the file instead of waiting on it.
        const std::optional<std::string> bytes = readFile(path);
        // Thrown rather than reported here, so a missing file takes the same path to the user as a
        // failed import.
        if (!bytes) {
          throw VellamorError::missing("The file " + path.filename().string() +
                                       " couldn't be found.");
        }
        // Passes on the file's name without its folder.
        return bank.sync().importCSV(*bytes, path.filename().string(), bank.now);
      },
      [target](JobOutcome<BankSync::ImportCounts> outcome) {
        if (!target) return;
        if (!outcome.ok()) {
          target->setMessage(QString::fromStdString(outcome.failure()));
          return;
        }
        // The ledger is reloaded before the message is set, so the new transactions are in place
        // when the counts are shown.
        target->reload(true);
        target->schedulePush();
        const BankSync::ImportCounts& counts = outcome.result();
        target->setMessage(importMessage(counts.transactions, counts.accounts, counts.skipped));
      });
}

// ---- Interval ----

void ConnectionsModel::setSyncEveryHours(int hours) {
  // Zero and negative hours are dropped without a message, which keeps the stored interval at 1 or
  // more.
  if (!model_ || hours < 1) return;
  // The member syncEveryHours_ is left alone here; readWorkspace takes the new value from the
  // ledger and announces it.
  model_->updateWorkspace(
      [hours](Workspace& workspace) { workspace.settings.syncEveryHours = hours; });
}

// ---- Plaid ----

bool ConnectionsModel::canSavePlaidKeys(const QString& clientID, const QString& secret) const {
  // Both fields must hold more than whitespace.
  return !clientID.trimmed().isEmpty() && !secret.trimmed().isEmpty();
}

// Asks off the main thread whether a Plaid client ID is stored. A failed keychain read counts as
// not saved. Checks may overlap, as a save can start two, and plaidChecks_ lets only the latest
// one answer.
void ConnectionsModel::checkPlaidKeys() {
  plaidChecks_.start([keys = &keychain()] { return keys->has(Keychain::Item::plaidClientID()); },
                     [this](JobOutcome<bool> outcome) {
                       const bool saved = outcome.ok() && outcome.result();
                       if (saved == plaidKeysSaved_) return;
                       plaidKeysSaved_ = saved;
                       emit plaidKeysSavedChanged();
                     });
}

void ConnectionsModel::savePlaidKeys(const QString& clientID, const QString& secret) {
  // A blank save would store empty keys and still say "Keys saved".
  if (!canSavePlaidKeys(clientID, secret)) return;
  Keychain* keys = &keychain();
  QPointer<AppModel> target(model_);
  // Both values are trimmed on the calling side and moved to the job as its own copies. The wipe
  // clears them whether the writes succeed or throw.
  runOffMain(
      this,
      [keys, clientID = trimBlanks(clientID), secret = trimBlanks(secret)]() mutable {
        struct Wipe {
          std::string& a;
          std::string& b;
          ~Wipe() {
            wipeSecret(a);
            wipeSecret(b);
          }
        } wipe{clientID, secret};
        keys->write(clientID, Keychain::Item::plaidClientID());
        keys->write(secret, Keychain::Item::plaidSecret());
      },
      [this, target](JobOutcome<Done> outcome) {
        if (!outcome.ok()) {
          if (target) target->setMessage(QString::fromStdString(outcome.failure()));
          return;
        }
        // Sent only after both writes succeeded, so the view can clear its fields without losing
        // keys that weren't stored.
        emit plaidKeysStored();
        // The raised version tells other followers of the app model that keys changed. This model
        // follows it too; the direct check below covers the case where there is no app model.
        if (target) target->setKeysVersion(target->keysVersion() + 1);
        checkPlaidKeys();
      });
}

// An empty token means no link is in progress.
void ConnectionsModel::setPlaidLinkToken(const QString& token) {
  if (plaidLinkToken_ == token) return;
  plaidLinkToken_ = token;
  emit plaidLinkTokenChanged();
}

void ConnectionsModel::startPlaidLink(const QString& environment) {
  if (!model_) return;
  Keychain* keys = &keychain();
  // Shared between the job, which fills it, and the callback, which reads it only after the job
  // has ended successfully, so no lock is needed.
  auto token = std::make_shared<std::string>();
  run(
      QStringLiteral("Starting Plaid Link") + QString::fromUtf8(ellipsis),
      [keys, token, environment = environmentOf(environment),
       http = std::shared_ptr<HTTPClient>(makeHTTP())] {
        const auto plaid = Plaid::fromKeychain(environment, *keys, *http);
        // Without stored keys the job ends here, before any link token is asked for.
        if (!plaid) throw VellamorError::missing("Save your Plaid keys first.");
        *token = plaid->createLinkToken(DeviceName::current());
      },
      [this, token](bool succeeded) {
        // After a failure the previous token stays as it was; the error is reported by run().
        if (succeeded) setPlaidLinkToken(QString::fromStdString(*token));
      });
}

// Connects a sandbox bank without the Link window: the public token that Link would hand back is
// created directly, then takes the same addPlaid step as a real one.
void ConnectionsModel::addPlaidTestBank() {
  if (!model_) return;
  run(QStringLiteral("Connecting the Plaid sandbox bank") + QString::fromUtf8(ellipsis),
      [bank = bank()] {
        const auto plaid = Plaid::fromKeychain(Plaid::Environment::sandbox, *bank.keys, *bank.http);
        if (!plaid) throw VellamorError::missing("Save your Plaid sandbox keys first.");
        const std::string publicToken = plaid->createSandboxPublicToken("ins_109508");
        bank.sync().addPlaid(publicToken, "First Platypus Bank (sandbox)",
                             Plaid::Environment::sandbox, bank.now);
      });
}

void ConnectionsModel::finishPlaidLink(const QString& publicToken, const QString& institution,
                                       const QString& environment) {
  // Cleared first, whatever the outcome, so that a closed or failed window also ends the link and
  // a later one starts from an empty token.
  setPlaidLinkToken(QString());
  if (publicToken.isEmpty() || !model_) return;
  // With no institution the connection is stored as "Bank", while the progress label says "your
  // bank".
  const std::string name = institution.isEmpty() ? "Bank" : institution.toStdString();
  run(plaidConnectLabel(institution), [bank = bank(), name, token = publicToken.toStdString(),
                                       environment = environmentOf(environment)] {
    bank.sync().addPlaid(token, name, environment, bank.now);
  });
}

// ---- Coinbase ----

void ConnectionsModel::checkCoinbaseSignIn() {
  // Uses runOffMain, not run(), so a relay that can't be reached shows no message; the sign-in
  // simply counts as not ready.
  runOffMain(
      this,
      [http = std::shared_ptr<HTTPClient>(makeHTTP())] {
        return CoinbaseSignIn::isAvailable(*http);
      },
      [this](JobOutcome<bool> outcome) {
        const bool ready = outcome.ok() && outcome.result();
        if (ready == coinbaseSignInReady_) return;
        coinbaseSignInReady_ = ready;
        emit coinbaseSignInReadyChanged();
      });
}

bool ConnectionsModel::canConnectCoinbase(const QString& name, const QString& secret) const {
  // The name is needed in both forms. A name with a secret passes, a whole key file in the name
  // field passes with no secret, and a bare name alone does not.
  if (name.isEmpty()) return false;
  return !secret.isEmpty() || isCoinbaseKeyJSON(name.toStdString());
}

void ConnectionsModel::connectCoinbaseKey(const QString& name, const QString& secret) {
  if (!model_ || !canConnectCoinbase(name, secret)) return;
  run(QStringLiteral("Connecting Coinbase") + QString::fromUtf8(ellipsis),
      [bank = bank(), name = name.toStdString(), secret = secret.toStdString()]() mutable {
        // Clears both strings when the job ends, by return or by throw. The name is included
        // because it may hold the whole key file.
        struct Wipe {
          std::string& a;
          std::string& b;
          ~Wipe() {
            wipeSecret(a);
            wipeSecret(b);
          }
        } wipe{name, secret};
        // The whole downloaded file in the name field wins; the private-key field is then
        // ignored.
        const std::optional<Coinbase::Key> fromFile = Coinbase::Key::initFromJSON(name);
        bank.sync().connectCoinbase(
            fromFile ? *fromFile : Coinbase::Key::initFromPasted(name, secret), bank.now);
      });
}

// A non-empty address asks the view to show the sign-in window; an empty one closes it.
void ConnectionsModel::setCoinbaseSignInURL(const QString& url) {
  if (coinbaseSignInURL_ == url) return;
  coinbaseSignInURL_ = url;
  emit coinbaseSignInURLChanged();
}

void ConnectionsModel::signInWithCoinbase() {
  if (!model_) return;
  // A second sign-in replaces the first, which ends as canceled: no job waits forever.
  if (signIn_) {
    signIn_->fail(
        std::make_exception_ptr(VellamorError::notAllowed("Coinbase sign-in was canceled.")));
  }
  auto signIn = std::make_shared<SignIn>();
  // Held by this model, so the window's report can reach it, and by the job, so the promise
  // outlives the model if the model goes first.
  signIn_ = signIn;
  // The job can outlast this model, so the pointer is only tested later, in the call queued to the
  // main thread, and never used on the worker.
  QPointer<ConnectionsModel> self(this);
  run(
      QStringLiteral("Signing in to Coinbase") + QString::fromUtf8(ellipsis),
      [self, signIn, bank = bank()] {
        // A cancel may already have arrived by now; the promise keeps it, and get() below then
        // throws at once.
        auto future = signIn->callback.get_future();
        const CoinbaseSignIn::Request request = CoinbaseSignIn::start(*bank.http);
        // The window opens on the main thread; the job waits until it gives the callback
        // address (or says why there is none).
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, url = request.url] {
              if (self) self->setCoinbaseSignInURL(QString::fromStdString(url));
            },
            Qt::QueuedConnection);
        // Blocks this worker until finish or fail is called. The callback is checked against the
        // request before its code is used, and the verifier of the same request completes the
        // exchange.
        const std::string code = CoinbaseSignIn::code(future.get(), request);
        bank.sync().connectCoinbaseSignIn(code, request.verifier, bank.now);
      },
      [this, signIn](bool) {
        // A replaced sign-in ends after its successor has taken signIn_. Without this test it
        // would drop the newer one and close its window.
        if (signIn_ == signIn) {
          signIn_.reset();
          setCoinbaseSignInURL(QString());
        }
      });
}

void ConnectionsModel::finishCoinbaseSignIn(const QString& callbackURL, const QString& failure) {
  // A report that comes when no sign-in is waiting is ignored.
  if (!signIn_) return;
  // Closes the window at once instead of waiting for the job, which may still be exchanging the
  // code. signIn_ stays set until the job's callback clears it, and a second report in between has
  // no effect.
  setCoinbaseSignInURL(QString());
  if (!callbackURL.isEmpty()) {
    // A callback address wins over any failure text. Without one, "canceled" ends as a cancel and
    // an empty failure as "didn't finish".
    signIn_->finish(callbackURL.toStdString());
  } else if (failure == QLatin1String("canceled") || failure.isEmpty()) {
    signIn_->fail(std::make_exception_ptr(
        failure.isEmpty() ? VellamorError::network("Coinbase sign-in didn't finish.")
                          : VellamorError::notAllowed("Coinbase sign-in was canceled.")));
  } else {
    // Any other text becomes the error's sentence as it stands, so the caller must pass something
    // a user can read.
    signIn_->fail(std::make_exception_ptr(VellamorError::network(failure.toStdString())));
  }
}

}  // namespace vellamor
