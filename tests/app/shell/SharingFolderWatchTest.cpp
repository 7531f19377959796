// The stand-in for the cloud's pushes: a change log that appears or grows in the sharing
// folder is told once, after it settles, even when the zone did not exist at first.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/SharingFolderWatch.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using namespace std::chrono_literals;

namespace {

void append(const QString& path, const QByteArray& line) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::Append));
  file.write(line);
}

}  // namespace

class SharingFolderWatchTest : public QObject {
  Q_OBJECT

 private slots:
  void aGrowingLogIsToldOnceItSettles() {
    QTemporaryDir sharing;
    const QString zone = sharing.filePath("iCloud.app/zones/Vellamor");
    SharingFolderWatch watch(zone.toStdString(), 100ms);
    QSignalSpy changed(&watch, &SharingFolderWatch::changed);

    // The phone makes the zone and saves a record: told once.
    QVERIFY(QDir().mkpath(zone));
    append(zone + "/changes.log", "{\"batch\":\"a\",\"recordName\":\"edit-1\"}\n");
    QTRY_COMPARE(changed.count(), 1);

    // A burst of saves is one change.
    for (int i = 0; i < 5; ++i) append(zone + "/changes.log", "{\"batch\":\"b\"}\n");
    QTRY_COMPARE(changed.count(), 2);
    QTest::qWait(300);
    QCOMPARE(changed.count(), 2);
  }

  void quietWhenNothingChanges() {
    QTemporaryDir sharing;
    SharingFolderWatch watch(sharing.filePath("zones/Vellamor").toStdString(), 50ms);
    QSignalSpy changed(&watch, &SharingFolderWatch::changed);
    QTest::qWait(200);
    QCOMPARE(changed.count(), 0);
  }
};

VELLAMOR_REGISTER_TEST(SharingFolderWatchTest);
#include "SharingFolderWatchTest.moc"
