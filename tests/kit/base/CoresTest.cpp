#include "kit/base/Cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vellamor {
namespace {

struct JobsCase {
  std::size_t threads;
  std::vector<std::size_t> failing;  // jobs that throw, by index
  std::string expected;              // the rethrown message, empty for none
};

// Every job runs exactly once whatever the thread count, and the failure reported is the
// first in job order, not the first to happen.
TEST(RunJobs, RunsEveryJobOnceAndReportsTheFirstFailureInJobOrder) {
  const JobsCase cases[] = {
      {1, {}, ""},          {2, {}, ""},          {3, {}, ""},
      {8, {}, ""},          {1, {2}, "job 2"},    {4, {2}, "job 2"},
      {1, {4, 1}, "job 1"}, {3, {4, 1}, "job 1"}, {8, {0, 5}, "job 0"},
  };
  for (const JobsCase& c : cases) {
    std::array<std::atomic<int>, 6> runs{};
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const bool fails = std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end();
      jobs.emplace_back([&runs, i, fails] {
        ++runs[i];
        if (fails) throw std::runtime_error("job " + std::to_string(i));
      });
    }
    std::string thrown;
    try {
      runJobs(jobs.size(), c.threads, [&](std::size_t job) { jobs[job](); });
    } catch (const std::runtime_error& error) {
      thrown = error.what();
    }
    EXPECT_EQ(thrown, c.expected) << c.threads << " threads";
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].load(), 1) << "job " << i << ", " << c.threads << " threads";
    }
  }
}

// The caller's state may go once runJobs returns: by then every job has ended, the slow ones
// a helper took included, and what they wrote is seen.
TEST(RunJobs, ReturnsOnlyOnceEveryJobHasEnded) {
  for (const std::size_t threads : {1, 2, 4, 8}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<int> written(6, 0);
      runJobs(written.size(), threads, [&](std::size_t job) {
        // The caller takes job 0 and finds the rest taken while helpers still sleep.
        if (job > 0) std::this_thread::sleep_for(std::chrono::microseconds(200 * job));
        written[job] = static_cast<int>(job) + 1;
      });
      for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(written[i], static_cast<int>(i) + 1) << threads << " threads, job " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vellamor
