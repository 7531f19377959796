#include "kit/memory/Allocator.h"

#include <malloc.h>

namespace vellamor {

void configureAllocator() noexcept {
  // Large steps, well inside a thread's heap (64 MB at most).
  constexpr int topPad = 16 << 20;
  ::mallopt(M_TOP_PAD, topPad);
  // Fewer heaps hold fewer freed pieces; four keep a read's threads from waiting on each
  // other's locks all the same. Both settings together make the saving (four heaps alone: 628 MB).
  constexpr int heaps = 4;
  ::mallopt(M_ARENA_MAX, heaps);
}

}  // namespace vellamor
