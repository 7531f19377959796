/*
 * Builds the HTML page that hosts Link and turns what that page reports into one Qt signal. html()
 * fills a template with the script address, the token as a literal and the inlined channel client.
 * When Link ends, the page opens a channel and calls postMessage(), which reads the body and
 * queues finished(). The page functions are static and keep no state.
 */
#include "app/services/web/PlaidLinkPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaObject>
#include <QVariantMap>

namespace vellamor {

QUrl PlaidLinkPage::baseURL() { return QUrl(QStringLiteral("https://vellamor.app/")); }

QString PlaidLinkPage::scriptLiteral(const QString& token) {
  QString cleaned = token;
  cleaned.remove(QLatin1Char('"'));
  // A JSON array of one string, its brackets cut off: the string with JSON's escapes.
  QString literal = QString::fromUtf8(
      QJsonDocument(QJsonArray{QJsonValue(cleaned)}).toJson(QJsonDocument::Compact));
  literal = literal.mid(1, literal.size() - 2);
  literal.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
  literal.replace(QLatin1Char('>'), QStringLiteral("\\u003e"));
  literal.replace(QLatin1Char('&'), QStringLiteral("\\u0026"));
  literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
  literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
  return literal;
}

QString PlaidLinkPage::channelScript() {
  // Part of the web engine; inlined because a page on the web may not load qrc: files.
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  // An unreadable resource gives a null string, and html() then writes an empty script element.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  // Nothing in it may close the element it sits in.
  text.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
  return text;
}

QString PlaidLinkPage::html(const QString& token, const QString& scriptSource) {
  const QString script = scriptSource.isEmpty() ? QString::fromLatin1(scriptURL) : scriptSource;
  // One arg() call fills all three markers in a single pass; chained calls would also replace a %2
  // that stood inside an earlier value.
  return QStringLiteral(
             "<!doctype html><html><head><meta name=\"viewport\" content=\"width=device-width\">"
             "<script>%3</script>"
             "<script src=\"%1\"></script></head>\n"
             "<body style=\"margin:0;background:#fff\"><script>\n"
             "const post = (message) => new QWebChannel(qt.webChannelTransport,\n"
             "  (channel) => channel.objects.vellamor.postMessage(message));\n"
             "const handler = Plaid.create({\n"
             "  token: %2,\n"
             "  onSuccess: (public_token, metadata) => post({ public_token: public_token,\n"
             "    institution: (metadata && metadata.institution && metadata.institution.name) || "
             "\"\" }),\n"
             "  onExit: () => post({ exit: true })\n"
             "});\n"
             "handler.open();\n"
             "</script></body></html>")
      .arg(script.toHtmlEscaped(), scriptLiteral(token), channelScript());
}

std::pair<QString, QString> PlaidLinkBridge::read(const QVariant& body) {
  const QVariantMap map = body.toMap();
  const QVariant token = map.value(QStringLiteral("public_token"));
  const QVariant institution = map.value(QStringLiteral("institution"));
  // A value of another type, such as a number, becomes an empty string instead of being converted.
  return {token.typeId() == QMetaType::QString ? token.toString() : QString(),
          institution.typeId() == QMetaType::QString ? institution.toString() : QString()};
}

void PlaidLinkBridge::postMessage(const QVariant& body) {
  const auto [token, institution] = read(body);
  // The sheet closes after the page's call has returned.
  QMetaObject::invokeMethod(
      this, [this, token, institution] { emit finished(token, institution); },
      Qt::QueuedConnection);
}

}  // namespace vellamor
