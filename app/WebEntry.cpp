// The web pages' module entry: the one symbol the module exports. The window loads the
// module when a web page first opens (app/shell/WebPages.h); its pages and their QML types
// register as it loads.
#include "app/services/web/SignInCallback.h"

extern "C" __attribute__((visibility("default"))) void vellamor_web_start() {
  // Before the web engine's first object, which fixes the schemes it knows.
  vellamor::SignInCallback::registerScheme();
}
