// The runner of the window model's Qt Quick tests (tst_*.qml). Before the engine starts it
// opens the app model on a copy of the fixture workspace, so the page frame finds its
// singleton; `snapshotFolder` receives the pictures.
#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

#include "app/model/AppModel.h"

Q_IMPORT_QML_PLUGIN(VellamorPlugin)
Q_IMPORT_QML_PLUGIN(Vellamor_UIPlugin)

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    qunsetenv("VELLAMOR_WORKSPACE");
    const QDir fixture(QStringLiteral(VELLAMOR_FIXTURE_DIR));
    for (const QString& file : fixture.entryList(QDir::Files)) {
      QFile::copy(fixture.filePath(file), QDir(workspace_.path()).filePath(file));
    }
    model_ = std::make_unique<vellamor::AppModel>(workspace_.path().toStdString(),
                                                  [](std::string_view) {});
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QString snapshots = qEnvironmentVariable("VELLAMOR_SNAPSHOT_DIR");
    if (snapshots.isEmpty()) snapshots = QDir::current().filePath(QStringLiteral("snapshots/app"));
    QDir().mkpath(snapshots);
    engine->rootContext()->setContextProperty(QStringLiteral("snapshotFolder"), snapshots);
  }

 private:
  QTemporaryDir config_;
  QTemporaryDir workspace_;
  std::unique_ptr<vellamor::AppModel> model_;
};

QUICK_TEST_MAIN_WITH_SETUP(vellamor_app_model, Setup)

#include "QuickTestMain.moc"
