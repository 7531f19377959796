// The Connections section's model without drawing: one row per stored connection with its
// kind, account count, sync state and error; the interval; the Plaid keys and Link token;
// the Coinbase field rules; and the sentences the section shows.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <QTest>

#include "app/screens/settings/ConnectionsModel.h"
#include "app/screens/settings/SettingsModel.h"
#include "kit/platform/Keychain.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/settings/SettingsBench.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using vellamor::testing::SettingsBench;
using vellamor::testing::settingsNow;

namespace {

// A keychain whose writes fail as a locked keyring does.
class RefusingKeychain final : public Keychain {
 public:
  std::optional<std::string> read(const Item&) override { return std::nullopt; }
  void write(const std::string&, const Item&) override {
    throw KeychainError(2, "The keyring is locked");
  }
  void remove(const Item&) override {}
};

struct Section {
  SettingsBench bench;
  SettingsModel settings;
  ConnectionsModel connections;

  explicit Section(Keychain* keychain = nullptr) {
    connections.setSettings(&settings);
    ConnectionsModel::Services services;
    services.keychain = keychain ? keychain : &bench.keychain;
    services.http = [http = bench.http] {
      struct Shared final : HTTPClient {
        std::shared_ptr<HTTPClient> inner;
        HTTPResponse send(const HTTPRequest& request) override { return inner->send(request); }
      };
      auto client = std::make_unique<Shared>();
      client->inner = http;
      return client;
    };
    connections.setServices(std::move(services));
  }

  QString role(int row, int role) const { return connections.index(row).data(role).toString(); }
};

}  // namespace

class ConnectionsModelTest : public QObject {
  Q_OBJECT

 private slots:
  void aRowPerConnectionInStoredOrder() {
    Section section;
    QCOMPARE(section.connections.rowCount(), 4);
    QStringList lines;
    for (int row = 0; row < 4; ++row) {
      lines << section.role(row, ConnectionsModel::NameRole) + " | " +
                   section.role(row, ConnectionsModel::SymbolRole) + " | " +
                   section.role(row, ConnectionsModel::DetailRole) + " | " +
                   section.role(row, ConnectionsModel::ErrorRole) + " | " +
                   section.role(row, ConnectionsModel::CanSyncRole);
    }
    // The hidden account counts; "accounts" stays plural for one; the error is its own
    // line; only the kinds that sync offer Sync.
    QCOMPARE(lines,
             QStringList({"SimpleFIN Bridge | building.columns | SimpleFIN Bridge · 2 accounts · "
                          "synced 3 hours ago |  | true",
                          "export.csv | doc.text | CSV import · 0 accounts · never synced | 2 rows "
                          "could not be read. | false",
                          "Apple Wallet | wallet.pass | Apple Wallet · 1 accounts · never synced "
                          "|  | false",
                          "Coinbase | bitcoinsign.circle | Coinbase (your read-only key) · 0 "
                          "accounts · synced yesterday |  | true"}));
  }

  void theRowsFollowTheStore() {
    Section section;
    QVERIFY(section.bench.reloaded([&] {
      section.bench.app->store().update([](Workspace& w) { w.connections.clear(); });
      section.bench.app->reload(true);
    }));
    QCOMPARE(section.connections.rowCount(), 0);
  }

  // A reload changes only the rows whose connection changed; the others keep their
  // delegates (and a focused Sync button its focus).
  void aReloadAnnouncesOnlyTheChangedRow() {
    Section section;
    QSignalSpy reset(&section.connections, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&section.connections, &QAbstractItemModel::dataChanged);
    QVERIFY(section.bench.reloaded([&] {
      section.bench.app->store().update(
          [](Workspace& w) { w.connections[2].lastError = "The wallet could not be read."; });
      section.bench.app->reload(true);
    }));
    QCOMPARE(section.role(2, ConnectionsModel::ErrorRole),
             QString("The wallet could not be read."));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
  }

  void theIntervalChoicesAndTheirStore() {
    Section section;
    QStringList titles;
    for (const QVariant& option : section.connections.intervalOptions()) {
      titles << option.toMap().value("title").toString();
    }
    QCOMPARE(titles, QStringList({"1h", "3h", "6h", "12h", "Day"}));
    QCOMPARE(section.connections.syncEveryHours(), 6);
    QVERIFY(section.bench.reloaded([&] { section.connections.setSyncEveryHours(24); }));
    QCOMPARE(WorkspaceStore(section.bench.path()).loadWorkspace().settings.syncEveryHours, 24);
    QCOMPARE(section.connections.syncEveryHours(), 24);
    QVERIFY(section.bench.app->background().pushPending());
  }

