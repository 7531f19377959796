// SingleInstance: one windowed app per user and workspace folder. The first start claims
// a lock file and listens on a local socket, both in the user's private runtime folder
// ($XDG_RUNTIME_DIR); a later start finds the lock taken, asks the running app to raise
// its window and ends, so two sync loops never run on one workspace side by side.
//
// The socket is open to this user only, and the running app acts on one fixed request and
// nothing else. The claim outlives this object: it is given up only when the process ends,
// so work still running after the window is gone keeps a second start away. A lock left
// by a process that died is taken over.
//
// Main thread only.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace vellamor {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // `folder`: where the lock file and the socket live; `workspace`: the workspace folder
  // one instance stands for, resolved (links, "." and ".."), so every path that leads to
  // the same folder is one instance.
  SingleInstance(const QString& folder, const QString& workspace, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The runtime folder of this user, for the constructor.
  static QString runtimeFolder();

  // True when no other instance holds the key: this one now does, and listens.
  bool claim();
  // Asks the instance holding the key to raise its window, trying for up to `wait` while
  // it may still be starting. False when none answered.
  bool activateRunning(std::chrono::milliseconds wait);

  QString socketPath() const { return socketPath_; }

 signals:
  // A later start asked for the window.
  void activationRequested();

 private:
  QString lockPath_;
  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace vellamor
