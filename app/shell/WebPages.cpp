/*
 * Finds a library beside the one holding this code, has WindowModule resolve its entry and runs
 * it; load() turns a VellamorError into a logged sentence for QML.
 */
#include "app/shell/WebPages.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include "app/cli/WindowModule.h"
#include "app/shell/AppLog.h"
#include "kit/base/VellamorError.h"

namespace vellamor {

namespace {

// Set only after the entry returns, so a load that throws is tried again on the next call.
bool started = false;

}  // namespace

void WebPages::prepare() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

QString WebPages::load() {
  try {
    loadFrom(places());
    return {};
  } catch (const VellamorError& error) {
    AppLog::error(error.what());
    return QString::fromStdString(error.what());
  }
}

void WebPages::loadFrom(const std::vector<std::filesystem::path>& places) {
  if (started) return;
  using Entry = void (*)();
  // The cast is unchecked: the module's entry must take and return nothing.
  const auto entry = reinterpret_cast<Entry>(WindowModule::loadEntry(
      places, entryName, "The web pages' module",
      "Reinstall Vellamor to connect a bank through Plaid or to sign in with Coinbase."));
  entry();
  started = true;
}

std::vector<std::filesystem::path> WebPages::places() {
  // dladdr names the loaded file containing this function; with /a/b.so the result is
  // /a/libvellamor-web.so.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&WebPages::places), &info) == 0 || !info.dli_fname) {
    return {};
  }
  return {std::filesystem::path(info.dli_fname).parent_path() / fileName};
}

}  // namespace vellamor
