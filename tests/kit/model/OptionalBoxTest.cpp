#include "kit/model/OptionalBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vellamor {
namespace {

using Tags = std::vector<std::string>;

// OptionalBox stands in for std::optional: it must agree with it on comparison and
// conversion, an empty value being present; a copy owns its value.
TEST(OptionalBox, AgreesWithStdOptionalAndCopiesOwnTheirValue) {
  const std::optional<Tags> values[] = {std::nullopt, Tags(), Tags{"a"}, Tags{"a", "b"}};
  for (const auto& a : values) {
    const OptionalBox<Tags> box(a);
    EXPECT_EQ(box.has_value(), a.has_value());
    EXPECT_EQ(std::optional<Tags>(box), a);
    for (const auto& b : values) EXPECT_EQ(box == OptionalBox<Tags>(b), a == b);

    OptionalBox<Tags> copy = box;
    EXPECT_EQ(copy, box);
    if (copy) copy->push_back("more");
    EXPECT_EQ(std::optional<Tags>(box), a);
    copy.emplace(Tags{"x"});
    copy = box;
    EXPECT_EQ(copy, box);
    copy = std::nullopt;
    EXPECT_FALSE(copy);
    EXPECT_EQ(std::optional<Tags>(box), a);
  }
}

}  // namespace
}  // namespace vellamor
