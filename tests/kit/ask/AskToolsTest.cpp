// The assistant's transaction search and what the tools share: matching, counting, the
// total, the lines and what they remember.
#include "kit/ask/AskTools.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/kit/ask/AskFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Expected entry lines, written out in full so that a change of field order, separator or sign
// shows up. Fields are joined with U+00B7, and a negative amount starts with U+2212 rather than an
// ASCII hyphen, so typing "-" here would make the comparisons fail.
const std::string c1 =
    "2026-03-14 \u00B7 Corner Cafe \u00B7 \u2212$6.50 \u00B7 Dining \u00B7 Everyday Checking";
const std::string g1 =
    "2026-03-12 \u00B7 Trader Joes \u00B7 \u2212$84.10 \u00B7 Groceries \u00B7 Everyday Checking";
// Built with pending() in the household, which adds one more field after the account.
const std::string s1 =
    "2026-02-20 \u00B7 Hardware Store \u00B7 \u2212$49.99 \u00B7 Shopping \u00B7 Sapphire \u00B7 "
    "pending";
const std::string s2 =
    "2026-02-18 \u00B7 Book Shop \u00B7 \u2212$50.00 \u00B7 Shopping \u00B7 Sapphire";
// A positive amount carries an explicit plus sign.
const std::string s3 = "2026-02-15 \u00B7 Book Shop \u00B7 +$75.00 \u00B7 Shopping \u00B7 Sapphire";

