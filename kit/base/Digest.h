// Digests and byte encodings of the core: SHA-256 (record names shared with other devices)
// and base64 (binary values inside JSON files). Stateless; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellamor {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

// Two lower-case hexadecimal digits per byte.
std::string hexLower(std::string_view bytes);
std::string sha256Hex(std::string_view bytes);

// Standard base64 (RFC 4648, "+/" alphabet, "=" padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// Nothing when the text is not standard padded base64 (white space included).
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace vellamor
