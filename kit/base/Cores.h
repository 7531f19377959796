// How many threads a piece of work may split over. One place for it, so that the readers
// and the ledger build agree.
#pragma once

#include <cstddef>
#include <functional>

namespace vellamor {

// How many cores the calling thread may run on (its affinity mask, so a process pinned
// with taskset counts only its own; at least 1).
std::size_t usableCores() noexcept;

// Threads to split one piece of work over, the caller's own included: the usable cores,
// at most `most` (more run slower on a loaded machine). 1 means the caller alone.
inline constexpr std::size_t mostWorkThreads = 4;
std::size_t workThreads(std::size_t most = mostWorkThreads) noexcept;

// Runs job(0) … job(count - 1), each once, on up to `threads` threads, the caller's among
// them, each thread taking the next index from a shared counter (so the longest jobs should
// come first); returns when all have ended, then rethrows the first failure in index order
// (not the first to happen). The helper threads end on their own once out of jobs, without
// the caller waiting for that. With one thread or one job nothing is started; where no
// thread can be had, the threads there are do the work.
void runJobs(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job);

}  // namespace vellamor
