#include "kit/base/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace vellamor::unicode {
namespace {

std::int32_t icuLength(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4)) {
    throw std::length_error("Text too long for Unicode processing.");
  }
  return static_cast<std::int32_t>(text.size());
}

bool isWellFormed(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = icuLength(text);
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// `text` with every ill-formed sequence replaced by U+FFFD; `storage` holds the copy
// when one is needed.
std::string_view wellFormed(std::string_view text, std::string& storage) {
  if (isAscii(text) || isWellFormed(text)) return text;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = icuLength(text);
  storage.clear();
  storage.reserve(text.size() + 8);
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      storage += "\xEF\xBF\xBD";
    } else {
      storage.append(text.data() + start, static_cast<std::size_t>(i - start));
    }
  }
  return storage;
}

const icu::Normalizer2* nfc() {
  static const icu::Normalizer2* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
  }();
  return instance;
}

// Well-formed `text` in NFC.
std::string toNFC(std::string_view text) {
  const icu::Normalizer2* n = nfc();
  if (n == nullptr || isAscii(text)) return std::string(text);
  const icu::StringPiece piece(text.data(), icuLength(text));
  UErrorCode status = U_ZERO_ERROR;
  if (n->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  icu::StringByteSink<std::string> sink(&out);
  status = U_ZERO_ERROR;
  n->normalizeUTF8(0, piece, sink, nullptr, status);
  if (U_FAILURE(status)) return std::string(text);
  return out;
}

// The case map of the root locale; read-only after creation, so shared by all threads.
const UCaseMap* rootCaseMap() {
  static const std::unique_ptr<UCaseMap, void (*)(UCaseMap*)> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) map = nullptr;
    return std::unique_ptr<UCaseMap, void (*)(UCaseMap*)>(map, ucasemap_close);
  }();
  return instance.get();
}

using Mapping = std::int32_t (*)(const UCaseMap*, char*, std::int32_t, const char*, std::int32_t,
                                 UErrorCode*);

std::string mapCase(std::string_view text, Mapping mapping, char (*ascii)(char)) {
  if (isAscii(text)) {
    std::string out(text);
    for (char& c : out) c = ascii(c);
    return out;
  }
  std::string storage;
  const std::string_view input = wellFormed(text, storage);
  const UCaseMap* map = rootCaseMap();
  if (map == nullptr) return toNFC(input);
  const std::int32_t length = icuLength(input);
  std::string out(input.size() + input.size() / 2 + 8, '\0');
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t written = mapping(map, out.data(), static_cast<std::int32_t>(out.size()),
                                 input.data(), length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(written), '\0');
    status = U_ZERO_ERROR;
    written = mapping(map, out.data(), static_cast<std::int32_t>(out.size()), input.data(), length,
                      &status);
  }
  if (U_FAILURE(status)) return toNFC(input);
  out.resize(static_cast<std::size_t>(written));
  return toNFC(out);
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// One character iterator per thread: break iterators keep iteration state.
icu::BreakIterator* characterIterator() {
  thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) it.reset();
    return it;
  }();
  return iterator.get();
}

// Code point boundaries: the fallback when ICU's break rules are unavailable.
void codePointBreaks(std::string_view text, std::vector<std::uint32_t>& out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = icuLength(text);
  for (std::int32_t i = 0; i < length;) {
    out.push_back(static_cast<std::uint32_t>(i));
    UChar32 c;
    U8_NEXT(s, i, length, c);
  }
  out.push_back(static_cast<std::uint32_t>(text.size()));
}

// Most text, accented letters in NFC included, has no code point that joins a neighbour
// into one cluster (combining marks, joiners, Hangul jamo, regional indicators, prepended
// marks). Then every code point is a cluster and the costly break rules are not needed.
// Fills `out` and returns true in that case.
bool codePointsAreClusters(std::string_view text, std::vector<std::uint32_t>& out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = icuLength(text);
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, length, c);
    if (c >= 0x80) {
      const std::int32_t kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
      if (kind != U_GCB_OTHER && kind != U_GCB_CONTROL) return false;
    } else if (c == '\n' && start > 0 && s[start - 1] == '\r') {
      continue;  // CR LF is one cluster
    }
    out.push_back(static_cast<std::uint32_t>(start));
  }
  out.push_back(static_cast<std::uint32_t>(text.size()));
  return true;
}

}  // namespace

bool isAscii(std::string_view text) noexcept {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string normalized(std::string_view text) {
  std::string storage;
  return toNFC(wellFormed(text, storage));
}

std::string lowerCased(std::string_view text) {
  return mapCase(text, ucasemap_utf8ToLower, asciiLower);
}

std::string upperCased(std::string_view text) {
  return mapCase(text, ucasemap_utf8ToUpper, asciiUpper);
}

void graphemeBreaks(std::string_view text, std::vector<std::uint32_t>& out) {
  out.clear();
  const std::int32_t length = icuLength(text);
  if (isAscii(text)) {
    // In ASCII only CR LF forms a cluster of more than one character.
    for (std::int32_t i = 0; i < length; ++i) {
      if (i > 0 && text[i] == '\n' && text[i - 1] == '\r') continue;
      out.push_back(static_cast<std::uint32_t>(i));
    }
    out.push_back(static_cast<std::uint32_t>(length));
    return;
  }
  if (codePointsAreClusters(text, out)) return;
  out.clear();
  icu::BreakIterator* it = characterIterator();
  UErrorCode status = U_ZERO_ERROR;
  UText ut = UTEXT_INITIALIZER;
  utext_openUTF8(&ut, text.data(), length, &status);
  if (it != nullptr && U_SUCCESS(status)) it->setText(&ut, status);
  if (it == nullptr || U_FAILURE(status)) {
    utext_close(&ut);
    codePointBreaks(text, out);
    return;
  }
  for (std::int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next()) {
    out.push_back(static_cast<std::uint32_t>(p));
  }
  // The iterator keeps a shallow clone of `ut` that nothing reads before the next
  // setText, so the text need not outlive this call.
  utext_close(&ut);
}

std::int32_t firstCodePoint(std::string_view text) noexcept {
  if (text.empty()) return -1;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 4));
  std::int32_t i = 0;
  UChar32 c;
  U8_NEXT_OR_FFFD(s, i, length, c);
  return c;
}

std::string wellFormed(std::string_view text) {
  std::string storage;
  wellFormed(text, storage);
  // Only text that needed a replacement is copied into storage.
  return storage.empty() ? std::string(text) : storage;
}

}  // namespace vellamor::unicode
