#include "kit/base/Digest.h"

#include <openssl/evp.h>

#include "kit/base/VellamorError.h"

namespace vellamor {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
  // Looked up once: a lookup per call costs more than hashing a short text. Shared by all
  // threads for the life of the process; the built-in table's entry if the lookup fails.
  static const EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  std::array<std::uint8_t, 32> digest{};
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr,
                 fetched ? fetched : EVP_sha256(), nullptr) != 1) {
    throw VellamorError::invalid("The system's cryptography library could not compute a digest.");
  }
  return digest;
}

std::string hexLower(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 0x0F]);
  }
  return text;
}

std::string sha256Hex(std::string_view bytes) {
  const std::array<std::uint8_t, 32> digest = sha256(bytes);
  return hexLower(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

namespace {

constexpr char base64Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six bits a letter stands for; -1 for anything outside the alphabet.
constexpr std::array<std::int8_t, 256> base64Values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(base64Letters[i])] = i;
  return values;
}();

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group =
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
        static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(base64Letters[group >> 18]);
    out.push_back(base64Letters[(group >> 12) & 0x3F]);
    out.push_back(base64Letters[(group >> 6) & 0x3F]);
    out.push_back(base64Letters[group & 0x3F]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2)
      group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out.push_back(base64Letters[group >> 18]);
    out.push_back(base64Letters[(group >> 12) & 0x3F]);
    out.push_back(rest == 2 ? base64Letters[(group >> 6) & 0x3F] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Only the strict form (no white space, "=" only as the last one or two letters) so one
  // value has one text. Bits past the last whole byte are ignored.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      std::int8_t value = base64Values[static_cast<unsigned char>(c)];
      if (value < 0) {
        if (!(c == '=' && last && j >= 4 - padding)) return std::nullopt;
        value = 0;
      }
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    out.push_back(static_cast<char>(group >> 16));
    if (!last || padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (!last || padding < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

}  // namespace vellamor
