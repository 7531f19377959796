#include "kit/ledger/TextHash.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace vellamor::ledgerhash
