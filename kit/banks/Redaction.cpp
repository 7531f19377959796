/*
 * Replaces secrets in a text with a mark, in two searches over one decoded copy of the text. The
 * copy remembers, for each byte, where the original spells it, so finds made in decoded bytes can
 * be cut out of the original. The first search looks for each secret directly. The second decodes
 * runs of base64 characters and looks for secrets inside them. Both add stretches to one list,
 * which is sorted and merged before the result is built. Secrets must be added before a text is
 * searched, and with none held the text comes back unchanged.
 */
#include "kit/banks/Redaction.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "kit/platform/Keychain.h"

namespace vellamor {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hexadecimal digits at `at`; -1 when there are not.
long hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return -1;
  long value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = hexValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Writes one to four bytes by the size of the code. For U+00E9 the second branch gives 0xC0 | 3 =
// 0xC3 and then 0x80 | 0x29 = 0xA9.
void appendUTF8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// An escape that starts at `at`: "%XX", or one of JSON text's ("\/", "\n", "\u00e9", a
// surrogate pair); how long it is spelled and the bytes it stands for.
struct Escape {
  std::size_t length = 0;
  std::string bytes;
};

std::optional<Escape> escapeAt(std::string_view text, std::size_t at) {
  if (text[at] == '%') {
    if (at + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[at + 1]);
    const int low = hexValue(text[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    return Escape{3, std::string(1, static_cast<char>(high * 16 + low))};
  }
  if (text[at] != '\\' || at + 1 >= text.size()) return std::nullopt;
  // The two strings are paired by position: the letter found at index 5 of the first, "n", becomes
  // the line feed at index 5 of the second. Add to both at the same place.
  constexpr std::string_view named = "\"\\/bfnrt";
  constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
  if (const std::size_t which = named.find(text[at + 1]); which != std::string_view::npos) {
    return Escape{2, std::string(1, meant[which])};
  }
  if (text[at + 1] != 'u') return std::nullopt;
  const long code = hex4(text, at + 2);
  // The second half of a surrogate pair can't start a character, so it is no escape here and its
  // backslash is read as an ordinary byte.
  if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return std::nullopt;
  Escape escape{6, {}};
  if (code >= 0xD800 && code <= 0xDBFF) {
    const long low = at + 7 < text.size() && text[at + 6] == '\\' && text[at + 7] == 'u'
                         ? hex4(text, at + 8)
                         : -1;
    if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
    // Each half carries ten bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    appendUTF8(escape.bytes, 0x10000 + ((static_cast<std::uint32_t>(code) - 0xD800) << 10) +
                                 (static_cast<std::uint32_t>(low) - 0xDC00));
    escape.length = 12;
  } else {
    appendUTF8(escape.bytes, static_cast<std::uint32_t>(code));
  }
  return escape;
}

// Where the spelling of what starts at `at` ends.
std::size_t spellingEnd(std::string_view text, std::size_t at) {
  const std::optional<Escape> escape = escapeAt(text, at);
  return at + (escape ? escape->length : 1);
}

// The text with every escape decoded, and where in the text each byte is spelled.
struct Unescaped {
  std::string bytes;
  std::vector<std::size_t> from;
};

Unescaped unescaped(std::string_view text) {
  Unescaped out;
  out.bytes.reserve(text.size());
  out.from.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::optional<Escape> escape = escapeAt(text, at)) {
      out.bytes += escape->bytes;
      // Each byte of a decoded escape points at the escape's first character, so the positions
      // stay parallel to the bytes: "a%2Fb" gives the bytes "a/b" and the positions 0, 1, 4.
      out.from.insert(out.from.end(), escape->bytes.size(), at);
      at += escape->length;
    } else {
      out.bytes += text[at];
      out.from.push_back(at);
      ++at;
    }
  }
  return out;
}

