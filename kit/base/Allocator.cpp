#include "kit/base/Allocator.h"

#include <malloc.h>

namespace vellamor {

void configureAllocator() noexcept {
  // Large steps, well inside a thread's heap (64 MB at most).
  constexpr int topPad = 16 << 20;
  ::mallopt(M_TOP_PAD, topPad);
}

void returnFreeMemory() noexcept { ::malloc_trim(0); }

}  // namespace vellamor
