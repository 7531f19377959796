/*
 * Trims UTF-8 text without decoding it and joins lists of strings. Both public trims run one
 * shared routine, which compares the ends of the text with ASCII characters and then with the byte
 * forms of the Unicode separators; a flag decides whether line breaks go too.
 */
#include "kit/ask/AskText.h"

#include <array>

namespace vellamor::asktext {

namespace {

// UTF-8 forms of the space separators beyond ASCII.
constexpr std::array<std::string_view, 17> kUnicodeSpaces = {
    "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000", "\uFEFF"};

// UTF-8 forms of the line separators beyond ASCII.
constexpr std::array<std::string_view, 3> kUnicodeBreaks = {"\u0085", "\u2028", "\u2029"};

bool isAsciiSpace(char c) { return c == ' ' || c == '\t'; }
bool isAsciiBreak(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns the byte length of the form that matched, which is how much to cut; 0 means none did.
template <std::size_t N>
std::size_t prefixOf(std::string_view text, const std::array<std::string_view, N>& forms) {
  for (std::string_view form : forms) {
    if (text.starts_with(form)) return form.size();
  }
  return 0;
}

template <std::size_t N>
std::size_t suffixOf(std::string_view text, const std::array<std::string_view, N>& forms) {
  for (std::string_view form : forms) {
    if (text.ends_with(form)) return form.size();
  }
  return 0;
}

// Cuts one character per pass, first from the front, then from the back, until neither end
// matches. A no-break space, a space, "x" and a newline lose 2 bytes and then 1, leaving "x" and
// the newline unless breaksToo is set. The result is a view into the caller's text and must not
// outlive it.
std::string_view trimmed(std::string_view text, bool breaksToo) noexcept {
  while (!text.empty()) {
    std::size_t cut = 0;
    if (isAsciiSpace(text.front()) || (breaksToo && isAsciiBreak(text.front()))) {
      cut = 1;
    } else {
      cut = prefixOf(text, kUnicodeSpaces);
      if (cut == 0 && breaksToo) cut = prefixOf(text, kUnicodeBreaks);
    }
    if (cut == 0) break;
    text.remove_prefix(cut);
  }
  while (!text.empty()) {
    std::size_t cut = 0;
    if (isAsciiSpace(text.back()) || (breaksToo && isAsciiBreak(text.back()))) {
      cut = 1;
    } else {
      cut = suffixOf(text, kUnicodeSpaces);
      if (cut == 0 && breaksToo) cut = suffixOf(text, kUnicodeBreaks);
    }
    if (cut == 0) break;
    text.remove_suffix(cut);
  }
  return text;
}

}  // namespace

std::string_view trimmedSpaces(std::string_view text) noexcept { return trimmed(text, false); }

std::string_view trimmedWhitespace(std::string_view text) noexcept { return trimmed(text, true); }

// Empty parts keep their separators: "a", "" and "b" with "," give "a,,b". An empty list gives an
// empty text.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text.append(separator);
    text.append(parts[i]);
  }
  return text;
}

}  // namespace vellamor::asktext
