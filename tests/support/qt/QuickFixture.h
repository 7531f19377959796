// The hook through which one Qt Quick test executable adds its fixture to the shared runner
// (QuickTestMain.cpp): objects for the tests to read, an app model on a workspace copy.
// An executable registers at most one, in any of its source files:
//
//   class ChartsFixture : public vellamor::testing::QuickFixture { ... };
//   VELLAMOR_QUICK_FIXTURE(ChartsFixture);
#pragma once

#include <functional>
#include <memory>

class QQmlEngine;

namespace vellamor::testing {

class QuickFixture {
 public:
  virtual ~QuickFixture() = default;

  // Once, when the application object exists and before any engine; the environment is
  // already private (see QuickTestMain.cpp).
  virtual void applicationAvailable() {}
  // For the engine of each test file, after the runner's own context properties are set.
  virtual void engineAvailable(QQmlEngine& engine) = 0;
};

using QuickFixtureFactory = std::function<std::unique_ptr<QuickFixture>()>;

// The registered factory; empty when the executable has none.
QuickFixtureFactory& quickFixtureFactory();

inline bool registerQuickFixture(QuickFixtureFactory make) {
  quickFixtureFactory() = std::move(make);
  return true;
}

}  // namespace vellamor::testing

#define VELLAMOR_QUICK_FIXTURE(Class)          \
  static const bool registeredFixture##Class = \
      ::vellamor::testing::registerQuickFixture([] { return std::make_unique<Class>(); })
