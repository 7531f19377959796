/*
 * Checks how money leaving one account and arriving on another is recognised as a transfer, so
 * that both entries take the category "transfer". Outflows claim inflows in ledger order, newest
 * day first, so the sort decides who gets a contested partner. Chosen cases go through
 * LedgerBuilder, random entries go straight to Ledger::pairTransfers and are compared with a plain
 * search, and whole ledgers built on several threads or from parts are compared with a build on
 * one thread. The random tests also count paired entries, so that they cannot pass on data that
 * hardly pairs.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/Ledger.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Unpaired entries keep their guess: "other" for money out and "income" for money in
// (the description "Purchase" hits no keyword).
struct PairCase {
  const char* scenario;
  std::vector<Transaction> transactions;
  // Only the ids listed here are checked, so a case has to name each entry whose category matters
  // to it.
  std::map<std::string, std::string> expected;  // transaction id → category
  std::vector<TransactionEdit> edits = {};
  std::vector<Rule> rules = {};
  // Left empty, the builder keeps the categories it starts with; a list is handed to
  // withCategories.
  std::optional<std::vector<Category>> categories = std::nullopt;
};

// Ids starting with "o" are outflows and those starting with "i" inflows, apart from the case
// about zero. The order of the ledger explains the contested cases. With outflows on 03-02 and
// 03-04 and one inflow on 03-03, the outflow of 03-04 comes first and takes the inflow, so the
// older one keeps "other". With an outflow on 03-10 and inflows on 03-13 and 03-10, the inflow of
// 03-13 stands first and wins, though it is three days away and the other is on the same day.
std::vector<PairCase> pairCases() {
  Rule rent = rule("r-rent", "rent");  // classifies nothing, but its match rules it out
  return {
      {"checking to card within two days",
       {tx("o", "chk", "2025-03-03", "-500.00"), tx("i", "card", "2025-03-05", "500")},
       {{"o", "transfer"}, {"i", "transfer"}}},
      {"five days apart is too far",
       {tx("o", "chk", "2025-03-03", "-500"), tx("i", "card", "2025-03-08", "500")},
       {{"o", "other"}, {"i", "income"}}},
      {"four days apart, inflow later",
       {tx("o", "chk", "2025-03-03", "-500"), tx("i", "card", "2025-03-07", "500")},
       {{"o", "transfer"}, {"i", "transfer"}}},
      {"four days apart across a month end, inflow earlier",
       {tx("o", "chk", "2025-03-03", "-500"), tx("i", "card", "2025-02-27", "500")},
       {{"o", "transfer"}, {"i", "transfer"}}},
      {"same account is no transfer",
       {tx("o", "chk", "2025-03-03", "-50"), tx("i", "chk", "2025-03-03", "50")},
       {{"o", "other"}, {"i", "income"}}},
      {"the newer of two competing outflows wins",
       {tx("o1", "chk", "2025-03-02", "-200"), tx("o2", "chk", "2025-03-04", "-200"),
        tx("i", "sav", "2025-03-03", "200")},
       {{"o1", "other"}, {"o2", "transfer"}, {"i", "transfer"}}},
      {"first inflow in ledger order wins, not the nearest",
       {tx("o", "A", "2025-03-10", "-75"), tx("iB", "B", "2025-03-13", "75"),
        tx("iC", "C", "2025-03-10", "75")},
       {{"o", "transfer"}, {"iB", "transfer"}, {"iC", "income"}}},
      {"a user-chosen category is never paired and leaves the inflow free",
       {tx("o1", "chk", "2025-03-05", "-40"), tx("o2", "sav", "2025-03-03", "-40"),
        tx("i", "card", "2025-03-04", "40")},
       {{"o1", "groceries"}, {"o2", "transfer"}, {"i", "transfer"}},
       {edit("o1").category("groceries")}},
      {"a rule-matched entry is never paired",
       {tx("o", "chk", "2025-03-03", "-900", "RENT MARCH"), tx("i", "sav", "2025-03-03", "900")},
       {{"o", "home"}, {"i", "income"}},
       {},
       {rent}},
      {"a pending outflow is never paired",
       {pending(tx("o", "chk", "2025-03-03", "-10")), tx("i", "sav", "2025-03-03", "10")},
       {{"o", "other"}, {"i", "income"}}},
      {"a pending inflow is never paired",
       {tx("o", "chk", "2025-03-03", "-10"), pending(tx("i", "sav", "2025-03-03", "10"))},
       {{"o", "other"}, {"i", "income"}}},
      {"zero is neither outflow nor inflow",
       {tx("o", "chk", "2025-03-03", "0"), tx("i", "sav", "2025-03-03", "0")},
       {{"o", "other"}, {"i", "other"}}},
      {"an excluded entry can be paired",
       {tx("o", "chk", "2025-03-03", "-25"), tx("i", "sav", "2025-03-03", "25")},
       {{"o", "transfer"}, {"i", "transfer"}},
       {edit("o").excluded(true)}},
      {"an edited entry without a chosen category can be paired",
       {tx("o", "chk", "2025-03-03", "-25"), tx("i", "sav", "2025-03-03", "25")},
       {{"o", "transfer"}, {"i", "transfer"}},
       {edit("o").name("Savings").reviewed(true)}},
      {"amounts meet by value",
       {tx("o", "chk", "2025-03-03", "-100.00"), tx("i", "sav", "2025-03-03", "100")},
       {{"o", "transfer"}, {"i", "transfer"}}},
      {"an outflow day that is not a day key never pairs",
       {tx("o", "chk", "garbage", "-60"), tx("i", "sav", "2025-03-03", "60")},
       {{"o", "other"}, {"i", "income"}}},
      {"an inflow day that is not a day key never pairs",
       {tx("o", "chk", "2025-03-03", "-60"), tx("i", "sav", "2025-02-30", "60")},
       {{"o", "other"}, {"i", "income"}}},
      {"two days that are not day keys never pair",
       {tx("o", "chk", "", "-60"), tx("i", "sav", "", "60")},
       {{"o", "other"}, {"i", "income"}}},
      {"each inflow pairs once",
       {tx("o1", "chk", "2025-03-03", "-30"), tx("o2", "sav", "2025-03-03", "-30"),
        tx("i", "card", "2025-03-03", "30")},
       {{"o1", "other"}, {"o2", "transfer"}, {"i", "transfer"}}},
      {"an outflow takes one inflow",
       {tx("o", "chk", "2025-03-03", "-30"), tx("i1", "B", "2025-03-03", "30"),
        tx("i2", "C", "2025-03-03", "30")},
       {{"o", "transfer"}, {"i1", "income"}, {"i2", "transfer"}}},
      {"a used inflow is skipped by the next outflow",
       {tx("o1", "A", "2025-03-10", "-60"), tx("o2", "A", "2025-03-09", "-60"),
        tx("i1", "B", "2025-03-10", "60"), tx("i2", "C", "2025-03-09", "60")},
       {{"o1", "transfer"}, {"o2", "transfer"}, {"i1", "transfer"}, {"i2", "transfer"}}},
      {"an inflow of the same account is passed over for a later one",
       {tx("o", "A", "2025-03-10", "-20"), tx("iA", "A", "2025-03-11", "20"),
        tx("iB", "B", "2025-03-09", "20")},
       {{"o", "transfer"}, {"iA", "income"}, {"iB", "transfer"}}},
      {"without a transfer-kind category paired entries still get \"transfer\"",
       {tx("o", "chk", "2025-03-03", "-5"), tx("i", "sav", "2025-03-03", "5")},
       {{"o", "transfer"}, {"i", "transfer"}},
       {},
       {},
       std::vector<Category>{category("groceries")}},
      {"an entry already in a transfer-kind category keeps it",
       {tx("o", "chk", "2025-03-03", "-5"), tx("i", "sav", "2025-03-03", "5", "PAYROLL")},
       {{"o", "transfer"}, {"i", "income"}},
       {},
       {},
       std::vector<Category>{category("income", CategoryKind::transfer)}},
  };
}

// Also built on several threads in stretches of one or two entries, so that every pair
// and every run of one day is cut between stretches.
TEST(LedgerTransferPairing, PairsMoneyMovedBetweenOwnAccounts) {
  const Ledger::BuildOptions builds[] = {
      {}, {.threads = 2, .stretch = 1}, {.threads = 3, .stretch = 1}, {.threads = 4, .stretch = 2}};
  for (const PairCase& c : pairCases()) {
    SCOPED_TRACE(c.scenario);
    // Each case gets a builder of its own, so edits and rules do not leak into the next one. That
    // builder then serves all the option sets, which leaves threads and stretch as the only
    // difference between its ledgers.
    LedgerBuilder builder;
    builder.add(c.transactions);
    for (const TransactionEdit& e : c.edits) builder.edit(e);
    for (const Rule& r : c.rules) builder.rule(r);
    if (c.categories) builder.withCategories(*c.categories);
    for (const Ledger::BuildOptions& options : builds) {
      SCOPED_TRACE(testing::Message()
                   << options.threads << " threads, stretch " << options.stretch);
      const Ledger ledger = builder.build(options);
      for (const auto& [id, category] : c.expected) {
        EXPECT_EQ(categoryOf(ledger, id), category) << "entry " << id;
      }
    }
  }
}

// The inflow stands before its outflow here, so the pairing must also find partners that come
// earlier in the list, and must hand the entries back in the order they came.
TEST(LedgerTransferPairing, KeepsOrderAndTouchesOnlyCategories) {
  std::vector<LedgerEntry> entries;
  entries.push_back(Ledger::resolve(tx("b", "sav", "2025-03-03", "40"), {}, nullptr));
  entries.push_back(Ledger::resolve(tx("a", "chk", "2025-03-03", "-40"), {}, nullptr));
  entries[1].name = "Kept name";
  entries[1].tags = {"kept"};
  // Copied after the name and tags were set, so the comparison of whole entries fails if pairing
  // resets either of them or touches another compared field.
  std::vector<LedgerEntry> expected = entries;
  expected[0].categoryID = "transfer";
  expected[1].categoryID = "transfer";
  EXPECT_EQ(Ledger::pairTransfers(entries, Workspace{}), expected);
}

// The pairing rules written the plain way: every outflow scans its amount's inflows in
// ledger order. Checks the indexed pairing over many equal amounts and close days.
std::vector<std::string> referencePairing(const std::vector<LedgerEntry>& entries) {
  // Starts from the guessed categories, so an entry that finds no partner keeps its guess.
  std::vector<std::string> categories;
  for (const LedgerEntry& e : entries) categories.push_back(e.categoryID);
  // A category chosen by the user, a matching rule or a pending state keeps an entry out, on
  // either side of a pair. Being excluded or edited in other ways does not matter.
  const auto eligible = [](const LedgerEntry& e) {
    return !e.categoryChosen && !e.ruleID && !e.transaction.pending;
  };
  const auto validDay = [](const std::string& day) { return DayKey::date(day).has_value(); };
  std::vector<bool> used(entries.size(), false);
  for (std::size_t o = 0; o < entries.size(); ++o) {
    const LedgerEntry& out = entries[o];
    // Zero is skipped here and again in the inflow test below, so two zero entries never meet.
    if (!eligible(out) || out.transaction.amount.signum() >= 0) continue;
    // Starts at the top of the ledger and not behind the outflow, because an inflow up to four
    // days newer stands before it.
    for (std::size_t p = 0; p < entries.size(); ++p) {
      const LedgerEntry& in = entries[p];
      if (used[p] || !eligible(in) || in.transaction.amount.signum() <= 0) continue;
      // Compared by value: "-10" has the magnitude 10, which equals "10.00" as well as "10".
      if (in.transaction.amount != out.transaction.amount.magnitude()) continue;
      if (in.transaction.accountID == out.transaction.accountID) continue;
      // Tested before the distance is taken, so a day such as "garbage" or 2025-02-30 never pairs,
      // not even when both sides hold the same text.
      if (!validDay(out.transaction.day) || !validDay(in.transaction.day)) continue;
      const auto distance = DayKey::between(out.transaction.day, in.transaction.day);
      // Four days either way still count: from 03-03 both 03-07 and 02-27 are in reach, while
      // 03-08 is five days off and too far.
      if (distance > 4 || distance < -4) continue;
      // A used inflow is out of reach for later outflows, which go on to the next one that fits.
      used[p] = true;
      categories[o] = "transfer";
      categories[p] = "transfer";
      // The first inflow that fits is taken even if a nearer one follows, and one outflow never
      // takes two.
      break;
    }
  }
  return categories;
}

TEST(LedgerTransferPairing, AgreesWithThePlainAlgorithmOnBusyData) {
  std::mt19937 random(20250303);
  const char* const accounts[] = {"A", "B", "C"};
  // "10" and "10.00" are the same value in two spellings, so the five texts give four distinct
  // amounts and many entries compete for the same partner.
  const char* const amounts[] = {"10", "10.00", "25", "40", "100"};
  std::vector<Transaction> transactions;
  for (int i = 0; i < 1500; ++i) {
    const std::string day =
        random() % 50 == 0 ? std::string("not-a-day") : DayKey::adding(random() % 90, "2025-01-01");
    std::string amount = amounts[random() % 5];
    if (random() % 2) amount = "-" + amount;
    // Drawing 1500 ids from 1400 makes at least 100 of them repeats. The language does not fix the
    // order in which the arguments draw their random numbers, so the data may differ between
    // compilers. The test does not mind, since the expected result is worked out from the same
    // entries.
    Transaction t = tx("t" + std::to_string(random() % 1400), accounts[random() % 3], day, amount);
    if (random() % 20 == 0) t.pending = true;
    transactions.push_back(std::move(t));
  }
  // Resolved and ordered as the ledger does, but not paired.
  std::vector<LedgerEntry> entries;
  for (const Transaction& t : transactions) entries.push_back(Ledger::resolve(t, {}, nullptr));
  // Ids repeat, so entries can tie in this order. A stable sort leaves ties as they were added,
  // which matters because position decides who pairs with whom.
  std::stable_sort(entries.begin(), entries.end(), Transaction::isNewer);
  // Marks every seventh entry, from the first on, as chosen by the user. These must stay unpaired
  // on both sides.
  for (std::size_t i = 0; i < entries.size(); i += 7) entries[i].categoryChosen = true;

  const std::vector<std::string> expected = referencePairing(entries);
  // The result is kept apart from the input, because the count below still needs the categories
  // from before the pairing.
  const std::vector<LedgerEntry> paired = Ledger::pairTransfers(entries, Workspace{});
  ASSERT_EQ(paired.size(), expected.size());
  int pairs = 0;
  for (std::size_t i = 0; i < paired.size(); ++i) {
    EXPECT_EQ(paired[i].categoryID, expected[i]) << "position " << i;
    // Counts entries, not pairs: a pair adds two, so more than 100 here means more than 50 pairs.
    pairs += expected[i] == "transfer" && entries[i].categoryID != "transfer";
  }
  EXPECT_GT(pairs, 100);  // the data really exercises pairing
}

// The busy data above as a whole ledger (repeated ids, days that are not day keys, pending
// entries, edits and a rule), built on several threads and from parts: exactly the entries,
// hashes and lookups of the build on one thread, wherever the stretches and parts are cut.
TEST(LedgerTransferPairing, ThreadsAndPartsBuildTheOneThreadLedger) {
  std::mt19937 random(20261216);
  const char* const accounts[] = {"A", "B", "C", "hidden"};
  const char* const amounts[] = {"10", "10.00", "25", "40", "100"};
  LedgerBuilder builder;
  Account hidden = account("hidden");
  hidden.hidden = true;
  builder.account(hidden);
  for (int i = 0; i < 1500; ++i) {
    const std::string day =
        random() % 50 == 0 ? std::string("not-a-day") : DayKey::adding(random() % 90, "2025-01-01");
    std::string amount = amounts[random() % 5];
    if (random() % 2) amount = "-" + amount;
    const std::string id = "t" + std::to_string(random() % 1400);
    // About a third of the entries read "RENT" and match the rule added below, which keeps them
    // out of the pairing.
    Transaction t = tx(id, accounts[random() % 4], day, amount, random() % 3 ? "Purchase" : "RENT");
    if (random() % 20 == 0) t.pending = true;
    // Edits go by id. As ids repeat, one id may be edited more than once and may belong to several
    // transactions.
    if (random() % 9 == 0) builder.edit(edit(id).category("groceries"));
    builder.add({std::move(t)});
  }
  builder.rule(rule("r-rent", "rent"));
  // This ledger is the yardstick for all the builds below. They are only checked for being equal
  // to it; whether the pairing itself is right is the business of the tests above.
  const Ledger one = builder.build({.threads = 1});

  int paired = 0;
  for (const LedgerEntry& entry : one.entries()) paired += entry.categoryID == "transfer";
  ASSERT_GT(paired, 100);  // the data really exercises pairing

  // A failed ASSERT leaves only this lambda, so the loops below go on and the remaining builds are
  // still compared.
  const auto expectSame = [&](const Ledger& ledger) {
    ASSERT_EQ(ledger.entries().size(), one.entries().size());
    for (std::size_t i = 0; i < one.entries().size(); ++i) {
      ASSERT_EQ(ledger.entries()[i], one.entries()[i]) << "entry " << i;
      ASSERT_EQ(ledger.idHash(i), one.idHash(i)) << "entry " << i;
      const LedgerEntry* found = ledger.entry(one.entries()[i].id());
      ASSERT_TRUE(found);
      // Pointers into two ledgers cannot be compared, but their distance from the first entry can.
      // With repeated ids this demands that both ledgers find the same one of the entries sharing
      // an id.
      EXPECT_EQ(found - ledger.entries().data(),
                one.entry(one.entries()[i].id()) - one.entries().data());
    }
    // The builds share one workspace, so an account has the same index in each ledger.
    for (std::size_t a = 0; a < one.workspace().accounts.size(); ++a) {
      EXPECT_EQ(ledger.accountHasEntries(a), one.accountHasEntries(a));
    }
  };
  for (const std::size_t threads : {1, 2, 3, 4}) {
    for (const std::size_t stretch : {0, 1, 7, 100, 1000}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, stretch " << stretch);
      expectSame(builder.build({.threads = threads, .stretch = stretch}));
    }
  }

  // The transactions in parts: empty ones, cuts next to the ends and inside, one by one.
  const std::vector<Transaction>& all = builder.transactions;
  // Each list holds the positions where a part ends, and the end of the data is added below. {1,
  // 500, 501, 1499} gives parts of 1, 499, 1, 998 and 1 transactions; {0, 0, all.size()} gives two
  // empty parts, one with everything and another empty one.
  const std::vector<std::vector<std::size_t>> cuts = {
      {}, {0}, {0, 0, all.size()}, {1, 500, 501, 1499}, {700}};
  // Taken by copy, because the closing position is appended to it while the table is const.
  for (std::vector<std::size_t> at : cuts) {
    TransactionBlocks parts;
    std::size_t from = 0;
    at.push_back(all.size());
    for (const std::size_t to : at) {
      // When two ends are equal the range is empty and still becomes a part, which must change
      // nothing in the ledger.
      parts.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(from),
                         all.begin() + static_cast<std::ptrdiff_t>(to));
      from = to;
    }
    for (const std::size_t threads : {1, 3}) {
      SCOPED_TRACE(testing::Message() << parts.size() << " parts, " << threads << " threads");
      expectSame(Ledger::ofParts(builder.workspace, parts, builder.edits, builder.balances,
                                 {.threads = threads, .stretch = 64}));
    }
  }
  // The finest cut possible, one part for each of the 1500 transactions, built with the default
  // options.
  TransactionBlocks single;
  for (const Transaction& t : all) single.push_back({t});
  expectSame(Ledger::ofParts(builder.workspace, single, builder.edits, builder.balances));
}

}  // namespace
}  // namespace vellamor
