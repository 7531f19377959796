#include "kit/ledger/TextHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellamor::ledgerhash {
namespace {

using namespace std::string_literals;

// Thousands of distinct texts force the table to grow several times; every text keeps the
// position of its first sight, and texts that differ only in length, in their last byte or
// past eight bytes stay apart.
TEST(LedgerTextIndex, PositionsSurviveGrowthAndNearTextsStayApart) {
  std::vector<std::string> texts = {"",         "a",         "a\0"s,     "abcdefgh",
                                    "abcdefgi", "abcdefghX", "abcdefghY"};
  for (int i = 0; i < 5000; ++i) texts.push_back("MERCHANT " + std::to_string(i));
  TextIndex index;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto first = index.add(texts[i]);
    EXPECT_TRUE(first.added) << i;
    EXPECT_EQ(first.at, i);
  }
  for (std::size_t i = texts.size(); i-- > 0;) {
    const std::string again = texts[i];  // another copy: found by content, not address
    const auto seen = index.add(again);
    EXPECT_FALSE(seen.added) << i;
    EXPECT_EQ(seen.at, i);
  }
}

// The hash read a text's last bytes one at a time before; whole loads must give the same
// word for every length and byte value, so that nothing built on the hash changes.
std::uint64_t byteWiseHash(std::string_view value) {
  std::uint64_t h = value.size() * 0x9E3779B97F4A7C15ULL;
  std::size_t at = 0;
  for (; value.size() - at >= 8; at += 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i)
      word |= std::uint64_t{static_cast<unsigned char>(value[at + i])} << (8 * i);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
  }
  if (at < value.size()) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; at + i < value.size(); ++i)
      word |= std::uint64_t{static_cast<unsigned char>(value[at + i])} << (8 * i);
    h = (h ^ word) * 0x94D049BB133111EBULL;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ULL;
  h ^= h >> 32;
  return h;
}

TEST(LedgerTextHash, EveryLengthHashesAsByteByByte) {
  std::string text;
  for (std::size_t length = 0; length <= 40; ++length) {
    // Distinct bytes at every place, the high bit set in some, a zero byte in one.
    text.push_back(static_cast<char>(length == 13 ? 0 : 0x41 + length * 37 % 190));
    // Read from inside a longer buffer too, so bytes past the end would show.
    const std::string padded = "\xff" + text + "\xff\xff\xff\xff\xff\xff\xff\xff";
    const std::string_view inside(padded.data() + 1, text.size());
    EXPECT_EQ(ledgerhash::text(text), byteWiseHash(text)) << length;
    EXPECT_EQ(ledgerhash::text(inside), byteWiseHash(text)) << length;
  }
}

}  // namespace
}  // namespace vellamor::ledgerhash
