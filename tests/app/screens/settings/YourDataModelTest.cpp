// The Your-data section's model without drawing: the export and backup files with their
// messages, and a restore refused for files that are not backups, confirmed with what the
// backup holds, undoable through the safety copy, and silent when cancelled.
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/screens/settings/YourDataModel.h"
#include "kit/store/Backup.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/settings/SettingsBench.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using vellamor::testing::SettingsBench;
using vellamor::testing::settingsNow;

namespace {

// Gives a file: address with a full path, which is what tells these places from the bare
// "mine.json" refused further down.
QUrl urlOf(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

void write(const std::filesystem::path& path, const std::string& text) {
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // model reads it.
  std::ofstream(path) << text;
}

}  // namespace

class YourDataModelTest : public QObject {
  Q_OBJECT

 private slots:
  void theSuggestedNamesCarryToday() {
    // YourDataModel is given no app, yet its messages appear on bench.app. Each test therefore
    // builds the bench first, which also makes it the last to be destroyed.
    SettingsBench bench;
    YourDataModel data;
    QCOMPARE(data.csvFileName(), QString("Vellamor transactions 2026-03-06.csv"));
    QCOMPARE(data.backupFileName(), QString("Vellamor 2026-03-06.vellamor-backup.json"));
  }

  void exportWritesTheLedgerAndNamesOnlyTheFile() {
    SettingsBench bench;
    YourDataModel data;
    QTemporaryDir out;
    const auto path = std::filesystem::path(out.path().toStdString()) / "mine.csv";
    data.exportCSV(urlOf(path));
    // The message comes some time after exportCSV() returns, so the check runs the event loop
    // until it does. The file is read only after that, when it is complete.
    QTRY_COMPARE(bench.app->message(), QString("Saved 3 transactions to mine.csv."));
    std::ifstream input(path);
    std::string header;
    std::getline(input, header);
    QVERIFY(header.find("date") != std::string::npos);
  }

  void exportOfAnEmptyLedgerSaysZero() {
    SettingsBench bench(false);
    YourDataModel data;
    QTemporaryDir out;
    data.exportCSV(urlOf(std::filesystem::path(out.path().toStdString()) / "none.csv"));
    QTRY_COMPARE(bench.app->message(), QString("Saved 0 transactions to none.csv."));
  }

  void aWriteFailureIsTheMessage() {
    SettingsBench bench;
    YourDataModel data;
    // The parent folder does not exist, so the file cannot be created. The checks leave the
    // wording of the error open and ask only that something is said and that it is not the success
    // message.
    data.backUp(urlOf("/nonexistent-folder-for-settings-test/backup.json"));
    QTRY_VERIFY(!bench.app->message().isEmpty());
    QVERIFY(!bench.app->message().startsWith("Backed up"));
  }

  // What a panel hands back that names no place here is said, never taken for a cancel.
  void aPlaceNotOnThisComputerIsSaid_data() {
    QTest::addColumn<int>("action");
    QTest::newRow("export") << 0;
    QTest::newRow("back up") << 1;
    QTest::newRow("restore") << 2;
  }

  void aPlaceNotOnThisComputerIsSaid() {
    QFETCH(int, action);
    SettingsBench bench;
    YourDataModel data;
    // Without a scheme this is not a local file, even though it names one.
    const QUrl relative("mine.json");
    if (action == 0) data.exportCSV(relative);
    if (action == 1) data.backUp(relative);
    if (action == 2) data.prepareRestore(relative);
    // Compared at once, without waiting: the refusal is made within the call, before any file work
    // starts.
    QCOMPARE(bench.app->message(),
             QString::fromUtf8("\u201cmine.json\u201d is not a place on this computer. Choose a "
                               "folder on this computer and try again."));
  }

  void refusedFilesNeverReachTheConfirmation_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    // Well-formed JSON that is no backup and text that is not JSON at all get the same answer.
    QTest::newRow("another program's JSON") << R"({"name":"x"})"
                                            << "That isn't a Vellamor backup.";
    QTest::newRow("not JSON") << "hello"
                              << "That isn't a Vellamor backup.";
  }
  void refusedFilesNeverReachTheConfirmation() {
    QFETCH(QString, content);
    QFETCH(QString, message);
    SettingsBench bench;
    YourDataModel data;
    QTemporaryDir out;
    const auto path = std::filesystem::path(out.path().toStdString()) / "file.json";
    write(path, content.toStdString());
    data.prepareRestore(urlOf(path));
    QTRY_COMPARE(bench.app->message(), message);
    // An empty question means that no restore is waiting to be confirmed. It is checked after the
    // message, when the file has been judged.
    QCOMPARE(data.restoreQuestion(), QString());
  }

