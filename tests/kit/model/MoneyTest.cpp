/*
 * Pins how amounts become text: the full format, the short form for tight places and chart axes,
 * the split headline, and the rounding and entry bound behind stored amounts. Amounts are parsed
 * from text into Decimal, so cases can hold digits that a double would lose, and ties go to the
 * even digit throughout. The locale comes from environment variables, so the formatting tests
 * first set them through a ScopedEnvironment, which has to stay alive across the format calls.
 */
#include "kit/model/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/platform/ScopedEnvironment.h"

namespace vellamor {
namespace {

using testing::ScopedEnvironment;

// The environment of a user whose one locale variable is LANG.
ScopedEnvironment onlyLang(const char* name) {
  // LC_ALL and LC_MONETARY outrank LANG, so both are cleared; otherwise the settings of the
  // machine running the tests would decide. Keep the result in a named variable, as a temporary
  // would be gone before the next statement.
  return ScopedEnvironment{{"LC_ALL", std::nullopt}, {"LC_MONETARY", std::nullopt}, {"LANG", name}};
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. Text that doesn't
// parse is reported as a failure and then stands as zero.
Decimal amount(const char* text) {
  auto value = Decimal::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal());
}

// The plus sign appears only for signed amounts above zero, and negative amounts use U+2212, not
// the ASCII hyphen. The sign comes from the amount before rounding: -0.004 prints as minus $0.00,
// while -0.00 is plain zero. Ties go to even, so 0.125 gives $0.12 and 0.135 gives $0.14. A
// well-formed code without a symbol is printed itself, followed by a no-break space.
TEST(MoneyTest, FormatInUSEnglish) {
  auto env = testing::plainLocale();  // LANG=C reads as US English
  struct Case {
    const char* name;
    const char* amount;
    bool cents;
    bool isSigned;
    const char* currency;
    const char* expected;
  };
  const Case cases[] = {
      {"negative with cents", "-1234.56", true, false, "USD", "\u2212$1,234.56"},
      {"negative, signed", "-1234.56", true, true, "USD", "\u2212$1,234.56"},
      {"positive", "12", true, false, "USD", "$12.00"},
      {"positive, signed", "12", true, true, "USD", "+$12.00"},
      {"zero, signed", "0", true, true, "USD", "$0.00"},
      {"negative zero, signed", "-0.00", true, true, "USD", "$0.00"},
      {"whole dollars", "1234.56", false, false, "USD", "$1,235"},
      {"whole dollars, half to even down", "1234.5", false, false, "USD", "$1,234"},
      {"whole dollars, half to even up", "1235.5", false, false, "USD", "$1,236"},
      {"cents, half to even down", "0.125", true, false, "USD", "$0.12"},
      {"cents, half to even up", "0.135", true, false, "USD", "$0.14"},
      // Through a double this would be 0.005 and round to $0.00.
      {"exact value, not its double", "0.0050000000000000001", true, false, "USD", "$0.01"},
      {"more digits than a double holds", "12345678901234567890.12", true, false, "USD",
       "$12,345,678,901,234,567,890.12"},
      {"tiny negative keeps its sign", "-0.004", true, false, "USD", "\u2212$0.00"},
      {"scale padded", "7", true, false, "USD", "$7.00"},
      {"another currency", "12", true, false, "EUR", "€12.00"},
      {"two digits even for yen", "1234.5", true, false, "JPY", "¥1,234.50"},
      {"lower-case code", "12", true, false, "usd", "$12.00"},
      {"unknown well-formed code", "12", true, false, "XYZ", "XYZ\u00a012.00"},
      {"unusable code", "12", true, false, "", "¤12.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Money::format(amount(c.amount), c.cents, c.isSigned, c.currency), c.expected)
        << c.name;
  }
  // Leaves out the last argument to check its default.
  EXPECT_EQ(Money::format(amount("5"), true, false), "$5.00") << "USD by default";
}

// The first block shows LC_MONETARY winning over LANG, the second LC_ALL winning over LC_MONETARY,
// with POSIX read as US English just as C is.
TEST(MoneyTest, FormatFollowsTheLocale) {
  {
    ScopedEnvironment env{{"LC_ALL", std::nullopt}, {"LC_MONETARY", "de_DE.UTF-8"}, {"LANG", "C"}};
    const std::string text = Money::format(amount("-1234.56"), true, false, "EUR");
    // Searching backwards from position 0 can match only at the start, so this means "begins with
    // the minus". The checks below look for pieces, leaving the symbol's place and spacing open.
    EXPECT_EQ(text.rfind("\u2212", 0), 0u) << text;
    EXPECT_NE(text.find("1.234,56"), std::string::npos) << text;
    EXPECT_NE(text.find("€"), std::string::npos) << text;
  }
  {
    ScopedEnvironment env{{"LC_ALL", "POSIX"}, {"LC_MONETARY", "de_DE.UTF-8"}};
    EXPECT_EQ(Money::format(amount("1234.56"), true, false, "USD"), "$1,234.56");
  }
}

// Half the threads format dollars and half euros, so state shared between calls would surface as
// the wrong symbol. The environment is set before the first thread starts and outlives the joins,
// because changing it while others read it is a data race.
TEST(MoneyTest, FormatFromManyThreads) {
  auto env = testing::plainLocale();
  std::vector<std::thread> threads;
  // One counter per thread, sized up front and never resized, so the threads need no lock.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      const char* currency = t % 2 ? "USD" : "EUR";
      const std::string expected = t % 2 ? "\u2212$1,234.56" : "\u2212€1,234.56";
      for (int i = 0; i < 500; ++i) {
        // -123456 cents is -1234.56. Misses are counted and checked after the joins, giving one
        // message per thread instead of up to 500.
        if (Money::format(Decimal::fromCents(-123456), true, false, currency) != expected) {
          ++wrong[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// The short form follows the locale's currency format as the full one does: its
// separators, where the symbol goes and the space before it.
TEST(MoneyTest, ShortText) {
  // The size before rounding picks the form: under 1,000 plain, under 10,000 k with one digit,
  // under a million k without digits, then M with one digit. That is why 999.6 gives $1000, 9999
  // gives $10.0k and 999999 gives $1000k, none moving up a form. Ties use the exact quotient: 1150
  // is 1.15k and goes to 1.2k, 1250 is 1.25k and also goes to 1.2k.
  struct Case {
    const char* name;
    const char* locale;
    const char* amount;
    const char* expected;
  };
  const Case cases[] = {
      {"negative thousands", "C", "-1500", "\u2212$1.5k"},
      {"tens of thousands", "C", "12345", "$12k"},
      {"below a thousand", "C", "999", "$999"},
      {"rounds up to 1000 without k", "C", "999.6", "$1000"},
      {"rounds within the k form", "C", "9999", "$10.0k"},
      {"millions", "C", "2500000", "$2.5M"},
      {"negative millions", "C", "-2500000", "\u2212$2.5M"},
      {"exactly a thousand", "C", "1000", "$1.0k"},
      {"exactly ten thousand", "C", "10000", "$10k"},
      {"just under a million", "C", "999999", "$1000k"},
      {"billions group their millions", "C", "12345678901", "$12,345.7M"},
      {"zero", "C", "0", "$0"},
      {"half rounds to even", "C", "0.5", "$0"},
      {"half rounds to even up", "C", "1.5", "$2"},
      // 1.15 as a double lies just below the half.
      {"a half rounds on the exact value, not its double", "C", "1150", "$1.2k"},
      {"a half rounds to even", "C", "1250", "$1.2k"},
      {"more digits than a double holds", "C", "1234567.0000000000000000001", "$1.2M"},
      {"small negative keeps its sign", "C", "-0.4", "\u2212$0"},
      {"German thousands", "de_DE.UTF-8", "1500", "1,5k\u00a0$"},
      {"German negative millions", "de_DE.UTF-8", "-2500000",
       "\u2212"
       "2,5M\u00a0$"},
      {"German dollars", "de_DE.UTF-8", "999", "999\u00a0$"},
      {"German billions group", "de_DE.UTF-8", "12345678901", "12.345,7M\u00a0$"},
      {"French", "fr_FR.UTF-8", "234000", "234k\u00a0$US"},
      {"Swiss German symbol first", "de_CH.UTF-8", "1500",
       "$\u00a0"
       "1.5k"},
  };
  for (const Case& c : cases) {
    // The locale changes from row to row in one process, so shortText must not hold on to the
    // first one it saw.
    const ScopedEnvironment env = onlyLang(c.locale);
    EXPECT_EQ(Money::shortText(amount(c.amount)), c.expected) << c.name;
  }
}

// An axis's values keep apart: as many digits as their step needs, never fewer than alone.
TEST(MoneyTest, ShortTextOfAnAxisValue) {
  // The amount picks the unit and the step, measured in that unit, picks the digits: 500 is 0.5k
  // and needs one, 20000 is 0.02M and needs two. A step of 2000 needs none, yet 6000 keeps the
  // digit it has alone, $6.0k. Plain dollars stay whole whatever the step, and a zero or infinite
  // step counts as none.
  struct Case {
    const char* name;
    const char* locale;
    const char* amount;
    double step;
    const char* expected;
  };
  const Case cases[] = {
      {"thousands a half apart", "C", "449500", 500, "$449.5k"},
      {"its neighbour", "C", "450000", 500, "$450.0k"},
      {"thousands a fifth apart", "C", "12200", 200, "$12.2k"},
      {"whole thousands apart", "C", "450000", 2000, "$450k"},
      {"the k form's own digit stays", "C", "6000", 2000, "$6.0k"},
      {"millions twenty thousand apart", "C", "-1020000", 20000, "\u2212$1.02M"},
      {"millions a tenth apart", "C", "1500000", 100000, "$1.5M"},
      {"dollars keep none", "C", "999.5", 0.5, "$1000"},
      {"no step", "C", "449500", 0, "$450k"},
      {"a step that is not finite", "C", "449500", INFINITY, "$450k"},
      {"German thousands a half apart", "de_DE.UTF-8", "449500", 500, "449,5k\u00a0$"},
      {"German millions apart by thousands", "de_DE.UTF-8", "1020000", 20000, "1,02M\u00a0$"},
  };
  for (const Case& c : cases) {
    const ScopedEnvironment env = onlyLang(c.locale);
    EXPECT_EQ(Money::shortText(amount(c.amount), c.step), c.expected) << c.name;
  }
}

// A headline's cents are cut off where the locale's fraction starts, and the parts make up
// the full text.
TEST(MoneyTest, FormatSplit) {
  // The whole part keeps the minus and any leading symbol; the fraction starts at the decimal
  // separator and takes along whatever follows, such as the German no-break space and $.
  struct Case {
    const char* name;
    const char* locale;
    const char* amount;
    const char* whole;
    const char* fraction;
  };
  const Case cases[] = {
      {"dollars and cents", "C", "1234.5", "$1,234", ".50"},
      {"minus stays with the whole part", "C", "-12.3", "\u2212$12", ".30"},
      {"rounds to cents", "C", "0.125", "$0", ".12"},
      {"German, symbol after", "de_DE.UTF-8", "834261.69", "834.261", ",69\u00a0$"},
      {"German, negative", "de_DE.UTF-8", "-1234567",
       "\u2212"
       "1.234.567",
       ",00\u00a0$"},
      {"Swiss German, apostrophes", "de_CH.UTF-8", "834261.69",
       "$\u00a0"
       "834\u2019"
       "261",
       ".69"},
      {"French, narrow spaces", "fr_FR.UTF-8", "834261.69",
       "834\u202f"
       "261",
       ",69\u00a0$US"},
  };
  for (const Case& c : cases) {
    const ScopedEnvironment env = onlyLang(c.locale);
    const Money::SplitText split = Money::formatSplit(amount(c.amount));
    EXPECT_EQ(split, (Money::SplitText{c.whole, c.fraction})) << c.name;
    // Joining the parts must give exactly what format prints with cents, so the two can't drift
    // apart in rounding or symbols.
    EXPECT_EQ(split.whole + split.fraction, Money::format(amount(c.amount), true, false)) << c.name;
  }
}

}  // namespace
}  // namespace vellamor

namespace vellamor {
namespace {

// Amounts with no digits below the asked scale come back unchanged. Padding 1E+9999 out to cents
// would take some ten thousand digits, so such sizes must skip the rescaling.
TEST(MoneyTest, RoundedCopesWithAnyStoredSize) {
  struct Case {
    const char* amount;
    int scale;
    const char* expected;
  };
  const Case cases[] = {
      {"2.345", 2, "2.34"},  // halves to even
      {"2.355", 2, "2.36"},
      {"-0.005", 2, "0.00"},
      {"12.5", 0, "12"},
      // Too large for cents: already whole, so it stays as stored.
      {"1E+40", 2, "10000000000000000000000000000000000000000"},
      {"99999999999999999999999999999999999999", 2, "99999999999999999999999999999999999999"},
      {"1E+9999", 2, "1E+9999"},
  };
  for (const Case& c : cases) {
    // Rows must hold text that Decimal::parse accepts, since the result is dereferenced directly.
    const Decimal rounded = Money::rounded(*Decimal::parse(c.amount), c.scale);
    EXPECT_EQ(rounded, *Decimal::parse(c.expected)) << c.amount;
  }
}

// The bound is 1E+15 in either direction and is itself allowed; one cent more is refused.
TEST(MoneyTest, EnterableAmountsStopAtTheBound) {
  EXPECT_TRUE(Money::isEnterable(*Decimal::parse("1000000000000000")));
  EXPECT_TRUE(Money::isEnterable(*Decimal::parse("-1000000000000000")));
  EXPECT_TRUE(Money::isEnterable(Decimal()));
  EXPECT_FALSE(Money::isEnterable(*Decimal::parse("1000000000000000.01")));
  EXPECT_FALSE(Money::isEnterable(*Decimal::parse("-1E+16")));
}

}  // namespace
}  // namespace vellamor
