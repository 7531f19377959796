// Runs one registered Qt Test class (the first argument) or, without one, all of them.
// The environment gets a private configuration folder, so tests never see the user's
// preferences.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include "tests/support/qt/UnitTestMain.h"

namespace vellamor::testing {

std::map<QString, std::function<QObject*()>>& registeredTests() {
  static std::map<QString, std::function<QObject*()>> tests;
  return tests;
}

}  // namespace vellamor::testing

int main(int argc, char** argv) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qunsetenv("VELLAMOR_WORKSPACE");
  QGuiApplication app(argc, argv);

  const auto& tests = vellamor::testing::registeredTests();
  QStringList arguments = app.arguments();
  QString only;
  if (arguments.size() > 1 && tests.contains(arguments.at(1))) only = arguments.takeAt(1);

  int failures = 0;
  for (const auto& [name, make] : tests) {
    if (!only.isEmpty() && name != only) continue;
    std::unique_ptr<QObject> test(make());
    failures += QTest::qExec(test.get(), arguments);
  }
  return failures == 0 ? 0 : 1;
}
