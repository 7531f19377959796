#include "app/shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace vellamor {

namespace {

constexpr char kActivate[] = "activate\n";
// A request line is short; anything longer is not ours.
constexpr qint64 kMaxRequest = 64;

// Claims given up only as the process ends: work still running after the window is gone
// (the writes the end waits for, an agent's answer being stopped) keeps a second window off
// the workspace.
std::vector<std::unique_ptr<QLockFile>>& claimsHeldToTheEnd() {
  static std::vector<std::unique_ptr<QLockFile>> claims;
  return claims;
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& workspace, QObject* parent)
    : QObject(parent) {
  // The part of the path that exists is resolved; a folder not made yet keeps the rest.
  std::error_code error;
  const std::filesystem::path given(workspace.toStdString());
  std::filesystem::path resolved = std::filesystem::weakly_canonical(given, error);
  if (error) resolved = std::filesystem::absolute(given, error).lexically_normal();
  const QByteArray key = QByteArray::fromStdString(resolved.string());
  const QByteArray digest =
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
  const QString base =
      QDir(folder).filePath(QStringLiteral("vellamor-") + QString::fromLatin1(digest));
  lockPath_ = base + QStringLiteral(".lock");
  socketPath_ = base + QStringLiteral(".socket");
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > kMaxRequest) {
          socket->abort();
          return;
        }
        if (!socket->canReadLine()) return;
        const QByteArray line = socket->readLine(kMaxRequest);
        if (line == kActivate) emit activationRequested();
        socket->disconnectFromServer();
      });
    }
  });
}

SingleInstance::~SingleInstance() {
  server_.close();
  if (lock_) claimsHeldToTheEnd().push_back(std::move(lock_));
}

QString SingleInstance::runtimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

bool SingleInstance::claim() {
  auto lock = std::make_unique<QLockFile>(lockPath_);
  // Age alone never makes a lock stale; a lock of a process that is gone is taken over.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  lock_ = std::move(lock);
  // A socket file left by a crash would stop listen().
  QLocalServer::removeServer(socketPath_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(socketPath_);
  return true;
}

bool SingleInstance::activateRunning(std::chrono::milliseconds wait) {
  QDeadlineTimer deadline(wait);
  do {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(200)) {
      socket.write(kActivate);
      const bool sent = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      if (sent) return true;
    }
    QThread::msleep(100);
  } while (!deadline.hasExpired());
  return false;
}

}  // namespace vellamor
