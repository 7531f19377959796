/*
 * Exercises the merge functions twice over: directly on vectors and maps held in memory, and
 * through a WorkspaceStore writing into a temporary folder. Transactions match first by id, then a
 * posted charge may take the place of a pending one, and the reported id pairs are what carries a
 * user's edit over to the new id. Balances depend on transactions in turn, because an account
 * without points gets its history rebuilt from them. The merges change their first argument in
 * place, so the tests inspect both that container and the returned counts. Several tests merge
 * twice in a row, and there the second call relies on the state left by the first.
 */
#include "kit/store/StoreMerges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/base/VellamorError.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

using testing::at;
using testing::dec;
using testing::TempFolder;
using testing::txn;

// Keeps order and duplicates, so comparing its result with a list of ids checks the sort order and
// catches an id stored twice.
std::vector<std::string> idsOf(const std::vector<Transaction>& list) {
  std::vector<std::string> ids;
  for (const Transaction& t : list) ids.push_back(t.id);
  return ids;
}

// Each row runs one merge from its own starting list. The near misses differ from a matching pair
// in a single respect, so a failing row points at the condition that changed.
TEST(MergeTransactions, Scenarios) {
  // The base record has the default import time of 2026-03-01T09:00:00Z. The two variants below
  // move that to March 9, one together with a new amount and one alone, which separates a real
  // update from a mere re-pull.
  const Transaction coffee = txn("A", "2026-03-01", "-5.00");
  Transaction coffeeDearer = coffee;
  coffeeDearer.amount = dec("-6.00");
  coffeeDearer.importedAt = at("2026-03-09T00:00:00Z");
  Transaction coffeeRepulled = coffee;
  coffeeRepulled.importedAt = at("2026-03-09T00:00:00Z");
  // The text after the asterisk differs from the posted form's, 123 against 999. The two still
  // pair up because their first eight characters, "AMAZON M", are equal.
  const Transaction pending = txn("P", "2026-03-01", "-12.00", "AMAZON MKTPL*123", true);
  // With its defaults this builds a posted charge that agrees with the pending one in account,
  // amount and description start, leaving the day as the remaining condition. The window is five
  // days either way: March 6 and February 24 match a pending charge of March 1, while March 7 and
  // February 23 do not.
  const auto posted = [](const char* day, std::string description = "AMAZON MKTPL*999",
                         const char* amount = "-12.00", std::string account = "acct-1") {
    return txn("T", day, amount, std::move(description), false, std::move(account),
               "2026-03-10T00:00:00Z");
  };

  // Incoming transactions are handled in list order, and each sees what the earlier ones did. When
  // a pending charge and its posted form arrive together, the first is added and the second then
  // replaces it, giving one added, one updated and a single stored id.
  const struct {
    const char* scenario;
    std::vector<Transaction> stored;
    std::vector<Transaction> incoming;
    std::vector<std::string> ids;  // after the merge, in stored order
    // Counts appended ids. A posted charge that takes over a pending one is not counted here,
    // since the number of stored transactions stays the same.
    std::size_t added;
    // Counts changes by id as well as pending charges replaced by posted ones. In the row where a
    // pending charge moves to another account, P changes by id and U then replaces it there, which
    // makes 2, while T finds no pending charge left in acct-1 and is added.
    std::size_t updated;
    // Pairs of pending id and posted id, in that order. A charge posted under its own id yields no
    // pair, because its edit is already filed under the right id.
    std::vector<PostedReplacement> replaced;
  } cases[] = {
      {"same id, every field equal", {coffee}, {coffee}, {"A"}, 0, 0, {}},
      {"same id, amount changed", {coffee}, {coffeeDearer}, {"A"}, 0, 1, {}},
      // Every pull stamps its own import time; a re-pull of an unchanged one is no update.
      {"same id, only importedAt changed", {coffee}, {coffeeRepulled}, {"A"}, 0, 0, {}},
      {"new id appended", {coffee}, {txn("B", "2026-03-02", "-1")}, {"B", "A"}, 1, 0, {}},
      {"new ids among the stored ones",
       {txn("C", "2026-03-05", "-1"), coffee},
       {txn("D", "2026-03-01", "-1"), txn("B", "2026-03-09", "-1"), txn("E", "2026-02-01", "-1")},
       {"B", "C", "D", "A", "E"},
       3,
       0,
       {}},
      {"an update that moves a transaction to another day",
       {txn("C", "2026-03-05", "-1"), coffee},
       {txn("C", "2026-02-20", "-1")},
       {"A", "C"},
       0,
       1,
       {}},
      {"stored out of order", {coffee, txn("C", "2026-03-05", "-1")}, {}, {"C", "A"}, 0, 0, {}},
      {"posted 5 days after pending", {pending}, {posted("2026-03-06")}, {"T"}, 0, 1, {{"P", "T"}}},
      {"posted 6 days after pending", {pending}, {posted("2026-03-07")}, {"T", "P"}, 1, 0, {}},
      {"posted 5 days before pending",
       {pending},
       {posted("2026-02-24")},
       {"T"},
       0,
       1,
       {{"P", "T"}}},
      {"posted 6 days before pending", {pending}, {posted("2026-02-23")}, {"P", "T"}, 1, 0, {}},
      {"description differs in case within 8 characters",
       {pending},
       {posted("2026-03-02", "Amazon MKTPL*123")},
       {"T", "P"},
       1,
       0,
       {}},
      {"other account",
       {pending},
       {posted("2026-03-02", "AMAZON MKTPL*1", "-12.00", "acct-2")},
       {"T", "P"},
       1,
       0,
       {}},
      {"other amount",
       {pending},
       {posted("2026-03-02", "AMAZON MKTPL*1", "-12.01")},
       {"T", "P"},
       1,
       0,
       {}},
      {"amount equal in value",
       {pending},
       {posted("2026-03-02", "AMAZON MKTPL*1", "-12")},
       {"T"},
       0,
       1,
       {{"P", "T"}}},
      {"short description equal",
       {txn("P", "2026-03-01", "-3", "UBER", true)},
       {txn("T", "2026-03-02", "-3", "UBER")},
       {"T"},
       0,
       1,
       {{"P", "T"}}},
      {"short description against a longer one",
       {txn("P", "2026-03-01", "-3", "UBER", true)},
       {txn("T", "2026-03-02", "-3", "UBER TRIP")},
       {"T", "P"},
       1,
       0,
       {}},
      {"a day that does not parse counts as 0 days apart",
       {txn("P", "someday", "-12.00", "AMAZON MKTPL", true)},
       {posted("2026-03-20")},
       {"T"},
       0,
       1,
       {{"P", "T"}}},
      {"the first matching pending in stored order",
       {txn("P2", "2026-03-02", "-12.00", "AMAZON MKTPL*2", true),
        txn("P1", "2026-03-01", "-12.00", "AMAZON MKTPL*1", true)},
       {posted("2026-03-03")},
       {"T", "P1"},
       0,
       1,
       {{"P2", "T"}}},
      {"a pending incoming transaction never replaces",
       {pending},
       {txn("Q", "2026-03-02", "-12.00", "AMAZON MKTPL*123", true)},
       {"Q", "P"},
       1,
       0,
       {}},
      {"pending and posted form in one pull",
       {},
       {txn("P", "2026-03-01", "-12.00", "AMAZON MKTPL*123", true), posted("2026-03-03")},
       {"T"},
       1,
       1,
       {{"P", "T"}}},
      {"pending posted under the same id",
       {pending},
       {txn("P", "2026-03-02", "-12.00", "AMAZON MKTPL*123", false)},
       {"P"},
       0,
       1,
       {}},
      {"a pending of another account stored before the match",
       {txn("Q", "2026-03-02", "-12.00", "AMAZON MKTPL*2", true, "acct-2"), pending},
       {posted("2026-03-03")},
       {"T", "Q"},
       0,
       1,
       {{"P", "T"}}},
      {"a pending posted under its id is matched no more",
       {pending},
       {txn("P", "2026-03-02", "-12.00", "AMAZON MKTPL*123"), posted("2026-03-03")},
       {"T", "P"},
       1,
       1,
       {}},
      {"a pending moved to another account waits there",
       {pending},
       {txn("P", "2026-03-01", "-12.00", "AMAZON MKTPL*123", true, "acct-2"), posted("2026-03-02"),
        txn("U", "2026-03-03", "-12.00", "AMAZON MKTPL*7", false, "acct-2")},
       {"U", "T"},
       1,
       2,
       {{"P", "U"}}},
      {"equal days sort by id, greatest first",
       {txn("b", "2026-03-01", "-1")},
       {txn("c", "2026-03-01", "-1"), txn("a", "2026-03-01", "-1")},
       {"c", "b", "a"},
       2,
       0,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    // The merge rewrites its first argument and the table is const, so each row works on a copy.
    std::vector<Transaction> stored = c.stored;
    const TransactionMerge result = mergeTransactions(stored, c.incoming);
    EXPECT_EQ(idsOf(stored), c.ids);
    EXPECT_EQ(result.added, c.added);
    EXPECT_EQ(result.updated, c.updated);
    EXPECT_EQ(result.posted, c.replaced);
    // The order has to hold even when nothing came in: the row with an out-of-order list and an
    // empty pull still expects C, of March 5, ahead of A, of March 1.
    EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end(), Transaction::isNewer));
  }
}

