/*
 * Runs OptionalText next to std::optional<std::string>, which serves as the reference: the
 * expected results are computed from the standard type for each pair of four sample values. The
 * second test then walks one text through copy, assignment, reset and move, checking after changes
 * to the copy that the source still reads "rent".
 */
#include "kit/model/OptionalText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/base/Hashing.h"

namespace vellamor {
namespace {

// OptionalText stands in for std::optional<std::string>: it must agree with it on every
// comparison, conversion and hash, for absent, empty and long texts.
TEST(OptionalText, AgreesWithStdOptional) {
  const std::optional<std::string> values[] = {
      std::nullopt, std::string(), std::string("a"),
      std::string("a text longer than the short-string buffer")};
  for (const auto& a : values) {
    const OptionalText text(a);
    EXPECT_EQ(text.has_value(), a.has_value());
    EXPECT_EQ(std::optional<std::string>(text), a);
    EXPECT_EQ(text.hash(), hashValue(a));
    EXPECT_EQ(text.value_or("none"), a.value_or("none"));
    EXPECT_EQ(text == std::nullopt, !a.has_value());
    for (const auto& b : values) {
      EXPECT_EQ(text == OptionalText(b), a == b) << a.value_or("-") << " / " << b.value_or("-");
      EXPECT_EQ(text == b, a == b);
      // Dereferencing an empty optional is undefined, so the comparison with a plain string runs
      // only when b holds one.
      if (b) {
        EXPECT_EQ(text == *b, a == *b);
      }
    }
  }
}

TEST(OptionalText, CopiesOwnTheirText) {
  OptionalText original("rent");
  OptionalText copy = original;
  *copy += " and more";
  EXPECT_EQ(*original, "rent");
  copy = original;
  EXPECT_EQ(copy, original);
  copy.reset();
  EXPECT_FALSE(copy);
  EXPECT_EQ(*original, "rent");
  // The last read of original comes before this move; nothing below relies on what a moved-from
  // object holds.
  OptionalText moved = std::move(original);
  EXPECT_EQ(moved, "rent");
  copy = std::nullopt;
  EXPECT_FALSE(copy.has_value());
}

}  // namespace
}  // namespace vellamor
