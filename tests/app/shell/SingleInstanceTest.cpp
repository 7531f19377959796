// One window per workspace folder: a second start on the same folder, however it names it,
// finds the first one's claim, for as long as the first process lives; a start on another
// folder does not.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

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

  // The window may be gone while the process still finishes its work: the claim holds
  // until the process ends, then the next start takes it over.
  void theClaimLastsAsLongAsTheProcess() {
    QTemporaryDir root;
    QTemporaryDir runtime;
    const QString workspace = root.filePath(QStringLiteral("workspace"));
    { SingleInstance(runtime.path(), workspace).claim(); }
    QVERIFY2(!SingleInstance(runtime.path(), workspace).claim(), "given up with the object");

    const QString other = root.filePath(QStringLiteral("other"));
    const pid_t child = ::fork();
    if (child == 0) {
      // Ends without running anything of the parent's: as a process that quits, or dies.
      SingleInstance(runtime.path(), other).claim();
      ::_exit(0);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(SingleInstance(runtime.path(), other).claim(), "kept after the process ended");
  }
};

VELLAMOR_REGISTER_TEST(SingleInstanceTest);
#include "SingleInstanceTest.moc"
