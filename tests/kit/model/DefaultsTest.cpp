/*
 * Pins the built-in groups, categories and emoji, along with the two answers a Category works out
 * from them: its icon and whether it is fixed. The expected tables are written out in full, so
 * adding, dropping or reordering an entry fails a test until its table is changed too. Emoji are
 * decoded by codePoints and compared as numbers, which makes an invisible trailing 0xFE0F count
 * and lets a failure print readable values.
 */
#include "kit/model/Defaults.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vellamor {
namespace {

// Decodes UTF-8 with ICU. Empty text gives an empty vector, which the empty emoji row of
// CategoryIcon relies on.
std::vector<std::uint32_t> codePoints(std::string_view text) {
  std::vector<std::uint32_t> result;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  // ICU's macros index with signed 32-bit integers, hence the narrowing; the emoji passed here are
  // only a few bytes long.
  const auto length = static_cast<std::int32_t>(text.size());
  // The loop header has no increment because U8_NEXT moves i itself. For U+26FD U+FE0F, three
  // bytes each, i goes 0, 3, 6 and two values are pushed.
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative value for ill-formed bytes. The cast turns that into a number far
    // above 0x10FFFF, so broken text can't match an expected code point.
    result.push_back(static_cast<std::uint32_t>(c));
  }
  return result;
}

using CodePoints = std::vector<std::uint32_t>;

TEST(DefaultsTest, GroupsInOrder) {
  const std::vector<CategoryGroup> expected = {{"essentials", "Essentials"},
                                               {"lifestyle", "Lifestyle"},
                                               {"income", "Income"},
                                               {"transfers", "Transfers"}};
  // Comparing whole vectors checks ids, titles, order and count at once.
  EXPECT_EQ(Defaults::groups(), expected);
}

TEST(DefaultsTest, CategoriesInOrderWithoutChoices) {
  using enum CategoryKind;
  // The ids are what the other tables key on, and they differ from group ids in places: the
  // category "transfer" sits in the group "transfers".
  const std::vector<Category> expected = {
      {"groceries", "Groceries", "cart", "essentials", 0, expense},
      {"home", "Home", "house", "essentials", 2, expense},
      {"utilities", "Utilities", "bolt", "essentials", 3, expense},
      {"gas", "Gas", "fuelpump", "essentials", 3, expense},
      {"transport", "Transport", "car", "essentials", 2, expense},
      {"health", "Health", "cross.case", "essentials", 4, expense},
      {"insurance", "Insurance", "shield", "essentials", 5, expense},
      {"dining", "Dining", "fork.knife", "lifestyle", 1, expense},
      {"shopping", "Shopping", "bag", "lifestyle", 4, expense},
      {"subscriptions", "Subscriptions", "repeat", "lifestyle", 4, expense},
      {"entertainment", "Entertainment", "ticket", "lifestyle", 2, expense},
      {"travel", "Travel", "airplane", "lifestyle", 2, expense},
      {"other", "Other", "square.grid.2x2", "lifestyle", 5, expense},
      {"income", "Income", "arrow.down.circle", "income", 1, income},
      {"transfer", "Transfers", "arrow.left.arrow.right", "transfers", 5, transfer},
  };
  // Stops the test on a wrong count, so the loop below can't index past the end of the list.
  ASSERT_EQ(Defaults::categories().size(), 15u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(Defaults::categories()[i], expected[i]);
    // A category's own emoji and fixed value win over the defaults, as CategoryIcon and
    // CategoryIsFixed show, so the built-in entries must leave both unset.
    EXPECT_EQ(Defaults::categories()[i].emoji, std::nullopt);
    EXPECT_EQ(Defaults::categories()[i].fixed, std::nullopt);
  }
}

TEST(DefaultsTest, DefaultEmojiCodePoints) {
  const std::vector<std::pair<std::string, CodePoints>> expected = {
      {"groceries", {0x1F6D2}},
      {"home", {0x1F3E0}},
      {"utilities", {0x1F4A1}},
      {"gas", {0x26FD, 0xFE0F}},
      {"transport", {0x1F697}},
      {"health", {0x1FA7A}},
      {"insurance", {0x2602, 0xFE0F}},
      {"dining", {0x1F354}},
      {"shopping", {0x1F6CD, 0xFE0F}},
      {"subscriptions", {0x1F4FA}},
      {"entertainment", {0x1F39F, 0xFE0F}},
      {"travel", {0x2708, 0xFE0F}},
      {"other", {0x1F4E6}},
      {"income", {0x1F4B0}},
      {"transfer", {0x1F504}},
  };
  // Equal sizes plus a lookup of each distinct id below prove that the map holds these ids and no
  // others.
  EXPECT_EQ(Defaults::emoji().size(), expected.size());
  for (const auto& [id, points] : expected) {
    SCOPED_TRACE(id);
    // Ends the test with the id in the trace before at() is asked for a missing key.
    ASSERT_TRUE(Defaults::emoji().contains(id));
    EXPECT_EQ(codePoints(Defaults::emoji().at(id)), points);
  }
}

