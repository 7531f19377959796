// The Qt Test classes of one test executable share it (link time stays low); each registers
// itself here, and CTest runs each class as its own test (`ui_tests PaletteTest`; see
// vellamor_qt_tests in cmake/VellamorQt.cmake). Its waits for asynchronous work are
// Waiting.h's.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

#include "tests/support/qt/Waiting.h"

namespace vellamor::testing {

std::map<QString, std::function<QObject*()>>& registeredTests();

inline bool registerTest(const char* name, std::function<QObject*()> make) {
  registeredTests().emplace(QString::fromLatin1(name), std::move(make));
  return true;
}

}  // namespace vellamor::testing

#define VELLAMOR_REGISTER_TEST(Class)   \
  static const bool registered##Class = \
      ::vellamor::testing::registerTest(#Class, [] { return new Class; })
