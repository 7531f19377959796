/*
 * Keeps one process-wide count of guarded work under a mutex; constructing a guard raises it,
 * release() lowers it, and reaching zero wakes the waiters.
 */
#include "kit/platform/ExitGuard.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>

namespace vellamor {

namespace {

struct Guards {
  std::mutex mutex;
  std::condition_variable released;
  std::size_t held = 0;
};

Guards& guards() {
  static Guards shared;
  return shared;
}

}  // namespace

ExitGuard::ExitGuard() noexcept {
  const std::lock_guard lock(guards().mutex);
  ++guards().held;
}

ExitGuard::~ExitGuard() { release(); }

ExitGuard::ExitGuard(ExitGuard&& other) noexcept : held_(std::exchange(other.held_, false)) {}

ExitGuard& ExitGuard::operator=(ExitGuard&& other) noexcept {
  if (this != &other) {
    release();
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

void ExitGuard::release() noexcept {
  // A guard that was moved from or already released stops here; a second decrement would wrap the
  // unsigned count at zero.
  if (!std::exchange(held_, false)) return;
  Guards& all = guards();
  const std::lock_guard lock(all.mutex);
  if (--all.held == 0) all.released.notify_all();
}

bool ExitGuard::waitForNone(std::chrono::steady_clock::time_point deadline) {
  Guards& all = guards();
  std::unique_lock lock(all.mutex);
  // The predicate is checked before waiting, so a count of zero returns true even when the
  // deadline has passed.
  return all.released.wait_until(lock, deadline, [&] { return all.held == 0; });
}

}  // namespace vellamor
