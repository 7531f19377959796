// The app model's construction, reload and observed properties over real workspace
// folders (a copy of the kit's fixture, or files written here). Reloads read on a worker
// thread, so each test waits for the model to settle before it looks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QPointF>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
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

// Until the reads the model started have come back (true) or the wait gives up.
bool settle(const AppModel& model) {
  return QTest::qWaitFor([&] { return !model.loading(); }, testing::asyncTimeout);
}

void reloadAndSettle(AppModel& model, bool force) {
  model.reload(force);
  QVERIFY(settle(model));
}

// Noon UTC of a day: the same calendar day in the tests' time zone.
Timestamp noon(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  return sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)) +
         hours(12);
}

// One new merchant's 200 charge on 2026-01-10: flagged while it is within 45 days of today.
const char* newMerchantCharge = R"([
  {"accountID": "a", "amount": -200, "day": "2026-01-10", "description": "QZXV NEWSHOP",
   "id": "t-new", "importedAt": "2026-01-11T00:00:00Z", "pending": false}
])";

// Changes to workspace.json made by another store on the folder, and what the model's
// ledger shows of each after a reload.
struct WorkspaceChange {
  const char* name;
  std::function<void(Workspace&)> change;
  std::function<bool(const Ledger&)> shows;
  bool entriesKept;
};
const WorkspaceChange workspaceChanges[] = {
    {"a connection's failure",
     [](Workspace& w) {
       Connection connection;
       connection.id = "c1";
       connection.kind = SourceKind::simplefin;
       connection.name = "Credit union";
       connection.lastError = "Reconnect Credit union: its saved credentials are missing.";
       w.connections.push_back(connection);
       w.settings.lastSyncAt = noon(2026, 3, 7);
     },
     [](const Ledger& l) {
       return l.workspace().connections.size() == 1 &&
              l.workspace().connections.front().lastError ==
                  "Reconnect Credit union: its saved credentials are missing." &&
              l.workspace().settings.lastSyncAt == noon(2026, 3, 7);
     },
     true},
    {"a budget",
     [](Workspace& w) { w.budgets.emplace_back("groceries", Decimal(300), false, "2026-03"); },
     [](const Ledger& l) { return l.workspace().budgets.size() == 1; }, true},
    {"a rule",
     [](Workspace& w) {
       Rule rule;
       rule.id = "r-cafe";
       rule.matchText = "CORNER CAFE";
       rule.setCategoryID = "travel";
       rule.enabled = true;
       w.rules.push_back(rule);
     },
     [](const Ledger& l) { return l.entry("t-cafe")->ruleID == std::string("r-cafe"); }, false},
    {"a category's name",
     [](Workspace& w) {
       for (Category& category : w.categories) {
         if (category.id == "groceries") category.name = "Food at home";
       }
     },
     [](const Ledger& l) { return l.category("groceries")->name == "Food at home"; }, false},
    {"an account hidden",
     [](Workspace& w) {
       for (Account& account : w.accounts) {
         if (account.id == "acc-chase") account.hidden = true;
       }
     },
     [](const Ledger& l) { return l.entry("t-groceries") == nullptr; }, false},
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
    reloadAndSettle(model, false);
    reloadAndSettle(model, false);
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
    reloadAndSettle(model, true);
    QCOMPARE(ledgers.count(), 1);
    QCOMPARE(insights.count(), 1);
    QCOMPARE(versions.count(), 1);
    QCOMPARE(model.loadedVersion(), model.store().lastModified());

    // Returns at once: nothing to read.
    model.reload(false);
    QVERIFY(!model.loading());
    QCOMPARE(ledgers.count(), 1);

    // A forced reload reads although nothing changed.
    reloadAndSettle(model, true);
    QCOMPARE(ledgers.count(), 2);
    QCOMPARE(versions.count(), 1);

    // Another process edits a transaction: the next unforced reload sees it.
    WorkspaceStore other(folder.root());
    other.updateEdit("t-payroll", [](TransactionEdit& edit) { edit.note = "bonus"; });
    reloadAndSettle(model, false);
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
    reloadAndSettle(model, false);
    reloadAndSettle(model, true);
    reloadAndSettle(model, false);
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
    reloadAndSettle(model, false);
    QCOMPARE(ledgers.count(), 1);
    QCOMPARE(model.ledger().entries().size(), std::size_t(4));
  }

  // Whether the ledger is the store's: from the first read that lands, at construction or
  // by a reload; a new workspace's stand-in before that or while the store cannot be read.
  void ledgerReadOnceAReadLands_data() {
    QTest::addColumn<bool>("readFirstLedger");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("readAtConstruction");
    QTest::addColumn<bool>("readAfterReload");
    QTest::newRow("read at construction") << true << false << true << true;
    QTest::newRow("read by the first reload, as the window does")
        << false << false << false << true;
    QTest::newRow("damaged, read at construction") << true << true << false << false;
    QTest::newRow("damaged, read by the first reload") << false << true << false << false;
  }
  void ledgerReadOnceAReadLands() {
    QFETCH(bool, readFirstLedger);
    QFETCH(bool, damaged);
    QFETCH(bool, readAtConstruction);
    QFETCH(bool, readAfterReload);
    Folder folder(true);
    if (damaged) folder.write("transactions.json", "[{ not json");
    Log log;
    AppModel::Parts parts;
    parts.readFirstLedger = readFirstLedger;
    AppModel model(folder.root(), log.sink(), Clock(), std::move(parts));
    QCOMPARE(model.ledgerRead(), readAtConstruction);
    QSignalSpy read(&model, &AppModel::ledgerReadChanged);
    // Pages that answer the new ledger see it as the store's already.
    std::vector<bool> readWhenAnnounced;
    connect(&model, &AppModel::ledgerChanged, this,
            [&] { readWhenAnnounced.push_back(model.ledgerRead()); });

    reloadAndSettle(model, true);
    QCOMPARE(model.ledgerRead(), readAfterReload);
    QCOMPARE(read.count(), readAfterReload != readAtConstruction ? 1 : 0);
    QCOMPARE(readWhenAnnounced, std::vector<bool>(damaged ? 0 : 1, true));
    QCOMPARE(model.readFailure().isEmpty(), !damaged);
  }

  // A read that fails is told to the user through the message, once for as long as the same
  // failure repeats (the log still gets every reload's line); a read that succeeds ends it,
  // and the same damage later is told again.
  void failedReadIsToldOnce() {
    Folder folder(true);
    folder.write("transactions.json", "[{ not json");
    Log log;
    AppModel::Parts parts;
    parts.readFirstLedger = false;
    AppModel model(folder.root(), log.sink(), Clock(), std::move(parts));
    QSignalSpy messages(&model, &AppModel::messageChanged);
    QSignalSpy failures(&model, &AppModel::readFailureChanged);

    reloadAndSettle(model, true);
    QVERIFY2(model.readFailure().startsWith("Could not read the store: "),
             qPrintable(model.readFailure()));
    QVERIFY(model.readFailure().contains("transactions.json"));
    QCOMPARE(model.message(), model.readFailure());
    QCOMPARE(QString::fromStdString(log.lines.at(0)), model.readFailure());
    QCOMPARE(messages.count(), 1);

    // Dismissed; the 3-second watch and a forced reload meet the same damage.
    model.clearMessage();
    reloadAndSettle(model, false);
    reloadAndSettle(model, true);
    QCOMPARE(log.lines.size(), std::size_t(3));
    QVERIFY(model.message().isEmpty());
    QCOMPARE(messages.count(), 2);
    QCOMPARE(failures.count(), 1);

    // Mended: the read lands and the failure is over.
    QVERIFY(QFile::remove(folder.path("transactions.json")));
    QVERIFY(QFile::copy(QDir(QStringLiteral(VELLAMOR_FIXTURE_DIR)).filePath("transactions.json"),
                        folder.path("transactions.json")));
    reloadAndSettle(model, false);
    QVERIFY(model.ledgerRead());
    QVERIFY(model.readFailure().isEmpty());
    QCOMPARE(failures.count(), 2);
    QCOMPARE(messages.count(), 2);

    // Damaged again while a failed action's sentence waits: that one stays, and the read's
    // is told by the first failing reload after it is gone; the last good ledger stays.
    model.setMessage("2 of 2 could not be saved: the edits file is damaged.");
    folder.write("transactions.json", "[{ not json");
    reloadAndSettle(model, true);
    QVERIFY(!model.readFailure().isEmpty());
    QCOMPARE(model.message(), QString("2 of 2 could not be saved: the edits file is damaged."));
    model.clearMessage();
    reloadAndSettle(model, false);
    QCOMPARE(model.message(), model.readFailure());
    QCOMPARE(messages.count(), 5);
    QVERIFY(model.ledgerRead());
    QCOMPARE(model.ledger().entries().size(), std::size_t(4));
  }

  // A named pipe where transactions.json should be: the read fails at once with the sentence
  // naming the file, so the window leaves "Loading your workspace…" for its damaged-workspace
  // state instead of waiting for a writer forever.
  void aPipeInPlaceOfAFileEndsTheRead() {
    Folder folder(true);
    const QByteArray pipe = QFile::encodeName(folder.path("transactions.json"));
    QVERIFY(QFile::remove(folder.path("transactions.json")));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    // Should a read wait on the pipe all the same, a writer that comes and goes ends it, so the
    // test fails instead of hanging.
    const auto release = qScopeGuard([&] {
      const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    });
    Log log;
    AppModel::Parts parts;
    parts.readFirstLedger = false;
    AppModel model(folder.root(), log.sink(), Clock(), std::move(parts));

    model.reload(true);
    QTRY_VERIFY_WITH_TIMEOUT(!model.readFailure().isEmpty(), testing::asyncTimeout);
    QVERIFY2(model.readFailure().contains(QStringLiteral("is not a regular file")),
             qPrintable(model.readFailure()));
    QVERIFY(model.readFailure().contains(folder.path("transactions.json")));
    QVERIFY(!model.ledgerRead());
  }

  void laterFailureKeepsTheLastGoodLedger() {
    Folder folder(true);
    Log log;
    AppModel model(folder.root(), log.sink());
    reloadAndSettle(model, true);
    const auto version = model.loadedVersion();
    const auto* before = &model.ledger();

    folder.write("edits.json", "[1, 2");
    reloadAndSettle(model, false);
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

  // Writing a property notifies only when the value changes, on the model and on the
  // navigation and tour it owns.
  void propertiesNotifyOnChange_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("changed");
    QTest::newRow("selection") << "navigation" << QByteArray("selection")
                               << QVariant::fromValue(Screen::Overview)
                               << QVariant::fromValue(Screen::Budgets);
    QTest::newRow("selectedTransactionID") << "navigation" << QByteArray("selectedTransactionID")
                                           << QVariant(QString()) << QVariant(QString("t-1"));
    QTest::newRow("wantsCSVImport")
        << "navigation" << QByteArray("wantsCSVImport") << QVariant(false) << QVariant(true);
    QTest::newRow("scrolledToEnd")
        << "tour" << QByteArray("scrolledToEnd") << QVariant(false) << QVariant(true);
    QTest::newRow("anchor") << "tour" << QByteArray("anchor") << QVariant()
                            << QVariant(QPointF(0.5, 0.4));
    QTest::newRow("message") << "model" << QByteArray("message") << QVariant(QString())
                             << QVariant(QString("Add your Claude API key in Settings."));
    QTest::newRow("keysVersion") << "model" << QByteArray("keysVersion") << QVariant(0)
                                 << QVariant(1);
    QTest::newRow("range") << "model" << QByteArray("range") << QVariant(90) << QVariant(365);
  }
  void propertiesNotifyOnChange() {
    QFETCH(QString, owner);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, changed);
    Folder folder(false);
    AppModel model(folder.root());
    QObject* object = owner == "navigation" ? static_cast<QObject*>(&model.navigation())
                      : owner == "tour"     ? static_cast<QObject*>(&model.tour())
                                            : &model;
    const QMetaObject* meta = object->metaObject();
    const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property));
    QVERIFY(metaProperty.isValid() && metaProperty.hasNotifySignal());
    QSignalSpy notified(object, metaProperty.notifySignal());

    QCOMPARE(metaProperty.read(object), initial);
    QVERIFY(metaProperty.write(object, initial));
    QCOMPARE(notified.count(), 0);
    QVERIFY(metaProperty.write(object, changed));
    QCOMPARE(notified.count(), 1);
    QCOMPARE(metaProperty.read(object), changed);
    QVERIFY(metaProperty.write(object, changed));
    QCOMPARE(notified.count(), 1);
  }

  void initialState() {
    Folder folder(false);
    AppModel model(folder.root());
    QCOMPARE(model.navigation().selection(), Screen::Overview);
    QCOMPARE(model.cloudStatus(), QString("Not synced yet"));
    QCOMPARE(model.range(), 90);
    QVERIFY(!model.syncing());
    QVERIFY(!model.started());
    QVERIFY(!model.loading());
    QVERIFY(model.message().isEmpty());
    QVERIFY(!model.tour().anchor());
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
    reloadAndSettle(model, true);
    const AppModel::Insights& insights = model.insights();
    QCOMPARE(insights.suggestions.size(), std::size_t(1));
    QCOMPARE(insights.suggestions.at("t-2").categoryID, std::string("shopping"));
    QCOMPARE(insights.reviewOrder.size(), std::size_t(1));
    QCOMPARE(insights.reviewOrder.front()->id(), std::string("t-2"));
    QCOMPARE(insights.ledger.get(), &model.ledger());
  }
  // What a change to workspace.json alone (a bank sync's failure, a budget, a rule …) shows
  // after a reload: every page reads the files as they are, though the entries are kept
  // when nothing they are made of changed.
  void workspaceChangesShowAfterAReload_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(workspaceChanges)); ++row) {
      QTest::newRow(workspaceChanges[row].name) << row;
    }
  }
  void workspaceChangesShowAfterAReload() {
    QFETCH(int, row);
    const WorkspaceChange& change = workspaceChanges[row];
    Folder folder(true);
    AppModel model(folder.root());
    reloadAndSettle(model, true);
    const std::shared_ptr<const Ledger> before = model.ledgerHandle();

    WorkspaceStore other(folder.root());
    other.update(change.change);
    reloadAndSettle(model, true);

    QVERIFY(change.shows(model.ledger()));
    QCOMPARE(model.ledger().sharesEntries(*before), change.entriesKept);
    const Ledger fresh = other.loadLedger();
    QVERIFY(model.ledger().entries() == fresh.entries());
    QCOMPARE(model.ledger().workspace().toJson(), fresh.workspace().toJson());
    // The insights are the new ledger's, whether kept or derived again.
    QCOMPARE(model.insights().ledger.get(), &model.ledger());
    for (const LedgerEntry* entry : model.insights().reviewOrder) {
      QCOMPARE(entry, model.ledger().entry(entry->id()));
    }
  }

  // The read runs on a worker: reload returns before the ledger changes, and the result
  // arrives through the event loop.
  void reloadHandsItsResultToTheMainThreadLater() {
    Folder folder(false);
    AppModel model(folder.root());
    const QDir fixture(QStringLiteral(VELLAMOR_FIXTURE_DIR));
    for (const QString& file : fixture.entryList(QDir::Files))
      QFile::copy(fixture.filePath(file), folder.path(file));

    QSignalSpy ledgers(&model, &AppModel::ledgerChanged);
    QSignalSpy loading(&model, &AppModel::loadingChanged);
    model.reload(true);
    QVERIFY(model.loading());
    QCOMPARE(loading.count(), 1);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(ledgers.count(), 0);
    QVERIFY(model.ledger().entries().empty());

    QVERIFY(settle(model));
    QCOMPARE(ledgers.count(), 1);
    QCOMPARE(loading.count(), 2);
    QCOMPARE(model.ledger().entries().size(), std::size_t(4));
  }

  // The 3-second watch must not pile up reads of a large workspace: while a read of the
  // same file dates runs, an unforced reload leaves it at that; a forced one reads again.
  void unforcedReloadWaitsForTheReadUnderWay() {
    Folder folder(true);
    AppModel model(folder.root());
    QSignalSpy ledgers(&model, &AppModel::ledgerChanged);
    model.reload(true);
    model.reload(false);
    QVERIFY(settle(model));
    QCOMPARE(ledgers.count(), 1);

    model.reload(true);
    model.reload(true);
    QVERIFY(settle(model));
    // The two reads may end in either order; a stale one is dropped, so one or two apply.
    QVERIFY(ledgers.count() == 2 || ledgers.count() == 3);
    QCOMPARE(model.loadedVersion(), model.store().lastModified());
  }

  void destroyingTheModelDuringARead() {
    Folder folder(true);
    Log log;
    {
      AppModel model(folder.root(), log.sink());
      folder.write("edits.json", "[1, 2");
      model.reload(true);
    }
    QVERIFY(testing::finishPoolJobs());
    // The failed read's line had nowhere to go.
    QVERIFY(log.lines.empty());
    QCOMPARE(AppModel::shared(), nullptr);
  }

  // Today comes from the model's clock, read once per operation: the 200 charge at a new
  // merchant is flagged while the clock stands within 45 days of it.
  void insightsFollowTheClock() {
    Folder folder(false);
    folder.write("transactions.json", newMerchantCharge);
    auto now = noon(2026, 1, 20);
    int reads = 0;
    AppModel model(folder.root(), AppLog::journalSink(), Clock([&] {
                     ++reads;
                     return now;
                   }));
    // The day watch's first reading (its next comes at midnight or on its tick).
    QCOMPARE(reads, 1);
    reads = 0;

    reloadAndSettle(model, true);
    QCOMPARE(reads, 1);
    QCOMPARE(model.insights().flags.size(), std::size_t(1));
    QCOMPARE(model.insights().flags.front().entryID, std::string("t-new"));
    QVERIFY(model.insights().flagByEntry.contains("t-new"));

    now = noon(2026, 6, 1);
    model.recomputeInsights();
    QCOMPARE(reads, 2);
    QVERIFY(model.insights().flags.empty());

    now = noon(2026, 2, 24);  // the 45th day after the charge
    reloadAndSettle(model, true);
    QCOMPARE(reads, 3);
    QCOMPARE(model.insights().flags.size(), std::size_t(1));
  }
};

VELLAMOR_REGISTER_TEST(AppModelTest);
#include "AppModelTest.moc"
