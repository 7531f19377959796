/*
 * Runs a list of jobs on the calling thread and up to threads - 1 helpers, each taking the next
 * index from a shared counter. Helpers are joined before the errors are read, so every job has
 * ended when the first error in job order is rethrown.
 */
#include "kit/mcp/ToolThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vellamor::mcp {

void runJobs(std::span<const std::function<void()>> jobs, std::size_t threads) {
  std::vector<std::exception_ptr> errors(jobs.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t job = next++; job < jobs.size(); job = next++) {
      try {
        jobs[job]();
      } catch (...) {
        // Each job writes only its own slot, so no lock is needed, and later jobs still run.
        errors[job] = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    // With 8 threads and 3 jobs this is 3: two helpers plus the caller. With 0 or 1 the caller
    // does everything.
    const std::size_t extra = std::min(threads, jobs.size());
    if (extra > 1) {
      helpers.reserve(extra - 1);
      try {
        for (std::size_t i = 1; i < extra; ++i) helpers.emplace_back(work);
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

}  // namespace vellamor::mcp
