// WebPages: the web pages the app shows in its own windows (Plaid Link, the Coinbase
// sign-in) need Qt WebEngine, the largest of the window's libraries, which most starts never
// use. The pages live in a module of their own, libvellamor-web.so beside the window's
// module, loaded the first time a page opens; until then the window has no web engine.
//
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <filesystem>
#include <vector>

namespace vellamor {

class WebPages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static constexpr const char* fileName = "libvellamor-web.so";
  // Called once, as the module loads: it prepares the web engine for the pages.
  static constexpr const char* entryName = "vellamor_web_start";

  using QObject::QObject;

  // What the web engine needs before the application object exists, though it loads later:
  // the OpenGL context it shares with the window's. That context loads the graphics driver on
  // the main thread at every start; without a GPU (Mesa's software driver) the window showed
  // its data at 100k 0.27-0.5 s later for it (window bench, load 9-12). Qt 6.4's web engine
  // crashes as a page opens without it, so it stays.
  static void prepare();

  // Loads the module from places() the first time. Empty when the pages can open (their QML
  // is then under qrc:/qt/qml/Vellamor/Web/), else the sentence saying why not.
  Q_INVOKABLE QString load();

  // Loads the first module found in `places` and runs its entry, once per process; throws
  // VellamorError as WindowModule::load does.
  static void loadFrom(const std::vector<std::filesystem::path>& places);

  // Beside the file this code was loaded from: the window's module, or a test program.
  static std::vector<std::filesystem::path> places();
};

}  // namespace vellamor
