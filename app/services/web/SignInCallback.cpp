/*
 * Forwards each request for the app's own scheme as a signal and aborts the load. registerScheme()
 * declares the scheme, setProfile() attaches this handler to one profile, and the engine then
 * calls requestStarted().
 */
#include "app/services/web/SignInCallback.h"

#include <QQuickWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace vellamor {

SignInCallback::SignInCallback(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

void SignInCallback::registerScheme() {
  QWebEngineUrlScheme callback(scheme);
  callback.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  // No local powers: it is only ever an address the sign-in page sends the browser to.
  callback.setFlags({});
  QWebEngineUrlScheme::registerScheme(callback);
}

QObject* SignInCallback::profile() const { return profile_.data(); }

void SignInCallback::setProfile(QObject* profile) {
  // Null, or an object of another class, casts to null and so detaches the handler.
  auto* engineProfile = qobject_cast<QQuickWebEngineProfile*>(profile);
  if (engineProfile == profile_) return;
  if (profile_) profile_->removeUrlSchemeHandler(this);
  profile_ = engineProfile;
  if (profile_) profile_->installUrlSchemeHandler(scheme, this);
  emit profileChanged();
}

void SignInCallback::requestStarted(QWebEngineUrlRequestJob* job) {
  // The address is copied before fail(), since the job may be gone afterwards.
  const QUrl url = job->requestUrl();
  job->fail(QWebEngineUrlRequestJob::RequestAborted);
  emit callback(url);
}

}  // namespace vellamor
