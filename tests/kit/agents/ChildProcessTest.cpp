// A child process holds off the end of the process until it is reaped, so a program that
// ends while a worker waits for a tool lets the worker stop it first.
#include "kit/agents/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "kit/platform/ExitGuard.h"

namespace vellamor {
namespace {

using std::chrono::steady_clock;

TEST(ChildProcess, ARunningChildHoldsOffTheEndUntilReaped) {
  ChildProcess::Options options;
  options.executable = "/bin/sleep";
  options.arguments = {"60"};
  ChildProcess started = ChildProcess::start(options);
  ChildProcess child(std::move(started));
  EXPECT_FALSE(ExitGuard::waitForNone(steady_clock::now()));
  child.stop(std::chrono::milliseconds(2000));
  EXPECT_TRUE(ExitGuard::waitForNone(steady_clock::now()));
}

}  // namespace
}  // namespace vellamor