// A character's value in base64 or base64url; -1 for any other character.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// The bytes of base64 characters read from the first; bits left over at the end (padding
// is not part of a run) are dropped.
std::string base64Bytes(std::string_view run) {
  std::string bytes;
  bytes.reserve(run.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : run) {
    // Every character must be in the alphabet, since a -1 would set all the bits. Old bits run off
    // the top of the unsigned value harmlessly, because only the lowest `count` bits are still to
    // be written.
    bits = (bits << 6) | static_cast<std::uint32_t>(base64Value(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace

Redaction::~Redaction() {
  for (std::string& secret : secrets_) wipeSecret(secret);
}

void Redaction::add(std::string_view secret) {
  if (secret.size() < shortestSecret) return;
  if (std::find(secrets_.begin(), secrets_.end(), secret) != secrets_.end()) return;
  secrets_.emplace_back(secret);
  // The secret's bits in groups of six, rounded up: 8 bytes are 64 bits, and (32 + 2) / 3 = 11
  // characters. The smallest value is kept, so a run too short for the shortest secret is too
  // short for all of them.
  const std::size_t run = (secret.size() * 4 + 2) / 3;
  shortestRun_ = shortestRun_ == 0 ? run : std::min(shortestRun_, run);
}

void Redaction::add(const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) add(secret);
}

bool Redaction::holdsSecret(std::string_view bytes) const {
  const auto within = [this](std::string_view text) {
    return std::any_of(secrets_.begin(), secrets_.end(), [&](const std::string& secret) {
      return text.find(secret) != std::string_view::npos;
    });
  };
  if (within(bytes)) return true;
  return bytes.find_first_of("%\\") != std::string_view::npos && within(unescaped(bytes).bytes);
}

bool Redaction::encodesSecret(std::string_view run) const {
  // Four characters make three bytes, so one of the first four starts the groups of any
  // token that begins inside the run.
  for (std::size_t first = 0; first < 4 && run.size() - first >= shortestRun_; ++first) {
    if (holdsSecret(base64Bytes(run.substr(first)))) return true;
  }
  return false;
}

std::string Redaction::apply(std::string_view text) const {
  if (secrets_.empty()) return std::string(text);
  const Unescaped decoded = unescaped(text);
  const std::string_view bytes = decoded.bytes;
  // Stretches of the text to replace: [first, end).
  std::vector<std::pair<std::size_t, std::size_t>> found;
  // Takes the first and last decoded byte, both included, and records the original stretch. Going
  // through the last byte's spelling keeps an escape from being cut in half.
  const auto cover = [&](std::size_t first, std::size_t last) {
    found.emplace_back(decoded.from[first], spellingEnd(text, decoded.from[last]));
  };

  // Each search resumes one byte after the last find, so overlapping occurrences of a secret are
  // covered to the end of the last one.
  for (const std::string& secret : secrets_) {
    for (std::size_t at = bytes.find(secret); at != std::string_view::npos;
         at = bytes.find(secret, at + 1)) {
      cover(at, at + secret.size() - 1);
    }
  }
  for (std::size_t start = 0; start < bytes.size();) {
    if (base64Value(bytes[start]) < 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < bytes.size() && base64Value(bytes[end]) >= 0) ++end;
    // The run is taken from decoded bytes, so a "/" written as "\/" doesn't split it.
    const std::string_view run = bytes.substr(start, end - start);
    // Padding goes with the run it ends.
    for (int pad = 0; pad < 2 && end < bytes.size() && bytes[end] == '='; ++pad) ++end;
    if (run.size() >= shortestRun_ && encodesSecret(run)) cover(start, end - 1);
    start = end;
  }
  if (found.empty()) return std::string(text);

  std::sort(found.begin(), found.end());
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t i = 0; i < found.size();) {
    const std::size_t first = found[i].first;
    std::size_t end = found[i].second;
    // Relies on the sort by start. Stretches [2, 9) and [9, 12) touch and become [2, 12), and the
    // larger end is kept because a later stretch may lie inside an earlier one.
    for (++i; i < found.size() && found[i].first <= end; ++i) end = std::max(end, found[i].second);
    out.append(text.substr(copied, first - copied));
    out += mark;
    copied = end;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace vellamor