// Without a newline, find gives npos and substr returns the whole text, which is what the one-line
// reply "No transactions match." relies on.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(AskToolsFind, FiltersCountsAndRemembers) {
  const Ledger ledger = household().build();
  struct Case {
    const char* scenario;
    AskTools::Search search;
    std::string header;
    std::vector<std::string> shown;
  };
  // Newest day first. t2 and t1 share 2026-03-05, and t2 comes first, an order that the tie in the
  // "largest" case depends on too.
  const std::vector<std::string> newest = {"c1", "g1", "r1", "c2", "t2",
                                           "t1", "p1", "s1", "s2", "s3"};
  // The count and total cover every match; the limit cuts only what is shown, so limit 3 still
  // reports 10 and +$2,392.41. The "shown" sentence appears only when something was left out. The
  // smallest amount is inclusive: 50 keeps s2 at 50.00 and drops s1 at 49.99, giving 2500 + 75 +
  // 300 - 300 - 84.10 - 50 = 2,440.90. Direction needs more than the sign: spending leaves out t1
  // and income leaves out t2, both in the transfer category.
  const Case cases[] = {
      {"no filter lists the ten newest",
       {},
       "10 transactions match, adding up to +$2,392.41.",
       newest},
      {"a limit below the matches says how many are shown",
       {.limit = 3},
       "10 transactions match, adding up to +$2,392.41. The 3 shown are the newest.",
       {"c1", "g1", "r1"}},
      {"a limit of 0 shows one",
       {.limit = 0},
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest.",
       {"c1"}},
      {"a negative limit shows one",
       {.limit = -4},
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest.",
       {"c1"}},
      {"a limit over 25 and over the matches lists them all",
       {.limit = 40},
       "10 transactions match, adding up to +$2,392.41.",
       newest},
      {"largest first, capitalised, equal sizes in ledger order",
       {.sort = "Largest", .limit = 3},
       "10 transactions match, adding up to +$2,392.41. The 3 shown are the largest.",
       {"p1", "t2", "t1"}},
      {"an unknown sort word keeps ledger order",
       {.sort = "oldest", .limit = 2},
       "10 transactions match, adding up to +$2,392.41. The 2 shown are the newest.",
       {"c1", "g1"}},
      {"category by name",
       {.category = "Dining"},
       "2 transactions match, adding up to \u2212$18.50.",
       {"c1", "c2"}},
      {"category by part of a name",
       {.category = "din"},
       "2 transactions match, adding up to \u2212$18.50.",
       {"c1", "c2"}},
      {"category by id",
       {.category = "groceries"},
       "2 transactions match, adding up to \u2212$64.10.",
       {"g1", "r1"}},
      {"an empty category filters nothing",
       {.category = "", .limit = 1},
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest.",
       {"c1"}},
      {"month",
       {.month = "2026-02"},
       "3 transactions match, adding up to \u2212$24.99.",
       {"s1", "s2", "s3"}},
      {"a month with one digit matches nothing", {.month = "2026-2"}, "No transactions match.", {}},
      {"one day",
       {.from = "2026-03-12", .to = "2026-03-12"},
       "1 transaction match, adding up to \u2212$84.10.",
       {"g1"}},
      {"a zero total has no sign",
       {.from = "2026-03-05", .to = "2026-03-05"},
       "2 transactions match, adding up to $0.00.",
       {"t2", "t1"}},
      {"from after to matches nothing",
       {.from = "2026-03-12", .to = "2026-03-01"},
       "No transactions match.",
       {}},
      {"query trimmed and lowered",
       {.query = "  CAFE\t"},
       "2 transactions match, adding up to \u2212$18.50.",
       {"c1", "c2"}},
      {"query in a tag",
       {.query = "weekly"},
       "1 transaction match, adding up to \u2212$84.10.",
       {"g1"}},
      {"query in a note",
       {.query = "big shop"},
       "1 transaction match, adding up to \u2212$84.10.",
       {"g1"}},
      {"a query of spaces searches no text",
       {.query = "   ", .limit = 1},
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest.",
       {"c1"}},
      {"spending leaves out refunds, pay and transfers",
       {.direction = "Spending"},
       "5 transactions match, adding up to \u2212$202.59.",
       {"c1", "g1", "c2", "s1", "s2"}},
      {"income leaves out spending and transfers",
       {.direction = "income"},
       "3 transactions match, adding up to +$2,595.00.",
       {"r1", "p1", "s3"}},
      {"an unknown direction filters nothing",
       {.direction = "sideways", .limit = 1},
       "10 transactions match, adding up to +$2,392.41. The 1 shown are the newest.",
       {"c1"}},
      {"smallest amount by magnitude, both signs",
       {.minAmount = dec("50")},
       "6 transactions match, adding up to +$2,440.90.",
       {"g1", "t2", "t1", "p1", "s2", "s3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // A new object for each case, because found ids pile up across searches on the same one.
    AskTools tools(ledger, askToday);
    EXPECT_EQ(firstLine(tools.find(c.search)), c.header);
    // Must follow find, which fills the list. Only shown entries are remembered, not all matches:
    // limit 3 gives three ids although ten match.
    EXPECT_EQ(tools.foundIDs(), c.shown);
  }
}

TEST(AskToolsFind, WritesOneLinePerShownEntry) {
  const Ledger ledger = household().build();
  AskTools tools(ledger, askToday);
  // Compares the whole text, so it also fixes that newlines stand between lines and none follows
  // the last entry.
  EXPECT_EQ(tools.find({.month = "2026-02"}),
            "3 transactions match, adding up to \u2212$24.99.\n" + s1 + "\n" + s2 + "\n" + s3);
  // The total includes c2 (-6.50 - 12.00 = -18.50) though only c1 gets a line.
  EXPECT_EQ(tools.find({.query = "corner", .limit = 1}),
            "2 transactions match, adding up to \u2212$18.50. The 1 shown are the newest.\n" + c1);
}

TEST(AskToolsFind, UnknownCategoryListsTheCategoriesAndRemembersNothing) {
  LedgerBuilder builder = household();
  // Sets the list that the reply will spell out, in this order and by name: the id "pay" appears
  // as "Pay".
  builder.withCategories({category("dining", CategoryKind::expense, "Dining"),
                          category("pay", CategoryKind::income, "Pay")});
  const Ledger ledger = builder.build();
  AskTools tools(ledger, askToday);
  // An unknown category is answered with a sentence, not an exception, and repeats the text as
  // typed. An unknown direction or sort word, by contrast, is simply ignored.
  EXPECT_EQ(tools.find({.category = "Pets"}),
            "There's no category called Pets. Categories: Dining, Pay.");
  EXPECT_TRUE(tools.foundIDs().empty());
}

TEST(AskToolsFind, EntryLineLeavesOutAnAccountWithoutName) {
  LedgerBuilder builder = household();
  // The card keeps its name, "Sapphire", yet the empty nickname drops the account field: the line
  // does not fall back to the name.
  builder.workspace.accounts[1].nickname = "";
  // The household has no account with the id "gone", so this line loses its account field for a
  // different reason than s2 does.
  builder.add(tx("u1", "gone", "2026-03-19", "-1.00", "Parking Meter"));
  builder.edit(edit("u1").category("no-such-category"));
  const Ledger ledger = builder.build();
  AskTools tools(ledger, askToday);
  EXPECT_EQ(tools.entryLine(*ledger.entry("s2")),
            "2026-02-18 \u00B7 Book Shop \u00B7 \u2212$50.00 \u00B7 Shopping");
  // The category is not dropped like the account: the id set by the edit is printed in place of a
  // name.
  EXPECT_EQ(tools.entryLine(*ledger.entry("u1")),
            "2026-03-19 \u00B7 Parking Meter \u00B7 \u2212$1.00 \u00B7 no-such-category");
}

// The second search finds g1 and r1 again and adds nothing. The third matches three entries but
// shows one, so only s1 joins the list.
TEST(AskToolsFind, FoundIdsKeepFirstSightingOnce) {
  const Ledger ledger = household().build();
  AskTools tools(ledger, askToday);
  tools.find({.category = "groceries"});               // g1, r1
  tools.find({.query = "trader", .sort = "largest"});  // g1 first, then r1
  tools.find({.month = "2026-02", .limit = 1});        // s1
  EXPECT_EQ(tools.foundIDs(), (std::vector<std::string>{"g1", "r1", "s1"}));
}

// All 200 searches offer s1, s2, s3 in that order. With checking and adding done under one lock,
// no interleaving can repeat an id or reorder them, so the result is exact despite the race
// between threads.
TEST(AskToolsFind, ConcurrentToolsShareOneFoundList) {
  const Ledger ledger = household().build();
  AskTools tools(ledger, askToday);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 50; ++j) {
        tools.find({.month = "2026-02"});
        tools.smartBudgetPlan(std::nullopt);
      }
    });
  }
  // Joining first matters twice: the threads use tools by reference, and the checks below must
  // read the list after the last write.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(tools.foundIDs(), (std::vector<std::string>{"s1", "s2", "s3"}));
  EXPECT_TRUE(tools.planned());
}

