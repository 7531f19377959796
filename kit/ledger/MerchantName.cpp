#include "kit/ledger/MerchantName.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/base/UnicodeText.h"

// Characters here are extended grapheme clusters (what a reader sees as one letter, "é"
// written with a combining accent included), taken from the text in NFC.

namespace vellamor::Defaults {
namespace {

// Card processors' prefixes, tried in this order, each at most once.
constexpr std::string_view kPrefixes[] = {
    "SQ *",
    "SQ*",
    "TST* ",
    "TST*",
    "PAYPAL *",
    "PP*",
    "POS ",
    "DEBIT CARD PURCHASE ",
    "PURCHASE AUTHORIZED ON ",
    "ACH ",
    "CHECKCARD ",
};

// A text with the byte offsets of its characters (see unicode::graphemeBreaks).
struct Characters {
  std::string_view text;
  const std::vector<std::uint32_t>& breaks;

  std::size_t count() const { return breaks.size() - 1; }
  std::string_view at(std::size_t i) const { return slice(i, i + 1); }
  std::string_view slice(std::size_t from, std::size_t to) const {
    return text.substr(breaks[from], breaks[to] - breaks[from]);
  }
};

// Character index range [from, to).
struct Word {
  std::size_t from;
  std::size_t to;
};

bool isAsciiChar(std::string_view character) {
  return character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// How many characters from `start` on upper-case to exactly `prefix`; 0 when they don't.
// Whole characters are consumed, so a letter whose upper case is longer ("ﬆ" → "ST") is
// removed as the one character it is, and a prefix never ends inside a character.
std::size_t prefixLength(const Characters& chars, std::size_t start, std::string_view prefix) {
  std::size_t matched = 0;
  std::size_t next = start;
  while (matched < prefix.size()) {
    if (next == chars.count()) return 0;
    const std::string_view character = chars.at(next);
    if (isAsciiChar(character)) {
      if (asciiUpper(character[0]) != prefix[matched]) return 0;
      ++matched;
    } else {
      const std::string upper = unicode::upperCased(character);
      if (upper.empty() || !prefix.substr(matched).starts_with(upper)) return 0;
      matched += upper.size();
    }
    ++next;
  }
  return next - start;
}

bool isNumeric(std::int32_t codePoint) {
  const std::int8_t type = u_charType(codePoint);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// A store number, reference code or, after a name of two words or more, a state code.
bool isStopWord(const Characters& chars, Word word, std::size_t kept) {
  int numerics = 0;
  bool upperLetters = true;
  for (std::size_t i = word.from; i < word.to; ++i) {
    const std::string_view character = chars.at(i);
    if (isAsciiChar(character)) {
      const char c = character[0];
      if (c == '#') return true;
      if (c >= '0' && c <= '9') ++numerics;
      if (c < 'A' || c > 'Z') upperLetters = false;
    } else {
      const std::int32_t first = unicode::firstCodePoint(character);
      if (isNumeric(first)) ++numerics;
      if (u_charType(first) != U_UPPERCASE_LETTER) upperLetters = false;
    }
  }
  if (numerics > 2) return true;
  return word.to - word.from == 2 && upperLetters && kept >= 2;
}

bool isAsciiStopWord(std::string_view word, std::size_t kept) {
  int digits = 0;
  bool upperLetters = true;
  for (const char c : word) {
    if (c == '#') return true;
    if (c >= '0' && c <= '9') ++digits;
    if (c < 'A' || c > 'Z') upperLetters = false;
  }
  return digits > 2 || (word.size() == 2 && upperLetters && kept >= 2);
}

// The next word at or after `pos`, which moves past it; empty after the last word.
std::string_view nextAsciiWord(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const std::size_t begin = pos;
  while (pos < text.size() && text[pos] != ' ') ++pos;
  return text.substr(begin, pos - begin);
}

// Words separated by single spaces; runs of spaces give no empty words.
void splitWords(const Characters& chars, std::size_t start, std::vector<Word>& words) {
  words.clear();
  std::size_t from = start;
  for (std::size_t i = start; i < chars.count(); ++i) {
    if (chars.at(i) != " ") continue;
    if (from < i) words.push_back({from, i});
    from = i + 1;
  }
  if (from < chars.count()) words.push_back({from, chars.count()});
}

// True when the text is all capitals, all small letters or has no cased letters.
bool hasSingleCase(std::string_view text, bool ascii) {
  if (ascii) {
    bool upper = false;
    bool lower = false;
    for (const char c : text) {
      upper = upper || (c >= 'A' && c <= 'Z');
      lower = lower || (c >= 'a' && c <= 'z');
    }
    return !(upper && lower);
  }
  return unicode::upperCased(text) == text || unicode::lowerCased(text) == text;
}

// Every word with its first character in capitals and the rest small, "LLC" and "INC" in
// capitals.
std::string titleCased(std::string_view text) {
  const std::string lower = unicode::lowerCased(text);
  thread_local std::vector<std::uint32_t> breaks;
  unicode::graphemeBreaks(lower, breaks);
  const Characters chars{lower, breaks};
  thread_local std::vector<Word> words;
  splitWords(chars, 0, words);

  std::string out;
  out.reserve(lower.size() + 4);
  for (const Word& word : words) {
    if (!out.empty()) out.push_back(' ');
    const std::string_view rest = chars.slice(word.from + 1, word.to);
    const std::string_view first = chars.at(word.from);
    const std::string_view whole = chars.slice(word.from, word.to);
    if (whole == "llc" || whole == "inc") {
      out.append(whole == "llc" ? "LLC" : "INC");
    } else if (isAsciiChar(first)) {
      out.push_back(asciiUpper(first[0]));
      out.append(rest);
    } else {
      out.append(unicode::upperCased(first));
      out.append(rest);
    }
  }
  return out;
}

// ASCII text, where every byte is a character and case changes keep lengths: the same
// steps as cleanUnicode without grapheme bookkeeping, since the ledger cleans every name.
std::string cleanAscii(std::string_view text) {
  for (const std::string_view prefix : kPrefixes) {
    if (text.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), text.begin(),
                   [](char p, char c) { return asciiUpper(c) == p; })) {
      text.remove_prefix(prefix.size());
    }
  }

  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  std::size_t kept = 0;
  for (std::string_view word = nextAsciiWord(text, pos);
       !word.empty() && !isAsciiStopWord(word, kept); word = nextAsciiWord(text, pos)) {
    if (kept++ > 0) out.push_back(' ');
    out.append(word);
  }
  if (kept == 0) {
    pos = 0;
    for (int i = 0; i < 3; ++i) {
      const std::string_view word = nextAsciiWord(text, pos);
      if (word.empty()) break;
      if (i > 0) out.push_back(' ');
      out.append(word);
    }
  }

  if (!hasSingleCase(out, true)) return out;
  // Words are separated by single spaces here, so title-case in place.
  for (std::size_t begin = 0; begin < out.size();) {
    std::size_t end = out.find(' ', begin);
    if (end == std::string::npos) end = out.size();
    for (std::size_t i = begin; i < end; ++i) out[i] = asciiLower(out[i]);
    const std::string_view word(out.data() + begin, end - begin);
    if (word == "llc" || word == "inc") {
      for (std::size_t i = begin; i < end; ++i) out[i] = asciiUpper(out[i]);
    } else {
      out[begin] = asciiUpper(out[begin]);
    }
    begin = end + 1;
  }
  return out;
}

// Well-formed NFC text.
std::string cleanUnicode(std::string_view text) {
  thread_local std::vector<std::uint32_t> breaks;
  unicode::graphemeBreaks(text, breaks);
  const Characters chars{text, breaks};

  std::size_t start = 0;
  for (const std::string_view prefix : kPrefixes) start += prefixLength(chars, start, prefix);

  thread_local std::vector<Word> words;
  splitWords(chars, start, words);

  // Keep words up to the first stop word; when that is the first word, the name would be
  // empty, so the first three words stand instead.
  std::size_t kept = 0;
  while (kept < words.size() && !isStopWord(chars, words[kept], kept)) ++kept;
  if (kept == 0) kept = std::min<std::size_t>(3, words.size());

  std::string joined;
  for (std::size_t i = 0; i < kept; ++i) {
    if (i > 0) joined.push_back(' ');
    joined.append(chars.slice(words[i].from, words[i].to));
  }
  if (joined.empty()) return joined;

  if (!hasSingleCase(joined, unicode::isAscii(joined))) return joined;
  return titleCased(joined);
}

}  // namespace

std::string cleanName(std::string_view raw) {
  if (unicode::isAscii(raw)) return cleanAscii(raw);
  return cleanUnicode(unicode::normalized(raw));
}

}  // namespace vellamor::Defaults
