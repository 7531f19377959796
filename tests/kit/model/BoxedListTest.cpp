#include "kit/model/BoxedList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "kit/base/Hashing.h"

namespace vellamor {
namespace {

using Tags = std::vector<std::string>;

// BoxedList stands in for std::vector: it must agree with it on comparison, hash and reading,
// an empty list being equal however it came to be empty; a copy owns its elements.
TEST(BoxedList, AgreesWithStdVectorAndCopiesOwnTheirElements) {
  const Tags values[] = {Tags(), Tags{""}, Tags{"a"}, Tags{"a", "b"}, Tags{"b", "a"}};
  for (const Tags& a : values) {
    SCOPED_TRACE(testing::PrintToString(a));
    const BoxedList<std::string> list(a);
    EXPECT_EQ(list.empty(), a.empty());
    EXPECT_EQ(list.size(), a.size());
    EXPECT_EQ(Tags(list.begin(), list.end()), a);
    EXPECT_EQ(static_cast<const Tags&>(list), a);
    EXPECT_EQ(list.hash(), hashValue(a));
    for (const Tags& b : values) {
      EXPECT_EQ(list == BoxedList<std::string>(b), a == b);
      EXPECT_EQ(list == b, a == b);
    }

    BoxedList<std::string> copy = list;
    EXPECT_EQ(copy, list);
    copy.push_back("more");
    EXPECT_EQ(copy.size(), a.size() + 1);
    EXPECT_EQ(copy.back(), "more");
    EXPECT_EQ(list, a);
    copy = list;
    EXPECT_EQ(copy, list);
    BoxedList<std::string> moved = std::move(copy);
    EXPECT_EQ(moved, a);
  }
}

// A list emptied by hand, one never filled and one made of an empty vector are alike.
TEST(BoxedList, EmptyListsAreAlike) {
  BoxedList<std::string> emptied{"x"};
  emptied.edit().clear();
  const BoxedList<std::string> never;
  const BoxedList<std::string> ofEmpty(Tags{});
  const BoxedList<std::string>* lists[] = {&emptied, &never, &ofEmpty};
  for (const BoxedList<std::string>* list : lists) {
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(list->size(), 0u);
    EXPECT_EQ(list->begin(), list->end());
    EXPECT_EQ(*list, never);
    EXPECT_EQ(list->hash(), hashValue(Tags{}));
  }
  emptied.emplace_back("y");
  emptied.clear();
  EXPECT_EQ(emptied, never);
}

// Lists copied from one on many threads at once (entries handed from the threads that build
// them to the ones that show them) each hold their own elements.
TEST(BoxedList, CopiesOnManyThreadsOwnTheirElements) {
  const BoxedList<std::string> original{std::string(40, 'a'), "b"};
  std::vector<std::thread> threads;
  std::vector<std::size_t> mismatches(8, 0);
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      std::vector<BoxedList<std::string>> copies;
      for (int i = 0; i < 5000; ++i) {
        copies.push_back(original);
        copies.back().push_back(std::to_string(t));
        if (copies.back().size() != 3 || copies.back()[0] != original[0]) ++mismatches[t];
        if (copies.size() == 64) copies.clear();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::size_t count : mismatches) EXPECT_EQ(count, 0u);
  EXPECT_EQ(original, (Tags{std::string(40, 'a'), "b"}));
}

}  // namespace
}  // namespace vellamor
