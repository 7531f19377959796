#include "app/shell/Quitting.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/shell/AppModel.h"
#include "kit/platform/ExitGuard.h"

namespace vellamor::Quitting {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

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

bool finishWork(AppModel& model, std::chrono::steady_clock::duration stall,
                std::chrono::steady_clock::time_point latest) {
  using Clock = std::chrono::steady_clock;
  // Looked at often enough that a write holding its file is seen between two batches.
  constexpr int glance = 50;
  Clock::time_point underWay = Clock::now();
  while (!model.waitForWrites(glance)) {
    const Clock::time_point now = Clock::now();
    // A guard held now: a write has its file and is under way.
    if (!ExitGuard::waitForNone(now)) underWay = now;
    if (now - underWay >= stall || now >= latest) return false;
  }
  return ExitGuard::waitForNone(std::min(latest, Clock::now() + stall));
}

void end(AppModel& model, int status) {
  // Gone for the user at once; what is left finishes out of sight.
  for (QWindow* window : QGuiApplication::topLevelWindows()) window->hide();
  finishWork(model, finishBound, std::chrono::steady_clock::now() + writesBound);
  // Nothing is torn down: Qt's teardown would wait for every worker, the stuck ones too.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace vellamor::Quitting
