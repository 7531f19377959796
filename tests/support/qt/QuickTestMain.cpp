// The runner of every Qt Quick test executable (tst_*.qml, one file per run through
// -input). Each run gets a private home folder and configuration folder for the stored
// preferences, no VELLAMOR_WORKSPACE, the app's default font, the statically linked QML modules on
// the import path, `snapshotFolder` for pictures (VELLAMOR_SNAPSHOT_DIR, else "snapshots" here),
// `asyncTimeout` for the waits on asynchronous work (Waiting.h: tryCompare and tryVerify wait 5 s
// unless told), the `LookCheck` and `FileChooser` singletons of `import VellamorTest` (LookCheck.h,
// FileChooser.h), and whatever the executable's fixture hook adds (QuickFixture.h). The application
// is a QApplication, as the window's is: the file panels are Qt Widgets' choosers.
#include <QApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

#include "tests/support/qt/FileChooser.h"
#include "tests/support/qt/LookCheck.h"
#include "tests/support/qt/QuickFixture.h"
#include "tests/support/qt/Waiting.h"
#include "ui/theme/Fonts.h"

namespace vellamor::testing {

QuickFixtureFactory& quickFixtureFactory() {
  static QuickFixtureFactory factory;
  return factory;
}

}  // namespace vellamor::testing

namespace {

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    qunsetenv("VELLAMOR_WORKSPACE");
    vellamor::Fonts::leaveOutCompressedSymbolFont();
    vellamor::Fonts::installApplicationFont();
    if (const auto& make = vellamor::testing::quickFixtureFactory()) {
      fixture_ = make();
      fixture_->applicationAvailable();
    }
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QString snapshots = qEnvironmentVariable("VELLAMOR_SNAPSHOT_DIR");
    if (snapshots.isEmpty()) snapshots = QDir::current().filePath(QStringLiteral("snapshots"));
    QDir().mkpath(snapshots);
    engine->rootContext()->setContextProperty(QStringLiteral("snapshotFolder"), snapshots);
    engine->rootContext()->setContextProperty(QStringLiteral("asyncTimeout"),
                                              vellamor::testing::asyncTimeout);
    if (fixture_) fixture_->engineAvailable(*engine);
  }

 private:
  QTemporaryDir home_;
  QTemporaryDir config_;
  std::unique_ptr<vellamor::testing::QuickFixture> fixture_;
};

}  // namespace

int main(int argc, char** argv) {
  QTEST_SET_MAIN_SOURCE_PATH
  vellamor::testing::LookCheck::registerType();
  vellamor::testing::FileChooser::registerType();
  // Built here, the runner takes it instead of the QGuiApplication it would make.
  QApplication app(argc, argv);
  Setup setup;
  return quick_test_main_with_setup(argc, argv, VELLAMOR_QUICK_TEST_NAME, QUICK_TEST_SOURCE_DIR,
                                    &setup);
}

#include "QuickTestMain.moc"
