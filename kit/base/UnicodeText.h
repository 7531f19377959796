// Unicode helpers for the text rules of the model (category keywords, merchant names).
//
// Texts are UTF-8. Every function accepts ill-formed UTF-8 and reads each ill-formed
// sequence as U+FFFD. Results are in Normalization Form C, so texts that differ only in
// how accents are encoded compare equal afterwards. Pure-ASCII input takes fast paths that
// never call into ICU.
//
// Thread-safe: the shared ICU objects are immutable after first use; grapheme iteration
// keeps one iterator per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellamor::unicode {

bool isAscii(std::string_view text) noexcept;

// The text with every ill-formed sequence (its maximal subpart) replaced by U+FFFD, so it
// can go anywhere valid UTF-8 is required (JSON replies, logs); well-formed text comes back
// unchanged.
std::string wellFormed(std::string_view text);

// The text in NFC (well-formed UTF-8).
std::string normalized(std::string_view text);

// Full Unicode case mappings in the root locale, so language-neutral: "ß" upper-cases to
// "SS", a final sigma lower-cases to "ς", "İ" lower-cases to "i̇". Results are in NFC.
std::string lowerCased(std::string_view text);
std::string upperCased(std::string_view text);

// Byte offsets of the extended grapheme clusters (user-perceived characters) of `text`:
// each cluster's start, then text.size(). `out` is cleared first; callers reuse it to
// avoid allocating per call. `text` should be well-formed (for example from normalized()).
void graphemeBreaks(std::string_view text, std::vector<std::uint32_t>& out);

// The first code point of `text` (U+FFFD when ill-formed), or -1 for the empty text.
std::int32_t firstCodePoint(std::string_view text) noexcept;

}  // namespace vellamor::unicode
