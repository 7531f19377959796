#include "kit/base/Allocator.h"

#include <malloc.h>

namespace vellamor {

void configureAllocator() noexcept {
  // 16 MB measured best among 1, 4, 16 and 64 MB (a thread's heap holds at most 64 MB).
  constexpr int topPad = 16 << 20;
  ::mallopt(M_TOP_PAD, topPad);
}

}  // namespace vellamor
