/*
 * Pins down how a ledger is made from transactions, rules and hand edits, and how it is read
 * afterwards. Table-driven tests call Ledger::resolve, matches and recurringKey directly, while
 * the construction tests fill a LedgerBuilder and check order, lookup and hidden accounts on what
 * it builds. Several tests use one result as the yardstick for another: resolve on a lone
 * transaction against the whole build, a plain stable sort against ledger order, and a one-thread
 * build against other thread counts, stretches and block layouts. Generated data comes from fixed
 * seeds or formulas, so a failure repeats.
 */
#include "kit/ledger/Ledger.h"
#include "kit/ledger/RuleMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/base/VellamorError.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Copies the whole list into a single block, so the caller's list stays intact and can be used for
// another build. An empty list still gives one block, with nothing in it.
TransactionBlocks blocksOf(const std::vector<Transaction>& transactions) {
  TransactionBlocks blocks;
  blocks.emplace_back(transactions.begin(), transactions.end());
  return blocks;
}

// ---------------------------------------------------------------------------------------
// resolve: which layer sets each field
// ---------------------------------------------------------------------------------------

// A card purchase whose cleaned name is "Blue Bottle Coffee" and whose guess is "dining".
Transaction coffee() {
  return tx("t1", "chk", "2025-03-03", "-4.50", "SQ *BLUE BOTTLE COFFEE #123 OAKLAND CA");
}

// Sets each outcome a rule can have here, so a case can show which of them an edit replaces and
// which come through. The rename has outer spaces and punctuation on purpose: if the name cleanup
// ran on it, the result would differ from what was written.
Rule fullRule(std::string id, std::string matchText) {
  Rule r = rule(std::move(id), std::move(matchText));
  r.setCategoryID = "treats";
  r.rename = "  Coffee Run!! ";
  r.addTags = {"caffeine"};
  r.markReviewed = true;
  return r;
}

// The defaults describe an entry that no rule or edit has touched, so a case names only the fields
// its layers change, besides the name and category that each case states. Splits are held as a
// count, not by content.
struct Expected {
  std::string name;
  std::string categoryID;
  std::optional<std::string> note;
  std::vector<std::string> tags;
  bool reviewed = false;
  std::optional<std::string> ruleID;
  bool edited = false;
  bool categoryChosen = false;
  std::optional<std::string> refundOf;
  bool excluded = false;
  std::size_t splits = 0;
};

// One transaction with the layers laid over it. An edit of nullopt reaches resolve as a null
// pointer, which is different from an edit that sets nothing: the latter still marks the entry as
// edited.
struct ResolveCase {
  const char* scenario;
  Transaction transaction;
  std::vector<Rule> rules;
  std::optional<TransactionEdit> edit;
  Expected expected;
};