TEST(MergeTransactions, AReplacementKeepsTheRightImportTime) {
  // By id: the stored import time stays, everything else is the incoming transaction's.
  std::vector<Transaction> stored = {txn("A", "2026-03-01", "-5.00")};
  // Day, amount, description, payee and import time all differ from the stored record, so a field
  // the merge failed to take over would show in the comparison below.
  Transaction changed =
      txn("A", "2026-03-02", "-6.00", "COFFEE", false, "acct-1", "2026-03-09T00:00:00Z");
  changed.payee = "Blue Bottle";
  mergeTransactions(stored, {changed});
  Transaction expected = changed;
  // This is the default import time of the record first stored. Keeping it means a changed
  // transaction still tells when it first arrived, not when it was last pulled.
  expected.importedAt = at("2026-03-01T09:00:00Z");
  EXPECT_EQ(stored, std::vector<Transaction>{expected});

  // Pending to posted: the posted transaction comes in whole, with its own import time.
  stored = {txn("P", "2026-03-01", "-12.00", "AMAZON MKTPL*123", true)};
  // The match is by content here, not by id, so nothing of the pending record survives, its import
  // time included. March 10 is expected instead of the March 1 default.
  const Transaction posted =
      txn("T", "2026-03-03", "-12.00", "AMAZON MKTPL*9", false, "acct-1", "2026-03-10T00:00:00Z");
  mergeTransactions(stored, {posted});
  EXPECT_EQ(stored, std::vector<Transaction>{posted});
}

