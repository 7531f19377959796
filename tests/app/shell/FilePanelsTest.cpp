// What the file panels hand back, read one way: the desktop's file URLs and Qt's own
// panel's URLs that carry only a path are the same place; an answer that names no place
// on this computer is a sentence, never an empty path that reads as a cancel.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/shell/FilePanels.h"
#include "kit/base/VellamorError.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

class FilePanelsTest : public QObject {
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

  // Without a panel object the desktop's panel is assumed: it asks by itself.
  void onlyQtsOwnPanelLeavesTheReplaceQuestionToUs() {
    QTemporaryDir folder;
    const QUrl existing = QUrl::fromLocalFile(folder.filePath("there.csv"));
    QFile there(folder.filePath("there.csv"));
    QVERIFY(there.open(QIODevice::WriteOnly));
    there.close();
    QObject desktops;
    QVERIFY(!FilePanels::isOwnPanel(&desktops));
    QVERIFY(!FilePanels::replacesUnasked(&desktops, existing));
    QCOMPARE(FilePanels::fileName(QUrl("/a/b/Vellamor.mcpb")), QString("Vellamor.mcpb"));
    QCOMPARE(FilePanels::fileName(QUrl("relative.csv")), QString());
  }
};

VELLAMOR_REGISTER_TEST(FilePanelsTest);

#include "FilePanelsTest.moc"
