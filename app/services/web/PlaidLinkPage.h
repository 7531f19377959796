// PlaidLinkPage: the page that runs Plaid Link inside the app, and the bridge through which
// that page — and only it — tells the app how Link ended.
//
// html() builds the page around one link token. The token is JSON-encoded (with "<", ">",
// "&" and "\" escaped and double quotes removed) before it enters the script, so no token
// text can end the string or the script element. The page posts {"public_token",
// "institution"} when Link succeeds and {"exit": true} when the user leaves it, through the
// web channel object "vellamor" (PlaidLinkBridge).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>
#include <utility>

namespace vellamor {

class PlaidLinkPage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The address the page is loaded under (the product's site), so Plaid's script sees a
  // proper origin; navigation away from it is refused by the view.
  Q_PROPERTY(QUrl baseURL READ baseURL CONSTANT FINAL)

 public:
  using QObject::QObject;

  static QUrl baseURL();
  // Plaid's script, loaded by the page.
  static constexpr const char* scriptURL =
      "https://cdn.plaid.com/link/v2/stable/link-initialize.js";

  // The page for `token`; `scriptSource` replaces Plaid's script (tests load a local one).
  Q_INVOKABLE static QString html(const QString& token, const QString& scriptSource = {});
  // The web channel's client script, ready to sit inside a script element.
  static QString channelScript();
  // The token as a script string literal: quotes removed, JSON-escaped, "<", ">" and "&"
  // as \u escapes.
  static QString scriptLiteral(const QString& token);
};

// The page's one way to the app. Messages other than a success or an exit end Link with
// nothing, as an exit does.
class PlaidLinkBridge : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;

  // The public token and institution of a message body; both empty for an exit or
  // anything else. A body that is not an object counts as empty.
  static std::pair<QString, QString> read(const QVariant& body);

  // Called by the page. `finished` follows once control is back in the event loop.
  Q_INVOKABLE void postMessage(const QVariant& body);

 signals:
  // An empty public token means Link ended without a bank.
  void finished(const QString& publicToken, const QString& institution);
};

}  // namespace vellamor