// Builds the variants that differ by one field first, then the table. The empty rename and the
// empty category are set but empty, which is not the same as leaving the field unset, and the two
// are treated differently: the empty rename is passed over, the empty category is taken.
std::vector<ResolveCase> resolveCases() {
  Rule disabled = fullRule("off", "coffee");
  disabled.enabled = false;
  Rule emptyRename = rule("r", "coffee");
  emptyRename.rename = "";
  Rule emptyCategory = rule("r", "coffee");
  emptyCategory.setCategoryID = "";
  Rule second = rule("r2", "blue");
  second.setCategoryID = "other";
  second.addTags = {"second"};

  // Empty values do not mean the same thing in each field. An empty name, from a rule or an edit,
  // falls through to the layer below; an empty category id replaces what is below; empty tags
  // clear the rule's tags; an empty note or refund link ends up as none. Layers combine per field:
  // with the full rule and an edit of name and category, "Mine" and "groceries" come from the edit
  // while the "caffeine" tag and the reviewed mark still come from the rule.
  return {
      {"transaction only: cleaned description and guess",
       coffee(),
       {},
       std::nullopt,
       {.name = "Blue Bottle Coffee", .categoryID = "dining"}},
      {"payee is named instead of the description",
       withPayee(coffee(), "BLUE BOTTLE"),
       {},
       std::nullopt,
       {.name = "Blue Bottle", .categoryID = "dining"}},
      {"empty payee falls back to the description",
       withPayee(coffee(), ""),
       {},
       std::nullopt,
       {.name = "Blue Bottle Coffee", .categoryID = "dining"}},
      {"payee of spaces counts as present and is cleaned",
       withPayee(coffee(), "   "),
       {},
       std::nullopt,
       {.name = "", .categoryID = "dining"}},
      {"rule sets category, rename as written, tags, reviewed",
       coffee(),
       {fullRule("r", "coffee")},
       std::nullopt,
       {.name = "  Coffee Run!! ",
        .categoryID = "treats",
        .tags = {"caffeine"},
        .reviewed = true,
        .ruleID = "r"}},
      {"rule with empty rename keeps the cleaned name",
       coffee(),
       {emptyRename},
       std::nullopt,
       {.name = "Blue Bottle Coffee", .categoryID = "dining", .ruleID = "r"}},
      {"rule with empty category id sets the empty id",
       coffee(),
       {emptyCategory},
       std::nullopt,
       {.name = "Blue Bottle Coffee", .categoryID = "", .ruleID = "r"}},
      {"only the first matching rule applies",
       coffee(),
       {fullRule("r1", "bottle"), second},
       std::nullopt,
       {.name = "  Coffee Run!! ",
        .categoryID = "treats",
        .tags = {"caffeine"},
        .reviewed = true,
        .ruleID = "r1"}},
      {"a disabled rule does not shadow the next",
       coffee(),
       {disabled, second},
       std::nullopt,
       {.name = "Blue Bottle Coffee", .categoryID = "other", .tags = {"second"}, .ruleID = "r2"}},
      {"edit beats the rule field by field",
       coffee(),
       {fullRule("r", "coffee")},
       edit("t1").name("Mine").category("groceries"),
       {.name = "Mine",
        .categoryID = "groceries",
        .tags = {"caffeine"},
        .reviewed = true,
        .ruleID = "r",
        .edited = true,
        .categoryChosen = true}},
      {"edit reviewed false undoes the rule's mark",
       coffee(),
       {fullRule("r", "coffee")},
       edit("t1").reviewed(false),
       {.name = "  Coffee Run!! ",
        .categoryID = "treats",
        .tags = {"caffeine"},
        .reviewed = false,
        .ruleID = "r",
        .edited = true}},
      {"edit empty tags clear the rule's tags",
       coffee(),
       {fullRule("r", "coffee")},
       edit("t1").tags({}),
       {.name = "  Coffee Run!! ",
        .categoryID = "treats",
        .tags = {},
        .reviewed = true,
        .ruleID = "r",
        .edited = true}},
      {"edit empty name keeps the rule's rename",
       coffee(),
       {fullRule("r", "coffee")},
       edit("t1").name(""),
       {.name = "  Coffee Run!! ",
        .categoryID = "treats",
        .tags = {"caffeine"},
        .reviewed = true,
        .ruleID = "r",
        .edited = true}},
      {"edit empty name keeps the cleaned name",
       coffee(),
       {},
       edit("t1").name(""),
       {.name = "Blue Bottle Coffee", .categoryID = "dining", .edited = true}},
      {"edit empty note leaves no note",
       coffee(),
       {},
       edit("t1").note(""),
       {.name = "Blue Bottle Coffee", .categoryID = "dining", .edited = true}},
      {"edit note is shown",
       coffee(),
       {},
       edit("t1").note("with Sam"),
       {.name = "Blue Bottle Coffee", .categoryID = "dining", .note = "with Sam", .edited = true}},
      {"edit that sets nothing only marks edited",
       coffee(),
       {},
       edit("t1"),
       {.name = "Blue Bottle Coffee", .categoryID = "dining", .edited = true}},
      {"edit with the empty category id is a choice",
       coffee(),
       {},
       edit("t1").category(""),
       {.name = "Blue Bottle Coffee", .categoryID = "", .edited = true, .categoryChosen = true}},
      {"edit empty refund link means none",
       coffee(),
       {},
       edit("t1").refundOf(""),
       {.name = "Blue Bottle Coffee", .categoryID = "dining", .edited = true}},
      {"edit refund link, splits and exclusion",
       coffee(),
       {},
       edit("t1").refundOf("t0").excluded(true).splits(
           {split("s1", "3", "dining"), split("s2", "1.50", "gifts")}),
       {.name = "Blue Bottle Coffee",
        .categoryID = "dining",
        .edited = true,
        .refundOf = "t0",
        .excluded = true,
        .splits = 2}},
      {"the rule reads the raw text, not the edited name",
       coffee(),
       {fullRule("r", "sq *blue")},
       edit("t1").name("Something else"),
       {.name = "Something else",
        .categoryID = "treats",
        .tags = {"caffeine"},
        .reviewed = true,
        .ruleID = "r",
        .edited = true}},
  };
}

// Compares the fields one at a time rather than the entry as a whole, so a failure names the layer
// rule that broke, and the trace names the scenario.
TEST(LedgerResolve, LayersApplyFieldByField) {
  for (const ResolveCase& c : resolveCases()) {
    SCOPED_TRACE(c.scenario);
    // Resolve takes the edit by pointer, so the optional is turned into the address of its value
    // or null. The address points into the table, which the loop keeps alive until it ends.
    const LedgerEntry entry = Ledger::resolve(c.transaction, c.rules, c.edit ? &*c.edit : nullptr);
    // The raw transaction must come through unchanged; renames and edits show only in the entry's
    // own fields.
    EXPECT_EQ(entry.transaction, c.transaction);
    EXPECT_EQ(entry.name, c.expected.name);
    EXPECT_EQ(entry.categoryID, c.expected.categoryID);
    EXPECT_EQ(entry.note, c.expected.note);
    EXPECT_EQ(entry.tags, c.expected.tags);
    EXPECT_EQ(entry.reviewed, c.expected.reviewed);
    EXPECT_EQ(entry.ruleID, c.expected.ruleID);
    EXPECT_EQ(entry.edited, c.expected.edited);
    // Only an edit makes a category chosen. A rule that files the entry under "treats" leaves this
    // false, while an edit with the empty id sets it.
    EXPECT_EQ(entry.categoryChosen, c.expected.categoryChosen);
    EXPECT_EQ(entry.refundOf, c.expected.refundOf);
    EXPECT_EQ(entry.excluded, c.expected.excluded);
    EXPECT_EQ(entry.splits.size(), c.expected.splits);
  }
}

// ---------------------------------------------------------------------------------------
// matches
// ---------------------------------------------------------------------------------------

struct MatchCase {
  const char* scenario;
  Rule rule;
  Transaction transaction;
  bool expected;
};

