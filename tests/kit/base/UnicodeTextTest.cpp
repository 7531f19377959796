/*
 * Checks functions on UTF-8 text against fixed results: case mapping, normalization, grapheme
 * boundaries, repair of ill-formed bytes and the first code point. Case mapping and normalization
 * return composed text, whereas the repair leaves well-formed text as it was, decomposed or not.
 */
#include "kit/base/UnicodeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellamor {
namespace {

TEST(UnicodeTextTest, CaseMappings) {
  struct Case {
    const char* name;
    const char* text;
    const char* lower;
    const char* upper;
  };
  // Results are composed as well as mapped, which is why the Kelvin sign becomes a plain K even in
  // upper case.
  const Case cases[] = {
      {"ascii", "Blue Bottle #12", "blue bottle #12", "BLUE BOTTLE #12"},
      {"empty", "", "", ""},
      {"accents", "Crème BRÛLÉE", "crème brûlée", "CRÈME BRÛLÉE"},
      {"decomposed input comes back composed", "CAFE\u0301", "caf\u00E9", "CAF\u00C9"},
      {"sharp s expands in upper case", "straße", "straße", "STRASSE"},
      {"final sigma", "ΟΔΟΣ ΚΑΦΕ", "οδος καφε", "ΟΔΟΣ ΚΑΦΕ"},
      {"root locale, not Turkish", "İi", "i\u0307i", "İI"},
      {"kelvin sign", "\u212A", "k", "K"},
      {"ill-formed bytes", "A\xC3", "a\uFFFD", "A\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::lowerCased(c.text), c.lower) << c.name;
    EXPECT_EQ(unicode::upperCased(c.text), c.upper) << c.name;
  }
}

TEST(UnicodeTextTest, Normalized) {
  EXPECT_EQ(unicode::normalized("e\u0301"), "\u00E9");
  EXPECT_EQ(unicode::normalized("\u00E9"), "\u00E9");
  EXPECT_EQ(unicode::normalized("ok"), "ok");
  // An encoded surrogate: one U+FFFD per maximal ill-formed subpart.
  EXPECT_EQ(unicode::normalized("\xED\xA0\x80x"), "\uFFFD\uFFFD\uFFFDx");
}

TEST(UnicodeTextTest, GraphemeBreaks) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> breaks;
  };
  const Case cases[] = {
      {"empty", "", {0}},
      {"ascii", "ab", {0, 1, 2}},
      {"cr lf is one cluster", "a\r\nb", {0, 1, 3, 4}},
      {"combining mark joins its letter", "A\u20DDB", {0, 4, 5}},
      {"precomposed letter", "\u00E9x", {0, 2, 3}},
      {"flag of two regional indicators", "\U0001F1E8\U0001F1ED!", {0, 8, 9}},
      {"cr lf beside non-ascii text", "\u00E9\r\n", {0, 2, 4}},
      {"conjoining hangul jamo", "\u1100\u1161x", {0, 6, 7}},
      {"emoji joined by zwj", "\U0001F469\u200D\U0001F4BB", {0, 11}},
  };
  // Starts with a stray value and is reused across rows, so a call that appended instead of
  // replacing the contents would fail.
  std::vector<std::uint32_t> out{99};
  for (const Case& c : cases) {
    unicode::graphemeBreaks(c.text, out);
    EXPECT_EQ(out, c.breaks) << c.name;
  }
}

TEST(UnicodeTextTest, WellFormed) {
  struct Case {
    const char* scenario;
    // A view with a length, because a plain C string would end at the NUL in the last row.
    std::string_view text;
    std::string_view expected;
  };
  // A cut but valid beginning such as E2 82 becomes one U+FFFD. A0 cannot follow ED, so ED A0 80
  // has no valid beginning longer than a byte and gives three. "a\x80" and "b" are separate
  // literals because the hex escape would take the b as another digit.
  const Case cases[] = {
      {"ASCII stays", "plain", "plain"},
      {"well-formed stays, even unnormalised", "Cafe\xCC\x81 \xF0\x9F\x8D\x95",
       "Cafe\xCC\x81 \xF0\x9F\x8D\x95"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a cut sequence is one replacement", "a\xE2\x82", "a\xEF\xBF\xBD"},
      {"an overlong form: each byte", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a surrogate: each byte", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a lead byte then ASCII", "\xE0x", "\xEF\xBF\xBDx"},
      {"a NUL is well-formed", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::wellFormed(c.text), c.expected) << c.scenario;
  }
}

// Empty text gives -1, which no code point can equal; a bad first byte gives U+FFFD.
TEST(UnicodeTextTest, FirstCodePoint) {
  EXPECT_EQ(unicode::firstCodePoint(""), -1);
  EXPECT_EQ(unicode::firstCodePoint("A"), 'A');
  EXPECT_EQ(unicode::firstCodePoint("\u0661\u0662"), 0x0661);
  EXPECT_EQ(unicode::firstCodePoint("\xFF"), 0xFFFD);
}

}  // namespace
}  // namespace vellamor
