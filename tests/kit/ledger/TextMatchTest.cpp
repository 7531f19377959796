/*
 * Checks LoweredFinder, which looks for an already lowered needle in text of mixed case, first on
 * a table of chosen cases and then against std::string::find on thousands of small random texts.
 * The needle goes through lowered() before the finder is built, while the text is handed over as
 * it stands. The helpers trimmedBlanks and isAscii are checked at the end.
 */
#include "kit/ledger/TextMatch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vellamor::ledgertext {
namespace {

TEST(LedgerTextMatch, FinderCases) {
  struct Case {
    const char* scenario;
    const char* needle;  // as typed; lowered before use
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {"capitals in the text", "coffee", "BLUE BOTTLE COFFEE", true},
      {"at the very start", "blue", "Blue Bottle", true},
      {"at the very end", "tle", "Blue Bottle", true},
      {"needle longer than the text", "bottles", "bottle", false},
      {"equal to the text", "bottle", "BOTTLE", true},
      {"overlapping prefix", "aab", "aaab", true},
      {"repeated letters, no match", "aaa", "aAbaAba", false},
      {"one character", "x", "abcX", true},
      {"punctuation", "#12", "COFFEE #12", true},
      {"empty needle", "", "anything", true},
      {"empty text", "a", "", false},
      {"non-ASCII needle in ASCII text", "café", "CAFE", false},
      {"non-ASCII text", "café", "CAFÉ LUNA", true},
      {"decomposed text", "café", "Cafe\u0301", true},
      {"capital letters fold only to their own small letter", "[", "{", false},
      {"at sign is no letter", "`", "@", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Only the needle is lowered here, so folding the text is left to the finder: "CAFÉ LUNA" has
    // to match "café" without the caller's help.
    EXPECT_EQ(LoweredFinder(lowered(c.needle)).foundIn(c.text), c.found);
  }
}

// The skip table against a plain search over many small texts.
TEST(LedgerTextMatch, FinderAgreesWithAPlainSearch) {
  std::mt19937 random(5);
  // Few letters, two of them in both cases, make repeats and near matches common, which is where a
  // wrong skip would show.
  const std::string alphabet = "aAbB -";
  const auto make = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    // Needles have 1 to 4 characters and texts 0 to 11, so some texts are shorter than their
    // needle.
    const std::string needle = lowered(make(1 + random() % 4));
    const std::string text = make(random() % 12);
    const bool expected = lowered(text).find(needle) != std::string::npos;
    ASSERT_EQ(LoweredFinder(needle).foundIn(text), expected)
        << "needle '" << needle << "' text '" << text << "'";
  }
}

TEST(LedgerTextMatch, TrimsOnlySpacesAndTabs) {
  EXPECT_EQ(trimmedBlanks(" \tcoffee \t"), "coffee");
  // A newline is not a blank here, so it also shields whatever lies behind it.
  EXPECT_EQ(trimmedBlanks("\ncoffee\n"), "\ncoffee\n");
  EXPECT_EQ(trimmedBlanks(" \t "), "");
  EXPECT_TRUE(isAscii("plain text 123"));
  EXPECT_FALSE(isAscii("caf\u00E9 au lait, long enough for words"));
}

}  // namespace
}  // namespace vellamor::ledgertext
