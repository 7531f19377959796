#include "kit/base/SharedText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kit/base/Hashing.h"

namespace vellamor {
namespace {

// A shared text stands in for a std::string: it reads, compares, orders and hashes as one,
// so that records compare and hash as they did with plain strings.
TEST(SharedTextTest, ComparesOrdersAndHashesAsItsText) {
  const std::vector<std::string> texts = {"",
                                          "a",
                                          "b",
                                          "ab",
                                          "2026-03-01",
                                          "2026-03-01 ",
                                          std::string(40, 'x'),
                                          std::string("nul\0inside", 10)};
  for (const std::string& a : texts) {
    const SharedText shared(a);
    const std::string& read = shared;
    EXPECT_EQ(read, a);
    EXPECT_EQ(shared.empty(), a.empty());
    EXPECT_EQ(shared.hash(), std::hash<std::string>{}(a)) << a;
    EXPECT_EQ(std::hash<SharedText>{}(shared), hashValue(a));
    for (const std::string& b : texts) {
      const SharedText other(b);
      EXPECT_EQ(shared == other, a == b) << a << " / " << b;
      EXPECT_EQ(shared == b, a == b);
      EXPECT_EQ(shared == std::string_view(b), a == b);
      EXPECT_EQ(b == shared, a == b);
      EXPECT_EQ(shared < other, a < b) << a << " / " << b;
      EXPECT_EQ(shared > b, a > b);
      EXPECT_EQ(std::string_view(b) < shared, b < a);
    }
  }
  // Heterogeneous keys find each other.
  std::unordered_set<SharedText> set = {SharedText("one"), SharedText("two")};
  EXPECT_EQ(set.count(SharedText(std::string("one"))), 1u);
  EXPECT_EQ(set.count(SharedText("three")), 0u);
}

TEST(SharedTextTest, CopiesShareAndAssignmentsReplace) {
  SharedText first(std::string(30, 'a'));
  SharedText copy = first;
  EXPECT_TRUE(copy.sharesWith(first));
  copy = "other";
  EXPECT_EQ(copy, "other");
  EXPECT_EQ(first, std::string(30, 'a'));
  SharedText moved = std::move(first);
  EXPECT_TRUE(first.empty());  // NOLINT: a moved-from text reads as empty
  EXPECT_EQ(moved, std::string(30, 'a'));
  moved = moved;  // NOLINT: self-assignment keeps the text
  EXPECT_EQ(moved, std::string(30, 'a'));
  moved.clear();
  EXPECT_EQ(moved, "");
}

// Absent and empty stay apart, as in std::optional<std::string>, and hash as it does.
TEST(SharedTextTest, OptionalTextsReadAsOptionalStrings) {
  const std::vector<std::optional<std::string>> values = {std::nullopt, "", "payee",
                                                          std::string(40, 'p')};
  for (const auto& a : values) {
    const OptionalSharedText text(a);
    EXPECT_EQ(text.has_value(), a.has_value());
    EXPECT_EQ(std::optional<std::string>(text), a);
    EXPECT_EQ(text.hash(), hashValue(a));
    EXPECT_EQ(text.value_or("none"), a.value_or("none"));
    for (const auto& b : values) EXPECT_EQ(text == OptionalSharedText(b), a == b);
  }
  SharedTextPool pool;
  EXPECT_FALSE(pool.optional(std::optional<std::string_view>()).has_value());
  EXPECT_EQ(pool.optional(std::string_view()), "");
  EXPECT_TRUE(pool.text("").empty());
}

// A pool shares equal texts while it has room and gives others texts of their own; what it
// handed out outlives it.
TEST(SharedTextTest, PoolSharesWhileItHasRoom) {
  std::vector<SharedText> kept;
  std::vector<OptionalSharedText> optionals;
  {
    SharedTextPool pool(3, 8);
    const SharedText a = pool.text("alpha");
    EXPECT_TRUE(pool.text(std::string("alpha")).sharesWith(a));
    const SharedText longText = pool.text("longer than eight");
    EXPECT_FALSE(pool.text("longer than eight").sharesWith(longText));
    EXPECT_EQ(pool.text("longer than eight"), longText);
    kept = {pool.text("b"), pool.text("c"), pool.text("d"), pool.text("d"), pool.text("b")};
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_TRUE(kept[4].sharesWith(kept[0]));
    EXPECT_FALSE(kept[3].sharesWith(kept[2]));  // the pool was full by then
    optionals = {pool.optional("alpha"), pool.optional("alpha")};
    kept.push_back(a);
  }
  EXPECT_EQ(kept[0], "b");
  EXPECT_EQ(kept[3], "d");
  EXPECT_EQ(kept[5], "alpha");
  EXPECT_EQ(optionals[1], "alpha");
}

// Many distinct texts, more than a pool keeps, all come back right; a pool grows its table
// as it fills.
TEST(SharedTextTest, ManyDistinctTextsAllReadBack) {
  SharedTextPool pool(1000);
  std::vector<SharedText> texts;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5000; ++i) texts.push_back(pool.text("text " + std::to_string(i)));
  }
  EXPECT_EQ(pool.size(), 1000u);
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(texts[i], "text " + std::to_string(i));
    EXPECT_EQ(texts[i + 5000], texts[i]);
    EXPECT_EQ(texts[i + 5000].sharesWith(texts[i]), i < 1000) << i;
  }
}

// Copies of one text made, read and dropped on many threads at once (records handed from
// the threads that decode them to the ones that build and show them).
TEST(SharedTextTest, CopiesComeAndGoOnManyThreads) {
  SharedText original(std::string(64, 'z'));
  std::vector<std::thread> threads;
  std::vector<std::size_t> mismatches(8, 0);
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      std::vector<SharedText> copies;
      for (int i = 0; i < 20000; ++i) {
        copies.push_back(original);
        if (copies.back().size() != 64) ++mismatches[t];
        if (copies.size() == 64) copies.clear();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::size_t count : mismatches) EXPECT_EQ(count, 0u);
  EXPECT_EQ(original, std::string(64, 'z'));
}

}  // namespace
}  // namespace vellamor
