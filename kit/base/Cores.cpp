#include "kit/base/Cores.h"

#include <sched.h>

#include <algorithm>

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

}  // namespace vellamor