TEST(MergeTransactions, ADuplicatedStoredIdMatchesItsFirstCopyOnly) {
  // The copies have different days and descriptions, so they keep a fixed order after sorting and
  // can be told apart by position.
  std::vector<Transaction> stored = {txn("D", "2026-03-02", "-1.00", "FIRST"),
                                     txn("D", "2026-03-01", "-1.00", "SECOND")};
  // One incoming D must change one record. An amount of -9.00 on the second copy, or an updated
  // count of 2, would mean that the id had been applied to both.
  const TransactionMerge result =
      mergeTransactions(stored, {txn("D", "2026-03-02", "-9.00", "FIRST")});
  EXPECT_EQ(result.updated, 1u);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].amount, dec("-9.00"));
  EXPECT_EQ(stored[1].description, "SECOND");
  EXPECT_EQ(stored[1].amount, dec("-1.00"));

  // A later copy that is pending gives way to its posted form without taking the first
  // copy's id out of the index.
  stored = {txn("D", "2026-03-05", "-1.00", "FIRST"),
            txn("D", "2026-03-01", "-12.00", "AMAZON MKTPL*1", true)};
  // T matches the second copy by amount, account, nearby day and the start "AMAZON M". The first
  // copy, at -1.00 and not pending, must stay reachable under D.
  mergeTransactions(stored, {txn("T", "2026-03-02", "-12.00", "AMAZON MKTPL*2")});
  EXPECT_EQ(idsOf(stored), (std::vector<std::string>{"D", "T"}));
  // This checks the index indirectly. Had the replacement dropped D from it, this transaction
  // would be appended as a third record and counted as added.
  const TransactionMerge again =
      mergeTransactions(stored, {txn("D", "2026-03-05", "-2.00", "FIRST")});
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(again.updated, 1u);
  EXPECT_EQ(idsOf(stored), (std::vector<std::string>{"D", "T"}));
}

