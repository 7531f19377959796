#include "app/shell/WindowedApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AppInfo.h"
#include "app/services/WorkerJob.h"
#include "app/shell/AppLog.h"
#include "app/shell/AppModel.h"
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

// SIGTERM and SIGINT end the app as a closed window does, through the event loop.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void quitOnSignals(QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
    char byte;
    [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// The web pages' engine needs an OpenGL context shared with the window's, made while the
// application is built; without OpenGL, Qt's X11 plugin warns that it cannot make one. Here
// that is as intended.
QtMessageHandler handlerBefore = nullptr;

void withoutNoOpenGLWarning(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
  if (type == QtWarningMsg &&
      message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL"))) {
    return;
  }
  handlerBefore(type, context, message);
}

// Qt paces a window's animation frames with a timer of its own, 5 ms after each frame
// unless the window manager paces them: without one (or with one that does not), a
// turning symbol drew 170 frames a second, several for each one a display shows. The
// pause between frames follows the fastest screen's refresh instead, less a millisecond
// for the frame's drawing. Qt reads it once, at the first frame a window asks for: the
// window shows with it set.
void showPacedAtTheDisplays(QQuickWindow* window) {
  qreal fastest = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    fastest = std::max(fastest, screen->refreshRate());
  }
  if (fastest <= 0 || !qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME")) {
    window->show();
    return;
  }
  constexpr int qtPause = 5;
  const int pause = std::max(qtPause, static_cast<int>(1000 / fastest) - 1);
  qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArray::number(pause));
  window->show();
  window->requestUpdate();
  // Read by now; the programs the app starts choose their own.
  qunsetenv("QT_QPA_UPDATE_IDLE_TIME");
}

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
  // Qt Quick's software renderer unless the user chose a backend: it repaints only what
  // changed and needs no OpenGL, whose start (a driver, on machines without a GPU Mesa's
  // shader compiler) cost the window more CPU than everything else before its first frame.
  // Without OpenGL, Qt's X11 plugin does not load the driver at all (~50 MB resident);
  // the web pages then composite in software.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
      qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE")) {
    QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
      qputenv("QT_XCB_GL_INTEGRATION", "none");
      handlerBefore = qInstallMessageHandler(withoutNoOpenGLWarning);
    }
  }
  // A desktop session's own file chooser comes through its portal (Debian's
  // qt6-xdgdesktopportal-platformtheme), which Qt uses unasked only under Flatpak or Snap.
  // Without the plugin or a portal, Qt keeps the desktop's usual theme and its own panels.
  const bool portalAsked = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") &&
                           !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP");
  if (portalAsked) qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
  Fonts::leaveOutCompressedSymbolFont();
  QApplication app(argc, argv);
  // Read by now; the programs the app starts choose their own.
  if (portalAsked) qunsetenv("QT_QPA_PLATFORMTHEME");
  if (handlerBefore) {
    // Read by now; the programs the app starts (a browser for a link) keep their OpenGL.
    qunsetenv("QT_XCB_GL_INTEGRATION");
    qInstallMessageHandler(handlerBefore);
  }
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

  // QML's JIT compiles a function at its third call and makes each compiled piece
  // executable with an mprotect(), which stops every core the process runs on to flush
  // its TLB: at start that was about a quarter of the main thread's time, more with the
  // pool's threads busy beside it. The window's bindings are short: the bytecode
  // interpreter and the functions compiled ahead of time run them about as fast.
  const bool jitUnset = qEnvironmentVariableIsEmpty("QV4_JIT_CALL_THRESHOLD") &&
                        qEnvironmentVariableIsEmpty("QV4_FORCE_INTERPRETER");
  if (jitUnset) qputenv("QV4_JIT_CALL_THRESHOLD", QByteArray::number(INT_MAX));
  QQmlApplicationEngine engine;
  // Read by now; the programs the app starts choose their own.
  if (jitUnset) qunsetenv("QV4_JIT_CALL_THRESHOLD");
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

  // The background work starts once the window has drawn its first frame, so the window
  // is up before anything else competes for the machine. The icon waits too: drawn at
  // every size and handed to X as one large property, it is no part of the first frame.
  // It is drawn on a worker, while the main thread shows the store's read. The tray entry
  // shows that icon, so it comes after it.
  QObject::connect(
      window, &QQuickWindow::frameSwapped, model.get(),
      [&model, &tray, window, trayAvailable, &app] {
        model->start();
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

  quitOnSignals(&app);

  showPacedAtTheDisplays(window);
  const int status = QCoreApplication::exec();
  return status;
}

}  // namespace vellamor
