/*
 * Selects a file in the desktop's file manager through a session bus call, and opens the folder
 * holding it when there is no bus or the call fails.
 */
#include "app/screens/agents/Reveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vellamor {

namespace {

void openFolder(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace

void revealInFileManager(const QString& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    openFolder(path);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  // The asynchronous call keeps the main thread free. An error reply, which includes no reply
  // within 3000 ms, opens the folder instead. The watcher has no parent, so it must delete itself
  // once finished.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [path](QDBusPendingCallWatcher* finished) {
                     if (QDBusPendingReply<>(*finished).isError()) openFolder(path);
                     finished->deleteLater();
                   });
}

}  // namespace vellamor
