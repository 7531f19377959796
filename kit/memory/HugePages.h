// A hint to the kernel for large memory that is about to be written for the first time.
#pragma once

#include <cstddef>

namespace vellamor {

inline constexpr std::size_t hugePageBytes = std::size_t{2} << 20;

// Asks for huge pages under the whole huge pages inside [data, data + bytes): touching fresh
// memory is a large part of reading and building tens of megabytes, and a huge page takes
// one fault where small pages take 512. Regions under two huge pages are left alone. Only a
// hint: where huge pages are off, or the memory was written before, nothing changes.
void adviseHugePages(void* data, std::size_t bytes) noexcept;

// Makes the pages under [data, data + bytes) present and writable in one call, as first
// writes to each would, contents unchanged: a first write to fresh memory costs a trap per
// page, which in a virtual machine is about as much again as zeroing the page. False where
// the kernel cannot (before Linux 5.14): the caller then touches the pages itself.
bool prefaultPages(void* data, std::size_t bytes) noexcept;

}  // namespace vellamor
