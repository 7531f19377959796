/*
 * Checks the rules that turn bank transactions and the user's edits into ledger entries: how two
 * edits of one transaction merge, how splits take their sign, when an entry counts as
 * uncategorised and which transaction is newer. Most tests run a table of named cases through one
 * method. The last one fills an edit list with very short and very long ids and checks that copies
 * and moves keep every id with its own edit.
 */
#include "kit/model/Transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

// Small counts such as 50, 100 and 200 are enough, since the merge test only needs to know which
// stamp is later.
Timestamp at(long long seconds) { return Timestamp(std::chrono::seconds(seconds)); }

// Dereferences the parse result without a check, so the text must be a valid decimal.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// In receiver.merged(argument) each field present in the receiver wins and absent ones come from
// the argument. The stamp and device follow the later of the two edits, with a tie going to the
// receiver, and the transaction id is the argument's.
TEST(TransactionTest, MergedLaysPresentFieldsOfTheReceiverOverTheArgument) {
  TransactionEdit stored("t1", at(100), "iPhone");
  stored.name = "Stored name";
  stored.note = "stored note";
  stored.tags = std::vector<std::string>{"a", "b"};
  stored.reviewed = true;
  stored.splits = std::vector<Split>{{.id = "s", .amount = 5, .categoryID = "dining"}};
  stored.excluded = true;
  stored.categoryID = "dining";

  struct Case {
    const char* name;
    TransactionEdit receiver;
    TransactionEdit expected;
  };
  // Uses an id other than "t1" so that the final check can tell whose id the result took.
  auto receiver = [](Timestamp t, const char* device) {
    return TransactionEdit("other", t, device);
  };
  std::vector<Case> cases;
  {
    // Each expected value starts as a copy of stored, and only what the merge should change is set
    // afterwards.
    Case c{"absent fields keep the argument's", receiver(at(200), "Mac"), stored};
    c.expected.updatedAt = at(200);
    c.expected.device = "Mac";
    cases.push_back(c);
  }
  {
    // Presence decides, not content: an empty name or list and a false flag still replace the
    // stored values. The note and category stay absent in the receiver, so the stored ones remain.
    Case c{"present empty and false values win", receiver(at(200), "Mac"), stored};
    c.receiver.name = "";
    c.receiver.tags = std::vector<std::string>{};
    c.receiver.reviewed = false;
    c.receiver.splits = std::vector<Split>{};
    c.receiver.excluded = false;
    c.receiver.refundOf = "t0";
    c.expected.name = "";
    c.expected.tags = std::vector<std::string>{};
    c.expected.reviewed = false;
    c.expected.splits = std::vector<Split>{};
    c.expected.excluded = false;
    c.expected.refundOf = "t0";
    c.expected.updatedAt = at(200);
    c.expected.device = "Mac";
    cases.push_back(c);
  }
  {
    // Time plays no part in choosing fields: the receiver's stamp of 50 is older than 100, yet its
    // category "travel" wins.
    Case c{"an earlier receiver still wins its fields but not the stamp", receiver(at(50), "Mac"),
           stored};
    c.receiver.categoryID = "travel";
    c.expected.categoryID = "travel";
    cases.push_back(c);  // updatedAt 100 and device "iPhone" stay the argument's
  }
  {
    Case c{"equal stamps take the receiver's device", receiver(at(100), "Mac"), stored};
    c.expected.device = "Mac";
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TransactionEdit result = c.receiver.merged(stored);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(result.transactionID, "t1");  // the argument's, never compared
  }
}

