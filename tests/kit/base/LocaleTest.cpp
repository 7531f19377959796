/*
 * Checks how POSIX locale names become ICU identifiers, and which environment variable supplies
 * the name. LC_ALL comes first, then the variable of the category asked for, then LANG; the first
 * one that is set and not empty decides, and its value goes through the same conversion. Where no
 * usable name results, the answer is en_US.
 */
#include "kit/base/Locale.h"

#include <gtest/gtest.h>

#include "tests/kit/platform/ScopedEnvironment.h"

namespace vellamor {
namespace {

using testing::ScopedEnvironment;

TEST(LocaleTest, IcuLocaleIDFromPosixNames) {
  struct Case {
    const char* name;
    const char* posix;
    const char* expected;
  };
  // The codeset after "." and the modifier after "@" are cut off, so "de_DE.ISO-8859-15@euro"
  // leaves "de_DE". C and POSIX name no language and give en_US, as do texts that are not shaped
  // like a locale name, such as a path or a single letter.
  const Case cases[] = {
      {"plain", "de_DE", "de_DE"},
      {"codeset dropped", "de_DE.UTF-8", "de_DE"},
      {"codeset and modifier dropped", "de_DE.ISO-8859-15@euro", "de_DE"},
      {"modifier dropped", "sr_RS@latin", "sr_RS"},
      {"language only", "fr", "fr"},
      {"numeric territory", "es_419", "es_419"},
      {"C", "C", "en_US"},
      {"C with codeset", "C.UTF-8", "en_US"},
      {"POSIX", "POSIX", "en_US"},
      {"empty", "", "en_US"},
      {"path", "/usr/share/locale/xx", "en_US"},
      {"punctuation", "de_DE;rm", "en_US"},
      {"single letter", "x", "en_US"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(icuLocaleID(c.posix), c.expected) << c.name;
  }
}

TEST(LocaleTest, UserLocaleFollowsThePosixPrecedence) {
  struct Case {
    const char* name;
    // nullopt stands for a variable that is not set and "" for one set to nothing; both must be
    // passed over.
    std::optional<std::string> all, time, monetary, lang;
    LocaleCategory category;
    const char* expected;
  };
  // The last row shows that the search stops at the first set variable: POSIX gives en_US although
  // LC_MONETARY names de_DE.
  const Case cases[] = {
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       LocaleCategory::monetary, "en_US"},
      {"LANG=C", std::nullopt, std::nullopt, std::nullopt, "C", LocaleCategory::time, "en_US"},
      {"LANG only", std::nullopt, std::nullopt, std::nullopt, "fr_FR.UTF-8", LocaleCategory::time,
       "fr_FR"},
      {"category beats LANG", std::nullopt, std::nullopt, "de_DE.UTF-8", "fr_FR.UTF-8",
       LocaleCategory::monetary, "de_DE"},
      {"other category ignored", std::nullopt, std::nullopt, "de_DE.UTF-8", "fr_FR.UTF-8",
       LocaleCategory::time, "fr_FR"},
      {"LC_TIME for dates", std::nullopt, "ja_JP.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
       LocaleCategory::time, "ja_JP"},
      {"LC_ALL beats all", "it_IT.UTF-8", "ja_JP", "de_DE", "fr_FR", LocaleCategory::monetary,
       "it_IT"},
      {"empty LC_ALL is unset", "", std::nullopt, "de_DE", "fr_FR", LocaleCategory::monetary,
       "de_DE"},
      {"LC_ALL=POSIX", "POSIX", std::nullopt, "de_DE", "fr_FR", LocaleCategory::monetary, "en_US"},
  };
  for (const Case& c : cases) {
    // Made anew for each row so that no setting carries over to the next. LC_NUMERIC is left out
    // because no row asks for that category.
    ScopedEnvironment env{
        {"LC_ALL", c.all}, {"LC_TIME", c.time}, {"LC_MONETARY", c.monetary}, {"LANG", c.lang}};
    EXPECT_EQ(userLocaleID(c.category), c.expected) << c.name;
  }
}

TEST(LocaleTest, NumbersFollowLCNumeric) {
  {
    // The block ends this environment before the next one is set up. LC_MONETARY and LANG hold
    // other locales, so a lookup of the wrong variable would show.
    ScopedEnvironment env{{"LC_ALL", std::nullopt},
                          {"LC_NUMERIC", "de_DE.UTF-8"},
                          {"LC_MONETARY", "fr_FR.UTF-8"},
                          {"LANG", "en_GB.UTF-8"}};
    EXPECT_EQ(userLocaleID(LocaleCategory::numeric), "de_DE");
  }
  ScopedEnvironment env{{"LC_ALL", std::nullopt}, {"LC_NUMERIC", std::nullopt}, {"LANG", "en_GB"}};
  EXPECT_EQ(userLocaleID(LocaleCategory::numeric), "en_GB");
}

}  // namespace
}  // namespace vellamor