  void aNewerFormatIsRefused() {
    SettingsBench bench;
    YourDataModel data;
    QTemporaryDir out;
    // Starts from a real backup and changes only its format number, so nothing else can be the
    // reason for the refusal.
    std::string backup = Backup::make(bench.app->store(), settingsNow());
    const auto at = backup.find("\"format\": 1");
    // Without a match, replace() would throw on npos. The 11 below is the length of the matched
    // text, quotes, colon and space included.
    QVERIFY(at != std::string::npos);
    backup.replace(at, 11, "\"format\": 2");
    const auto path = std::filesystem::path(out.path().toStdString()) / "new.json";
    write(path, backup);
    data.prepareRestore(urlOf(path));
    QTRY_COMPARE(
        bench.app->message(),
        QString("That backup is from a newer Vellamor. Update Vellamor, then restore it."));
  }

  void backUpThenRestoreAfterConfirmation() {
    SettingsBench bench;
    YourDataModel data;
    QTemporaryDir out;
    const auto path = std::filesystem::path(out.path().toStdString()) / "all.vellamor-backup.json";
    data.backUp(urlOf(path));
    QTRY_COMPARE(bench.app->message(), QString("Backed up to all.vellamor-backup.json."));
    // Emptied so that the check before the confirmation shows that preparing a restore says
    // nothing by itself.
    bench.app->clearMessage();

    // The data moves on after the backup: one transaction and one account more.
    WorkspaceStore& store = bench.app->store();
    // The ledger now holds 4 transactions and 4 accounts against the backup's 3 and 3, so every
    // later count tells which of the two it came from.
    store.modifyTransactions({}, [](std::vector<Transaction>& all) {
      Transaction later = all.front();
      later.id = "t4";
      all.push_back(later);
    });
    store.update([](Workspace& w) {
      Account extra = w.accounts.front();
      extra.id = "a-extra";
      w.accounts.push_back(extra);
    });

    data.prepareRestore(urlOf(path));
    QTRY_VERIFY(!data.restoreQuestion().isEmpty());
    // The backup's own counts, not the current data's.
    const Backup::File file = Backup::read(*readFileText(path));
    QCOMPARE(data.restoreQuestion(), YourDataModel::restoreDetails(file));
    QVERIFY(
        data.restoreQuestion().contains(": 3 transactions in 3 accounts. Vellamor saves a "
                                        "copy of what's here now first, so you can undo this "
                                        "by restoring that copy."));
    QCOMPARE(bench.app->message(), QString());

    QVERIFY(bench.reloaded([&] { data.confirmRestore(); }));
    // The copy's name carries the bench's time. Start and end are checked apart, which leaves room
    // for anything between the time and the extension.
    QTRY_VERIFY(
        bench.app->message().startsWith("Restored. Your previous data is saved as "
                                        "Before restore 2026-03-06T15-00-00"));
    QVERIFY(bench.app->message().endsWith(".vellamor-backup.json in Vellamor's Backups folder."));
    QCOMPARE(store.loadTransactions().size(), std::size_t(3));
    QCOMPARE(store.loadWorkspace().accounts.size(), std::size_t(3));
    QVERIFY(bench.app->background().pushPending());
    // The safety copy holds what was there before.
    bool copy = false;
    for (const auto& entry : std::filesystem::directory_iterator(bench.path() / "Backups")) {
      // 4 is the backup's 3 transactions plus t4, so the copy was taken before the restore
      // replaced them. An empty folder leaves the flag false.
      copy = Backup::read(*readFileText(entry.path())).transactions.size() == 4;
    }
    QVERIFY(copy);
  }

  void aCancelledRestoreChangesNothing() {
    SettingsBench bench;
    YourDataModel data;
    QTemporaryDir out;
    const auto path = std::filesystem::path(out.path().toStdString()) / "b.json";
    write(path, Backup::make(bench.app->store(), settingsNow()));
    const std::string before = bench.file("workspace.json");
    data.prepareRestore(urlOf(path));
    QTRY_VERIFY(!data.restoreQuestion().isEmpty());
    data.cancelRestore();
    QCOMPARE(data.restoreQuestion(), QString());
    // Cancelling has dropped the prepared backup, so a late confirm has nothing to restore.
    data.confirmRestore();
    // Waits for background work to end; otherwise the checks below could pass merely because a
    // restore had not yet written anything.
    QVERIFY(testing::finishPoolJobs());
    QCOMPARE(bench.file("workspace.json"), before);
    QCOMPARE(bench.app->message(), QString());
    QVERIFY(!std::filesystem::exists(bench.path() / "Backups"));
  }

 private:
  // A file that cannot be opened gives an empty text, not nullopt, so the callers can dereference
  // the result directly.
  static std::optional<std::string> readFileText(const std::filesystem::path& path) {
    std::ifstream input(path);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
  }
};

VELLAMOR_REGISTER_TEST(YourDataModelTest);

#include "YourDataModelTest.moc"
