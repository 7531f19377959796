/*
 * Checks the hashing, hex and Base64 helpers first against fixed answers, then against OpenSSL at
 * 301 lengths. The decoder's result equals the bytes on success and tests false on refusal, so an
 * empty text, which decodes to no bytes, stays distinct from an error.
 */
#include "kit/base/Digest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace vellamor {
namespace {

TEST(Digest, Sha256OfKnownTexts) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The length is passed because the text starts with a zero byte, where a plain literal would
  // end.
  EXPECT_EQ(hexLower(std::string("\x00\x0f\xf0\xff", 4)), "000ff0ff");
}

TEST(Digest, Base64) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {std::string("\x00\xff\x10", 3), "AP8Q"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64Encode(c.bytes), c.text);
    EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
  }
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v\n", " Zm9v", "Zm=v", "Zm9*", "=Zm9"}) {
    EXPECT_FALSE(base64Decode(bad)) << bad;
  }
}

// The codec is the program's own; OpenSSL's (which the tests link) is the reference for
// every tail length and every byte value.
TEST(Digest, Base64AgreesWithOpenSSL) {
  std::string bytes;
  // 167 is odd, so the first 256 steps give each byte value once and the other 44 repeat.
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>((i * 167 + 13) % 256));
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const std::string in = bytes.substr(bytes.size() - length);
    // Four characters per started group of three, plus the zero byte EVP_EncodeBlock appends: 4
    // bytes need 9, and the returned count of 8 trims it.
    std::string expected(4 * ((length + 2) / 3) + 1, '\0');
    expected.resize(static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(expected.data()),
        reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(length))));
    ASSERT_EQ(base64Encode(in), expected) << length;
    ASSERT_EQ(base64Decode(expected), in) << length;
  }
  // Bits past the last whole byte do not count, as OpenSSL reads them.
  EXPECT_EQ(base64Decode("Zh=="), "f");
  EXPECT_EQ(base64Decode("Zm9="), "fo");
  const std::string unreadable[] = {"Zg==Zg==", "Zg=a",
                                    "Z\xc3\xa9=", "Zm9v====", std::string("Zg\0=", 4)};
  for (const std::string& bad : unreadable) EXPECT_FALSE(base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace vellamor
