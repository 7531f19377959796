// The window and the command-line modes keep their stored preferences in one file.
#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

#include "kit/platform/SandboxMigration.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/theme/VellamorPreferences.h"

using namespace vellamor;

class PreferencesFileTest : public QObject {
  Q_OBJECT

 private slots:
  // Every process runs the migration first; the flag it sets must be the one the window's
  // preferences hold, and the window's choices the ones a later migration sees.
  void migrationAndWindowShareTheFile() {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const auto locations = SandboxMigration::locations();
    QVERIFY(locations.has_value());
    const QString windowFile =
        VellamorPreferences::standardPath(VellamorPreferences::configFolder());
    QCOMPARE(QString::fromStdString(locations->preferences.string()), windowFile);
    QVERIFY(windowFile.startsWith(QDir(config.path()).filePath("Vellamor/")));

    // The data and the old container stay out of the user's real folders.
    QTemporaryDir elsewhere;
    SandboxMigration::Locations isolated = *locations;
    isolated.oldDataFolder = elsewhere.filePath("old-data").toStdString();
    isolated.dataFolder = elsewhere.filePath("data").toStdString();
    isolated.oldPreferences = elsewhere.filePath("old.ini").toStdString();
    std::ostringstream errors;
    SandboxMigration::run(isolated, errors);
    QCOMPARE(errors.str(), std::string());
    const auto store = VellamorPreferences::openStore(QProcessEnvironment(), config.path());
    QCOMPARE(store->fileName(), windowFile);
    QCOMPARE(store->value(QString::fromUtf8(SandboxMigration::migratedKey.data())).toBool(), true);
    // Nothing else appeared beside it.
    QCOMPARE(QDir(config.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }
};

VELLAMOR_REGISTER_TEST(PreferencesFileTest);
#include "PreferencesFileTest.moc"
