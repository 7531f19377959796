// A zip archive of a few small files, stored without compression: what an extension
// package needs, with no compression library. Entries keep the order given, carry
// Unix permissions 0644 and the fixed date 1980-01-01 so equal input gives equal bytes.
// Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellamor {

// The CRC-32 (IEEE 802.3) of the bytes, as zip records it.
std::uint32_t crc32(std::string_view bytes) noexcept;

// The archive of (name, content) entries; names are paths inside the archive with "/"
// between folders. Throws VellamorError::invalid for an empty or absolute name, a ".."
// component, more than 65,535 entries or an archive past 4 GiB (no zip64 here).
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace vellamor
