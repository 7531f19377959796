// The window's day watch: a new day is told at midnight by its own timer, and on the tick
// whenever the clock moved to another day meanwhile (set forward or back, a resume from
// suspend); the tick itself keeps coming.
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "app/shell/DayWatch.h"
#include "kit/base/DayKey.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace std::chrono_literals;

class DayWatchTest : public QObject {
  Q_OBJECT

 private slots:
  void toldOnTheTickWhenTheClockMoved_data() {
    QTest::addColumn<QString>("movedTo");  // local time, "yyyy-MM-dd HH:mm"
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("today");
    QTest::newRow("later the same day") << "2026-03-15 23:59" << 0 << "2026-03-15";
    QTest::newRow("past midnight") << "2026-03-16 00:01" << 1 << "2026-03-16";
    QTest::newRow("a month on (resumed)") << "2026-04-20 09:00" << 1 << "2026-04-20";
    QTest::newRow("set back a day") << "2026-03-14 22:00" << 1 << "2026-03-14";
  }
  void toldOnTheTickWhenTheClockMoved() {
    QFETCH(QString, movedTo);
    QFETCH(int, changes);
    QFETCH(QString, today);
    const auto at = [](const QString& local) {
      const Timestamp day = *DayKey::date(local.left(10).toStdString());
      return (day + std::chrono::hours(local.mid(11, 2).toInt()) +
              std::chrono::minutes(local.mid(14, 2).toInt()))
          .time_since_epoch()
          .count();
    };
    std::atomic<std::int64_t> seconds = at("2026-03-15 12:00");
    // A tick far shorter than any wait for midnight: only the tick can tell.
    DayWatch watch(Clock([&] { return Timestamp(std::chrono::seconds(seconds.load())); }), 20ms);
    QSignalSpy changed(&watch, &DayWatch::dayChanged);
    QSignalSpy ticked(&watch, &DayWatch::ticked);
    QCOMPARE(watch.today(), std::string("2026-03-15"));

    seconds = at(movedTo);
    QTRY_VERIFY(ticked.count() >= 3);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(QString::fromStdString(watch.today()), today);
  }

  // Its own timer wakes it at midnight even when the tick is hours away.
  void toldAtMidnight() {
    using namespace std::chrono;
    const auto midnight = *DayKey::date("2026-03-16");
    // The clock runs from a second and a half before midnight.
    const auto start = steady_clock::now();
    const auto from = sys_time<milliseconds>(midnight) - 1500ms;
    DayWatch watch(
        Clock([=] {
          return floor<seconds>(from + duration_cast<milliseconds>(steady_clock::now() - start));
        }),
        hours(1));
    QSignalSpy changed(&watch, &DayWatch::dayChanged);
    QCOMPARE(watch.today(), std::string("2026-03-15"));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(watch.today(), std::string("2026-03-16"));
  }
};

VELLAMOR_REGISTER_TEST(DayWatchTest);
#include "DayWatchTest.moc"
