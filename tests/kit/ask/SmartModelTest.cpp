// The on-device helpers: rewording the monthly recap and guessing categories, with the
// plain result whenever the model can't help.
#include "kit/ask/SmartModel.h"
#include "kit/ledger/Recap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/ask/AskFixtures.h"
#include "tests/kit/ask/FakeOnDeviceModel.h"

namespace vellamor {
namespace {

using namespace fixtures;
using testing::FakeOnDeviceModel;
using Availability = OnDeviceModel::Availability;

TEST(SmartModelReword, KeepsOnlyTheRecapsOwnAmounts) {
  const Ledger ledger = household().build();
  // The function needs its namespace here: the variable of the same name is already in scope in
  // its own initializer and would hide it. The result is dereferenced unchecked, which relies on
  // the household having a March recap.
  const Recap recap = *vellamor::recap(ledger, "2026-03", askToday);
  const std::string facts = recap.facts();
  // A reply is kept, with outer whitespace trimmed, only if every dollar amount in it belongs to
  // the recap. The whole-dollar form $2,417 of the net 2,417.40 is accepted, but $3 is a new
  // figure and $82.6 is not how the recap writes $82.60. One foreign amount rejects the whole
  // reply, and the plain facts come back with false.
  struct Case {
    const char* scenario;
    std::string reply;
    SmartModel::Reworded expected;
  } cases[] = {
      {"amounts as written, trimmed",
       "\n  March was calm: $2,500.00 in and $82.60 out.  \n",
       {"March was calm: $2,500.00 in and $82.60 out.", true}},
      {"whole-dollar forms are the recap's too",
       "You kept $2,417 of $2,500.",
       {"You kept $2,417 of $2,500.", true}},
      {"a paragraph without amounts", "A quiet month.", {"A quiet month.", true}},
      {"a total of its own", "You spent $82.60, about $3 a day.", {facts, false}},
      {"other rounding", "You spent $82.6 this month.", {facts, false}},
      {"an empty reply", " \n\t", {facts, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    FakeOnDeviceModel model(c.reply);
    EXPECT_EQ(SmartModel::reword(recap, model), c.expected);
    // Exactly one request, even for a rejected reply, so there is no second try. The ASSERT guards
    // the indexing below.
    ASSERT_EQ(model.requests.size(), 1u);
    EXPECT_EQ(model.requests[0].instructions,
              "Rewrite these facts about the user's month as a warm, plain three or four sentence "
              "recap. Keep every dollar amount exactly as written, add no new numbers, give no "
              "advice, no headings.");
    EXPECT_EQ(model.requests[0].prompt, facts);
    EXPECT_TRUE(model.requests[0].tools.empty());
  }
}

TEST(SmartModelReword, PlainFactsWithoutAWorkingModel) {
  const Ledger ledger = household().build();
  const Recap recap = *vellamor::recap(ledger, "2026-03", askToday);
  FakeOnDeviceModel failing;  // no reply: the request fails
  EXPECT_EQ(SmartModel::reword(recap, failing), (SmartModel::Reworded{recap.facts(), false}));
  // The reply itself would be acceptable, since it has no amounts. Only the model's availability
  // leads to the plain facts, and it has to be checked before anything is sent, as the empty
  // request list shows.
  FakeOnDeviceModel off("Lovely month.");
  off.available = Availability::notEnabled;
  EXPECT_EQ(SmartModel::reword(recap, off), (SmartModel::Reworded{recap.facts(), false}));
  EXPECT_TRUE(off.requests.empty());
  EXPECT_EQ(SmartModel::reword(recap), (SmartModel::Reworded{recap.facts(), false}));
}

TEST(SmartModelReword, DollarAmountsAsWritten) {
  // Digits and commas are taken greedily, so "$45," keeps its comma. A decimal part counts only
  // with two digits: "$1,234.5" is cut to "$1,234", while "$7.00." loses just the full stop. The
  // minus sign before "$3.10" is not part of the amount, and a dollar sign without a digit after
  // it yields nothing.
  EXPECT_EQ(SmartModel::dollarAmounts("$45, then $1,234.5 and $7.00. \u2212$3.10 $x $"),
            (std::vector<std::string>{"$45,", "$1,234", "$7.00", "$3.10"}));
}

// Entries in a batch, newest first: c1, g1, r1 … of the household.
std::vector<const LedgerEntry*> pointers(const Ledger& ledger, std::size_t count) {
  // Starts over at the first entry when count exceeds the ledger's size, so a small ledger can
  // fill a large batch. The ledger must have at least one entry for the remainder to be defined,
  // and must outlive the list, which points into it.
  std::vector<const LedgerEntry*> list;
  for (std::size_t i = 0; i < count; ++i)
    list.push_back(&ledger.entries()[i % ledger.entries().size()]);
  return list;
}

TEST(SmartModelCategorize, AsksWithTheExpenseCategoriesAndNumberedLines) {
  const Ledger ledger = household().build();
  // The blank line is skipped, and the third entry, which the reply leaves out, simply gets no
  // suggestion.
  FakeOnDeviceModel model("1: dining\n\n2: groceries");
  const auto suggestions =
      SmartModel::categorize(pointers(ledger, 3), ledger.workspace().categories, model);
  ASSERT_EQ(model.requests.size(), 1u);
  // Only expense categories are offered, in the workspace's order, and the income and transfer
  // categories are left out.
  EXPECT_EQ(model.requests[0].instructions,
            "You sort bank transactions into budget categories. The categories are: groceries "
            "(Groceries), home (Home), utilities (Utilities), gas (Gas), transport (Transport), "
            "health (Health), insurance (Insurance), dining (Dining), shopping (Shopping), "
            "subscriptions (Subscriptions), entertainment (Entertainment), travel (Travel). For "
            "each line, answer one line \"number: category_id\", or \"number: none\" when unsure. "
            "Nothing else.");
  EXPECT_EQ(model.requests[0].prompt,
            "1. Corner Cafe | Corner Cafe | \u2212$6.50\n"
            "2. Trader Joes | Trader Joes | \u2212$84.10\n"
            "3. Trader Joes | Trader Joes | $20.00");
  EXPECT_EQ(suggestions,
            (std::vector<CategorySuggestion>{
                {"c1", "dining", "Apple Intelligence thinks Corner Cafe is Dining."},
                {"g1", "groceries", "Apple Intelligence thinks Trader Joes is Groceries."}}));
}

TEST(SmartModelCategorize, SendsAtMostTwentyFive) {
  const Ledger ledger = household().build();
  // With 30 entries passed in, number 26 exists in the input but not in the batch sent, so that
  // answer must be dropped. Number 25 is the last valid one.
  FakeOnDeviceModel model("26: dining\n25: dining");
  const auto suggestions =
      SmartModel::categorize(pointers(ledger, 30), ledger.workspace().categories, model);
  ASSERT_EQ(model.requests.size(), 1u);
  const std::string& prompt = model.requests[0].prompt;
  // The lines are joined without a final newline, so 25 lines hold 24 newlines.
  EXPECT_EQ(std::count(prompt.begin(), prompt.end(), '\n'), 24);
  EXPECT_TRUE(prompt.ends_with("\n25. Payment Thank You | Payment Thank You | $300.00")) << prompt;
  ASSERT_EQ(suggestions.size(), 1u);
  EXPECT_EQ(suggestions[0].entryID, "t2");
}

TEST(SmartModelCategorize, NothingWithoutModelEntriesOrAnswer) {
  const Ledger ledger = household().build();
  // Each model here would answer with a valid line or fail outright, so the three empty results
  // come from three different causes. An unavailable model and an empty batch must be noticed
  // before asking, while the failing model is asked and gives nothing.
  FakeOnDeviceModel off("1: dining");
  off.available = Availability::deviceNotEligible;
  EXPECT_TRUE(
      SmartModel::categorize(pointers(ledger, 2), ledger.workspace().categories, off).empty());
  EXPECT_TRUE(off.requests.empty());
  FakeOnDeviceModel idle("1: dining");
  EXPECT_TRUE(SmartModel::categorize({}, ledger.workspace().categories, idle).empty());
  EXPECT_TRUE(idle.requests.empty());
  FakeOnDeviceModel failing;
  EXPECT_TRUE(
      SmartModel::categorize(pointers(ledger, 2), ledger.workspace().categories, failing).empty());
}

TEST(SmartModelCategorize, ReplyLines) {
  const Ledger ledger = household().build();
  const auto batch = pointers(ledger, 4);  // c1, g1, r1, c2
  // Narrower than the workspace's categories, so "other" and "income" are refused for not being in
  // this set.
  const std::set<std::string, std::less<>> allowed = {"dining", "groceries", "shopping"};
  const auto& categories = ledger.workspace().categories;
  // Numbers count from 1, so with four entries both 0 and 5 are out of range, and a number too
  // long for an integer is refused rather than wrapped. Spaces, tabs and punctuation around the
  // number and the id are trimmed, and the id's case is ignored. A colon between the two is
  // required. A trailing carriage return is not trimmed, so that line gives no suggestion.
  struct Case {
    const char* line;
    const char* entry;  // "" for no suggestion
    const char* category;
  } cases[] = {
      {"3: GROCERIES.", "r1", "groceries"},
      {"  4 :\tdining ", "c2", "dining"},
      {"+2: shopping", "g1", "shopping"},
      {":1: dining", "c1", "dining"},
      {"1:: dining", "c1", "dining"},
      {"**1**: *dining*", "c1", "dining"},
      {"1 dining", "", ""},
      {"0: dining", "", ""},
      {"5: dining", "", ""},
      {"-1: dining", "c1", "dining"},  // a dash is punctuation and trimmed first
      {"99999999999999999999: dining", "", ""},
      {"one: dining", "", ""},
      {"1:", "", ""},
      {"1: none", "", ""},
      {"1: other", "", ""},
      {"1: income", "", ""},
      {"1: dining\r", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto suggestion = SmartModel::parseReplyLine(c.line, batch, allowed, categories);
    // No suggestion is turned into "" to match the empty strings in the table. The conditional
    // yields a std::string, so the text is compared and not the pointers.
    EXPECT_EQ(suggestion ? suggestion->entryID : "", c.entry);
    EXPECT_EQ(suggestion ? suggestion->categoryID : "", c.category);
  }
}

TEST(SmartModelCategorize, NoUsableCategories) {
  const Ledger ledger = household().build();
  FakeOnDeviceModel model("1: other\n1: income");
  // Neither category may be suggested: the list in the instructions comes out empty, and replies
  // naming them are refused. The request is still sent, which the check on the instructions relies
  // on.
  const std::vector<Category> categories = {category("other"),
                                            category("income", CategoryKind::income)};
  EXPECT_TRUE(SmartModel::categorize(pointers(ledger, 1), categories, model).empty());
  EXPECT_EQ(model.requests[0].instructions,
            "You sort bank transactions into budget categories. The categories are: . For each "
            "line, answer one line \"number: category_id\", or \"number: none\" when unsure. "
            "Nothing else.");
}

}  // namespace
}  // namespace vellamor
