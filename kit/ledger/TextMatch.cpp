/*
 * Tests whether texts contain a needle regardless of case, preparing the needle once so it can run
 * over many texts. The constructor fills a table of shifts, and foundIn walks an ASCII text with
 * it, lower-casing byte by byte in place. A text with other bytes is lower-cased whole into a new
 * string and searched there.
 */
#include "kit/ledger/TextMatch.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "kit/base/UnicodeText.h"

namespace vellamor::ledgertext {

namespace {

char asciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Searches scan every entry's texts, so the ASCII test reads eight bytes at a time.
bool asciiOnly(std::string_view text) noexcept {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    bits |= word;
  }
  for (; i < n; ++i) bits |= static_cast<unsigned char>(p[i]);
  return (bits & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::string lowered(std::string_view text) { return unicode::lowerCased(text); }

LoweredFinder::LoweredFinder(std::string needle) : needle_(std::move(needle)) {
  asciiNeedle_ = asciiOnly(needle_);
  // Horspool's shifts, keyed by the text's byte; capitals shift like their small letters.
  const std::size_t m = needle_.size();
  // A capped shift only moves less far, so no match is passed over.
  const auto cap = [](std::size_t shift) {
    return static_cast<unsigned char>(shift > 255 ? 255 : shift);
  };
  for (unsigned char& shift : skip_) shift = cap(m == 0 ? 1 : m);
  // The last byte is left out, so no shift is 0, and later places overwrite earlier ones. For
  // "abca" the shifts are a 3, b 2, c 1, and 4 for letters not in it.
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const auto c = static_cast<unsigned char>(needle_[i]);
    skip_[c] = cap(m - 1 - i);
    if (c >= 'a' && c <= 'z') skip_[c - ('a' - 'A')] = cap(m - 1 - i);
  }
}

bool LoweredFinder::foundIn(std::string_view text) const {
  const std::size_t m = needle_.size();
  if (m == 0) return true;
  // This comes before the needle's own test because a non-ASCII text can lower to ASCII: the
  // Kelvin sign becomes a plain k.
  if (!asciiOnly(text)) return unicode::lowerCased(text).find(needle_) != std::string::npos;
  // ASCII text lowers to ASCII, so a needle with other bytes cannot occur in it. The length test
  // also keeps the unsigned `last` from wrapping.
  if (!asciiNeedle_ || m > text.size()) return false;
  const char* t = text.data();
  const char* n = needle_.data();
  const std::size_t last = text.size() - m;
  for (std::size_t i = 0; i <= last;) {
    const char end = t[i + m - 1];
    if (asciiLower(end) == n[m - 1]) {
      std::size_t k = 0;
      while (k + 1 < m && asciiLower(t[i + k]) == n[k]) ++k;
      if (k + 1 == m) return true;
    }
    i += skip_[static_cast<unsigned char>(end)];
  }
  return false;
}

bool isAscii(std::string_view text) noexcept { return asciiOnly(text); }

std::string_view trimmedBlanks(std::string_view text) noexcept {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace vellamor::ledgertext