TEST(AskToolsFind, CategoryResolutionOrder) {
  LedgerBuilder builder;
  // Ids and names are crossed on purpose: "food" is the id of the first category and the name of
  // the second, so the result shows which rule wins. The categories' order here is part of the
  // test.
  builder.withCategories({category("food", CategoryKind::expense, "Fast Food"),
                          category("fastfood", CategoryKind::expense, "Food"),
                          category("Mixed", CategoryKind::expense, "Upper Id")});
  const Ledger ledger = builder.build();
  AskTools tools(ledger, askToday);
  struct Case {
    const char* text;
    const char* expected;  // category id, or "" for none
  } cases[] = {
      {"food", "food"},       // the id of the first category wins over the later exact name
      {"FOOD", "food"},       // the id is compared with the lowered text
      {"Food", "food"},       // the first category whose id or name fits
      {"fast", "food"},       // part of a name
      {"Mixed", ""},          // a stored id with capitals is never equal to lowered text
      {"upper id", "Mixed"},  // the name ignores case
      {"", ""},
      {"pets", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No match is a null pointer, mapped to "" below. Empty text must give null as well, although
    // it is trivially a part of every name.
    const Category* found = tools.findCategory(c.text);
    EXPECT_EQ(found ? found->id : "", c.expected);
  }
}

}  // namespace
}  // namespace vellamor
