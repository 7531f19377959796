// Work run off the main thread whose outcome comes back to its owner there.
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

#include "app/services/WorkerJob.h"
#include "kit/base/VellamorError.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

// The tests start work, then let the event loop run until its outcome has been handed over. Takers
// write to plain locals without a lock, which holds because they run on the test's own thread;
// what the work itself writes is atomic.
class RunOffMainTest : public QObject {
  Q_OBJECT

 private slots:
  // This limit is set on the process-wide pool, so it stays in force after this class has
  // finished.
  void initTestCase() { QThreadPool::globalInstance()->setMaxThreadCount(4); }

  void theOutcomeArrivesOnTheMainThread() {
    QObject owner;
    std::atomic<bool> workedOffThread = false;
    QThread* const main = QThread::currentThread();
    // Empty until the taker has run, so the wait below can tell "not yet" from a delivered value.
    std::optional<int> delivered;
    bool deliveredOnMain = false;
    runOffMain(
        &owner,
        [&] {
          workedOffThread = QThread::currentThread() != main;
          return 41 + 1;
        },
        [&](JobOutcome<int> outcome) {
          deliveredOnMain = QThread::currentThread() == main;
          delivered = outcome.result();
        });
    QTRY_COMPARE(delivered, std::optional<int>(42));
    QVERIFY(workedOffThread);
    QVERIFY(deliveredOnMain);
  }

  // The which column is an index into the throwers array of the test below, so rows and array must
  // keep the same order. The last two rows cover an exception with an empty message and a thrown
  // int, which has no message at all; both give the general sentence.
  void aFailureArrivesAsItsSentence_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("error") << 0 << "No account ending 42.";
    QTest::newRow("any exception") << 1 << "disk gone";
    QTest::newRow("silent exception") << 2 << "Something went wrong.";
    QTest::newRow("not an exception") << 3 << "Something went wrong.";
  }

  void aFailureArrivesAsItsSentence() {
    QFETCH(int, which);
    QFETCH(QString, sentence);
    // The return type is spelled out because a lambda that only throws would otherwise return
    // void.
    const std::function<int()> throwers[] = {
        []() -> int { throw VellamorError::missing("No account ending 42."); },
        []() -> int { throw std::runtime_error("disk gone"); },
        []() -> int { throw std::runtime_error(""); },
        []() -> int { throw 7; },
    };
    QObject owner;
    std::optional<QString> failure;
    runOffMain(&owner, throwers[which], [&](JobOutcome<int> outcome) {
      // This text matches no expected sentence, so a job that wrongly succeeds shows up in the
      // mismatch message.
      failure =
          outcome.ok() ? QStringLiteral("(no failure)") : QString::fromStdString(outcome.failure());
    });
    QTRY_COMPARE(failure, std::optional<QString>(sentence));
  }

  // The work returns nothing, so its outcome is a JobOutcome<Done>. The sentence passed to
  // failure() takes the place of the general one when the exception's message is empty.
  void aSilentFailureTakesTheCallersSentence() {
    QObject owner;
    std::optional<std::string> failure;
    runOffMain(
        &owner, [] { throw std::runtime_error(""); },
        [&](const JobOutcome<Done>& outcome) {
          failure = outcome.failure("The change could not be saved.");
        });
    QTRY_COMPARE(failure, std::optional<std::string>("The change could not be saved."));
  }

  // Work that makes its failures part of its result: a throw anyway ends the job unheard.
  void aResultTakerHearsNothingOfAThrow() {
    QObject owner;
    int heard = 0;
    runOffMain(
        &owner, []() -> int { throw std::runtime_error("disk gone"); }, [&](int) { ++heard; });
    // A second job on the same owner shows that results still get through after the throw.
    std::optional<int> after;
    runOffMain(
        &owner, [] { return 2; }, [&](int value) { after = value; });
    // Both jobs may run at once, so the second result alone does not prove that the first job is
    // over. Waiting for the pool does, and processEvents() then hands over what is still queued
    // before heard is read.
    QThreadPool::globalInstance()->waitForDone();
    QTRY_COMPARE(after, std::optional<int>(2));
    QCoreApplication::processEvents();
    QCOMPARE(heard, 0);
  }

  // The work runs on; nothing reaches the dead owner.
  void anOwnerDestroyedMidJobGetsNothing() {
    // Holds the work back until the owner's scope has closed.
    QSemaphore release;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Shared with the taker rather than captured by reference, so the count does not depend on
    // this function's locals.
    auto heard = std::make_shared<int>(0);
    {
      QObject owner;
      runOffMain(
          &owner,
          [&release, finished] {
            release.acquire();
            *finished = true;
          },
          [heard](const JobOutcome<Done>&) { ++*heard; });
    }
    release.release();
    QVERIFY(testing::finishPoolJobs());
    // Shows that the work really ran; without this, a count of zero would prove nothing.
    QVERIFY(*finished);
    QCOMPARE(*heard, 0);
  }

  // A pool of one thread hands the outcomes over in the order the jobs started, however
  // long each takes.
  void aOneThreadPoolDeliversInStartOrder() {
    // Declared before the owner and so destroyed after it; the pool's destructor waits for its
    // jobs.
    QThreadPool serial;
    serial.setMaxThreadCount(1);
    QObject owner;
    std::vector<int> delivered;
    for (int value : {1, 2, 3}) {
      runOffMain(
          serial, &owner,
          [value] {
            // The first job is the slowest. With several threads 2 and 3 would tend to overtake
            // it, so the order 1, 2, 3 depends on the single thread.
            QThread::msleep(value == 1 ? 30 : 0);
            return value;
          },
          [&](int result) { delivered.push_back(result); });
    }
    QTRY_COMPARE(delivered.size(), std::size_t(3));
    QCOMPARE(delivered, (std::vector<int>{1, 2, 3}));
  }
};

VELLAMOR_REGISTER_TEST(RunOffMainTest);
#include "RunOffMainTest.moc"