  void theImportSentence_data() {
    QTest::addColumn<int>("transactions");
    QTest::addColumn<int>("accounts");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<int>("tooLong");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("one account") << 12 << 1 << 0 << 0 << "Imported 12 transactions into 1 account.";
    QTest::newRow("two accounts") << 1 << 2 << 0 << 0 << "Imported 1 transactions into 2 accounts.";
    QTest::newRow("none") << 0 << 0 << 0 << 0 << "Imported 0 transactions into 0 accounts.";
    QTest::newRow("rows skipped")
        << 3 << 1 << 2 << 0
        << "Imported 3 transactions into 1 account. 2 rows were skipped: a date or amount could "
           "not be read.";
    QTest::newRow("a row too long")
        << 0 << 0 << 0 << 1
        << "Imported 0 transactions into 0 accounts. 1 row was skipped: a field was too long.";
  }
  void theImportSentence() {
    QFETCH(int, transactions);
    QFETCH(int, accounts);
    QFETCH(int, unreadable);
    QFETCH(int, tooLong);
    QFETCH(QString, sentence);
    const CSVImport::Skipped skipped{.unreadable = static_cast<std::size_t>(unreadable),
                                     .tooLong = static_cast<std::size_t>(tooLong)};
    QCOMPARE(ConnectionsModel::importMessage(transactions, accounts, skipped), sentence);
  }

  void thePlaidConnectLabelNamesTheBank() {
    QCOMPARE(ConnectionsModel::plaidConnectLabel("Chase"),
             QStringLiteral("Connecting Chase\u2026"));
    QCOMPARE(ConnectionsModel::plaidConnectLabel(""), QStringLiteral("Connecting your bank\u2026"));
  }

  void plaidKeysNeedMoreThanBlanks_data() {
    QTest::addColumn<QString>("clientID");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("both") << "id"
                          << "s" << true;
    QTest::newRow("empty id") << ""
                              << "s" << false;
    QTest::newRow("blank secret") << "id"
                                  << " \t" << false;
    QTest::newRow("padded") << "  id "
                            << " s" << true;
  }
  void plaidKeysNeedMoreThanBlanks() {
    QFETCH(QString, clientID);
    QFETCH(QString, secret);
    QFETCH(bool, allowed);
    Section section;
    QCOMPARE(section.connections.canSavePlaidKeys(clientID, secret), allowed);
    // Even when called, a blank save stores nothing and claims nothing.
    QSignalSpy stored(&section.connections, &ConnectionsModel::plaidKeysStored);
    section.connections.savePlaidKeys(clientID, secret);
    if (allowed) {
      QVERIFY(stored.wait(testing::asyncTimeout));
      QTRY_VERIFY(section.connections.plaidKeysSaved());
    } else {
      QVERIFY(testing::finishPoolJobs());
      QCOMPARE(stored.count(), 0);
      QVERIFY(!section.bench.keychain.read(Keychain::Item::plaidClientID()));
    }
  }

  void savedPlaidKeysAreTrimmedAndRaiseTheKeysVersion() {
    Section section;
    QVERIFY(!section.connections.plaidKeysSaved());
    QSignalSpy stored(&section.connections, &ConnectionsModel::plaidKeysStored);
    section.connections.savePlaidKeys(" client-1\t", "\tsecret-2 ");
    QVERIFY(stored.wait(testing::asyncTimeout));
    QCOMPARE(section.bench.keychain.read(Keychain::Item::plaidClientID()),
             std::optional<std::string>("client-1"));
    QCOMPARE(section.bench.keychain.read(Keychain::Item::plaidSecret()),
             std::optional<std::string>("secret-2"));
    QCOMPARE(section.bench.app->keysVersion(), 1);
    QTRY_VERIFY(section.connections.plaidKeysSaved());
    // Nothing of the keys reaches the workspace.
    QVERIFY(section.bench.file("workspace.json").find("secret-2") == std::string::npos);
  }

  void aRefusedKeychainWriteIsShownAndKeepsTheFields() {
    RefusingKeychain refusing;
    Section section(&refusing);
    QSignalSpy stored(&section.connections, &ConnectionsModel::plaidKeysStored);
    section.connections.savePlaidKeys("client", "secret");
    QTRY_VERIFY(!section.bench.app->message().isEmpty());
    QVERIFY(section.bench.app->message().contains("The keyring is locked"));
    QCOMPARE(stored.count(), 0);
    QCOMPARE(section.bench.app->keysVersion(), 0);
  }

  void plaidLinkNeedsTheKeysFirst() {
    Section section;
    section.connections.startPlaidLink("production");
    QCOMPARE(section.settings.working(), QStringLiteral("Starting Plaid Link\u2026"));
    QTRY_COMPARE(section.bench.app->message(), QString("Save your Plaid keys first."));
    QCOMPARE(section.connections.plaidLinkToken(), QString());
    QCOMPARE(section.settings.working(), QString());
    QVERIFY(section.bench.http->received().empty());
  }

