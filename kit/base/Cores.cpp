#include "kit/base/Cores.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vellamor {

std::size_t usableCores() noexcept {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

std::size_t workThreads(std::size_t most) noexcept {
  return std::clamp<std::size_t>(usableCores(), 1, std::max<std::size_t>(most, 1));
}

void runJobs(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job) {
  std::vector<std::exception_ptr> errors(count);
  std::atomic<std::size_t> next{0};
  const auto work = [&]() noexcept {
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        job(i);
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    const std::size_t started = std::min(threads, count);
    if (started > 1) {
      helpers.reserve(started - 1);
      try {
        for (std::size_t t = 1; t < started; ++t) helpers.emplace_back(work);
      } catch (const std::system_error&) {
        // No thread to be had: the ones started and this one do the jobs.
      }
    }
    work();
  }
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace vellamor