TEST(DefaultsTest, EmojiChoicesCodePointsInOrder) {
  const std::vector<CodePoints> expected = {
      {0x1F6D2},        {0x1F354},         {0x2615, 0xFE0F}, {0x1F355},         {0x1F377},
      {0x1F3E0},        {0x1F4A1},         {0x1F4F1},        {0x26FD, 0xFE0F},  {0x1F697},
      {0x1F68C},        {0x2708, 0xFE0F},  {0x1F3E8},        {0x1FA7A},         {0x1F48A},
      {0x2602, 0xFE0F}, {0x1F6CD, 0xFE0F}, {0x1F455},        {0x1F4FA},         {0x1F39F, 0xFE0F},
      {0x1F3AE},        {0x1F4DA},         {0x1F393},        {0x1F436},         {0x1F476},
      {0x1F487},        {0x1F3CB, 0xFE0F}, {0x1F381},        {0x1F4BC},         {0x1F4B0},
      {0x1F504},        {0x1F4E6},         {0x1F3E6},        {0x1F4B3},         {0x1F9FE},
      {0x1F527},        {0x1F331},         {0x2764, 0xFE0F}, {0x1F3F7, 0xFE0F}, {0x2B50, 0xFE0F},
  };
  ASSERT_EQ(Defaults::emojiChoices().size(), 40u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Counts from one, so a failure names the position as read off the table, five to a row:
    // position 6 starts the second row.
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(codePoints(Defaults::emojiChoices()[i]), expected[i]);
  }
  // The label emoji is also among the choices, at position 39.
  EXPECT_EQ(codePoints(Defaults::labelEmoji), (CodePoints{0x1F3F7, 0xFE0F}));
}

// Pins the order of precedence: an emoji set on the category, then the default for its id, then
// the label. Set but empty differs from unset: "" gives no icon, while an absent emoji falls
// through to the id.
TEST(DefaultsTest, CategoryIcon) {
  struct Case {
    const char* name;
    Category category;
    CodePoints expected;
  };
  const Case cases[] = {
      {"built-in id uses its default", {.id = "gas"}, {0x26FD, 0xFE0F}},
      {"the user's emoji wins", {.id = "gas", .emoji = "\U0001F697"}, {0x1F697}},
      {"an empty emoji shows nothing", {.id = "gas", .emoji = ""}, {}},
      {"unknown id shows the label", {.id = "pets"}, {0x1F3F7, 0xFE0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codePoints(c.category.icon()), c.expected);
  }
}

// An explicit fixed value decides first, in either direction. Without one, a fixed id or a keyword
// found anywhere in the name, in any letter case, is enough. So "Parenting" counts through the
// "rent" inside it, and "health" counts even when named "Fun money".
TEST(DefaultsTest, CategoryIsFixed) {
  struct Case {
    const char* name;
    Category category;
    bool expected;
  };
  const Case cases[] = {
      {"fixed id whatever its name", {.id = "health", .name = "Fun money"}, true},
      {"every fixed id", {.id = "insurance", .name = "x"}, true},
      {"the user's false wins over the id", {.id = "home", .name = "Home", .fixed = false}, false},
      {"the user's true wins", {.id = "dining", .name = "Dining", .fixed = true}, true},
      {"substring rent in Parenting", {.id = "c1", .name = "Parenting"}, true},
      {"substring gas in Gasoline", {.id = "c2", .name = "Gasoline"}, true},
      {"phone in Phone Cases", {.id = "c3", .name = "Phone Cases"}, true},
      {"keyword in capitals", {.id = "c4", .name = "TUITION"}, true},
      {"utilit prefix", {.id = "c5", .name = "Utility bills"}, true},
      {"non-ASCII name lower-cased", {.id = "c6", .name = "ÉLECTRICITÉ Electric"}, true},
      {"no keyword", {.id = "dining", .name = "Dining"}, false},
      {"built-in non-fixed id", {.id = "groceries", .name = "Groceries"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.category.isFixed(), c.expected);
  }
  // Sets compare only when their comparator types agree, so std::less<> has to be spelled out
  // here.
  EXPECT_EQ(Defaults::fixedIDs(), (std::set<std::string, std::less<>>{"home", "utilities", "gas",
                                                                      "health", "insurance"}));
}

TEST(DefaultsTest, AWorkspaceCopyDoesNotChangeTheDefaults) {
  std::vector<Category> copy = Defaults::categories();
  copy.clear();
  EXPECT_EQ(Defaults::categories().size(), 15u);
}

}  // namespace
}  // namespace vellamor
