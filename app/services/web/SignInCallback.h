// SignInCallback: catches the web sign-in's return to the app. The sign-in page sends the
// browser to "vellamor:…" when it is done; inside the app's sign-in window that address is
// handled here (never opened or loaded) and handed on as `callback`.
//
// registerScheme() must run once before the application object exists; the window
// installs the handler on its own private profile by setting `profile`.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QQuickWebEngineProfile;

namespace vellamor {

class SignInCallback : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QObject* profile READ profile WRITE setProfile NOTIFY profileChanged FINAL)

 public:
  static constexpr const char* scheme = "vellamor";

  explicit SignInCallback(QObject* parent = nullptr);

  // Declares the scheme to the web engine; before the application object, once.
  static void registerScheme();

  QObject* profile() const;
  void setProfile(QObject* profile);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 signals:
  void profileChanged();
  void callback(const QUrl& url);

 private:
  QPointer<QQuickWebEngineProfile> profile_;
};

}  // namespace vellamor
