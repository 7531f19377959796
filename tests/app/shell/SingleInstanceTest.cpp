// One window per workspace folder: a second start on the same folder, however it names it,
// finds the first one's claim; a start on another folder does not.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/SingleInstance.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void oneInstancePerFolderHoweverItIsNamed_data() {
    QTest::addColumn<QString>("second");  // relative to the temporary folder
    QTest::addColumn<bool>("claims");
    QTest::newRow("the same path") << "workspace" << false;
    QTest::newRow("through a symbolic link") << "link" << false;
    QTest::newRow("through a linked parent") << "linked-parent/workspace" << false;
    QTest::newRow("with dot segments") << "workspace/../workspace/." << false;
    QTest::newRow("another folder") << "other" << true;
  }

  void oneInstancePerFolderHoweverItIsNamed() {
    QFETCH(QString, second);
    QFETCH(bool, claims);
    QTemporaryDir root;
    QTemporaryDir runtime;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("workspace")));
    QVERIFY(dir.mkpath(QStringLiteral("other")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("workspace")), dir.filePath("link")));
    QVERIFY(QFile::link(root.path(), dir.filePath("linked-parent")));

    SingleInstance first(runtime.path(), dir.filePath(QStringLiteral("workspace")));
    QVERIFY(first.claim());
    SingleInstance later(runtime.path(), dir.filePath(second));
    QCOMPARE(later.claim(), claims);
  }
};

VELLAMOR_REGISTER_TEST(SingleInstanceTest);
#include "SingleInstanceTest.moc"
