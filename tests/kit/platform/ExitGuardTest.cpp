// The end of the process waits for the guarded work, and only until its deadline.
#include "kit/platform/ExitGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace vellamor {
namespace {

using std::chrono::steady_clock;

TEST(ExitGuard, TheEndWaitsUntilTheLastGuardIsReleased) {
  EXPECT_TRUE(ExitGuard::waitForNone(steady_clock::now()));

  std::optional<ExitGuard> writing(std::in_place);
  EXPECT_FALSE(ExitGuard::waitForNone(steady_clock::now() + std::chrono::milliseconds(50)));
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    writing.reset();
  });
  EXPECT_TRUE(ExitGuard::waitForNone(steady_clock::now() + std::chrono::seconds(60)));
  writer.join();

  // A guard handed on counts once, until its last holder lets it go.
  std::optional<ExitGuard> first(std::in_place);
  std::optional<ExitGuard> second(std::move(*first));
  first.reset();
  EXPECT_FALSE(ExitGuard::waitForNone(steady_clock::now()));
  ExitGuard third;
  third = std::move(*second);
  second.reset();
  EXPECT_FALSE(ExitGuard::waitForNone(steady_clock::now()));
}

}  // namespace
}  // namespace vellamor
