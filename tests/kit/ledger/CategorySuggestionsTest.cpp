/*
 * Checks the category suggestions drawn from a user's earlier choices, and the preview of which
 * entries a rule would match. A LedgerBuilder collects entries, edits and rules; the built ledger
 * is tallied by merchant key and chosen category, and entries that are still uncategorised get the
 * most frequent choice with a reason in words. The same answers are expected from the list call,
 * from the call for a single entry with a given tally, and from the callback version run on
 * several threads. The preview tests share one small ledger and vary the rule. Results come newest
 * first, and the comparisons depend on that order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Ledger.h"
#include "tests/support/InsightFixtures.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Corner Deli: a name that no built-in keyword files, so its entries start in "other".
Transaction deli(std::string id, std::string day, std::string_view amount = "-12.00",
                 std::string name = "Corner Deli") {
  return charge(std::move(id), std::move(day), amount, std::move(name));
}

// Flattens a suggestion into one string, such as "u dining: You put Corner Deli in Dining
// before.", so that a failed comparison is easy to read and order is checked along with content.
std::vector<std::string> describe(const std::vector<CategorySuggestion>& suggestions) {
  std::vector<std::string> out;
  for (const auto& s : suggestions) out.push_back(s.entryID + " " + s.categoryID + ": " + s.reason);
  return out;
}

struct SuggestionCase {
  const char* scenario;
  std::function<void(LedgerBuilder&)> setUp;
  std::vector<std::string> expected;
};

class HistorySuggestions : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(HistorySuggestions, ProposesTheUsersMostFrequentChoice) {
  const SuggestionCase& c = GetParam();
  LedgerBuilder builder;
  c.setUp(builder);
  EXPECT_EQ(describe(historySuggestions(builder.build())), c.expected);
}

const SuggestionCase suggestionCases[] = {
    {"FiledOnceByHand",
     [](LedgerBuilder& b) {
       // The hand-filed entry gets no suggestion itself. A single earlier choice is worded
       // "before"; from two on the reason gives the count. The entry of 9 March is listed ahead of
       // the one of 5 March.
       b.add(deli("chosen", "2025-03-01"));
       b.add(deli("u1", "2025-03-05"));
       b.add(deli("u2", "2025-03-09"));
       b.edit(edit("chosen").category("dining"));
     },
     {"u2 dining: You put Corner Deli in Dining before.",
      "u1 dining: You put Corner Deli in Dining before."}},
    {"FiledThreeTimes",
     [](LedgerBuilder& b) {
       for (const char* id : {"c1", "c2", "c3"}) {
         b.add(deli(id, "2025-03-01"));
         b.edit(edit(id).category("dining"));
       }
       b.add(deli("u", "2025-03-05"));
     },
     {"u dining: You put Corner Deli in Dining 3 times."}},
    {"TheReasonNamesTheEntrysOwnName",
     [](LedgerBuilder& b) {
       b.add(deli("chosen", "2025-03-01", "-12.00", "CORNER DELI #44"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("chosen").category("dining"));
       b.edit(edit("u").name("corner deli!"));
     },
     {"u dining: You put corner deli! in Dining before."}},
    {"RulePlacedOrHandPlacedOtherGetsNothing",
     [](LedgerBuilder& b) {
       // Neither candidate counts as uncategorised although both sit in "other": the user put
       // byHand there, and a rule has already handled byRule.
       b.add(deli("chosen", "2025-03-01"));
       b.add(deli("byHand", "2025-03-02"));
       b.add(deli("byRule", "2025-03-03", "-12.00", "ZZ 123"));
       b.edit(edit("chosen").category("dining"));
       b.edit(edit("byHand").category("other"));
       Rule keep = rule("keep", "zz");  // names the entry but leaves it in "other"
       keep.rename = "Corner Deli";
       b.rule(keep);
     },
     {}},
    {"MostOftenOtherProposesOther",
     [](LedgerBuilder& b) {
       // Two choices of "other" outvote one of dining, so the entry is offered the category it
       // already sits in. This differs from having no suggestion, because the user has chosen it
       // for this merchant.
       b.add(deli("o1", "2025-03-01"));
       b.add(deli("o2", "2025-03-02"));
       b.add(deli("d1", "2025-03-03"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("o1").category("other"));
       b.edit(edit("o2").category("other"));
       b.edit(edit("d1").category("dining"));
     },
     {"u other: You put Corner Deli in Other 2 times."}},
    {"DeletedFavouriteGivesNoSuggestion",
     [](LedgerBuilder& b) {
       // The favourite, chosen twice, names a category that does not exist in the ledger. The
       // entry then gets nothing; the runner-up, dining, does not step in.
       b.add(deli("g1", "2025-03-01"));
       b.add(deli("g2", "2025-03-02"));
       b.add(deli("d1", "2025-03-03"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("g1").category("gone"));
       b.edit(edit("g2").category("gone"));
       b.edit(edit("d1").category("dining"));
     },
     {}},
    {"ExcludedAndMoneyInChoicesCount",
     [](LedgerBuilder& b) {
       // Excluding or reviewing an entry, or money coming in, does not weaken a choice: both edits
       // count, which gives 2 times.
       b.add(deli("x", "2025-03-01"));
       b.add(deli("in", "2025-03-02", "12.00"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("x").category("groceries").excluded(true).reviewed(true));
       b.edit(edit("in").category("groceries"));
     },
     {"u groceries: You put Corner Deli in Groceries 2 times."}},
    {"NamesWithOneMerchantKeyShareATally",
     [](LedgerBuilder& b) {
       // Letter case, digits, punctuation and repeated spaces do not tell merchants apart, so both
       // names fall under "corner deli". The reason still quotes the entry's own spelling.
       b.add(deli("chosen", "2025-03-01", "-12.00", "CORNER DELI 0042"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("chosen").category("dining"));
       b.edit(edit("u").name("Corner  Deli."));
     },
     {"u dining: You put Corner  Deli. in Dining before."}},
    {"NamesWithoutLettersShareTheEmptyKey",
     [](LedgerBuilder& b) {
       b.add(deli("chosen", "2025-03-01", "-12.00", "#1234"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("chosen").category("dining"));
       b.edit(edit("u").name("*99*"));
     },
     {"u dining: You put *99* in Dining before."}},
    {"TieGoesToTheSmallestCategoryId",
     [](LedgerBuilder& b) {
       // With one choice each, the smallest id wins. Dining is added last and has the oldest of
       // the three dates, so neither of those could explain the result by coming first or newest.
       b.add(deli("s", "2025-03-03"));
       b.add(deli("g", "2025-03-02"));
       b.add(deli("d", "2025-03-01"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("s").category("shopping"));
       b.edit(edit("g").category("groceries"));
       b.edit(edit("d").category("dining"));
     },
     {"u dining: You put Corner Deli in Dining before."}},
    {"OtherMerchantsChoicesDoNotCount",
     [](LedgerBuilder& b) {
       b.add(deli("chosen", "2025-03-01", "-12.00", "Main Deli"));
       b.add(deli("u", "2025-03-05"));
       b.edit(edit("chosen").category("dining"));
     },
     {}},
    {"NoChoicesNoSuggestions", [](LedgerBuilder& b) { b.add(deli("u", "2025-03-05")); }, {}},
};

// The scenario becomes part of the test name, so it must be unique in its table and made of
// letters, digits and underscores; that is why these read as single words.
INSTANTIATE_TEST_SUITE_P(Cases, HistorySuggestions, ::testing::ValuesIn(suggestionCases),
                         [](const auto& info) { return std::string(info.param.scenario); });

// A ledger long enough to be read in stretches on threads: the suggestions are those each
// uncategorised entry gets from the whole ledger's tally, in ledger order, wherever the
// stretches begin (a name first seen in one stretch and chosen in another, names of one
// merchant key, ties, a chosen category that no longer exists).
TEST(HistorySuggestionsInStretches, MatchTheWholeLedgersTally) {
  std::mt19937 random(20261217);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* choices[] = {"dining", "groceries", "shopping", "gone", "other"};
  LedgerBuilder builder;
  for (int i = 0; i < 40'000; ++i) {
    const int merchant = pick(400);
    // The 400 merchants differ by two letters, not by a number, because digits drop out of the
    // merchant key and would merge them all into one. For the same reason the "#" suffix added to
    // about a quarter of the names leaves the key unchanged.
    std::string name = "Corner Deli " + std::string(1, static_cast<char>('a' + merchant % 26)) +
                       std::string(1, static_cast<char>('a' + merchant / 26));
    if (pick(4) == 0) name += " #" + std::to_string(pick(30));
    const std::string id = "t" + std::to_string(i);
    builder.add(deli(id, DayKey::adding(-pick(1500), "2026-12-01"), "-9.50", name));
    // About one entry in five is filed by hand, some 20 per merchant over five choices, so ties
    // and winners that no longer exist turn up often.
    if (pick(5) == 0) builder.edit(edit(id).category(choices[pick(5)]));
  }
  const Ledger ledger = builder.build();
  const CategoryTally tally = categoryTally(ledger);
  std::vector<std::string> expected;
  for (const LedgerEntry& entry : ledger.entries()) {
    if (!entry.isUncategorised()) continue;
    if (const auto suggestion = categorySuggestion(ledger, entry, tally)) {
      expected.push_back(suggestion->entryID + " " + suggestion->categoryID + ": " +
                         suggestion->reason);
    }
  }
  // Guards against an empty comparison: if hardly anything were suggested, the loop below would
  // agree without proving much.
  ASSERT_GT(expected.size(), 1000u);
  for (const std::size_t threads : {1, 2, 3, 4, 8}) {
    std::vector<std::string> found;
    forEachHistorySuggestion(
        ledger,
        [&](const LedgerEntry& entry, const std::string& categoryID, const std::string& reason) {
          // The callback appends to one vector without a lock, so the test relies on calls that
          // come one at a time and in ledger order, whatever the thread count.
          found.push_back(entry.id() + " " + categoryID + ": " + reason);
        },
        threads);
    EXPECT_EQ(found, expected) << threads << " threads";
  }
}

TEST(CategorySuggestion, AnswersForOneEntryFromAGivenTally) {
  const Ledger ledger = LedgerBuilder().add(deli("u", "2025-03-05")).build();
  const LedgerEntry& entry = *ledger.entry("u");

  // The ledger holds no choices at all, so the answer can come from nowhere but this tally. Its
  // outer key is the merchant key, in lower case, and its inner key the category id: travel with 4
  // beats dining with 1.
  CategoryTally tally;
  tally["corner deli"]["travel"] = 4;
  tally["corner deli"]["dining"] = 1;
  const auto suggestion = categorySuggestion(ledger, entry, tally);
  ASSERT_TRUE(suggestion);
  EXPECT_EQ(*suggestion,
            (CategorySuggestion{"u", "travel", "You put Corner Deli in Travel 4 times."}));
  EXPECT_EQ(suggestion->id(), "u");

  EXPECT_FALSE(categorySuggestion(ledger, entry, CategoryTally{}));
  tally.clear();
  tally["corner"]["travel"] = 1;  // another merchant
  EXPECT_FALSE(categorySuggestion(ledger, entry, tally));
}

TEST(CategorySuggestion, EqualityAndHashCoverEveryField) {
  const CategorySuggestion a{"u", "dining", "You put X in Dining before."};
  EXPECT_EQ(a, (CategorySuggestion{"u", "dining", "You put X in Dining before."}));
  EXPECT_EQ(a.hash(), (CategorySuggestion{"u", "dining", "You put X in Dining before."}).hash());
  EXPECT_NE(a, (CategorySuggestion{"v", "dining", "You put X in Dining before."}));
  EXPECT_NE(a, (CategorySuggestion{"u", "travel", "You put X in Dining before."}));
  EXPECT_NE(a, (CategorySuggestion{"u", "dining", "You put X in Dining 2 times."}));
}

// --- rule preview ----------------------------------------------------------------------

struct PreviewCase {
  const char* scenario;
  std::function<void(Rule&)> shape;  // applied to an enabled rule with match text "city gym"
  std::vector<std::string> matching;
  std::vector<std::string> filedByHand;
};

// gym1: CITY GYM 0042 renamed by the user; gym2: payee-less "CITY GYM"; gym3: filed by hand
// in health; gym4: filed by hand in fitness; gym5: money in of 12.00 on another account;
// gymnasium: "CITY GYMNASIUM"; other: an unrelated charge.
Ledger previewLedger() {
  // The amounts sit around the bounds of 10 and 15 used below: gym2 and gym1 lie exactly on them,
  // while gym4 at 9.99 and gym3 at 15.01 fall just outside.
  return LedgerBuilder()
      .add(charge("gym1", "2025-03-01", "-15.00", "CITY GYM 0042"))
      .add(charge("gym2", "2025-03-02", "-10.00", "CITY GYM"))
      .add(charge("gym3", "2025-03-03", "-15.01", "City Gym Annual"))
      .add(charge("gym4", "2025-03-04", "-9.99", "City Gym"))
      .add(charge("gym5", "2025-03-05", "12.00", "City Gym", "card"))
      .add(charge("gymnasium", "2025-03-06", "-40.00", "CITY GYMNASIUM"))
      .add(charge("other", "2025-03-07", "-40.00", "Corner Deli"))
      .category(category("fitness"))
      .edit(edit("gym1").name("My Gym"))
      .edit(edit("gym3").category("health"))
      .edit(edit("gym4").category("fitness"))
      .build();
}

class RulePreview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(RulePreview, ListsMatchesAndEntriesFiledByHand) {
  const PreviewCase& c = GetParam();
  Rule r = rule("r", "city gym");
  c.shape(r);
  const Ledger ledger = previewLedger();
  // Both names need the qualifier. Inside this test RulePreview means the fixture class, and the
  // variable preview hides the function of the same name in its own initialiser.
  const vellamor::RulePreview preview = vellamor::preview(ledger, r);
  EXPECT_EQ(ids(preview.matching), c.matching);
  EXPECT_EQ(ids(preview.filedByHand), c.filedByHand);
}

// A rule is matched as a substring of the bank's text, so "city gym" also finds CITY GYMNASIUM,
// and gym1 matches despite its new name. filedByHand holds the matches that the user put in a
// category other than the rule's: with fitness that is gym3, with health it is gym4, and a rule
// that sets no category has none. An empty match text matches nothing, while a single space
// matches each entry in this ledger.
const PreviewCase previewCases[] = {
    {"MatchesBankTextWhateverTheName",
     [](Rule&) {},
     {"gymnasium", "gym5", "gym4", "gym3", "gym2", "gym1"},
     {}},
    {"HandFiledInAnotherCategory",
     [](Rule& r) { r.setCategoryID = "fitness"; },
     {"gymnasium", "gym5", "gym4", "gym3", "gym2", "gym1"},
     {"gym3"}},
    {"DisabledRulePreviewsTheSame",
     [](Rule& r) {
       r.enabled = false;
       r.setCategoryID = "health";
     },
     {"gymnasium", "gym5", "gym4", "gym3", "gym2", "gym1"},
     {"gym4"}},
    {"CaseIsIgnored",
     [](Rule& r) { r.matchText = "CiTy GyM"; },
     {"gymnasium", "gym5", "gym4", "gym3", "gym2", "gym1"},
     {}},
    {"TrailingSpaceMatchesTheEndOfAPayeelessDescription",
     [](Rule& r) { r.matchText = "gym "; },
     {"gym5", "gym4", "gym3", "gym2", "gym1"},
     {}},
    {"BoundsAreInclusiveOnTheMagnitude",
     [](Rule& r) {
       r.minAmount = dec("10");
       r.maxAmount = dec("15");
     },
     {"gym5", "gym2", "gym1"},
     {}},
    {"AccountMustBeTheRulesAccount", [](Rule& r) { r.accountID = "card"; }, {"gym5"}, {}},
    {"EmptyMatchTextPreviewsNothing",
     [](Rule& r) {
       r.matchText = "";
       r.setCategoryID = "fitness";
     },
     {},
     {}},
    {"ASpaceMatchesEveryEntry",
     [](Rule& r) { r.matchText = " "; },
     {"other", "gymnasium", "gym5", "gym4", "gym3", "gym2", "gym1"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RulePreview, ::testing::ValuesIn(previewCases),
                         [](const auto& info) { return std::string(info.param.scenario); });

}  // namespace
}  // namespace vellamor
