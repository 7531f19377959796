// The web pages come with their own module: the window starts without Qt WebEngine, and
// loading the module brings the pages, their QML types and the engine, with the sign-in's
// scheme known before the first web object exists.
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/shell/WebPages.h"
#include "kit/base/VellamorError.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// As the window does before its application object.
const bool prepared = [] {
  WebPages::prepare();
  return true;
}();

bool webEngineMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("libQt6WebEngine");
}

}  // namespace

class WebPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void aMissingModuleIsASentence() {
    QTemporaryDir folder;
    const auto place = std::filesystem::path(folder.path().toStdString()) / WebPages::fileName;
    try {
      WebPages::loadFrom({place});
      QFAIL("loaded");
    } catch (const VellamorError& error) {
      QCOMPARE(error.kind(), VellamorError::Kind::missing);
      QVERIFY2(QString(error.what()).contains(QString::fromStdString(place.string())),
               error.what());
    }
    QVERIFY(!webEngineMapped());
  }

  void thePagesComeWithTheModule() {
    // The engine's sandbox cannot run as root (CI).
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QVERIFY(!webEngineMapped());
    WebPages::loadFrom({VELLAMOR_WEB_MODULE});
    QVERIFY(webEngineMapped());
    // Once per process: a second load neither fails nor registers the scheme again.
    WebPages::loadFrom({VELLAMOR_WEB_MODULE});

    QTest::failOnWarning(QRegularExpression(QStringLiteral("register the custom scheme")));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(
        &engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellamor/Web/CoinbaseSignInWindow.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> window(
        component.createWithInitialProperties({{"address", QUrl("about:blank")}}));
    QVERIFY2(window, qPrintable(component.errorString()));
  }
};

VELLAMOR_REGISTER_TEST(WebPagesTest);

#include "WebPagesTest.moc"
