// Text tests shared by the ledger's queries: lower-casing and case-insensitive substring
// tests on UTF-8 text. Lower-casing is the full, locale-independent
// mapping, with results in NFC, so texts that differ only in how accents are encoded
// match alike. Pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellamor::ledgertext {

// `text` lower-cased (full mapping, NFC).
std::string lowered(std::string_view text);

// One lower-cased needle prepared for testing many texts. Pure ASCII texts are tested in
// place, without allocating, skipping ahead by up to the needle's length (Horspool).
class LoweredFinder {
 public:
  // `needle` must already be lowered.
  explicit LoweredFinder(std::string needle);

  const std::string& needle() const noexcept { return needle_; }
  // Whether lowered(text) contains the needle.
  bool foundIn(std::string_view text) const;

 private:
  std::string needle_;
  bool asciiNeedle_ = true;
  unsigned char skip_[256];
};

// Whether every byte of `text` is ASCII.
bool isAscii(std::string_view text) noexcept;

// `text` without spaces and tabs at either end (line breaks stay).
std::string_view trimmedBlanks(std::string_view text) noexcept;

}  // namespace vellamor::ledgertext
