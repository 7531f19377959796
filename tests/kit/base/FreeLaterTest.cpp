#include "kit/base/FreeLater.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace vellamor {
namespace {

// Tells where and whether it was destroyed; a moved-from one stays silent.
struct Tracked {
  std::shared_ptr<std::promise<std::thread::id>> destroyed;
  std::vector<int> payload = std::vector<int>(1000, 7);

  Tracked() = default;
  Tracked(Tracked&& other) noexcept = default;
  ~Tracked() {
    if (destroyed) destroyed->set_value(std::this_thread::get_id());
  }
};

// Pins the calling thread to its first usable core for the test's scope.
class OneCore {
 public:
  OneCore() {
    sched_getaffinity(0, sizeof(saved_), &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof(one), &one);
  }
  ~OneCore() { sched_setaffinity(0, sizeof(saved_), &saved_); }

 private:
  cpu_set_t saved_{};
};

TEST(FreeLater, DestroysOnceOnAnotherThreadOrHereOnOneCore) {
  for (const bool oneCore : {false, true}) {
    if (!oneCore && std::thread::hardware_concurrency() < 2) continue;
    auto destroyed = std::make_shared<std::promise<std::thread::id>>();
    std::future<std::thread::id> where = destroyed->get_future();
    {
      std::unique_ptr<OneCore> pinned = oneCore ? std::make_unique<OneCore>() : nullptr;
      Tracked garbage;
      garbage.destroyed = destroyed;
      freeLater(std::move(garbage));
      if (oneCore) {
        // Freed before the call returned.
        ASSERT_EQ(where.wait_for(std::chrono::seconds(0)), std::future_status::ready);
      }
    }
    // Destroyed at most once: a second set_value would end the test.
    ASSERT_EQ(where.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(where.get() == std::this_thread::get_id(), oneCore)
        << (oneCore ? "one core" : "several cores");
  }
}

}  // namespace
}  // namespace vellamor
