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

Decimal amount(const char* text) {
  auto value = Decimal::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal());
}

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
  EXPECT_EQ(Money::format(amount("5"), true, false), "$5.00") << "USD by default";
}

TEST(MoneyTest, FormatFollowsTheLocale) {
  {
    ScopedEnvironment env{{"LC_ALL", std::nullopt}, {"LC_MONETARY", "de_DE.UTF-8"}, {"LANG", "C"}};
    const std::string text = Money::format(amount("-1234.56"), true, false, "EUR");
    EXPECT_EQ(text.rfind("\u2212", 0), 0u) << text;
    EXPECT_NE(text.find("1.234,56"), std::string::npos) << text;
    EXPECT_NE(text.find("€"), std::string::npos) << text;
  }
  {
    ScopedEnvironment env{{"LC_ALL", "POSIX"}, {"LC_MONETARY", "de_DE.UTF-8"}};
    EXPECT_EQ(Money::format(amount("1234.56"), true, false, "USD"), "$1,234.56");
  }
}

TEST(MoneyTest, FormatFromManyThreads) {
  auto env = testing::plainLocale();
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      const char* currency = t % 2 ? "USD" : "EUR";
      const std::string expected = t % 2 ? "\u2212$1,234.56" : "\u2212€1,234.56";
      for (int i = 0; i < 500; ++i) {
        if (Money::format(Decimal::fromCents(-123456), true, false, currency) != expected) {
          ++wrong[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(MoneyTest, ShortText) {
  struct Case {
    const char* name;
    const char* amount;
    const char* expected;
  };
  const Case cases[] = {
      {"negative thousands", "-1500", "\u2212$1.5k"},
      {"tens of thousands", "12345", "$12k"},
      {"below a thousand", "999", "$999"},
      {"rounds up to 1000 without k", "999.6", "$1000"},
      {"rounds within the k form", "9999", "$10.0k"},
      {"millions", "2500000", "$2.5M"},
      {"negative millions", "-2500000", "\u2212$2.5M"},
      {"exactly a thousand", "1000", "$1.0k"},
      {"exactly ten thousand", "10000", "$10k"},
      {"just under a million", "999999", "$1000k"},
      {"zero", "0", "$0"},
      {"half rounds to even", "0.5", "$0"},
      {"half rounds to even up", "1.5", "$2"},
      {"small negative keeps its sign", "-0.4", "\u2212$0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Money::shortText(amount(c.amount)), c.expected) << c.name;
  }
}

// An axis's values keep apart: as many digits as their step needs, never fewer than alone.
TEST(MoneyTest, ShortTextOfAnAxisValue) {
  struct Case {
    const char* name;
    const char* amount;
    double step;
    const char* expected;
  };
  const Case cases[] = {
      {"thousands a half apart", "449500", 500, "$449.5k"},
      {"its neighbour", "450000", 500, "$450.0k"},
      {"thousands a fifth apart", "12200", 200, "$12.2k"},
      {"whole thousands apart", "450000", 2000, "$450k"},
      {"the k form's own digit stays", "6000", 2000, "$6.0k"},
      {"millions twenty thousand apart", "-1020000", 20000, "\u2212$1.02M"},
      {"millions a tenth apart", "1500000", 100000, "$1.5M"},
      {"dollars keep none", "999.5", 0.5, "$1000"},
      {"no step", "449500", 0, "$450k"},
      {"a step that is not finite", "449500", INFINITY, "$450k"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Money::shortText(amount(c.amount), c.step), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vellamor

namespace vellamor {
namespace {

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
    const Decimal rounded = Money::rounded(*Decimal::parse(c.amount), c.scale);
    EXPECT_EQ(rounded, *Decimal::parse(c.expected)) << c.amount;
  }
}

TEST(MoneyTest, EnterableAmountsStopAtTheBound) {
  EXPECT_TRUE(Money::isEnterable(*Decimal::parse("1000000000000000")));
  EXPECT_TRUE(Money::isEnterable(*Decimal::parse("-1000000000000000")));
  EXPECT_TRUE(Money::isEnterable(Decimal()));
  EXPECT_FALSE(Money::isEnterable(*Decimal::parse("1000000000000000.01")));
  EXPECT_FALSE(Money::isEnterable(*Decimal::parse("-1E+16")));
}

}  // namespace
}  // namespace vellamor
