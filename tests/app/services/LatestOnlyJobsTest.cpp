// Background jobs whose results reach the owner's thread newest first.
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// An owner object with its jobs and a record of what reached it.
struct Owner : QObject {
  std::vector<int> delivered;
  int settled = 0;
  LatestOnlyJobs<int> jobs{this, [this] { ++settled; }};

  void start(std::function<int()> work) {
    jobs.start(std::move(work), [this](int result) { delivered.push_back(result); });
  }
};

}  // namespace

class LatestOnlyJobsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The tests hold one job while others run; a pool of one thread would queue them.
    QThreadPool::globalInstance()->setMaxThreadCount(4);
  }

  void resultsArriveOnTheOwnersThreadInStartOrder() {
    Owner owner;
    std::atomic<bool> workedOffThread = true;
    QThread* const main = QThread::currentThread();
    for (int value : {1, 2, 3}) {
      owner.start([&, value] {
        if (QThread::currentThread() == main) workedOffThread = false;
        return value;
      });
      // Each ends before the next starts, so none is stale.
      QTRY_COMPARE(owner.jobs.running(), 0);
    }
    QCOMPARE(owner.delivered, (std::vector<int>{1, 2, 3}));
    QCOMPARE(owner.settled, 3);
    QVERIFY(workedOffThread);
  }

  void nothingArrivesBeforeTheEventLoopRuns() {
    Owner owner;
    owner.start([] { return 7; });
    QCOMPARE(owner.jobs.running(), 1);
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(owner.delivered.empty());
    QTRY_COMPARE(owner.delivered, std::vector<int>{7});
  }

  // A job that started earlier and ends later never overwrites a newer result.
  void aStaleResultIsDropped() {
    Owner owner;
    QSemaphore release;
    owner.start([&] {
      release.acquire();
      return 1;
    });
    owner.start([] { return 2; });
    QTRY_COMPARE(owner.delivered, std::vector<int>{2});
    QCOMPARE(owner.jobs.running(), 1);

    release.release();
    QTRY_COMPARE(owner.jobs.running(), 0);
    QCOMPARE(owner.delivered, std::vector<int>{2});
    QCOMPARE(owner.settled, 2);
  }

  // Two jobs that end in start order both arrive; the later one last.
  void overlappingJobsEndingInOrderBothArrive() {
    Owner owner;
    QSemaphore first;
    QSemaphore second;
    owner.start([&] {
      first.acquire();
      return 1;
    });
    owner.start([&] {
      second.acquire();
      return 2;
    });
    first.release();
    QTRY_COMPARE(owner.delivered, std::vector<int>{1});
    second.release();
    QTRY_COMPARE(owner.delivered, (std::vector<int>{1, 2}));
  }

  void aJobThatThrowsEndsWithoutAResult() {
    Owner owner;
    owner.start([]() -> int { throw std::runtime_error("disk gone"); });
    QTRY_COMPARE(owner.settled, 1);
    QCOMPARE(owner.jobs.running(), 0);
    QVERIFY(owner.delivered.empty());
  }

  void anOutcomeTakerHearsTheFailure() {
    Owner owner;
    std::optional<std::string> failure;
    owner.jobs.start([]() -> int { throw std::runtime_error("disk gone"); },
                     [&](JobOutcome<int> outcome) { failure = outcome.failure(); });
    QTRY_COMPARE(failure, std::optional<std::string>("disk gone"));
  }

  // Jobs asked before the question changed bring nothing; a job started after does.
  void discardedJobsBringNothing() {
    Owner owner;
    QSemaphore release;
    owner.start([&] {
      release.acquire();
      return 1;
    });
    owner.jobs.discardRunning();
    release.release();
    QTRY_COMPARE(owner.settled, 1);
    QVERIFY(owner.delivered.empty());
    owner.start([] { return 2; });
    QTRY_COMPARE(owner.delivered, std::vector<int>{2});
  }

  // The work runs on; its result goes nowhere and nothing touches the dead owner.
  void anOwnerDestroyedMidJobGetsNothing() {
    QSemaphore release;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
      Owner owner;
      owner.start([&release, finished] {
        release.acquire();
        *finished = true;
        return 1;
      });
    }
    release.release();
    QVERIFY(testing::finishPoolJobs());
    QVERIFY(*finished);
  }
};

VELLAMOR_REGISTER_TEST(LatestOnlyJobsTest);
#include "LatestOnlyJobsTest.moc"
