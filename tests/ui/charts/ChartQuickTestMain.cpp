// The runner of the charts' Qt Quick tests (tst_*.qml here): the statically linked
// Vellamor.UI module, the charts' fixture data as `charts`, and `snapshotFolder` for the
// pictures of tst_ChartSnapshots.
#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "tests/ui/charts/ChartFixtures.h"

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
    QString snapshots = qEnvironmentVariable("VELLAMOR_SNAPSHOT_DIR");
    if (snapshots.isEmpty())
      snapshots = QDir::current().filePath(QStringLiteral("snapshots/ui/charts"));
    QDir().mkpath(snapshots);
    engine->rootContext()->setContextProperty(QStringLiteral("charts"), &fixtures_);
    engine->rootContext()->setContextProperty(QStringLiteral("snapshotFolder"), snapshots);
  }

 private:
  QTemporaryDir config_;
  vellamor::testing::ChartFixtures fixtures_;
};

QUICK_TEST_MAIN_WITH_SETUP(vellamor_charts, Setup)

#include "ChartQuickTestMain.moc"
