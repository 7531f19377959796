// The app model's construction, reload and observed properties over real workspace
// folders (a copy of the kit's fixture, or files written here).
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QPointF>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "kit/base/VellamorError.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// A workspace folder of its own for each test, optionally filled from the fixture.
struct Folder {
  QTemporaryDir dir;

  explicit Folder(bool fromFixture) {
    if (!fromFixture) return;
    const QDir fixture(QStringLiteral(VELLAMOR_FIXTURE_DIR));
    for (const QString& file : fixture.entryList(QDir::Files)) {
      QFile::copy(fixture.filePath(file), path(file));
    }
  }
  QString path(const QString& file) const { return QDir(dir.path()).filePath(file); }
  std::filesystem::path root() const { return dir.path().toStdString(); }
  void write(const QString& file, const QByteArray& bytes) const {
    QFile out(path(file));
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }
};

// Collects the model's log lines.
struct Log {
  std::vector<std::string> lines;
  AppLog::Sink sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

}  // namespace

class AppModelTest : public QObject {
  Q_OBJECT

 private slots:
  void freshFolderStartsFromDefaults() {
    Folder folder(false);
    Log log;
    AppModel model(folder.root(), log.sink());
    QVERIFY(model.ledger().entries().empty());
    QVERIFY(!model.ledger().workspace().categories.empty());
    QVERIFY(!model.loadedVersion());
    QVERIFY(model.insights().flags.empty());

    // No data file, so no date: every unforced reload reads again.
    QSignalSpy ledgers(&model, &AppModel::ledgerChanged);
    model.reload(false);
    model.reload(false);
    QCOMPARE(ledgers.count(), 2);
    QVERIFY(!model.loadedVersion());
    QVERIFY(log.lines.empty());
  }

  void unforcedReloadReadsOnlyAfterAChange() {
    Folder folder(true);
    Log log;
    AppModel model(folder.root(), log.sink());
    QCOMPARE(model.ledger().entries().size(), std::size_t(4));
    QVERIFY(!model.loadedVersion());

    QSignalSpy ledgers(&model, &AppModel::ledgerChanged);
    QSignalSpy insights(&model, &AppModel::insightsChanged);
    QSignalSpy versions(&model, &AppModel::loadedVersionChanged);
    model.reload(true);
    QCOMPARE(ledgers.count(), 1);
    QCOMPARE(insights.count(), 1);
    QCOMPARE(versions.count(), 1);
    QCOMPARE(model.loadedVersion(), model.store().lastModified());

    model.reload(false);
    QCOMPARE(ledgers.count(), 1);

    // A forced reload reads although nothing changed.
    model.reload(true);
    QCOMPARE(ledgers.count(), 2);
    QCOMPARE(versions.count(), 1);

    // Another process edits a transaction: the next unforced reload sees it.
    WorkspaceStore other(folder.root());
    other.updateEdit("t-payroll", [](TransactionEdit& edit) { edit.note = "bonus"; });
    model.reload(false);
    QCOMPARE(ledgers.count(), 3);
    QCOMPARE(model.ledger().entry("t-payroll")->note, std::optional<std::string>("bonus"));
    QVERIFY(log.lines.empty());
  }

  void unreadableStoreFallsBackSilentlyThenLogsEachReload() {
    Folder folder(true);
    folder.write("transactions.json", "{ not json");
    Log log;
    AppModel model(folder.root(), log.sink());
    QVERIFY(log.lines.empty());
    QVERIFY(model.ledger().entries().empty());
    QVERIFY(model.ledger().workspace().accounts.empty());

    QSignalSpy ledgers(&model, &AppModel::ledgerChanged);
    model.reload(false);
    model.reload(true);
    model.reload(false);
    QCOMPARE(log.lines.size(), std::size_t(3));
    for (const std::string& line : log.lines) {
      QVERIFY2(line.starts_with("Could not read the store: "), line.c_str());
      QVERIFY(line.size() > std::string("Could not read the store: ").size());
    }
    QCOMPARE(ledgers.count(), 0);
    QVERIFY(!model.loadedVersion());

    // Once mended, the next reload reads it.
    QVERIFY(QFile::remove(folder.path("transactions.json")));
    QFile::copy(QDir(QStringLiteral(VELLAMOR_FIXTURE_DIR)).filePath("transactions.json"),
                folder.path("transactions.json"));
    model.reload(false);
    QCOMPARE(ledgers.count(), 1);
    QCOMPARE(model.ledger().entries().size(), std::size_t(4));
  }

  void laterFailureKeepsTheLastGoodLedger() {
    Folder folder(true);
    Log log;
    AppModel model(folder.root(), log.sink());
    model.reload(true);
    const auto version = model.loadedVersion();
    const auto* before = &model.ledger();

    folder.write("edits.json", "[1, 2");
    model.reload(false);
    QCOMPARE(log.lines.size(), std::size_t(1));
    QCOMPARE(&model.ledger(), before);
    QCOMPARE(model.ledger().entries().size(), std::size_t(4));
    QCOMPARE(model.loadedVersion(), version);
  }