// The stored sign of a split is ignored; its magnitude takes the sign of the transaction. Under
// -50 a split of 30 or -30 becomes -30, under 40 a split of -25 becomes 25, and an amount of 0
// counts as positive, so -5 becomes 5.
TEST(TransactionTest, PartsSignEachSplitsMagnitudeLikeTheTransaction) {
  using Parts = std::vector<LedgerEntry::Part>;
  // The entry's own category, "shopping", should show up only when there are no splits, as the
  // single part carrying the whole amount.
  auto entry = [](const char* amount, std::vector<Split> splits) {
    LedgerEntry e;
    e.transaction = Transaction{.id = "t", .amount = dec(amount)};
    e.categoryID = "shopping";
    e.splits = std::move(splits);
    return e;
  };
  auto split = [](const char* amount, const char* category) {
    return Split{.id = category, .amount = dec(amount), .categoryID = category};
  };
  struct Case {
    const char* name;
    LedgerEntry entry;
    Parts expected;
  };
  LedgerEntry excluded = entry("-50", {split("30", "a"), split("20", "b")});
  excluded.excluded = true;
  const Case cases[] = {
      {"unsplit purchase", entry("-12.34", {}), {{"shopping", dec("-12.34")}}},
      {"purchase split",
       entry("-50", {split("30", "a"), split("20", "b")}),
       {{"a", -30}, {"b", -20}}},
      {"purchase with splits stored negative stays money out",
       entry("-50", {split("-30", "a"), split("-20", "b")}),
       {{"a", -30}, {"b", -20}}},
      {"mixed stored signs follow the transaction",
       entry("-50", {split("-30", "a"), split("20", "b")}),
       {{"a", -30}, {"b", -20}}},
      {"money in split", entry("40", {split("25", "a"), split("15", "b")}), {{"a", 25}, {"b", 15}}},
      {"money in with a negative split",
       entry("40", {split("-25", "a"), split("15", "b")}),
       {{"a", 25}, {"b", 15}}},
      {"zero amount counts as positive",
       entry("0", {split("-5", "a"), split("5", "b")}),
       {{"a", 5}, {"b", 5}}},
      {"excluded entries are not special", excluded, {{"a", -30}, {"b", -20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.entry.parts(), c.expected);
    // The amount is the transaction's, not the sum of the parts: in the zero case the parts add up
    // to 10 while the amount stays 0.
    EXPECT_EQ(c.entry.amount(), c.entry.transaction.amount);
  }
  // Checked as text because equality by value would accept -30; changing the sign must keep the
  // digits of 30.00.
  EXPECT_EQ(entry("-50", {split("30.00", "a")}).parts()[0].amount.toString(), "-30.00");
  EXPECT_EQ(entry("-1", {}).id(), "t");
}

// All three conditions must hold: the category is "other", the user did not choose it and no rule
// is recorded. An empty category is not the same as "other".
TEST(TransactionTest, UncategorisedMeansOtherWithNeitherChoiceNorRule) {
  struct Case {
    const char* scenario;
    std::string categoryID;
    bool chosen;
    std::optional<std::string> ruleID;
    bool expected;
  };
  const Case cases[] = {
      {"left in other", "other", false, std::nullopt, true},
      {"the user chose other", "other", true, std::nullopt, false},
      {"a rule put it in other", "other", false, "r-1", false},
      // A rule is a rule whatever its id; the window and the ledger once disagreed here.
      {"a rule without an id put it in other", "other", false, "", false},
      {"filed elsewhere", "dining", false, std::nullopt, false},
      {"an empty category", "", false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    LedgerEntry entry;
    entry.categoryID = c.categoryID;
    entry.categoryChosen = c.chosen;
    entry.ruleID = c.ruleID;
    EXPECT_EQ(entry.isUncategorised(), c.expected) << c.scenario;
  }
}

// Days are written year first with padded numbers, so comparing them as text follows the calendar.
// Ids are not compared as numbers: "9" beats "10" because '9' is greater than '1'. Identical
// transactions give false both ways, as std::sort requires of its comparator.
TEST(TransactionTest, IsNewerOrdersByDayThenIdAsText) {
  auto tx = [](const char* day, const char* id) { return Transaction{.id = id, .day = day}; };
  struct Case {
    const char* name;
    Transaction first;
    Transaction second;
    bool expected;
  };
  const Case cases[] = {
      {"later day", tx("2026-03-02", "a"), tx("2026-03-01", "z"), true},
      {"earlier day", tx("2026-03-01", "z"), tx("2026-03-02", "a"), false},
      {"same day larger id", tx("2026-03-01", "b"), tx("2026-03-01", "a"), true},
      {"same day smaller id", tx("2026-03-01", "a"), tx("2026-03-01", "b"), false},
      {"identical", tx("2026-03-01", "a"), tx("2026-03-01", "a"), false},
      {"ids compare as text", tx("2026-03-01", "9"), tx("2026-03-01", "10"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Transaction::isNewer(c.first, c.second), c.expected);
    // Ledger entries must be ordered just like the transactions inside them.
    LedgerEntry first{.transaction = c.first};
    LedgerEntry second{.transaction = c.second};
    EXPECT_EQ(Transaction::isNewer(first, second), c.expected);
  }
  std::vector<Transaction> list = {tx("2026-01-01", "a"), tx("2026-03-01", "a"),
                                   tx("2026-03-01", "b")};
  // Sorting with isNewer puts the newest first: b and then a of 2026-03-01, with January last.
  std::sort(list.begin(), list.end(), Transaction::isNewer);
  EXPECT_EQ(list[0].id + list[0].day, "b2026-03-01");
  EXPECT_EQ(list[2].day, "2026-01-01");
}

// An edit list keeps each id as given, however many and however long, through growing,
// copies and moves; a copy stays whole when its original is gone.
TEST(TransactionTest, EntryEditListsKeepTheirIdsThroughCopiesAndMoves) {
  // Mixes an empty id, a one-letter id, ids of thousands of characters and 5,000 short ones, then
  // adds a short id after the longest to check that the list goes on properly.
  std::vector<std::string> ids = {"", "a", std::string(20'000, 'x'), std::string(9'000, 'y')};
  for (int i = 0; i < 5'000; ++i) ids.push_back("ID-" + std::to_string(i) + "-0123456789abcdef");
  ids.push_back(std::string(100'000, 'z'));
  ids.push_back("after the long one");
  const auto listOf = [&] {
    EntryEditList list;
    // The note records the position, so holds() notices an edit that ended up beside the wrong id
    // and not just a damaged id.
    for (std::size_t i = 0; i < ids.size(); ++i) list.add(ids[i]).note = std::to_string(i);
    return list;
  };
  const auto holds = [&](const EntryEditList& list) {
    if (list.size() != ids.size()) return false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (list[i].id != ids[i] || list[i].edit.note != std::to_string(i)) return false;
    }
    return true;
  };

  EntryEditList original = listOf();
  EXPECT_TRUE(holds(original));
  // Kept on the heap so that it can be destroyed outright before the list assigned from it is
  // checked.
  auto copied = std::make_unique<EntryEditList>(original);
  EntryEditList moved = std::move(original);
  EXPECT_TRUE(holds(moved));
  // Gives the moved-from list a new state before it is used again; filling it afterwards must not
  // disturb the list that took over its contents.
  original = EntryEditList();
  original.add("fresh");
  EXPECT_TRUE(holds(moved));
  EntryEditList assigned;
  assigned = *copied;
  copied.reset();
  EXPECT_TRUE(holds(assigned));
  // A list obtained by assignment must still be able to grow; the new entry lands at index
  // ids.size(), just past the copied ones.
  assigned.add("one more");
  EXPECT_EQ(assigned[ids.size()].id, "one more");
  EXPECT_TRUE(holds(moved));
  EXPECT_EQ(original.size(), 1u);
  EXPECT_EQ(original[0].id, "fresh");
}

}  // namespace
}  // namespace vellamor
