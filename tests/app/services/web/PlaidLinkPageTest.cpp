// The Plaid Link page without a web engine: the link token can never leave its string
// literal, the page wires Link's two callbacks to the app's channel object, and the bridge
// reads the page's messages as the sheet needs them, after the page's call has returned.
#include <QSignalSpy>
#include <QTest>

#include "app/services/web/PlaidLinkPage.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

// QtTest runs a slot once for each row of the slot with the same name and _data. The page is
// checked as text only, and none of its script is run.
class PlaidLinkPageTest : public QObject {
  Q_OBJECT

 private slots:
  // The literal column includes the surrounding quotes, as the text stands in the page's script.
  void theTokenStaysInsideItsLiteral_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "link-sandbox-1a2b"
                           << "\"link-sandbox-1a2b\"";
    // A double quote is removed, not escaped, so the token loses that character.
    QTest::newRow("double quotes dropped") << "link\"-x\""
                                           << "\"link-x\"";
    QTest::newRow("script end escaped")
        << "a</script><script>alert(1)//"
        << "\"a\\u003c/script\\u003e\\u003cscript\\u003ealert(1)//\"";
    // The input is a, backslash, quote, b. The quote goes and the backslash is doubled; left
    // single, it would escape the b.
    QTest::newRow("backslash escaped") << "a\\\"b"
                                       << "\"a\\\\b\"";
    // A raw line break is not allowed inside a quoted script string, so it becomes a backslash and
    // an n.
    QTest::newRow("line break escaped") << "a\nb"
                                        << "\"a\\nb\"";
    QTest::newRow("ampersand escaped") << "a&b"
                                       << "\"a\\u0026b\"";
  }
  void theTokenStaysInsideItsLiteral() {
    QFETCH(QString, token);
    QFETCH(QString, literal);
    QCOMPARE(PlaidLinkPage::scriptLiteral(token), literal);
  }

  // These checks match exact text, spacing included, so reformatting the page's script means
  // changing them too.
  void thePageOpensLinkWithItsCallbacks() {
    const QString page = PlaidLinkPage::html("link-123");
    QVERIFY(
        page.contains("<script src=\"https://cdn.plaid.com/link/v2/stable/link-initialize.js\">"));
    QVERIFY(page.contains("token: \"link-123\","));
    QVERIFY(page.contains("onSuccess: (public_token, metadata) =>"));
    QVERIFY(page.contains("onExit: () => post({ exit: true })"));
    QVERIFY(page.contains("handler.open();"));
    // The channel object has to be registered under the name vellamor, and postMessage is the
    // bridge method the test below calls directly.
    QVERIFY(page.contains("channel.objects.vellamor.postMessage(message)"));
    // The channel's client comes inlined, so a page on the web can use it.
    QVERIFY(page.contains("QWebChannel = function"));
    QVERIFY(page.endsWith("</script></body></html>"));
  }

  // An empty token stands for every message without a usable one: an exit, a number or a bare
  // string. A missing bank name does not hold back a valid token.
  void theBridgeReadsTheMessages_data() {
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("institution");
    QTest::newRow("success") << QVariant(QVariantMap{{"public_token", "public-sandbox-9"},
                                                     {"institution", "First Platypus Bank"}})
                             << "public-sandbox-9"
                             << "First Platypus Bank";
    QTest::newRow("success without a name")
        << QVariant(QVariantMap{{"public_token", "public-1"}, {"institution", ""}}) << "public-1"
        << "";
    QTest::newRow("exit") << QVariant(QVariantMap{{"exit", true}}) << ""
                          << "";
    // The number is not converted to the text 42.
    QTest::newRow("a token that is not text") << QVariant(QVariantMap{{"public_token", 42}}) << ""
                                              << "";
    QTest::newRow("not an object") << QVariant(QStringLiteral("public-1")) << ""
                                   << "";
  }
  void theBridgeReadsTheMessages() {
    QFETCH(QVariant, body);
    QFETCH(QString, token);
    QFETCH(QString, institution);
    PlaidLinkBridge bridge;
    // Connected before the message is posted, so an emission during the call itself would be
    // counted.
    QSignalSpy finished(&bridge, &PlaidLinkBridge::finished);
    bridge.postMessage(body);
    // Still zero here, because the signal must not fire inside postMessage(); it comes once wait()
    // lets the event loop run.
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(testing::asyncTimeout));
    // The signal carries the token first and the institution second.
    QCOMPARE(finished.at(0).at(0).toString(), token);
    QCOMPARE(finished.at(0).at(1).toString(), institution);
  }
};

VELLAMOR_REGISTER_TEST(PlaidLinkPageTest);

#include "PlaidLinkPageTest.moc"
