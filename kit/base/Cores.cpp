#include "kit/base/Cores.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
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
  if (std::min(threads, count) <= 1) {
    std::exception_ptr first;
    for (std::size_t i = 0; i < count; ++i) {
      try {
        job(i);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
    return;
  }
  // Shared with the helpers, which the caller waits for only until each has run out of jobs:
  // a helper then ends on its own, since ending a thread (its stack handed back, its exit
  // seen by a join) took up to a millisecond more on a busy machine. Each helper holds the
  // state until it ends; `job` is the caller's and is used only before the helper is done.
  struct Shared {
    Shared(std::size_t count, const std::function<void(std::size_t)>& job)
        : errors(count), job(job) {}
    std::vector<std::exception_ptr> errors;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> running{0};  // helpers still taking jobs
    const std::function<void(std::size_t)>& job;
  };
  const auto shared = std::make_shared<Shared>(count, job);
  const auto work = [](Shared& state, std::size_t count) noexcept {
    for (std::size_t i = state.next++; i < count; i = state.next++) {
      try {
        state.job(i);
      } catch (...) {
        state.errors[i] = std::current_exception();
      }
    }
  };
  const std::size_t started = std::min(threads, count);
  for (std::size_t t = 1; t < started; ++t) {
    shared->running.fetch_add(1);
    try {
      std::thread([shared, count, work] {
        work(*shared, count);
        if (shared->running.fetch_sub(1) == 1) shared->running.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the ones started and this one do the jobs.
      shared->running.fetch_sub(1);
      break;
    }
  }
  work(*shared, count);
  for (std::size_t left = shared->running.load(); left != 0; left = shared->running.load()) {
    shared->running.wait(left);
  }
  for (const std::exception_ptr& error : shared->errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace vellamor
