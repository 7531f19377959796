#include "kit/memory/Allocator.h"

#include <malloc.h>

namespace vellamor {

void configureAllocator() noexcept {
  // Large steps, well inside a thread's heap (64 MB at most).
  constexpr int topPad = 16 << 20;
  ::mallopt(M_TOP_PAD, topPad);
  // glibc gives each new thread its own heap, up to eight per core, and each keeps what its
  // threads freed, in pieces no trim can return: a read on the pool's threads left tens of
  // MB so. Four heaps keep a read's threads from waiting on each other's locks all the same.
  constexpr int heaps = 4;
  ::mallopt(M_ARENA_MAX, heaps);
}

void returnFreeMemory() noexcept { ::malloc_trim(0); }

}  // namespace vellamor
