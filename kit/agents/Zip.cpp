/*
 * Builds a zip archive in memory as one byte string. Each entry passes a name check and a size
 * check, then its header and content go to the archive text while a matching record goes to a
 * separate directory text. The directory is appended after the last entry, followed by an end
 * record saying where it starts. Field order and widths are the zip format itself, so the put16
 * and put32 calls can't be reordered.
 */
#include "kit/agents/Zip.h"

#include <array>
#include <limits>

#include "kit/base/VellamorError.h"

namespace vellamor {

namespace {

// Each slot holds the CRC of one byte value, worked out bit by bit from the low end. For n = 128,
// seven shifts bring c down to 1 and the eighth yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = makeTable();

// Low byte first, as zip requires: 20 becomes 14 00 in hex. Bits above the sixteenth are dropped
// silently, so callers check ranges beforehand.
void put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// The length bound comes from the 16-bit name length field. Only whole components are compared, so
// "a/../b" is refused and "a..b" passes.
bool safeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.size() > 0xFFFF) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

constexpr std::uint32_t dosTime = 0;                           // 00:00:00
// Year since 1980, month and day share 16 bits. Months and days count from 1, so an all-zero value
// would be no valid date.
constexpr std::uint32_t dosDate = (0u << 9) | (1u << 5) | 1u;  // 1980-01-01
constexpr std::uint32_t madeByUnix = (3u << 8) | 20u;          // Unix, zip 2.0
constexpr std::uint32_t regularFile0644 = 0100644u << 16;

}  // namespace

// Empty input gives 0, since the start value and the final inversion cancel out.
std::uint32_t crc32(std::string_view bytes) noexcept {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    c = crcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  if (entries.size() > 0xFFFF) throw VellamorError::invalid("The archive has too many files.");
  std::string archive;
  std::string directory;
  constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max();
  for (const auto& [name, content] : entries) {
    if (!safeName(name)) {
      throw VellamorError::invalid("\"" + name + "\" can't be a name inside an archive.");
    }
    if (content.size() >= limit || archive.size() >= limit - content.size() - name.size() - 30) {
      throw VellamorError::invalid("The archive would be too large.");
    }
    // Taken before the header is appended, because the directory record must point at the header's
    // first byte.
    const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
    const std::uint32_t crc = crc32(content);
    const auto size = static_cast<std::uint32_t>(content.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());

    put32(archive, 0x04034b50);  // local file header
    put16(archive, 20);          // version needed: 2.0
    put16(archive, 1u << 11);    // names are UTF-8
    put16(archive, 0);           // stored
    put16(archive, dosTime);
    put16(archive, dosDate);
    put32(archive, crc);
    // Compressed and uncompressed size are equal because the content is stored as it is.
    put32(archive, size);
    put32(archive, size);
    put16(archive, nameSize);
    put16(archive, 0);
    archive += name;
    archive += content;

    put32(directory, 0x02014b50);  // central directory header
    put16(directory, madeByUnix);
    put16(directory, 20);
    put16(directory, 1u << 11);
    put16(directory, 0);
    put16(directory, dosTime);
    put16(directory, dosDate);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, nameSize);
    put16(directory, 0);  // extra
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, regularFile0644);
    put32(directory, offset);
    directory += name;
  }
  // The directory's offset and size are 32-bit fields too, so the total is checked again with the
  // directory included.
  if (archive.size() + directory.size() >= limit) {
    throw VellamorError::invalid("The archive would be too large.");
  }
  // Must be read before the directory is appended, or it would point past it.
  const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  const auto directorySize = static_cast<std::uint32_t>(directory.size());
  archive += directory;
  put32(archive, 0x06054b50);  // end of central directory
  put16(archive, 0);
  put16(archive, 0);
  // Entries on this disk, then entries in total; they are the same in a single-disk archive.
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, directorySize);
  put32(archive, directoryOffset);
  put16(archive, 0);
  return archive;
}

}  // namespace vellamor