// Hundreds of pending charges posted in one pull: each posting takes the pending id out of
// the id index and puts the posted one in, and later lookups must find past the gaps that
// leaves. Posted ids re-sent in the same pull update, pending ids re-sent after their
// posting are new, and no posted id is appended twice.
TEST(MergeTransactions, ManyPostingsInOnePull) {
  // Large enough that ids are removed from and inserted into the index many times during a single
  // call, which the small tables above don't do.
  constexpr int count = 300;
  const auto name = [](const char* prefix, int k) { return prefix + std::to_string(k); };
  // Amounts run from -1 for k = 0 to -300 for k = 299, so each is unique and a posted charge can
  // pair with just one pending charge. The extra argument shifts the amount for the re-sent batch.
  const auto amount = [](int k, int extra = 0) { return "-" + std::to_string(k + 1 + extra); };
  std::vector<Transaction> stored;
  std::vector<Transaction> incoming;
  std::vector<std::string> expected;
  for (int k = 0; k < count; ++k) {
    stored.push_back(
        txn(name("P", k), "2026-03-01", amount(k).c_str(), "SHOP " + name("", k), true));
  }
  // First batch: T0 to T299 each replace the pending charge with the same number. Amount and
  // description agree, and March 3 is two days after March 1.
  for (int k = 0; k < count; ++k) {
    incoming.push_back(txn(name("T", k), "2026-03-03", amount(k).c_str(), "SHOP " + name("", k)));
    expected.push_back(name("T", k));
  }
  // Second batch: the -0.50 amount equals no pending amount, so these are plain additions whose
  // ids must be looked up in an index full of removed entries.
  for (int k = 0; k < count; ++k) {
    incoming.push_back(txn(name("N", k), "2026-03-02", "-0.50"));
    expected.push_back(name("N", k));
  }
  // Third batch: the posted ids come again with amounts 1000 larger, and must be found by the ids
  // put in during the first batch. T7 goes from -8 to -1008.
  for (int k = 0; k < count; ++k) {
    incoming.push_back(
        txn(name("T", k), "2026-03-03", amount(k, 1000).c_str(), "SHOP " + name("", k)));
  }
  // Last batch: P0 to P9 left the index when they were posted, so they count as new. Being pending
  // themselves, they replace nothing, and no posted charge follows to claim them.
  for (int k = 0; k < 10; ++k) {
    incoming.push_back(
        txn(name("P", k), "2026-03-01", amount(k).c_str(), "SHOP " + name("", k), true));
    expected.push_back(name("P", k));
  }

  const TransactionMerge result = mergeTransactions(stored, incoming);
  // 300 N ids and 10 returning P ids are added, 310 in total. The 600 updates are 300 replacements
  // plus 300 posted ids sent again.
  EXPECT_EQ(result.added, count + 10u);
  EXPECT_EQ(result.updated, 2u * count);
  ASSERT_EQ(result.posted.size(), static_cast<std::size_t>(count));
  // Replacements are reported in the order the posted charges came in, so index 7 belongs to the
  // eighth of them.
  EXPECT_EQ(result.posted[7].pendingID, "P7");
  EXPECT_EQ(result.posted[7].postedID, "T7");
  // Both lists are sorted because this check concerns which ids are present and not their order.
  // Duplicates survive sorting, so an id appended twice would still fail the comparison.
  std::vector<std::string> ids = idsOf(stored);
  std::sort(ids.begin(), ids.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ids, expected);
  // The last sent amount must win for each posted id. The number after the T rebuilds the expected
  // value.
  for (const Transaction& t : stored) {
    if (t.id[0] == 'T') {
      EXPECT_EQ(t.amount, dec(amount(std::stoi(t.id.substr(1)), 1000).c_str()));
    }
  }
}

// Eight characters are compared, counted as characters and not as bytes. "SQ *BLUE" fills them in
// the first pair, so what follows is ignored, and in the PAYPAL pair they end at the asterisk,
// before the accented letters. A text shorter than eight has to equal the other one, which is why
// "UBER" and "UBER EATS" differ.
TEST(MergeTransactions, DescriptionStarts) {
  const struct {
    const char* scenario;
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"differ after the eighth character", "SQ *BLUE BOTTLE", "SQ *BLUEBERRY", true},
      {"differ in the eighth character", "ABCDEFGH", "ABCDEFGX", false},
      {"letter case counts", "Netflix.com", "NETFLIX.com", false},
      {"both short and equal", "UBER", "UBER", true},
      {"short against longer", "UBER", "UBER EATS", false},
      {"empty against empty", "", "", true},
      {"accents composed or not", "CAF\xC3\x89 ROMA 1", "CAFE\xCC\x81 ROMA 2", true},
      {"eight emoji then different",
       "\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95"
       "\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95X",
       "\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95"
       "\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95\xE2\x98\x95Y",
       true},
      {"multi-byte character within the first eight", "PAYPAL *\xC3\xA9", "PAYPAL *\xC3\xA8", true},
      {"multi-byte character differs early", "\xC3\xA9TAPE 1", "\xC3\xA8TAPE 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(sameDescriptionStart(c.first, c.second), c.same);
  }
}

