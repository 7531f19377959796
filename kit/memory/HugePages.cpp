/*
 * Passes the pages under a memory range to madvise, rounding the range inward for the huge page
 * hint and outward for prefaulting, so that partly covered pages at the ends are included there.
 */
#include "kit/memory/HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vellamor {

void adviseHugePages(void* data, std::size_t bytes) noexcept {
  if (bytes < 2 * hugePageBytes) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The start rounds up and the end down: 1 MB to 7 MB is advised from 2 MB to 6 MB.
  const std::uintptr_t begin = (start + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
  const std::uintptr_t end = (start + bytes) / hugePageBytes * hugePageBytes;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

bool prefaultPages(void* data, std::size_t bytes) noexcept {
#ifndef MADV_POPULATE_WRITE
  (void)data;
  return bytes == 0;
#else
  if (bytes == 0) return true;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = start / page * page;
  const std::uintptr_t end = (start + bytes + page - 1) / page * page;
  // Any error gives false, even if some pages were already filled.
  return ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
#endif
}

}  // namespace vellamor