  void storeThatCannotBeOpenedThrows() {
    Folder folder(false);
    folder.write("taken", "a file where the folder should be");
    try {
      AppModel model(std::filesystem::path(folder.path("taken").toStdString()) / "workspace");
      QFAIL("the model opened a store inside a file");
    } catch (const VellamorError& error) {
      QVERIFY(
          AppModel::openFailureMessage(error).startsWith("Could not open the Vellamor store: "));
      QVERIFY(AppModel::openFailureMessage(error).size() > 40);
    }
    QCOMPARE(AppModel::shared(), nullptr);
  }

  void sharedPointsAtTheLiveModel() {
    QCOMPARE(AppModel::shared(), nullptr);
    Folder folder(false);
    {
      AppModel model(folder.root());
      QCOMPARE(AppModel::shared(), &model);
    }
    QCOMPARE(AppModel::shared(), nullptr);
  }

  // Writing a property notifies only when the value changes.
  void propertiesNotifyOnChange_data() {
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("changed");
    QTest::newRow("selection") << QByteArray("selection") << QVariant::fromValue(Screen::Overview)
                               << QVariant::fromValue(Screen::Budgets);
    QTest::newRow("message") << QByteArray("message") << QVariant(QString())
                             << QVariant(QString("Add your Claude API key in Settings."));
    QTest::newRow("wantsCSVImport")
        << QByteArray("wantsCSVImport") << QVariant(false) << QVariant(true);
    QTest::newRow("keysVersion") << QByteArray("keysVersion") << QVariant(0) << QVariant(1);
    QTest::newRow("selectedTransactionID")
        << QByteArray("selectedTransactionID") << QVariant(QString()) << QVariant(QString("t-1"));
    QTest::newRow("tourScrolledToEnd")
        << QByteArray("tourScrolledToEnd") << QVariant(false) << QVariant(true);
    QTest::newRow("tourAnchor") << QByteArray("tourAnchor") << QVariant()
                                << QVariant(QPointF(0.5, 0.4));
    QTest::newRow("range") << QByteArray("range") << QVariant(90) << QVariant(365);
  }
  void propertiesNotifyOnChange() {
    QFETCH(QByteArray, property);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, changed);
    Folder folder(false);
    AppModel model(folder.root());
    const QMetaObject* meta = model.metaObject();
    const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property));
    QVERIFY(metaProperty.isValid() && metaProperty.hasNotifySignal());
    QSignalSpy notified(&model, metaProperty.notifySignal());

    QCOMPARE(metaProperty.read(&model), initial);
    QVERIFY(metaProperty.write(&model, initial));
    QCOMPARE(notified.count(), 0);
    QVERIFY(metaProperty.write(&model, changed));
    QCOMPARE(notified.count(), 1);
    QCOMPARE(metaProperty.read(&model), changed);
    QVERIFY(metaProperty.write(&model, changed));
    QCOMPARE(notified.count(), 1);
  }

  void initialState() {
    Folder folder(false);
    AppModel model(folder.root());
    QCOMPARE(model.selection(), Screen::Overview);
    QCOMPARE(model.cloudStatus(), QString("Not synced yet"));
    QCOMPARE(model.range(), 90);
    QVERIFY(!model.syncing());
    QVERIFY(!model.started());
    QVERIFY(model.message().isEmpty());
    QVERIFY(!model.tourAnchor());
    QVERIFY(!model.loadedVersionValue().isValid());
  }

  // A message set while another waits replaces it; clearing empties it.
  void messagesReplaceEachOther() {
    Folder folder(false);
    AppModel model(folder.root());
    model.setMessage("First.");
    model.setMessage("Second.");
    QCOMPARE(model.message(), QString("Second."));
    model.clearMessage();
    QVERIFY(model.message().isEmpty());
  }

  void reloadRebuildsTheInsights() {
    Folder folder(false);
    // One purchase at an unknown merchant filed by hand, one left in "other".
    folder.write("transactions.json", R"([
      {"accountID": "a", "amount": -20, "day": "2026-01-10", "description": "ZXQV GOODS",
       "id": "t-1", "importedAt": "2026-01-11T00:00:00Z", "pending": false},
      {"accountID": "a", "amount": -30, "day": "2026-01-12", "description": "ZXQV GOODS",
       "id": "t-2", "importedAt": "2026-01-13T00:00:00Z", "pending": false}
    ])");
    folder.write("edits.json", R"({
      "t-1": {"categoryID": "shopping", "device": "Test", "reviewed": true,
              "transactionID": "t-1", "updatedAt": "2026-01-11T00:00:00Z"}
    })");
    AppModel model(folder.root());
    QVERIFY(model.insights().suggestions.empty());
    model.reload(true);
    const AppModel::Insights& insights = model.insights();
    QCOMPARE(insights.suggestions.size(), std::size_t(1));
    QCOMPARE(insights.suggestions.at("t-2").categoryID, std::string("shopping"));
    QCOMPARE(insights.reviewOrder.size(), std::size_t(1));
    QCOMPARE(insights.reviewOrder.front()->id(), std::string("t-2"));
    QCOMPARE(insights.ledger.get(), &model.ledger());
  }
};

VELLAMOR_REGISTER_TEST(AppModelTest);
#include "AppModelTest.moc"