TEST(MergeEdits, Scenarios) {
  // The stored edit sets two fields. The incoming ones set one each, so the results show which
  // fields were taken over and which were left alone.
  TransactionEdit stored = testing::edit("t", "2026-03-01T10:00:00Z", "Mac");
  stored.categoryID = "groceries";
  stored.note = "weekly";

  TransactionEdit sameTime = testing::edit("t", "2026-03-01T10:00:00Z", "iPhone");
  sameTime.categoryID = "dining";
  TransactionEdit secondLater = testing::edit("t", "2026-03-01T10:00:01Z", "iPhone");
  secondLater.categoryID = "dining";
  TransactionEdit earlier = testing::edit("t", "2026-02-01T10:00:00Z", "iPhone");
  earlier.note = "old";
  // Its time is years before the stored edit's, yet it is taken: times are compared between edits
  // of the same transaction, and this id has none so far.
  TransactionEdit other = testing::edit("u", "2020-01-01T00:00:00Z", "iPhone");
  other.reviewed = true;
  TransactionEdit latest = testing::edit("t", "2026-03-02T10:00:00Z", "Mac");
  latest.note = "latest";

  // The category comes from the later edit and the note "weekly" remains, since a field the
  // incoming edit leaves unset does not erase the stored one. Time and device follow the edit that
  // was taken.
  TransactionEdit merged = stored;
  merged.categoryID = "dining";
  merged.updatedAt = secondLater.updatedAt;
  merged.device = "iPhone";
  // Builds on the first result: the latest edit brings a note but no category, so "dining" from
  // the previous step stays.
  TransactionEdit mergedTwice = merged;
  mergedTwice.note = "latest";
  mergedTwice.updatedAt = latest.updatedAt;
  mergedTwice.device = "Mac";

  const struct {
    const char* scenario;
    std::vector<TransactionEdit> incoming;
    // Of the three edits in the last row, the middle one is stamped one second before the edit
    // just merged and is skipped, which leaves 2.
    std::size_t taken;
    std::vector<TransactionEdit> expected;  // the whole map afterwards
  } cases[] = {
      {"equal updatedAt is ignored", {sameTime}, 0, {stored}},
      {"one second later sets its fields and keeps the others", {secondLater}, 1, {merged}},
      {"an earlier edit is ignored", {earlier}, 0, {stored}},
      {"an edit of another transaction is added unchanged", {other}, 1, {stored, other}},
      {"later edits compare with the result of earlier ones",
       {secondLater, sameTime, latest},
       2,
       {mergedTwice}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Built anew for each row, because the merge changes the map.
    TransactionEdits edits{{"t", stored}};
    EXPECT_EQ(mergeEdits(edits, c.incoming), c.taken);
    TransactionEdits expected;
    for (const TransactionEdit& e : c.expected) expected.emplace(e.transactionID, e);
    EXPECT_EQ(edits, expected);
  }
}

TEST(CarryEdits, AnEditFollowsItsChargeToThePostedId) {
  TransactionEdit pendingEdit = testing::edit("P", "2026-03-01T10:00:00Z", "Mac");
  pendingEdit.note = "for the office";
  TransactionEdit postedOwn = testing::edit("T2", "2026-03-02T10:00:00Z", "iPhone");
  postedOwn.note = "own";
  TransactionEdit secondPending = testing::edit("P2", "2026-03-01T11:00:00Z", "Mac");

  TransactionEdits edits{{"P", pendingEdit}, {"T2", postedOwn}, {"P2", secondPending}};
  // The three pairs cover three outcomes: P's edit moves to T, P2's stays because T2 already has
  // an edit, and P3 has no edit to move. Hence a count of 1.
  const std::size_t moved = carryEdits(edits, {{"P", "T"}, {"P2", "T2"}, {"P3", "T3"}});
  EXPECT_EQ(moved, 1u);

  TransactionEdit carried = pendingEdit;
  carried.transactionID = "T";  // nothing else changes, updatedAt and device included
  const TransactionEdits expected{{"T", carried}, {"T2", postedOwn}, {"P2", secondPending}};
  EXPECT_EQ(edits, expected);
}

TEST(StoreMerges, AnEditOfAPendingChargeSurvivesItsPosting) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  // Two pending charges with different amounts and descriptions, so each posted form below can
  // match just one of them.
  store.mergeTransactions({txn("P", "2026-03-01", "-12.00", "AMAZON MKTPL*123", true),
                           txn("Q", "2026-03-01", "-30.00", "HARDWARE STORE", true)});
  store.updateEdit("P", [](TransactionEdit& e) {
    e.categoryID = "office";
    e.note = "printer paper";
  });
  store.updateEdit("Q", [](TransactionEdit& e) { e.note = "pending note"; });
  // The posted form of Q already has an edit of its own (made on the phone, say).
  TransactionEdit phone = testing::edit("R", "2026-03-02T08:00:00Z", "iPhone");
  phone.note = "phone note";
  store.mergeEdits({phone});
  // The test did not choose the times of the edits made through updateEdit, so it keeps this
  // snapshot to show that carrying an edit leaves its updatedAt alone.
  const TransactionEdits before = store.loadEdits();

  // A single store call has to do both steps: replace the pending transactions and then move their
  // edits along the reported pairs.
  const TransactionMerge result =
      store.mergeTransactions({txn("T", "2026-03-03", "-12.00", "AMAZON MKTPL*999"),
                               txn("R", "2026-03-03", "-30.00", "HARDWARE STORE")});
  EXPECT_EQ(result.updated, 2u);
  // Both charges fall on March 3, so the greater id comes first.
  EXPECT_EQ(idsOf(store.loadTransactions()), (std::vector<std::string>{"T", "R"}));

  const TransactionEdits edits = store.loadEdits();
  ASSERT_TRUE(edits.contains("T"));
  EXPECT_FALSE(edits.contains("P"));
  EXPECT_EQ(edits.at("T").categoryID, "office");
  EXPECT_EQ(edits.at("T").note, "printer paper");
  EXPECT_EQ(edits.at("T").updatedAt, before.at("P").updatedAt);
  // R kept its own edit; Q's stays where it was rather than overwrite it.
  EXPECT_EQ(edits.at("R"), phone);
  EXPECT_EQ(edits.at("Q"), before.at("Q"));
}

