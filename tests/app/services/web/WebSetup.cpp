// The web pages' Qt Quick tests need the web engine set up before the application object
// exists, as the app does at start: the sign-in's scheme registered and the engine's
// shared graphics context. The engine's sandbox cannot run as root (CI), so it is off.
#include <QtWebEngineQuick>

#include "app/services/web/SignInCallback.h"

namespace {

const bool prepared = [] {
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
  vellamor::SignInCallback::registerScheme();
  QtWebEngineQuick::initialize();
  return true;
}();

}  // namespace
