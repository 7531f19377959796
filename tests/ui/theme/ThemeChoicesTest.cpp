// The theme and appearance choices: their stored values, how stored preferences are read
// back, which scheme a window draws in, and where the preferences are kept.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "AppInfo.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/theme/Themes.h"
#include "ui/theme/VellamorPreferences.h"
#include "ui/theme/VellamorTheme.h"

using namespace vellamor;

// Follows a choice from its stored text to the scheme a window draws in. The tables first pin the
// raw values and how stored ones are read back, then how an appearance and the desktop's scheme
// resolve to a palette, and then which file openStore picks. The last case runs the singleton
// against its store to show that both directions share the same rules. Stored values that are not
// recognised fall back to afterhours or to the system appearance instead of failing.
class ThemeChoicesTest : public QObject {
  Q_OBJECT

 private slots:
  void themeCases_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    // The raw texts are what the preferences file holds, so renaming one would send users who had
    // stored it back to the default theme. Afterhours has no icon name of its own and gives empty
    // text.
    QTest::newRow("afterhours") << 0 << "afterhours"
                                << "Afterhours"
                                << "";
    QTest::newRow("evergreen") << 1 << "evergreen"
                               << "Evergreen"
                               << "AppIcon-Evergreen";
    QTest::newRow("almanac") << 2 << "almanac"
                             << "Almanac"
                             << "AppIcon-Almanac";
  }
  void themeCases() {
    QFETCH(int, theme);
    const Themes themes;
    const auto value = static_cast<VellamorTheme>(theme);
    QTEST(themes.rawValue(value), "raw");
    QTEST(themes.title(value), "title");
    QTEST(themes.appIconName(value), "icon");
    QVERIFY(!themes.blurb(value).isEmpty());
    // The list is in enum order, so a theme's number is also its position in the list.
    QCOMPARE(themes.themeList().at(theme).value<VellamorTheme>(), value);
  }

  void storedTheme_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("theme");
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("evergreen") << QVariant(QString("evergreen")) << 1;
    QTest::newRow("almanac") << QVariant(QString("almanac")) << 2;
    QTest::newRow("afterhours") << QVariant(QString("afterhours")) << 0;
    // Matching is exact: neither case nor surrounding blanks are forgiven.
    QTest::newRow("capital letter") << QVariant(QString("Evergreen")) << 0;
    QTest::newRow("blank around") << QVariant(QString(" almanac")) << 0;
    QTest::newRow("unknown") << QVariant(QString("sepia")) << 0;
    // 2 is Almanac's number in the enum, yet a stored number is not taken as a theme.
    QTest::newRow("a number") << QVariant(2) << 0;
    // QVariant turns a list of one text into that text, so toString() alone would read this as
    // almanac. The reader has to refuse it by its type.
    QTest::newRow("a list") << QVariant(QStringList{"almanac"}) << 0;
  }
  void storedTheme() {
    QFETCH(QVariant, stored);
    QFETCH(int, theme);
    QCOMPARE(themeFromStoredValue(stored), static_cast<VellamorTheme>(theme));
  }

  void storedAppearance_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("appearance");
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("system") << QVariant(QString("system")) << 0;
    QTest::newRow("light") << QVariant(QString("light")) << 1;
    QTest::newRow("dark") << QVariant(QString("dark")) << 2;
    // The fallback is System and not the nearest spelling, so "Dark" on a light desktop would draw
    // light.
    QTest::newRow("capital letter counts as system") << QVariant(QString("Dark")) << 0;
    QTest::newRow("unknown") << QVariant(QString("dusk")) << 0;
  }
  void storedAppearance() {
    QFETCH(QVariant, stored);
    QFETCH(int, appearance);
    QCOMPARE(appearanceFromStoredValue(stored), static_cast<VellamorAppearance>(appearance));
  }

  void appearanceTitles() {
    const Themes themes;
    QCOMPARE(themes.appearanceTitle(VellamorAppearance::System), QString("Match System"));
    QCOMPARE(themes.appearanceTitle(VellamorAppearance::Light), QString("Light"));
    QCOMPARE(themes.appearanceTitle(VellamorAppearance::Dark), QString("Dark"));
    QCOMPARE(themes.appearanceList().size(), 3);
  }

  void windowScheme_data() {
    QTest::addColumn<int>("appearance");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");
    // Only System looks at the desktop. The last two rows set the desktop against the choice, so
    // the choice must win for them to pass.
    QTest::newRow("system follows a light desktop") << 0 << false << false;
    QTest::newRow("system follows a dark desktop") << 0 << true << true;
    QTest::newRow("dark on a light desktop") << 2 << false << true;
    QTest::newRow("light on a dark desktop") << 1 << true << false;
  }
  void windowScheme() {
    QFETCH(int, appearance);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    // Almanac is not the default theme, so the second check below shows that the theme passed in
    // is kept.
    const auto palette = Themes().resolve(VellamorTheme::Almanac,
                                          static_cast<VellamorAppearance>(appearance), systemDark);
    QCOMPARE(palette.dark(), dark);
    QCOMPARE(palette.theme(), VellamorTheme::Almanac);
  }

  void storeLocation_data() {
    QTest::addColumn<bool>("workspaceSet");
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("fileName");
    const QString id = QString::fromUtf8(AppInfo::bundleIdentifier);
    QTest::newRow("standard") << false << "" << id + ".ini";
    QTest::newRow("workspace set") << true << "/tmp/w" << id + ".workspace-test.ini";
    // Being set is what counts, not the content: an empty VELLAMOR_WORKSPACE still selects the
    // separate file.
    QTest::newRow("workspace set to the empty text") << true << "" << id + ".workspace-test.ini";
  }
  void storeLocation() {
    QFETCH(bool, workspaceSet);
    QFETCH(QString, workspace);
    QFETCH(QString, fileName);
    QTemporaryDir config;
    // Starts empty and not as a copy of the process environment, so a VELLAMOR_WORKSPACE set in
    // the shell cannot change the rows.
    QProcessEnvironment environment;
    if (workspaceSet) environment.insert("VELLAMOR_WORKSPACE", workspace);
    const auto store = VellamorPreferences::openStore(environment, config.path());
    QCOMPARE(store->fileName(), QDir(config.path()).filePath("Vellamor/" + fileName));
    store->setValue("theme", "almanac");
    // QSettings delays its writes, so without sync() the status would say nothing about this value
    // and the file might not exist yet.
    store->sync();
    QCOMPARE(store->status(), QSettings::NoError);
    QVERIFY(QFile::exists(store->fileName()));
  }

  // A suite that cannot be written gives way to the standard preferences.
  void unwritableSuiteFallsBack() {
    QTemporaryDir config;
    // A folder where the suite's file should be: it can be neither read nor written as one.
    QVERIFY(QDir(config.path())
                .mkpath("Vellamor/" + QString::fromUtf8(AppInfo::bundleIdentifier) +
                        ".workspace-test.ini"));
    // The variable asks for the suite file, whose place is now taken by a folder. The result must
    // be the same path as with no workspace set.
    QProcessEnvironment environment;
    environment.insert("VELLAMOR_WORKSPACE", "/tmp/w");
    const auto store = VellamorPreferences::openStore(environment, config.path());
    QCOMPARE(store->fileName(), VellamorPreferences::standardPath(config.path()));
  }

  // The singleton writes raw values and reads them back through the stored-value rules.
  void preferencesWriteRawValues() {
    VellamorPreferences* preferences = VellamorPreferences::instance();
    QSettings& store = VellamorPreferences::store();
    // The spy has to exist before the first setTheme, since it counts only signals sent after it
    // was made.
    QSignalSpy themeChanges(preferences, &VellamorPreferences::themeChanged);

    preferences->setTheme(VellamorTheme::Evergreen);
    QCOMPARE(store.value("theme").toString(), QString("evergreen"));
    QCOMPARE(preferences->theme(), VellamorTheme::Evergreen);
    // Setting the same theme again sends no signal, so the count stays at 1. That one comes from
    // the first call, which needs a starting theme other than Evergreen.
    preferences->setTheme(VellamorTheme::Evergreen);
    QCOMPARE(themeChanges.count(), 1);

    // Writing to the store directly goes past setTheme. A theme remembered by the object would
    // still be Evergreen, so getting Afterhours shows that theme() reads the store again and
    // rejects the capital letter.
    store.setValue("theme", "Almanac");
    QCOMPARE(preferences->theme(), VellamorTheme::Afterhours);

    preferences->setAppearance(VellamorAppearance::Dark);
    QCOMPARE(store.value("appearance").toString(), QString("dark"));
    // The same for the appearance: a remembered value would be Dark, while the unrecognised text
    // in the store reads as System.
    store.setValue("appearance", "Dark");
    QCOMPARE(preferences->appearance(), VellamorAppearance::System);
  }
};

VELLAMOR_REGISTER_TEST(ThemeChoicesTest);
#include "ThemeChoicesTest.moc"
