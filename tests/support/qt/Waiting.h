// How long the Qt tests wait for asynchronous work (a reload, a worker job, a timer, a
// child process) before they fail. The suite runs with every core busy, where work that
// takes milliseconds alone can take seconds; a wait ends as soon as its condition holds,
// so only a failing test pays for the length.
//
// Included by every Qt test (UnitTestMain.h): QTRY_VERIFY, QTRY_VERIFY2 and QTRY_COMPARE
// wait asyncTimeout here instead of Qt's 5 s.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QThreadPool>

namespace vellamor::testing {

inline constexpr int asyncTimeout = 20000;

// Lets every job on Qt's global thread pool end and hands what they posted to this thread
// (the results of runOffMain, LatestOnlyJobs and the like), again and again while those
// results start new jobs; false when the pool is still busy after asyncTimeout. For a
// check that something did not happen: it looks once the work had its chance, not after a
// guessed pause. Never while a job waits for the test to release it.
[[nodiscard]] inline bool finishPoolJobs() {
  // Counts the queued calls (the jobs' results) handed over in a round.
  struct Handed : QObject {
    int calls = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MetaCall) ++calls;
      return false;
    }
  } handed;
  QCoreApplication::instance()->installEventFilter(&handed);
  QThreadPool& pool = *QThreadPool::globalInstance();
  const QDeadlineTimer deadline(asyncTimeout);
  bool idle = true;
  do {
    if (!pool.waitForDone(int(deadline.remainingTime()))) {
      idle = false;
      break;
    }
    handed.calls = 0;
    QCoreApplication::sendPostedEvents();
  } while (handed.calls > 0 || pool.activeThreadCount() > 0);
  QCoreApplication::instance()->removeEventFilter(&handed);
  return idle;
}

}  // namespace vellamor::testing

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::vellamor::testing::asyncTimeout)
#define QTRY_VERIFY2(expr, message) \
  QTRY_VERIFY2_WITH_TIMEOUT(expr, message, ::vellamor::testing::asyncTimeout)
#define QTRY_COMPARE(expr, expected) \
  QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::vellamor::testing::asyncTimeout)
