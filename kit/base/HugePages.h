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

}  // namespace vellamor
