// The settings page's own model without drawing: the appearance choices as stored, the
// action runner's label, message, reload, push and engagement count, the iPhone switch through the
// store, the agents row and the About line.
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <fstream>
#include <string>

#include "app/screens/settings/SettingsModel.h"
#include "kit/base/VellamorError.h"
#include "kit/engagement/SupportPrompt.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/settings/SettingsBench.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/theme/StandardDefaults.h"
#include "ui/theme/VellamorPreferences.h"

using namespace vellamor;
using vellamor::testing::SettingsBench;

namespace {

// The support prompt's engagement count in the standard preferences.
long long engagements() {
  return std::stoll(standardUserDefaults().read(SupportPrompt::engagementCountKey).value_or("0"));
}

}  // namespace

class SettingsModelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    VellamorPreferences::store().remove(QStringLiteral("theme"));
    VellamorPreferences::store().remove(QStringLiteral("appearance"));
  }

  void appearanceStartsFromTheDefaultsAndStoresRawValues() {
    SettingsBench bench;
    SettingsModel settings;
    QCOMPARE(settings.themeRaw(), QString("afterhours"));
    QCOMPARE(settings.appearanceRaw(), QString("system"));

    const QVariantList themes = settings.themes();
    QCOMPARE(themes.size(), 3);
    QStringList descriptions;
    QList<bool> defaults;
    for (const QVariant& theme : themes) {
      descriptions << theme.toMap().value("description").toString();
      defaults << theme.toMap().value("isDefault").toBool();
    }
    QCOMPARE(descriptions,
             QStringList({"Dark-first and vivid, with dense numbers. The app icon follows.",
                          "Quiet and native; the charts carry the color. The app icon follows.",
                          "Warm and editorial, with serif figures. The app icon follows."}));
    QCOMPARE(defaults, QList<bool>({true, false, false}));

    QSignalSpy themeSpy(&settings, &SettingsModel::themeRawChanged);
    settings.setThemeRaw("almanac");
    QCOMPARE(VellamorPreferences::store().value("theme").toString(), QString("almanac"));
    QCOMPARE(VellamorPreferences::instance()->theme(), VellamorTheme::Almanac);
    QCOMPARE(settings.themeRaw(), QString("almanac"));
    QCOMPARE(themeSpy.count(), 1);
    // The same card again stores the same value and tells nobody.
    settings.setThemeRaw("almanac");
    QCOMPARE(themeSpy.count(), 1);

    settings.setAppearanceRaw("dark");
    QCOMPARE(VellamorPreferences::store().value("appearance").toString(), QString("dark"));
    QCOMPARE(settings.appearanceRaw(), QString("dark"));
  }

  void anUnknownStoredThemeSelectsNoCardAndAboutShowsTheDefaultIcon() {
    VellamorPreferences::store().setValue("theme", "sepia");
    SettingsBench bench;
    SettingsModel settings;
    QCOMPARE(settings.themeRaw(), QString("sepia"));
    QCOMPARE(settings.aboutTheme(), static_cast<int>(VellamorTheme::Afterhours));
    // Nothing names "sepia" as a theme to store.
    settings.setThemeRaw("sepia");
    QCOMPARE(VellamorPreferences::store().value("theme").toString(), QString("sepia"));
  }

  void theRunnerShowsItsLabelThenReloadsAndPushes_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("success") << false;
    QTest::newRow("failure") << true;
  }
  void theRunnerShowsItsLabelThenReloadsAndPushes() {
    QFETCH(bool, fails);
    SettingsBench bench;
    SettingsModel settings;
    const long long engagementsBefore = engagements();
    std::atomic<bool> release = false;
    bool after = false;
    bool succeeded = false;
    settings.run(
        QStringLiteral("Syncing Bank\u2026"),
        [&] {
          while (!release) QThread::msleep(1);
          // A change the operation saved before failing still shows after the reload.
          bench.app->store().update([](Workspace& w) { w.settings.syncEveryHours = 12; });
          if (fails) throw VellamorError::network("SimpleFIN: HTTP 500");
        },
        [&](bool ok) {
          after = true;
          succeeded = ok;
        });
    QCOMPARE(settings.working(), QStringLiteral("Syncing Bank\u2026"));
    QSignalSpy reloads(bench.app.get(), &AppModel::ledgerChanged);
    release = true;
    QTRY_VERIFY(after);
    QCOMPARE(succeeded, !fails);
    QCOMPARE(settings.working(), QString());
    QCOMPARE(bench.app->message(), fails ? QString("SimpleFIN: HTTP 500") : QString());
    QVERIFY(bench.app->background().pushPending());
    QTRY_VERIFY(reloads.count() > 0);
    QCOMPARE(bench.app->ledger().workspace().settings.syncEveryHours, 12);
    // Only a finished action counts as use.
    QCOMPARE(engagements(), engagementsBefore + (fails ? 0 : 1));
  }

  void theFirstActionToEndClearsTheLabel() {
    SettingsBench bench;
    SettingsModel settings;
    std::atomic<bool> releaseSlow = false;
    bool fastDone = false;
    bool slowDone = false;
    settings.run(
        "Slow",
        [&] {
          while (!releaseSlow) QThread::msleep(1);
        },
        [&](bool) { slowDone = true; });
    settings.run(
        "Fast", [] {}, [&](bool) { fastDone = true; });
    QCOMPARE(settings.working(), QString("Fast"));
    QTRY_VERIFY(fastDone);
    QCOMPARE(settings.working(), QString());
    releaseSlow = true;
    QTRY_VERIFY(slowDone);
  }

  void theIPhoneSwitchWritesTheSettingAndSchedulesAPush() {
    SettingsBench bench;
    SettingsModel settings;
    QVERIFY(settings.shareWithIPhone());
    QVERIFY(bench.reloaded([&] { settings.setShareWithIPhone(false); }));
    QVERIFY(!WorkspaceStore(bench.path()).loadWorkspace().settings.shareWithIPhone);
    QVERIFY(bench.app->background().pushPending());
    QCOMPARE(settings.shareWithIPhone(), false);
  }

  void aFailedSwitchWriteKeepsTheOldValueAndShowsWhy() {
    SettingsBench bench;
    SettingsModel settings;
    // A workspace file that no longer reads: the write must not replace it.
    { std::ofstream(bench.path() / "workspace.json") << "{ not json"; }
    settings.setShareWithIPhone(false);
    QTRY_VERIFY(!bench.app->message().isEmpty());
    QCOMPARE(bench.file("workspace.json"), std::string("{ not json"));
    QVERIFY(settings.shareWithIPhone());
    QVERIFY(!bench.app->background().pushPending());
  }

  void theAgentsRowFollowsTheSetting() {
    SettingsBench bench;
    SettingsModel settings;
    QCOMPARE(settings.agentsAccess(), QString("can read"));
    QSignalSpy spy(&settings, &SettingsModel::agentsAccessChanged);
    QVERIFY(bench.reloaded([&] {
      bench.app->store().update([](Workspace& w) { w.settings.agentsCanWrite = true; });
      bench.app->reload(true);
    }));
    QCOMPARE(settings.agentsAccess(), QString("can read and make changes"));
    QCOMPARE(spy.count(), 1);

    settings.openAgentSettings();
    QCOMPARE(bench.app->navigation().selection(), Screen::Agents);
  }

  void aCSVImportRequestIsTakenOnce() {
    SettingsBench bench;
    SettingsModel settings;
    QVERIFY(!settings.takeCSVImportRequest());
    bench.app->navigation().setWantsCSVImport(true);
    QVERIFY(settings.takeCSVImportRequest());
    QVERIFY(!bench.app->navigation().wantsCSVImport());
    QVERIFY(!settings.takeCSVImportRequest());
  }

  void theVersionLineShowsMissingPartsAsZero_data() {
    QTest::addColumn<QString>("shortVersion");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("line");
    QTest::newRow("both") << "1.4"
                          << "212"
                          << "Version 1.4 (212)";
    QTest::newRow("no short version") << QString() << "212"
                                      << "Version 0 (212)";
    QTest::newRow("no build") << "1.4" << QString() << "Version 1.4 (0)";
  }
  void theVersionLineShowsMissingPartsAsZero() {
    QFETCH(QString, shortVersion);
    QFETCH(QString, build);
    QFETCH(QString, line);
    const auto part = [](const QString& text) {
      return text.isNull() ? std::nullopt : std::optional<std::string>(text.toStdString());
    };
    QCOMPARE(SettingsModel::versionText(part(shortVersion), part(build)), line);
  }
};

VELLAMOR_REGISTER_TEST(SettingsModelTest);

#include "SettingsModelTest.moc"
