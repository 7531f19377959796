/*
 * Draws bytes from the kernel's random source and formats sixteen of them as an identifier, with
 * the fixed version and variant bits set first.
 */
#include "kit/base/Identifier.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace vellamor {

std::string randomBytes(std::size_t count) {
  // The kernel's generator directly: no library to load for a few bytes.
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::getrandom(bytes.data() + done, count - done, 0);
    if (got < 0) {
      // A signal came before any byte did; done is unchanged, so the same request is repeated.
      if (errno == EINTR) continue;
      throw std::runtime_error("The system's random source failed.");
    }
    // A call may deliver less than asked for, so the loop continues behind what has arrived.
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::string newIdentifier() {
  const std::string random = randomBytes(16);
  unsigned char bytes[16];
  for (std::size_t i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(random[i]);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < 16; ++i) {
    // Hyphens precede these bytes, giving groups of 4, 2, 2, 2 and 6 bytes.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace vellamor