TEST(StoreMerges, RemoveAndReplace) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  store.mergeTransactions(
      {txn("a", "2026-03-03", "-1"), txn("b", "2026-03-02", "-2"), txn("c", "2026-03-01", "-3")});
  // The predicate picks what goes, not what stays. The two others keep their newest-first order.
  store.removeTransactions([](const Transaction& t) { return t.id == "b"; });
  EXPECT_EQ(idsOf(store.loadTransactions()), (std::vector<std::string>{"a", "c"}));

  const std::vector<BalancePoint> points = {{"x", "2026-01-01", dec("1")}};
  store.replaceBalances(points);
  EXPECT_EQ(store.loadBalances(), points);
}

// Sets just the fields these tests need; the rest of the account keeps its defaults.
Account account(std::string id, const char* balance) {
  Account a;
  a.id = std::move(id);
  a.name = "Account " + a.id;
  a.balance = dec(balance);
  return a;
}

TEST(MergeBalances, FirstMergeBackfillsLaterMergesRefreshTheDay) {
  // The charge of account "other" lies between those of "new". If it leaked into the rebuilt
  // history, the balances would be off by 99.00.
  const std::vector<Transaction> transactions = {
      txn("t3", "2026-03-10", "-20.00", "GROCER", false, "new"),
      txn("x1", "2026-03-09", "-99.00", "ELSEWHERE", false, "other"),
      txn("t2", "2026-03-08", "15.00", "REFUND", false, "new"),
      txn("t1", "2026-03-01", "-5.00", "COFFEE", false, "new"),
  };
  const Account fresh = account("new", "500.00");
  // "old" starts with points and "new" with none, and that difference decides who gets a history.
  std::vector<BalancePoint> stored = {{"old", "2026-03-10", dec("7")},
                                      {"old", "2026-03-11", dec("8")}};

  mergeBalances(stored, {account("old", "9"), fresh}, "2026-03-12", transactions);

  std::vector<Transaction> own;
  for (const Transaction& t : transactions) {
    if (t.accountID == "new") own.push_back(t);
  }
  // The expected history comes from calling backfill directly on the account's own transactions,
  // so this test checks how the merge uses it and not the arithmetic inside it.
  const std::vector<BalancePoint> history = backfill(fresh, own, "2026-03-12", 365);
  // Without this, an empty history would let the comparison pass even if the merge never
  // backfilled.
  ASSERT_FALSE(history.empty());
  // The account that had points gets only the day's point; the new one its history too.
  std::vector<BalancePoint> expected = {{"old", "2026-03-10", dec("7")},
                                        {"old", "2026-03-11", dec("8")},
                                        {"old", "2026-03-12", dec("9")},
                                        {"new", "2026-03-12", dec("500.00")}};
  expected.insert(expected.end(), history.begin(), history.end());
  // Points are stored by day, then by account id, oldest first, which is the reverse of the
  // transactions' direction.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    return a.day != b.day ? a.day < b.day : a.accountID < b.accountID;
  });
  EXPECT_EQ(stored, expected);

  // Again on the same day: the day's points are replaced, no history is added.
  mergeBalances(stored, {account("new", "480.00"), account("old", "10")}, "2026-03-12",
                transactions);
  EXPECT_EQ(stored.size(), expected.size());
  const auto pointOn = [&](const char* id) {
    return std::find_if(stored.begin(), stored.end(), [&](const BalancePoint& p) {
      return p.accountID == id && p.day == "2026-03-12";
    });
  };
  EXPECT_EQ(pointOn("new")->balance, dec("480.00"));
  EXPECT_EQ(pointOn("old")->balance, dec("10"));
  EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
    return a.day != b.day ? a.day < b.day : a.accountID < b.accountID;
  }));
}

