// The app's icon as the window and the Claude extension's package take it.
#include <QGuiApplication>
#include <QTest>

#include <string>

#include "app/shell/icon/AppIcon.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

class AppIconTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowIconReaches512_data() {
    QTest::addColumn<int>("theme");
    for (VellamorTheme theme : allThemes) {
      QTest::newRow(std::string(rawValue(theme)).c_str()) << int(theme);
    }
  }

  // The extension's package asks the window icon for 512 pixels; a smaller largest size
  // would hand it that size instead.
  void theWindowIconReaches512() {
    QFETCH(int, theme);
    AppIcon::apply(static_cast<VellamorTheme>(theme));
    const QImage image = QGuiApplication::windowIcon().pixmap(512, 512).toImage();
    QCOMPARE(image.size(), QSize(512, 512));
    // Drawn at that size, not scaled up: the tile's rounded corner stays transparent.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(256, 256)), 255);
  }
};

VELLAMOR_REGISTER_TEST(AppIconTest);
#include "AppIconTest.moc"