// Leaves a bound unset when it is nullopt, which means no limit on that side. Bounds are inclusive
// and are compared with the size of the amount, not its sign: 10 to 10 takes both -10 and 10, and
// refuses -10.01.
Rule withBounds(Rule r, std::optional<std::string_view> min, std::optional<std::string_view> max) {
  if (min) r.minAmount = dec(*min);
  if (max) r.maxAmount = dec(*max);
  return r;
}

// An empty id is still a set account, not a wildcard: the rule then fails for a transaction on
// "chk" instead of matching on all accounts.
Rule onAccount(Rule r, std::string accountID) {
  r.accountID = std::move(accountID);
  return r;
}

Rule disabledRule(Rule r) {
  r.enabled = false;
  return r;
}

TEST(LedgerRuleMatch, MatchesTextBoundsAndAccount) {
  const Transaction blueBottle = tx("t", "chk", "2025-03-03", "-4.50", "BLUE BOTTLE COFFEE 0042");
  // The text searched is the lower-cased description, a space, then the payee, and the space is
  // there even without a payee. So "blue bottle coffee 0042 " contains "coffee 0042 " with its
  // trailing space, and with the payee added "0042 blue b" is found across the join. Nothing
  // precedes the description, so " blue" is not found. Empty match text is refused outright,
  // although a plain substring search would find it in any text.
  const MatchCase cases[] = {
      {"case-insensitive substring", rule("r", "Coffee"), blueBottle, true},
      {"text anywhere, not word-bound", rule("r", "ottle coff"), blueBottle, true},
      {"absent text", rule("r", "tea"), blueBottle, false},
      {"match text with a trailing space meets the joining space", rule("r", "coffee 0042 "),
       blueBottle, true},
      {"text may span description and payee", rule("r", "0042 blue b"),
       withPayee(blueBottle, "Blue Bottle"), true},
      {"nothing is trimmed from the match text", rule("r", " blue"), blueBottle, false},
      {"empty match text never matches", rule("r", ""), blueBottle, false},
      {"disabled rule never matches", disabledRule(rule("r", "coffee")), blueBottle, false},
      {"equal bounds match money out", withBounds(rule("r", "x"), "10", "10"),
       tx("t", "a", "2025-03-03", "-10", "X"), true},
      {"equal bounds match money in", withBounds(rule("r", "x"), "10", "10"),
       tx("t", "a", "2025-03-03", "10", "X"), true},
      {"bounds compare by value", withBounds(rule("r", "x"), "10.00", "10.0"),
       tx("t", "a", "2025-03-03", "-10", "X"), true},
      {"a cent above the upper bound", withBounds(rule("r", "x"), "10", "10"),
       tx("t", "a", "2025-03-03", "-10.01", "X"), false},
      {"a cent below the lower bound", withBounds(rule("r", "x"), "20", std::nullopt),
       tx("t", "a", "2025-03-03", "-19.99", "X"), false},
      {"only an upper bound", withBounds(rule("r", "x"), std::nullopt, "5"),
       tx("t", "a", "2025-03-03", "-4.99", "X"), true},
      {"same account", onAccount(rule("r", "coffee"), "chk"), blueBottle, true},
      {"other account", onAccount(rule("r", "coffee"), "sav"), blueBottle, false},
      {"empty account id matches no named account", onAccount(rule("r", "coffee"), ""), blueBottle,
       false},
      {"accents lower-case", rule("r", "CAFÉ"), tx("t", "a", "2025-03-03", "-3", "café luna"),
       true},
      {"decomposed accent matches composed text", rule("r", "Cafe\u0301"),
       tx("t", "a", "2025-03-03", "-3", "CAF\u00C9 LUNA"), true},
      {"full lower-casing of dotted capital I", rule("r", "İstanbul"),
       tx("t", "a", "2025-03-03", "-3", "İSTANBUL KEBAP"), true},
      {"the raw description, not the cleaned name", rule("r", "sq *"),
       tx("t", "a", "2025-03-03", "-3", "SQ *CORNER DELI"), true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Asks the matcher on its own first, then the same rule through resolve below, so the two
    // paths cannot drift apart.
    EXPECT_EQ(matches(c.rule, c.transaction), c.expected);
    // The ledger applies the rule exactly when it matches.
    const LedgerEntry entry = Ledger::resolve(c.transaction, {c.rule}, nullptr);
    EXPECT_EQ(entry.ruleID.has_value(), c.expected);
  }
}

// The build works out names, guesses and the rules' text scan once per distinct text; what
// depends on the amount or the account must still be decided per transaction.
TEST(LedgerRuleMatch, RepeatedTextsAreStillDecidedPerTransaction) {
  // Shared by the first three transactions, which differ only in amount, account and day. A rule
  // decision remembered by text alone would give all three the same rule.
  const std::string coffee = "BLUE BOTTLE COFFEE 0042";
  // The order matters, as the first match wins. The two narrow rules come before the one that
  // takes any coffee text; put first, that one would hide them both. The last rule matches none of
  // the transactions.
  const std::vector<Rule> rules = {
      withBounds(rule("small", "coffee"), std::nullopt, "5"),
      onAccount(rule("savings", "coffee"), "sav"),
      rule("any", "coffee"),
      rule("never", "tea"),
  };
  // The remaining groups repeat a text while changing something else a result could depend on:
  // money in, money out and zero for one, a payee present or absent for the next, a bank category
  // present or absent for the last.
  const std::vector<Transaction> given = {
      tx("t1", "chk", "2025-03-01", "-4.50", coffee),
      tx("t2", "sav", "2025-03-02", "-10", coffee),
      tx("t3", "chk", "2025-03-03", "-10", coffee),
      tx("t4", "chk", "2025-03-04", "25", "AMAZON REFUND"),
      tx("t5", "chk", "2025-03-05", "-25", "AMAZON REFUND"),
      tx("t6", "chk", "2025-03-06", "0", "AMAZON REFUND"),
      withPayee(tx("t7", "chk", "2025-03-07", "-3", "SQ *CORNER DELI"), "Corner Deli"),
      tx("t8", "chk", "2025-03-08", "-3", "SQ *CORNER DELI"),
      withBankCategory(tx("t9", "chk", "2025-03-09", "-3", "SHOP"), "mcc:5814"),
      withBankCategory(tx("t10", "chk", "2025-03-10", "3", "SHOP"), "mcc:5814"),
      tx("t11", "chk", "2025-03-11", "-3", "SHOP"),
  };
  LedgerBuilder builder;
  builder.account("chk").account("sav").add(given);
  for (const Rule& r : rules) builder.rule(r);
  const Ledger ledger = builder.build();
  for (const Transaction& t : given) {
    SCOPED_TRACE(t.id);
    const LedgerEntry* entry = ledger.entry(t.id);
    // Stops here if the lookup fails, since the lines below read through the pointer.
    ASSERT_NE(entry, nullptr);
    // Resolving the transaction alone has no other transaction to share work with, so it serves as
    // the reference for the entry from the build.
    const LedgerEntry alone = Ledger::resolve(t, rules, nullptr);
    EXPECT_EQ(entry->ruleID, alone.ruleID);
    EXPECT_EQ(entry->name, alone.name);
    EXPECT_EQ(entry->categoryID, alone.categoryID);
  }
  // Worked by hand, so the test does not rest on resolve alone. The first is 4.50, within the
  // limit of 5. The second is 10, over that limit, but lies on "sav". The third is 10 on "chk", so
  // both narrow rules pass it by and the general one takes it.
  EXPECT_EQ(ledger.entry("t1")->ruleID, "small");
  EXPECT_EQ(ledger.entry("t2")->ruleID, "savings");
  EXPECT_EQ(ledger.entry("t3")->ruleID, "any");
}

// ---------------------------------------------------------------------------------------
// construction: hidden accounts, ledger order, lookup by id
// ---------------------------------------------------------------------------------------

TEST(LedgerConstruction, HiddenAccountsLoseTheirEntriesButKeepTheirBalances) {
  // Three accounts are in play: one shown, one hidden and one the workspace does not know. Only
  // the hidden one drops its transactions, and the edit on "b" does not bring it back.
  const Ledger ledger = LedgerBuilder()
                            .account("chk")
                            .account(hidden(account("old")))
                            .add(tx("a", "chk", "2025-03-01", "-1"))
                            .add(tx("b", "old", "2025-03-02", "-2"))
                            .add(tx("c", "gone", "2025-03-03", "-3"))  // account unknown
                            .edit(edit("b").name("Edited"))
                            .point("old", "2025-03-02", "100")
                            .build();
  // The entry on the unknown account is kept, and comes first because its day is later. The
  // balance point of the hidden account is still listed below.
  EXPECT_EQ(ids(ledger.entries()), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(ledger.entry("b"), nullptr);
  ASSERT_EQ(ledger.balances().size(), 1u);
  EXPECT_EQ(ledger.balances()[0].accountID, "old");
}

TEST(LedgerConstruction, AnAccountIdHiddenOnceIsHidden) {
  // Two accounts share an id and one of them is hidden: the id's transactions go.
  const Ledger ledger = LedgerBuilder()
                            .account("dup")
                            .account(hidden(account("dup")))
                            .add(tx("a", "dup", "2025-03-01", "-1"))
                            .build();
  EXPECT_TRUE(ledger.entries().empty());
}

// Newest day first, then the larger id, both compared as text, and full ties in the order given.
// The cases also feed input that is already sorted or exactly reversed, where a shortcut could
// disturb the ties.
TEST(LedgerConstruction, EntriesAreInLedgerOrder) {
  // The expected order is written as descriptions because ids may repeat within a case and could
  // not tell tied transactions apart.
  struct Case {
    const char* scenario;
    std::vector<Transaction> given;
    std::vector<std::string> expectedDescriptions;
  };
  // Comparing as text explains the less obvious rows. "9" goes before "10" because the character 9
  // is greater than 1. "garbage" goes before "2025-03-01" because letters sort above digits, and
  // the empty day sorts below any other text, so it comes last.
  const Case cases[] = {
      {"same day: larger id first, later day before both",
       {tx("a", "x", "2025-03-01", "-1", "a"), tx("b", "x", "2025-03-01", "-1", "b"),
        tx("c", "x", "2025-03-02", "-1", "c")},
       {"c", "b", "a"}},
      {"ids compare as text, not numbers",
       {tx("9", "x", "2025-03-01", "-1", "nine"), tx("10", "x", "2025-03-01", "-1", "ten")},
       {"nine", "ten"}},
      {"equal day and id keep the given order",
       {tx("a", "x", "2025-03-01", "-1", "first"), tx("a", "x", "2025-03-01", "-1", "second"),
        tx("z", "x", "2025-02-01", "-1", "older")},
       {"first", "second", "older"}},
      {"a day that is not a key sorts by its text",
       {tx("a", "x", "2025-03-01", "-1", "march"), tx("b", "x", "garbage", "-1", "garbage"),
        tx("c", "x", "", "-1", "empty")},
       {"garbage", "march", "empty"}},
      {"already ordered input stays",
       {tx("b", "x", "2025-03-02", "-1", "b"), tx("a", "x", "2025-03-01", "-1", "a")},
       {"b", "a"}},
      {"oldest-first input is turned round",
       {tx("a", "x", "2025-03-01", "-1", "a"), tx("b", "x", "2025-03-01", "-1", "b"),
        tx("c", "x", "2025-03-02", "-1", "c")},
       {"c", "b", "a"}},
      {"oldest first but for an equal pair, which keeps its given order",
       {tx("a", "x", "2025-03-01", "-1", "first"), tx("a", "x", "2025-03-01", "-1", "second"),
        tx("z", "x", "2025-03-02", "-1", "newer")},
       {"newer", "first", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const Ledger ledger = LedgerBuilder().account("x").add(c.given).build();
    std::vector<std::string> descriptions;
    for (const LedgerEntry& e : ledger.entries()) descriptions.push_back(e.transaction.description);
    EXPECT_EQ(descriptions, c.expectedDescriptions);
  }
}

// The ledger order against a plain stable sort, on ids sharing long prefixes, repeated
// ids, day-shaped texts that are no dates and, in one run, days of other shapes.
TEST(LedgerConstruction, OrderAgreesWithAPlainStableSort) {
  for (const bool oddDays : {false, true}) {
    SCOPED_TRACE(oddDays ? "with days of other shapes" : "day-shaped days only");
    // A fixed seed for each run makes the same 2000 transactions come up each time, so a failing
    // position can be looked into again.
    std::mt19937 random(oddDays ? 11 : 12);
    // The first day is listed twice, so it is drawn more often and gives more ties on the day. Six
    // is also the number used to draw from this list, so the two must change together.
    const char* const days[] = {"2025-03-01", "2025-03-02", "2024-12-31",
                                "2025-13-45", "0000-00-00", "2025-03-01"};
    const char* const odd[] = {"2025-3-1", "", "2025-03-01T00", "zz"};
    std::vector<Transaction> given;
    for (int i = 0; i < 2000; ++i) {
      std::string day = days[random() % 6];
      if (oddDays && random() % 10 == 0) day = odd[random() % 4];
      // Only 300 numbers behind one long prefix for most of 2000 records: ids repeat often, and
      // two different ids first differ after eight equal characters, so a comparison that looked
      // only at the start could not settle them.
      std::string id = "TRN-0000" + std::to_string(random() % 300);
      if (random() % 7 == 0) id = std::to_string(random() % 30);
      // The description carries the position in the given list, which makes it unique. That is
      // what lets the check below notice two tied transactions that changed places.
      given.push_back(tx(id, "x", day, "-1", "n" + std::to_string(i)));
    }
    std::vector<Transaction> expected = given;
    // The reference uses the same comparison the order is defined by, and being stable it keeps
    // ties as given. The ledger must agree however it sorts.
    std::stable_sort(expected.begin(), expected.end(), Transaction::isNewer);

    const Ledger ledger = LedgerBuilder().account("x").add(given).build();
    ASSERT_EQ(ledger.entries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Asserts rather than expects, so one misplaced entry ends the test instead of reporting
      // each position after it.
      ASSERT_EQ(ledger.entries()[i].transaction.description, expected[i].description)
          << "position " << i;
    }
  }
}

TEST(LedgerConstruction, EntryLookupFindsTheFirstInLedgerOrder) {
  // The older of the two is added first, so a lookup that followed the given order instead of
  // ledger order would return the wrong one.
  const Ledger ledger = LedgerBuilder()
                            .account("x")
                            .add(tx("dup", "x", "2025-03-01", "-1", "older"))
                            .add(tx("dup", "x", "2025-03-05", "-1", "newer"))
                            .add(tx("solo", "x", "2025-03-02", "-1", "solo"))
                            .edit(edit("dup").note("shared"))
                            .build();
  struct Case {
    const char* scenario;
    const char* id;
    const char* expectedDescription;  // nullptr: no entry
  };
  const Case cases[] = {
      {"shared id gives the newest", "dup", "newer"},
      {"single id", "solo", "solo"},
      {"unknown id", "nope", nullptr},
      {"exact match only", "DUP", nullptr},
      {"no prefix match", "du", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const LedgerEntry* found = ledger.entry(c.id);
    if (!c.expectedDescription) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->transaction.description, c.expectedDescription);
    }
  }
  // Both transactions of the shared id carry the edit filed under it.
  for (const LedgerEntry& e : ledger.entries()) {
    if (e.transaction.id == "dup") {
      EXPECT_EQ(e.note, "shared");
    }
  }
}

TEST(LedgerConstruction, EditsAreFoundByTheirKeyAlone) {
  // The edit filed under "t1" names another transaction inside; the key decides.
  const Ledger ledger = LedgerBuilder()
                            .account("x")
                            .add(tx("t1", "x", "2025-03-01", "-1"))
                            .editUnder("t1", edit("other").name("By key"))
                            .editUnder("missing", edit("missing").name("Never read"))
                            .build();
  // The edit filed under an id with no transaction is ignored: it neither fails the build nor adds
  // an entry.
  ASSERT_EQ(ledger.entries().size(), 1u);
  EXPECT_EQ(ledger.entries()[0].name, "By key");
}

TEST(LedgerConstruction, LookupSurvivesMovingTheLedger) {
  // One id is too long for a string to keep inside itself and the other is short enough, so both
  // ways of holding the characters go through the move and the copy.
  Ledger original = LedgerBuilder()
                        .account("x")
                        .add(tx("a-long-identifier-beyond-small-strings", "x", "2025-03-01", "-1"))
                        .add(tx("b", "x", "2025-03-02", "-1"))
                        .build();
  const Ledger moved = std::move(original);
  ASSERT_NE(moved.entry("a-long-identifier-beyond-small-strings"), nullptr);
  // Compares addresses, not values: the lookup must lead into this ledger's own entries. "b" has
  // the later day, so it is the first entry.
  EXPECT_EQ(moved.entry("b"), &moved.entries()[0]);
  const Ledger copy = moved;  // NOLINT: a copy is still a complete value
  // The copy must find its own entry. A lookup still tied to the source would return an equal
  // entry at another address, and one that dangles once the source is gone.
  EXPECT_EQ(copy.entry("b"), &copy.entries()[0]);
}

// Edits fetched when the build needs them give the ledger of edits given at once, whichever
// thread fetches them, and an error in fetching them reaches the caller.
TEST(LedgerConstruction, EditsFetchedLateGiveTheSameLedgerAndTheirErrorsReachTheCaller) {
  LedgerBuilder builder;
  builder.account("x").account("y");
  // Three transactions share a day and the accounts alternate. Each fourth one is edited, from t0
  // to t36, and each eighth also gets the remaining fields.
  for (int i = 0; i < 40; ++i) {
    const std::string id = "t" + std::to_string(i);
    builder.add(tx(id, i % 2 ? "x" : "y", DayKey::adding(i / 3, "2025-03-01"), i % 2 ? "-5" : "5"));
    if (i % 4 != 0) continue;
    EditBuilder changed = edit(id).name("Edited " + id).category("groceries");
    // Every field an entry takes, on some.
    if (i % 8 == 0) {
      // Exclusion is set explicitly both ways: true for t0, t16 and t32, false for t8 and t24. An
      // edit that says false must survive the fetch as well as one that says true.
      changed.note("Note " + id).tags({"trip", id}).reviewed(true).excluded(i % 16 == 0);
      changed.refundOf("t1").splits({split("s1", "3", "groceries"), split("s2", "2", "rent")});
    }
    builder.edit(changed);
  }
  // The yardstick: the edits are at hand from the start and one thread does the work.
  const Ledger given = builder.build({.threads = 1});
  // As a file read in two parts lists them, with stale edits before the ones that count: of
  // t8 in the other list, of t12 in the same one.
  std::vector<EntryEditList> lists(2);
  // Added before the real edits, so they must lose. A later edit of the same id wins, whether it
  // stands later in the same list or in a later list.
  lists[0].add("t8", EntryEdit(edit("t8").name("Stale").category("rent")));
  lists[0].add("t12", EntryEdit(edit("t12").name("Stale")));
  // The ids compare as text, so "t12" is below "t2" and lands in the first list behind its stale
  // edit, while "t8" lands in the second. Changing this split would lose one of the two cases.
  for (const auto& [id, filed] : builder.edits) lists[id < "t2" ? 0 : 1].add(id, EntryEdit(filed));
  // The short stretch matters: 40 records would otherwise be few to share out among three threads.
  const Ledger::BuildOptions builds[] = {{.threads = 1}, {.threads = 3, .stretch = 4}};
  for (const Ledger::BuildOptions& options : builds) {
    SCOPED_TRACE(testing::Message() << options.threads << " threads");
    int calls = 0;
    // The callback stands where the finished edits would be passed. It makes a fresh index from
    // the same lists for each build.
    const Ledger fetched = Ledger::ofParts(
        builder.workspace, blocksOf(builder.transactions),
        [&] {
          ++calls;
          return Ledger::IndexedEdits(lists);
        },
        builder.balances, options);
    // The fetch must happen once per build, however many threads wait for its result.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fetched.entries(), given.entries());
    EXPECT_EQ(fetched.entry("t8")->name, "Edited t8");
    EXPECT_EQ(fetched.entry("t12")->name, "Edited t12");

    // The fetch fails while the build is under way, perhaps on another thread, and the error must
    // still arrive here with its own type. The lambda states its return type because a body that
    // only throws would otherwise be taken to return nothing and would not fit the parameter.
    EXPECT_THROW(Ledger::ofParts(
                     builder.workspace, blocksOf(builder.transactions),
                     []() -> Ledger::IndexedEdits {
                       throw VellamorError::invalid("The edits could not be read.");
                     },
                     builder.balances, options),
                 VellamorError);
  }
}

// A build holds equal names and categories once per thread, whether the name was cleaned,
// renamed by a rule or edited; past the texts it shares it still gives every entry its own.
TEST(LedgerConstruction, EntriesShareRepeatedNamesAndKeepDistinctOnes) {
  // The data mixes three kinds of repeated name, one for each way a name can arise, with a large
  // number of distinct ones that overrun the shared texts.
  LedgerBuilder builder;
  builder.account("x");
  Rule renamed = rule("r1", "RENAMED");
  renamed.rename = "Renamed";
  renamed.setCategoryID = "rent";
  builder.rule(renamed);
  // Letters only: the name cleanup may drop digits.
  const auto word = [](int i) {
    std::string text;
    // Writes the number in base 26 with the lowest digit first: 0 gives "a", 25 gives "z", 26
    // gives "ab". The loop runs before it tests, so 0 still gives a letter, and different numbers
    // give different words.
    do {
      text += static_cast<char>('a' + i % 26);
      i /= 26;
    } while (i > 0);
    return text;
  };
  const int count = 60'000;  // two thirds distinct: more names than a build shares
  for (int i = 0; i < count; ++i) {
    const std::string id = "t" + std::to_string(i);
    std::string description = "Shop " + word(i);
    if (i % 3 == 0) {
      // Each third record takes one of three turns: 0 has the repeated card text, 3 has a distinct
      // text that the rule renames, 6 keeps its "Shop" text but is edited, and 9 starts again. The
      // records between, such as 1 and 2, keep names of their own.
      switch (i / 3 % 3) {
        case 0:
          description = "SQ *BLUE BOTTLE COFFEE #123 OAKLAND CA";
          break;
        case 1:
          description = "RENAMED " + word(i);
          break;
        default:
          builder.edit(edit(id).name("Edited").category("groceries"));
      }
    }
    builder.add(tx(id, "x", DayKey::adding(i % 300, "2025-01-01"), "-5", description));
  }

  const Ledger one = builder.build({.threads = 1});
  const Ledger three = builder.build({.threads = 3});
  ASSERT_EQ(one.entries().size(), static_cast<std::size_t>(count));
  // Whole entries are compared, so the number of threads may change where texts are stored but not
  // what they say.
  EXPECT_EQ(one.entries(), three.entries());
  std::set<std::string> names;
  for (const LedgerEntry& entry : one.entries()) {
    const auto filed = builder.edits.find(entry.id());
    // Resolved outside the build, with the same rules and the edit filed under the id, so no text
    // shared between entries can have leaked into it.
    const LedgerEntry alone =
        Ledger::resolve(entry.transaction, builder.workspace.rules,
                        filed == builder.edits.end() ? nullptr : &filed->second);
    // Asserts so that a fault in sharing, which could touch thousands of entries, stops at the
    // first with its id.
    ASSERT_EQ(entry.name, alone.name) << entry.id();
    ASSERT_EQ(entry.categoryID, alone.categoryID) << entry.id();
    names.insert(entry.name);
  }
  // Guards the test itself: unless there are more distinct names than the pool takes by default,
  // the build would never reach the point where it stops sharing.
  ASSERT_GT(names.size(), SharedTextPool::defaultMost);

  // Each thread holds a repeated text once: the texts of one value lie in at most as many
  // places as there are threads.
  const auto places = [](const Ledger& ledger, const std::string& text) {
    // Collects the addresses of the characters, not the texts. Two entries with equal names count
    // once only if they use the same storage.
    std::set<const char*> found;
    for (const LedgerEntry& entry : ledger.entries()) {
      if (entry.name == text) found.insert(entry.name.data());
      if (entry.categoryID == text) found.insert(entry.categoryID.data());
    }
    return found.size();
  };
  // The cleaned name and the guessed categories are read from the ledger instead of written out,
  // so a change in the cleanup or the guesses does not break a test about sharing.
  const std::string repeated[] = {one.entry("t0")->name,
                                  one.entry("t0")->categoryID,
                                  one.entry("t1")->categoryID,
                                  "Renamed",
                                  "rent",
                                  "Edited",
                                  "groceries"};
  for (const std::string& text : repeated) {
    SCOPED_TRACE(text);
    // With one thread the count must be exactly one: zero would mean the text does not occur at
    // all and that the sharing went untested.
    EXPECT_EQ(places(one, text), 1u);
    EXPECT_LE(places(three, text), 3u);
  }
}

// The build frees each block of records once its kept records are entries: however the
// records lie in blocks (in ledger order or against it, blocks of hidden accounts alone,
// empty ones, an id in two blocks) and however the stretches cut across them, every kept
// transaction becomes its entry, as from one list.
TEST(LedgerConstruction, BlocksFreedAsTheyAreTakenLoseNoTransaction) {
  LedgerBuilder builder;
  builder.account("x").account("y").account(hidden(account("old")));
  for (int i = 0; i < 60; ++i) {
    const std::string id = "t" + std::to_string(i);
    // Nine of the 60 belong to the hidden account: 3, 10, 17 and so on up to 59. Two records share
    // a day, and the days run from the newest back.
    builder.add(tx(id, i % 7 == 3 ? "old" : (i % 2 ? "x" : "y"),
                   DayKey::adding(-(i / 2), "2025-06-01"), i % 3 ? "-4.25" : "4.25",
                   "SHOP " + std::to_string(i % 5)));
    if (i % 5 == 0) builder.edit(edit(id).name("Edited " + id).category("groceries"));
  }
  // Makes 61 records. The id is already used nine days later, so the two land in different blocks
  // in the layouts below and both must become entries, each with its own day.
  builder.add(tx("t7", "x", "2025-05-20", "-1", "same id again"));
  // One list and one thread give the expected entries. 51 shown records and the repeated id make
  // 52, so the check for more than 40 confirms that hiding did not empty the ledger.
  const Ledger whole = builder.build({.threads = 1});
  ASSERT_GT(whole.entries().size(), 40u);

  // Blocks of the records cut at `cuts`, with an empty block and a block of the hidden
  // account's records alone among them.
  const auto blocksAt = [&](std::vector<Transaction> records, std::vector<std::size_t> cuts) {
    // Takes the records by value because it moves them into the blocks. A cut at position i opens
    // a new block before record i, so a cut at 10 leaves positions 0 to 9 in the block before.
    TransactionBlocks blocks(1);
    // Gathers the hidden account's records from the first 20 positions. The later ones stay among
    // the shown records, so both a block with nothing to keep and blocks with something to skip
    // occur.
    TransactionBlock hiddenOnly;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (std::find(cuts.begin(), cuts.end(), i) != cuts.end()) blocks.emplace_back();
      (records[i].accountID == "old" && i < 20 ? hiddenOnly : blocks.back())
          .push_back(std::move(records[i]));
    }
    // Adds the empty block, then the hidden records out of their original place. That cannot
    // change the result, as they become no entries.
    blocks.emplace_back();
    blocks.push_back(std::move(hiddenOnly));
    return blocks;
  };
  // Turning the input round must not alter the ledger. No two records share both day and id, so
  // there are no ties whose given order would count.
  std::vector<Transaction> reversed = builder.transactions;
  std::reverse(reversed.begin(), reversed.end());
  const struct {
    const char* name;
    std::vector<Transaction> records;
    std::vector<std::size_t> cuts;
  } layouts[] = {
      {"newest first, even blocks", builder.transactions, {10, 20, 30, 40, 50}},
      {"newest first, one record a block", builder.transactions,
       [] {
         std::vector<std::size_t> every;
         // Cuts before positions 1 to 60, so each record has a block to itself. Those set aside as
         // hidden leave their block empty, which adds empty blocks in the middle as well.
         for (std::size_t i = 1; i < 61; ++i) every.push_back(i);
         return every;
       }()},
      {"oldest first, uneven blocks", reversed, {1, 2, 29, 59}},
  };
  // Stretches of 1 and 7 do not line up with most of the block bounds, so a block can be shared by
  // several stretches and must stay until the last of them has taken its records.
  const Ledger::BuildOptions builds[] = {
      {.threads = 1}, {.threads = 2, .stretch = 1}, {.threads = 3, .stretch = 7}, {.threads = 4}};
  for (const auto& layout : layouts) {
    for (const Ledger::BuildOptions& options : builds) {
      SCOPED_TRACE(testing::Message() << layout.name << ", " << options.threads
                                      << " threads, stretch " << options.stretch);
      // The blocks are made anew for each build, since a build uses up those it is given. The
      // layout keeps its own records for the next round.
      const Ledger built = Ledger::ofParts(builder.workspace, blocksAt(layout.records, layout.cuts),
                                           builder.edits, builder.balances, options);
      EXPECT_EQ(built.entries(), whole.entries());
    }
  }
}

TEST(LedgerConstruction, EmptyLedgerHasANewWorkspace) {
  const Ledger ledger;
  EXPECT_TRUE(ledger.entries().empty());
  EXPECT_TRUE(ledger.balances().empty());
  // A ledger made from nothing still offers categories, so code that lists them need not treat it
  // as a special case. Looking up the empty id below gives null.
  EXPECT_FALSE(ledger.workspace().categories.empty());
  EXPECT_EQ(ledger.entry(""), nullptr);
}

// ---------------------------------------------------------------------------------------
// recurringKey
// ---------------------------------------------------------------------------------------

TEST(LedgerRecurringKey, KeepsLettersAndTheFirstThreeWords) {
  // The key groups charges whose names differ in numbers, punctuation or case. Characters that are
  // not letters are dropped before words are counted, and only the plain space parts words.
  struct Case {
    const char* scenario;
    const char* name;
    const char* key;
  };
  // In "Uber   *Trip 4411 SF" the number loses all its characters and does not count as a word, so
  // "sf" is still the third. In "us*2k4" the dropped characters leave no gap and give "usk"; a tab
  // or no-break space joins its neighbours in the same way. A name without letters gives the empty
  // key, which unrelated names such as "#1234" and "" therefore share.
  const Case cases[] = {
      {"apostrophe and store number go", "Trader Joe's #552", "trader joes"},
      {"runs of spaces collapse, digits go", "Uber   *Trip 4411 SF", "uber trip sf"},
      {"accented letters stay, fourth word goes", "Café Luna Bar Grill", "café luna bar"},
      {"digits and hyphen drop", "7-Eleven", "eleven"},
      {"no letters gives the empty key", "#1234", ""},
      {"dropping joins neighbours", "us*2k4", "usk"},
      {"empty name", "", ""},
      {"leading and trailing spaces", "  Netflix  ", "netflix"},
      {"tab is no separator", "Blue\tBottle Coffee", "bluebottle coffee"},
      {"no-break space is no separator", "Blue\u00A0Bottle Coffee", "bluebottle coffee"},
      {"decomposed accent keeps the letter whole", "Cafe\u0301 Luna", "café luna"},
      {"other scripts are letters", "ΚΑΦΕ ΛΟΥΝΑ Αθήνα Κέντρο", "καφε λουνα αθήνα"},
      {"emoji drop", "☕ Coffee ☕ Shop", "coffee shop"},
      {"capital sharp s lower-cases", "STRAẞE Cafe", "straße cafe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(Ledger::recurringKey(c.name), c.key);
  }
}

}  // namespace
}  // namespace vellamor
