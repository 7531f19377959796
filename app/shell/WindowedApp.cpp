#include "app/shell/WindowedApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>

#include <cstdio>
#include <memory>

#include "AppInfo.h"
#include "app/services/WorkerJob.h"
#include "app/shell/AppLog.h"
#include "app/shell/AppModel.h"
#include "app/shell/Quitting.h"
#include "app/shell/SharingFolderWatch.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/WebPages.h"
#include "app/shell/WindowProbe.h"
#include "app/shell/icon/AppIcon.h"
#include "kit/store/WorkspaceStore.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/VellamorPreferences.h"

namespace vellamor {

namespace {

void raise(QQuickWindow* window) {
  if (!window) return;
  if (window->visibility() == QWindow::Minimized || !window->isVisible()) window->showNormal();
  window->raise();
  window->requestActivate();
}

// The tray entry that keeps the app reachable while its window is closed.
std::unique_ptr<QSystemTrayIcon> makeTray(QQuickWindow* window, QObject* parent) {
  auto tray = std::make_unique<QSystemTrayIcon>(QGuiApplication::windowIcon());
  tray->setToolTip(QStringLiteral("Vellamor"));
  auto* menu = new QMenu();
  QObject::connect(parent, &QObject::destroyed, menu, &QObject::deleteLater);
  QObject::connect(menu->addAction(QStringLiteral("Open Vellamor")), &QAction::triggered, parent,
                   [window] { raise(window); });
  QObject::connect(menu->addAction(QStringLiteral("Sync Banks Now")), &QAction::triggered, parent,
                   [] {
                     if (AppModel* model = AppModel::shared()) model->syncBanks();
                   });
  menu->addSeparator();
  QObject::connect(menu->addAction(QStringLiteral("Quit Vellamor")), &QAction::triggered, parent,
                   &QCoreApplication::quit);
  tray->setContextMenu(menu);
  QObject::connect(tray.get(), &QSystemTrayIcon::activated, parent,
                   [window](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger) raise(window);
                   });
  tray->show();
  return tray;
}

}  // namespace

int runWindowedApp(int argc, char** argv) {
  // The web pages (Plaid Link, the Coinbase sign-in) load with their module when one opens.
  WebPages::prepare();
  // A desktop session's own file chooser comes through its portal (Debian's
  // qt6-xdgdesktopportal-platformtheme), which Qt uses unasked only under Flatpak or Snap.
  // Without the plugin or a portal, Qt keeps the desktop's usual theme and its own panels.
  // Set before the application object reads it, and left set.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") &&
      !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP")) {
    qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
  }
  Fonts::leaveOutCompressedSymbolFont();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QString::fromLatin1(AppInfo::name));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(AppInfo::version));
  // Ties the window to the installed .desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(AppInfo::bundleIdentifier));
  Fonts::installApplicationFont();

  const std::filesystem::path folder = WorkspaceStore::defaultFolder();
  SingleInstance instance(SingleInstance::runtimeFolder(), QString::fromStdString(folder.string()));
  if (!instance.claim()) {
    if (instance.activateRunning(std::chrono::seconds(5))) return 0;
    std::fprintf(stderr, "vellamor: Vellamor is already running but does not answer.\n");
    return 1;
  }

  std::unique_ptr<AppModel> model;
  try {
    AppModel::Parts parts;
    parts.readFirstLedger = false;
    model = std::make_unique<AppModel>(folder, AppLog::journalSink(), Clock(), std::move(parts));
  } catch (const std::exception& error) {
    const QString message = AppModel::openFailureMessage(error);
    std::fprintf(stderr, "vellamor: %s\n", qPrintable(message));
    AppLog::error(message.toStdString());
    QMessageBox::critical(nullptr, QStringLiteral("Vellamor"), message);
    return 1;
  }

  // The store is read on workers while the window is built and its first frame drawn; its
  // result waits for the event loop. The bank sync and the pulls wait for that read too.
  model->start();

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vellamor/MainWindow.qml")));
  auto* window = engine.rootObjects().isEmpty()
                     ? nullptr
                     : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window) {
    std::fprintf(stderr, "vellamor: the window could not be built.\n");
    return 1;
  }

  WindowProbe::attach(window);
  QObject::connect(&instance, &SingleInstance::activationRequested, &app,
                   [window] { raise(window); });
  QObject::connect(VellamorPreferences::instance(), &VellamorPreferences::themeChanged, &app,
                   [] { AppIcon::apply(VellamorPreferences::instance()->theme()); });

  std::unique_ptr<QSystemTrayIcon> tray;
  const bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
  QGuiApplication::setQuitOnLastWindowClosed(!trayAvailable);

  // The icon waits for the first frame: drawn at every size and handed to X as one large
  // property, it is no part of it. It is drawn on a worker, while the main thread shows the
  // store's read. The tray entry shows that icon, so it comes after it.
  QObject::connect(
      window, &QQuickWindow::frameSwapped, model.get(),
      [&tray, window, trayAvailable, &app] {
        runOffMain(
            &app,
            [theme = VellamorPreferences::instance()->theme()] { return AppIcon::images(theme); },
            [&tray, window, trayAvailable, &app](std::vector<QImage> images) {
              // A theme chosen meanwhile has set its own icon already.
              if (QGuiApplication::windowIcon().isNull()) AppIcon::apply(images);
              if (trayAvailable) tray = makeTray(window, &app);
            });
      },
      Qt::SingleShotConnection);

  // Changes the phone leaves in the sharing folder start a pull, as a push notification
  // would; before the model exists or after it is gone, nothing happens.
  std::unique_ptr<SharingFolderWatch> sharing;
  if (const auto zone = SharingFolderWatch::zoneFolderOfThisApp(); !zone.empty()) {
    sharing = std::make_unique<SharingFolderWatch>(zone);
    QObject::connect(sharing.get(), &SharingFolderWatch::changed, &app, [] {
      if (AppModel* live = AppModel::shared()) live->pullCloud();
    });
  }

  Quitting::quitOnSignals(&app);

  window->show();
  Quitting::end(*model, QCoreApplication::exec());
}

}  // namespace vellamor
