// How many threads a piece of work may split over. One place for it, so that the readers
// and the ledger build agree.
#pragma once

#include <cstddef>

namespace vellamor {

// How many cores the calling thread may run on (its affinity mask, so a process pinned
// with taskset counts only its own; at least 1).
std::size_t usableCores() noexcept;

// Threads to split one piece of work over, the caller's own included: the usable cores,
// at most `most` (more measured slower on a loaded machine). 1 means the caller alone.
inline constexpr std::size_t mostWorkThreads = 4;
std::size_t workThreads(std::size_t most = mostWorkThreads) noexcept;

}  // namespace vellamor