  void plaidLinkOpensWithANewToken() {
    Section section;
    section.bench.keychain.write("client", Keychain::Item::plaidClientID());
    section.bench.keychain.write("secret", Keychain::Item::plaidSecret());
    section.bench.http->reply(R"({"link_token":"link-sandbox-42","expiration":"x"})");
    QSignalSpy token(&section.connections, &ConnectionsModel::plaidLinkTokenChanged);
    section.connections.startPlaidLink("sandbox");
    QVERIFY(token.wait(testing::asyncTimeout));
    QCOMPARE(section.connections.plaidLinkToken(), QString("link-sandbox-42"));
    const auto requests = section.bench.http->received();
    QCOMPARE(requests.size(), std::size_t(1));
    QCOMPARE(requests[0].url, std::string("https://sandbox.plaid.com/link/token/create"));
    // Link ends without a public token (exit or cancel): the sheet closes, nothing else.
    section.connections.finishPlaidLink(QString(), QString(), "sandbox");
    QCOMPARE(section.connections.plaidLinkToken(), QString());
    QCOMPARE(section.settings.working(), QString());
  }

  void theTestBankNeedsSandboxKeys() {
    Section section;
    section.connections.addPlaidTestBank();
    QTRY_COMPARE(section.bench.app->message(), QString("Save your Plaid sandbox keys first."));
  }

  void aSyncFailureIsShownAndTheRowKeepsIt() {
    Section section;
    // No access URL in the keychain for the bridge.
    section.connections.syncConnection("c-bridge");
    QCOMPARE(section.settings.working(), QStringLiteral("Syncing SimpleFIN Bridge\u2026"));
    QTRY_VERIFY(!section.bench.app->message().isEmpty());
    QTRY_COMPARE(section.settings.working(), QString());
  }

  // The row's Sync writes a failure into the connection's lastError, as a run of every
  // connection does, and a clean pull clears an earlier one.
  void aRowSyncRecordsItsOutcome_data() {
    QTest::addColumn<QString>("accessURL");  // none: no credential saved
    QTest::addColumn<QString>("answer");     // none: the bridge does not answer
    QTest::addColumn<QString>("errorBefore");
    QTest::addColumn<bool>("fails");

    const QString url = "https://user:pass@bridge.example/simplefin";
    QTest::newRow("no credential") << QString() << QString() << QString() << true;
    QTest::newRow("the bridge is down") << url << QString() << QString() << true;
    QTest::newRow("a clean pull clears the old failure") << url << R"({"errors":[],"accounts":[]})"
                                                         << "The bridge was down." << false;
  }

  void aRowSyncRecordsItsOutcome() {
    QFETCH(QString, accessURL);
    QFETCH(QString, answer);
    QFETCH(QString, errorBefore);
    QFETCH(bool, fails);

    Section section;
    if (!accessURL.isEmpty()) {
      section.bench.keychain.write(accessURL.toStdString(), Keychain::Item::connection("c-bridge"));
    }
    if (!answer.isEmpty()) section.bench.http->reply(answer.toStdString());
    if (!errorBefore.isEmpty()) {
      QVERIFY(section.bench.reloaded([&] {
        section.bench.app->store().update(
            [&](Workspace& w) { w.connections[0].lastError = errorBefore.toStdString(); });
        section.bench.app->reload(true);
      }));
    }

    section.connections.syncConnection("c-bridge");
    QTRY_COMPARE_WITH_TIMEOUT(section.settings.working(), QString(), testing::asyncTimeout);
    const QString message = section.bench.app->message();
    QCOMPARE(!message.isEmpty(), fails);
    // The failure shown is the one stored, and the row shows it after the reload.
    const std::optional<std::string> stored =
        WorkspaceStore(section.bench.path()).loadWorkspace().connections[0].lastError;
    QCOMPARE(QString::fromStdString(stored.value_or(std::string())), message);
    QTRY_COMPARE_WITH_TIMEOUT(section.role(0, ConnectionsModel::ErrorRole), message,
                              testing::asyncTimeout);
  }

  // The chosen file is read on a worker: a pipe in its place is refused at once instead of
  // holding that worker (and the quit) forever; a good file imports.
  void anImportReadsOnlyARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a file") << "file"
                            << "Imported 1 transactions into 1 account.";
    QTest::newRow("a pipe") << "pipe"
                            << "";
    QTest::newRow("nothing there") << "missing"
                                   << "The file bank.csv couldn't be found.";
  }

  void anImportReadsOnlyARegularFile() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Section section;
    QTemporaryDir folder;
    const QString path = folder.filePath("bank.csv");
    if (kind == "file") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("Date,Description,Amount\n2026-03-05,Coffee,-4.50\n");
    } else if (kind == "pipe") {
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    section.connections.importCSV(QUrl::fromLocalFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(!section.bench.app->message().isEmpty(), testing::asyncTimeout);
    const QString shown = section.bench.app->message();
    if (kind == "pipe") {
      QVERIFY2(shown.contains("bank.csv") && !shown.startsWith("Imported"), qPrintable(shown));
    } else {
      QCOMPARE(shown, message);
    }
  }
};

VELLAMOR_REGISTER_TEST(ConnectionsModelTest);

#include "ConnectionsModelTest.moc"