// The second listing must see that the first has already given the account its points; otherwise
// history or the day's point would be stored twice.
TEST(MergeBalances, AnAccountListedTwiceIsBackfilledOnce) {
  const std::vector<Transaction> transactions = {
      txn("t1", "2026-03-01", "-5.00", "COFFEE", false, "new")};
  std::vector<BalancePoint> once;
  mergeBalances(once, {account("new", "50")}, "2026-03-12", transactions);
  std::vector<BalancePoint> twice;
  mergeBalances(twice, {account("new", "50"), account("new", "50")}, "2026-03-12", transactions);
  EXPECT_EQ(twice, once);
}

TEST(StoreMerges, MergeBalancesReadsTheStoredTransactions) {
  TempFolder temp;
  WorkspaceStore store(temp.path());
  store.mergeTransactions({txn("t1", "2026-03-01", "-5.00", "COFFEE", false, "new")});
  store.mergeBalances({account("new", "50")}, "2026-03-12");
  // The in-memory merge, fed with what the store holds, serves as the reference for the store's
  // own version.
  std::vector<BalancePoint> expected;
  mergeBalances(expected, {account("new", "50")}, "2026-03-12", store.loadTransactions());
  EXPECT_EQ(store.loadBalances(), expected);
  // The day's own point accounts for one entry, so more than one proves that the stored
  // transactions were read for a history.
  EXPECT_GT(expected.size(), 1u);

  // An unreadable transactions file stops a merge that must rebuild a history before
  // balances.json is touched; one of accounts that have points does not need the file.
  testing::writeText(store.path(WorkspaceStore::File::transactions), "[");
  const std::string before = testing::readText(store.path(WorkspaceStore::File::balances));
  // "new" already has points but "other" has none, and that one account is enough to require the
  // transactions file.
  EXPECT_THROW(store.mergeBalances({account("new", "60"), account("other", "1")}, "2026-03-13"),
               VellamorError);
  EXPECT_EQ(testing::readText(store.path(WorkspaceStore::File::balances)), before);
  store.mergeBalances({account("new", "60")}, "2026-03-13");
  // The file is still broken at this point. The new point is last because March 13 is the latest
  // stored day.
  EXPECT_EQ(store.loadBalances().back(), (BalancePoint{"new", "2026-03-13", dec("60")}));
}

}  // namespace
}  // namespace vellamor
