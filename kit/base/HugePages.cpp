/*
 * Rounds a region inward to whole huge pages and passes that span to the kernel.
 */
#include "kit/base/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace vellamor {

void adviseHugePages(void* data, std::size_t bytes) noexcept {
  if (bytes < 2 * hugePageBytes) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Five MiB starting at 1 MiB become 2 to 6 MiB.
  const std::uintptr_t begin = (start + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
  const std::uintptr_t end = (start + bytes) / hugePageBytes * hugePageBytes;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace vellamor
