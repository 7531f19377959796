// The runner of the kit's Qt Quick tests (tst_*.qml). Every test gets the statically linked
// Vellamor.UI module, a private configuration folder for the stored preferences, the
// fixture workspace as `fixture`, and `snapshotFolder` for the pictures of tst_Snapshots.
#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "tests/ui/Fixture.h"

Q_IMPORT_QML_PLUGIN(Vellamor_UIPlugin)

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    qunsetenv("VELLAMOR_WORKSPACE");
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!fixture_)
      fixture_ = new vellamor::testing::Fixture(QStringLiteral(VELLAMOR_FIXTURE_DIR), this);
    QString snapshots = qEnvironmentVariable("VELLAMOR_SNAPSHOT_DIR");
    if (snapshots.isEmpty()) snapshots = QDir::current().filePath(QStringLiteral("snapshots/ui"));
    QDir().mkpath(snapshots);
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_);
    engine->rootContext()->setContextProperty(QStringLiteral("snapshotFolder"), snapshots);
  }

 private:
  QTemporaryDir config_;
  vellamor::testing::Fixture* fixture_ = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(vellamor_ui, Setup)

#include "QuickTestMain.moc"
