// New identifiers and random bytes come from the kernel's source.
#include "kit/base/Identifier.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vellamor {
namespace {

TEST(IdentifierTest, RandomBytesOfEverySize) {
  // Past 256 bytes the kernel may hand out fewer than asked per call.
  for (const std::size_t count : {0u, 1u, 16u, 257u, 70000u}) {
    const std::string bytes = randomBytes(count);
    ASSERT_EQ(bytes.size(), count);
    if (count >= 16) {
      EXPECT_NE(bytes, randomBytes(count)) << count;
      EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos) << count;
    }
  }
}

TEST(IdentifierTest, NewIdentifiersAreVersion4UUIDs) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = newIdentifier();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t j = 0; j < id.size(); ++j) {
      if (j == 8 || j == 13 || j == 18 || j == 23) {
        ASSERT_EQ(id[j], '-') << id;
      } else {
        ASSERT_NE(std::string("0123456789ABCDEF").find(id[j]), std::string::npos) << id;
      }
    }
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace vellamor
