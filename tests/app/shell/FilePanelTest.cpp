// What the file panels hand back, read one way: file URLs and URLs that carry only a path
// are the same place; an answer that names no place on this computer is a sentence, never
// an empty path that reads as a cancel. Where each panel opens.
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/shell/FilePanel.h"
#include "kit/base/VellamorError.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

class FilePanelTest : public QObject {
  Q_OBJECT

 private slots:
  void aPanelsAnswerIsAPlace_data() {
    QTest::addColumn<QUrl>("chosen");
    QTest::addColumn<QString>("path");
    QTest::newRow("file URL") << QUrl("file:///home/ana/Documents/out.csv")
                              << "/home/ana/Documents/out.csv";
    QTest::newRow("file URL with a space")
        << QUrl::fromLocalFile("/home/ana/My Files/out.csv") << "/home/ana/My Files/out.csv";
    QTest::newRow("a path without a scheme")
        << QUrl("/home/ana/Documents/out.csv") << "/home/ana/Documents/out.csv";
    QTest::newRow("a path with a space, without a scheme")
        << QUrl("/home/ana/My Files/Vellamor transactions 2026-03-10.csv")
        << "/home/ana/My Files/Vellamor transactions 2026-03-10.csv";
    QTest::newRow("an escaped path without a scheme")
        << QUrl("/home/ana/%C3%A9t%C3%A9%20%231.csv") << QString::fromUtf8("/home/ana/été #1.csv");
  }

  void aPanelsAnswerIsAPlace() {
    QFETCH(QUrl, chosen);
    QFETCH(QString, path);
    QCOMPARE(QString::fromStdString(chosenPath(chosen).string()), path);
  }

  void anAnswerThatNamesNoPlaceIsASentence_data() {
    QTest::addColumn<QUrl>("chosen");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("nothing") << QUrl() << "No file was chosen.";
    QTest::newRow("a relative path")
        << QUrl("Documents/out.csv")
        << QString::fromUtf8(
               "\u201cDocuments/out.csv\u201d is not a place on this computer. "
               "Choose a folder on this computer and try again.");
    QTest::newRow("another scheme")
        << QUrl("https://example.com/out.csv")
        << QString::fromUtf8(
               "\u201chttps://example.com/out.csv\u201d is not a place on this "
               "computer. Choose a folder on this computer and try again.");
  }

  void anAnswerThatNamesNoPlaceIsASentence() {
    QFETCH(QUrl, chosen);
    QFETCH(QString, sentence);
    try {
      chosenPath(chosen);
      QFAIL("no error");
    } catch (const VellamorError& error) {
      QCOMPARE(error.kind(), VellamorError::Kind::invalid);
      QCOMPARE(QString::fromUtf8(error.what()), sentence);
    }
  }

  // Where a panel opens, in a private home folder: the folder last used by panels of the
  // same place while it still is one, else Documents, else the home folder itself.
  void aPanelOpensWhereItsPlaceWasLastUsed() {
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("HOME", homeBefore); });
    const QDir here(home.path());

    QCOMPARE(FilePanel::startFolder("exports"), home.path());
    QVERIFY(here.mkpath("Documents"));
    QCOMPARE(FilePanel::startFolder("exports"), here.filePath("Documents"));

    // A chosen file's folder and a chosen folder's parent, each for its own place.
    QVERIFY(here.mkpath("money/2026"));
    FilePanel::remember("exports", here.filePath("money/2026/March.csv"));
    FilePanel::remember("projects", here.filePath("money/2026"));
    QCOMPARE(FilePanel::startFolder("exports"), here.filePath("money/2026"));
    QCOMPARE(FilePanel::startFolder("projects"), here.filePath("money"));
    QCOMPARE(FilePanel::startFolder("backups"), here.filePath("Documents"));

    // A folder that is gone since is not where anything opens.
    QVERIFY(QDir(here.filePath("money/2026")).removeRecursively());
    QCOMPARE(FilePanel::startFolder("exports"), here.filePath("Documents"));
    QCOMPARE(FilePanel::startFolder("projects"), here.filePath("money"));
  }
};

VELLAMOR_REGISTER_TEST(FilePanelTest);

#include "FilePanelTest.moc"
