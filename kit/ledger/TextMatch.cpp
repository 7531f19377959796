#include "kit/ledger/TextMatch.h"

#include "kit/model/UnicodeText.h"

namespace vellamor::ledgertext {

namespace {

char asciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// `needle` is lower-case ASCII; `text` is ASCII in any case.
bool asciiContainsIgnoringCase(std::string_view text, std::string_view needle) noexcept {
  if (needle.size() > text.size()) return false;
  const std::size_t last = text.size() - needle.size();
  const char first = needle.front();
  for (std::size_t i = 0; i <= last; ++i) {
    if (asciiLower(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && asciiLower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace

std::string lowered(std::string_view text) { return unicode::lowerCased(text); }

bool containsLowered(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  if (unicode::isAscii(text)) {
    // Lower-casing keeps ASCII text ASCII, so a needle with other characters can't occur.
    return unicode::isAscii(needle) && asciiContainsIgnoringCase(text, needle);
  }
  return unicode::lowerCased(text).find(needle) != std::string::npos;
}

std::string_view trimmedBlanks(std::string_view text) noexcept {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace vellamor::ledgertext
