// Independent parts of one tool's answer on several threads. Internal to the agent server.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace vellamor::mcp {

// Runs every job once on up to `threads` threads, the caller's among them, taking jobs in
// order (so the longest should come first), and returns when all have ended. Then the
// first failure in job order, if any, is rethrown. With one thread, or one job, nothing
// is started.
void runJobs(std::span<const std::function<void()>> jobs, std::size_t threads);

}  // namespace vellamor::mcp
