#include "kit/memory/MappedAllocator.h"

#include <sys/mman.h>

#include <cstdint>

#include "kit/memory/HugePages.h"

namespace vellamor::detail {

static_assert(mappedLeast == hugePageBytes);

std::size_t mappedBytes(std::size_t bytes) noexcept {
  return (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
}

void* mapRoom(std::size_t bytes) {
  // Mapped a huge page wider than asked, then trimmed to the aligned room inside: the
  // kernel aligns a mapping only to a small page.
  const std::size_t wide = bytes + hugePageBytes;
  void* const mapped =
      ::mmap(nullptr, wide, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t room = (start + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
  if (room > start) ::munmap(mapped, room - start);
  const std::uintptr_t end = start + wide;
  if (end > room + bytes) ::munmap(reinterpret_cast<void*>(room + bytes), end - (room + bytes));
  ::madvise(reinterpret_cast<void*>(room), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(room);
}

void unmapRoom(void* room, std::size_t bytes) noexcept { ::munmap(room, bytes); }

}  // namespace vellamor::detail
