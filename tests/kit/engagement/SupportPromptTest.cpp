/*
 * Checks when a user is asked for support, and how the state behind that decision is kept as text
 * under keys in a defaults store. The tests seed a fresh in-memory store, call the functions and
 * read the stored text back, so the format is tested as well as the answers. The count, the
 * finished actions, the time of the last presentation and the never-show flag all feed one
 * decision. A positive decision also writes the presentation time, so the order of calls on one
 * store matters.
 */
#include "kit/engagement/SupportPrompt.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace vellamor {
namespace {

using SupportPrompt::Action;

// Seven days of 86400 seconds.
constexpr double week = 604800;

// The cast drops any fraction and is needed because whole chrono seconds can't be built from a
// double.
Timestamp at(double seconds) { return Timestamp(std::chrono::seconds(std::int64_t(seconds))); }

TEST(SupportPromptTest, ParseActions) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::set<Action> expected;
  };
  const Case cases[] = {
      {"absent", std::nullopt, {}},
      {"empty", std::string(), {}},
      {"garbage and empty pieces dropped",
       "share,,feedback,nonsense",
       {Action::feedback, Action::share}},
      {"case-sensitive", "Feedback,apps", {Action::apps}},
      {"blanks are not trimmed", " share,support", {Action::support}},
      {"duplicates collapse", "apps,apps,", {Action::apps}},
  };
  // Pieces must match exactly: " share" with its leading blank matches nothing, so "
  // share,support" leaves support alone.
  for (const Case& c : cases) {
    EXPECT_EQ(SupportPrompt::parseActions(c.stored), c.expected) << c.name;
  }
}

TEST(SupportPromptTest, RecordRewritesSortedAndTellsWhenAllFourAreDone) {
  MemoryUserDefaults defaults;
  // Parsing keeps share and feedback; adding apps and writing the set back also removes the empty
  // piece and the unknown word from the store.
  defaults.write(SupportPrompt::actionsKey, "share,,feedback,nonsense");
  EXPECT_FALSE(SupportPrompt::record(Action::apps, defaults));
  EXPECT_EQ(defaults.read(SupportPrompt::actionsKey), "apps,feedback,share");
  // Again: the same text, still not all four.
  EXPECT_FALSE(SupportPrompt::record(Action::apps, defaults));
  EXPECT_EQ(defaults.read(SupportPrompt::actionsKey), "apps,feedback,share");
  EXPECT_TRUE(SupportPrompt::record(Action::support, defaults));
  EXPECT_EQ(defaults.read(SupportPrompt::actionsKey), "apps,feedback,share,support");
  // Already complete: still true.
  EXPECT_TRUE(SupportPrompt::record(Action::share, defaults));
}

TEST(SupportPromptTest, NoteEngagementCountsUpFromAbsentAndStopsAtTheLargestCount) {
  MemoryUserDefaults defaults;
  SupportPrompt::noteEngagement(defaults);
  SupportPrompt::noteEngagement(defaults);
  // An absent count is taken as 0, so two calls give 2.
  EXPECT_EQ(defaults.read(SupportPrompt::engagementCountKey), "2");
  // This is the largest signed 64-bit value; one more would overflow, so the count has to stay
  // where it is.
  defaults.write(SupportPrompt::engagementCountKey, "9223372036854775807");
  SupportPrompt::noteEngagement(defaults);
  EXPECT_EQ(defaults.read(SupportPrompt::engagementCountKey), "9223372036854775807");
}

TEST(SupportPromptTest, ShouldPresent) {
  // The week's limit in the table follows from this: 1772900000 - 604800 = 1772295200.
  const double now = 1772900000;
  struct Case {
    const char* name;
    const char* count;
    const char* actions;
    const char* presentedAt;
    const char* neverShow;
    bool expected;
  };
  const Case cases[] = {
      {"count 4 is not enough", "4", nullptr, nullptr, nullptr, false},
      {"count 5, never presented", "5", nullptr, nullptr, nullptr, true},
      {"stored zero is never", "5", "", "0", nullptr, true},
      {"three actions still ask", "9", "apps,share,support", nullptr, nullptr, true},
      {"all four actions end it", "9", "apps,feedback,share,support", nullptr, nullptr, false},
      {"exactly a week ago", "5", nullptr, "1772295200", nullptr, true},
      {"a second short of a week", "5", nullptr, "1772295201", nullptr, false},
      {"presented in the future", "5", nullptr, "1772900100", nullptr, false},
      {"time that is not a number", "5", nullptr, "soon", nullptr, false},
      {"never show wins over everything", "50", nullptr, nullptr, "true", false},
      {"a count that is not a number reads 0", "many", nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    MemoryUserDefaults defaults;
    // A null column leaves its key absent, which is a different input from stored empty text.
    if (c.count) defaults.write(SupportPrompt::engagementCountKey, c.count);
    if (c.actions) defaults.write(SupportPrompt::actionsKey, c.actions);
    if (c.presentedAt) defaults.write(SupportPrompt::presentedAtKey, c.presentedAt);
    if (c.neverShow) defaults.write(SupportPrompt::neverShowKey, c.neverShow);
    // Read before the call, because shouldPresent may write this key.
    const std::optional<std::string> before = defaults.read(SupportPrompt::presentedAtKey);
    EXPECT_EQ(SupportPrompt::shouldPresent(at(now), defaults), c.expected) << c.name;
    if (c.expected) {
      // The presentation is stored, so the next one is a week away.
      EXPECT_EQ(defaults.read(SupportPrompt::presentedAtKey), "1772900000") << c.name;
      // This refused call must not move the stored time. If it did, the next call, exactly a week
      // after the first presentation, would be measured from a later start and refused.
      EXPECT_FALSE(SupportPrompt::shouldPresent(at(now + week - 1), defaults)) << c.name;
      EXPECT_TRUE(SupportPrompt::shouldPresent(at(now + week), defaults)) << c.name;
    } else {
      // A refusal leaves the key as it was, whether absent, in the future or unreadable like
      // "soon".
      EXPECT_EQ(defaults.read(SupportPrompt::presentedAtKey), before) << c.name;
    }
  }
}

TEST(SupportPromptTest, NeverShowIsStoredAsTrue) {
  MemoryUserDefaults defaults;
  // Five engagements would be enough on their own, so the refusal below comes from the flag.
  defaults.write(SupportPrompt::engagementCountKey, "5");
  SupportPrompt::setNeverShow(defaults);
  EXPECT_EQ(defaults.read(SupportPrompt::neverShowKey), "true");
  EXPECT_FALSE(SupportPrompt::shouldPresent(at(1772900000), defaults));
}

TEST(SupportPromptTest, ActionsAndLinks) {
  // Raw text is what gets stored, so an action that did not survive this round trip would be lost
  // on reading.
  for (const Action action : SupportPrompt::allActions) {
    EXPECT_EQ(SupportPrompt::actionFromRaw(SupportPrompt::rawValue(action)), action);
  }
  EXPECT_FALSE(SupportPrompt::actionFromRaw("Feedback"));
  EXPECT_EQ(SupportPrompt::Links::site(), "https://vellamor.app/");
  EXPECT_EQ(SupportPrompt::Links::apps(), "https://harrowfen.com/apps");
  // The query stands before the fragment; after the # it would be part of the fragment.
  EXPECT_EQ(SupportPrompt::Links::feedback(), "https://harrowfen.com/apps?app=vellamor#feedback");
  EXPECT_EQ(SupportPrompt::Links::support(), "https://harrowfen.com/support?app=vellamor");
}

}  // namespace
}  // namespace vellamor
