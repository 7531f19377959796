/*
 * Tests the workspace generator by its output: that the same options give the same bytes, that the
 * asked number of transactions is met, that the four JSON texts survive a trip through the model,
 * and that the data makes sense as a ledger. Many of the tests generate a workspace, turn it into
 * text with the FileText functions, then compare that text or parse it through readBack. The tests
 * that look closest at the data share one workspace from tenThousand() and only read it. They
 * leave the options' day at its default, so the literal 2026-12-15 in them has to agree with that
 * default.
 */
#include "bench/WorkspaceGenerator.h"
#include "kit/base/DayKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/base/Digest.h"
#include "kit/base/Json.h"
#include "kit/model/BalancePoint.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"
#include "kit/store/LargeFiles.h"

namespace vellamor::bench {
namespace {

struct Files {
  Workspace workspace;
  std::vector<Transaction> transactions;
  TransactionEdits edits;
  std::vector<BalancePoint> balances;
};

// Reads the generated files back through the model, as the store would.
Files readBack(const GeneratedWorkspace& generated) {
  // The braces fill Files by position, so the order here must match the order of its members.
  // Json::parse throws on text it cannot read, which ends the calling test as a failure.
  return {Workspace::fromJson(Json::parse(workspaceFileText(generated))),
          decodeTransactions(Json::parse(transactionsFileText(generated))),
          decodeEdits(Json::parse(editsFileText(generated))),
          decodeBalances(Json::parse(balancesFileText(generated)))};
}

const GeneratedWorkspace& tenThousand() {
  // A function-local static runs the generator once per process, on the first call, and later
  // callers get the same object. It is const because a change made by one test would reach the
  // others.
  static const GeneratedWorkspace generated = [] {
    GeneratorOptions options;
    options.transactions = 10'000;
    return generateWorkspace(options);
  }();
  return generated;
}

TEST(WorkspaceGeneratorTest, SameOptionsGiveTheSameBytesAndAnotherSeedOtherData) {
  GeneratorOptions options;
  options.transactions = 3'000;
  const GeneratedWorkspace a = generateWorkspace(options);
  // Generated a second time in the same process, so state carried over from the first call would
  // show up as a difference.
  const GeneratedWorkspace b = generateWorkspace(options);
  EXPECT_EQ(workspaceFileText(a), workspaceFileText(b));
  EXPECT_EQ(transactionsFileText(a), transactionsFileText(b));
  EXPECT_EQ(editsFileText(a), editsFileText(b));
  EXPECT_EQ(balancesFileText(a), balancesFileText(b));

  // Another seed has to change the transactions but not their number. The other three texts are
  // not compared, so they are free to stay equal.
  options.seed += 1;
  const GeneratedWorkspace c = generateWorkspace(options);
  EXPECT_NE(transactionsFileText(a), transactionsFileText(c));
  EXPECT_EQ(c.transactions.size(), 3'000u);
}

// The bytes of fixed options, pinned: cached benchmark workspaces and recorded figures stay
// comparable only while the generator's output does not move. A deliberate change of the
// generated data updates these digests and says so.
TEST(WorkspaceGeneratorTest, FixedOptionsKeepTheirBytes) {
  struct Case {
    const char* scenario;
    GeneratorOptions options;
    const char* workspace;
    const char* transactions;
    const char* edits;
    const char* balances;
  };
  // Options that a case does not name keep their defaults, so changing a default can move these
  // digests too. Designated initializers must follow the order in which GeneratorOptions declares
  // its members.
  const Case cases[] = {
      {"defaults at 3,000",
       {.transactions = 3'000},
       "e1e6a51289c01ef26cfe430b7ecabdb4a91d2044c8fca4c3fddeffe3f43895f8",
       "1a193b3da1925e61082003b8b4ab7f72254c81cd3725c4313e689251065cd116",
       "dcff2ea579cb54bd4d041f57c468055083e20585edf0328c19eb486f6687e734",
       "ce387cf009822cffa08f4490a9fb5d3be058c7c1da556b5af9f769208a0dffe2"},
      {"another seed, 20,000 over two years",
       {.transactions = 20'000, .seed = 7, .years = 2},
       "9a70354a79609adc5fb155a3e0fd502fed7e46a59a29cb592d9156fbe1bef297",
       "d888a8bcf59406bfd27e6bc41fda99eecd3589d269c05bbd8c9b8ab7fd1bf99e",
       "edffec03d493fc658a4c430fc50c45365ad6702c7a252585c0df2f4829b4be84",
       "3b07bf6e644c5a3dcf7827357f9aae3ff5e0549c583d46654bf1044806305748"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const GeneratedWorkspace generated = generateWorkspace(c.options);
    // One digest per file, so a failure tells which of the four moved.
    EXPECT_EQ(sha256Hex(workspaceFileText(generated)), c.workspace);
    EXPECT_EQ(sha256Hex(transactionsFileText(generated)), c.transactions);
    EXPECT_EQ(sha256Hex(editsFileText(generated)), c.edits);
    EXPECT_EQ(sha256Hex(balancesFileText(generated)), c.balances);
  }
}

TEST(WorkspaceGeneratorTest, MakesExactlyTheAskedNumberOfTransactions) {
  struct Case {
    const char* scenario;
    std::size_t transactions;
    int years;
  };
  // The cases with years 0 name no span of their own. The first and last cases pull the other way:
  // many days to cover with few transactions, where a generator that adds regular entries per
  // month could overshoot the count.
  const Case cases[] = {
      {"fewer than the bills and transfers of the history need", 400, 3},
      {"one year, small", 2'000, 0},
      {"three years", 10'000, 0},
      {"long history, few transactions", 5'000, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    GeneratorOptions options;
    options.transactions = c.transactions;
    options.years = c.years;
    const GeneratedWorkspace generated = generateWorkspace(options);
    EXPECT_EQ(generated.transactions.size(), c.transactions);
    // Counted again after the round trip, since encoding or decoding could lose rows that the
    // in-memory list still has.
    EXPECT_EQ(readBack(generated).transactions.size(), c.transactions);
  }
}

TEST(WorkspaceGeneratorTest, FilesReadBackThroughTheModelAndWriteBackIdentically) {
  const GeneratedWorkspace& generated = tenThousand();
  const Files files = readBack(generated);
  // Written back by the model, every file is byte for byte what the generator wrote:
  // keys sorted, optional keys only when present, decimals with their digits.
  EXPECT_EQ(files.workspace.toJson().dump(), workspaceFileText(generated));
  // Comparing dumped text is stricter than comparing values: it also catches a different key order
  // or an amount written with other digits.
  EXPECT_EQ(encodeTransactions(files.transactions).dump(), transactionsFileText(generated));
  EXPECT_EQ(encodeEdits(files.edits).dump(), editsFileText(generated));
  EXPECT_EQ(encodeBalances(files.balances).dump(), balancesFileText(generated));
  // The generator's document carries no key the model would drop.
  EXPECT_EQ(Json::parse(workspaceFileText(generated)), generated.workspace);
  EXPECT_EQ(files.edits.size(), generated.edits.size());
}

TEST(WorkspaceGeneratorTest, WritesTheFourFilesIntoAFolder) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "vellamor-generated-workspace";
  // A run that was cut short may have left files here, and they would spoil the count of entries
  // below.
  std::filesystem::remove_all(folder);
  GeneratorOptions options;
  options.transactions = 500;
  const GeneratedWorkspace generated = generateWorkspace(options);
  // Neither the folder nor "nested" exists at this point, so the writer has to create the whole
  // path.
  writeWorkspace(generated, folder / "nested");
  // Opened as binary so that no platform translates line ends before the bytes are compared. A
  // missing file reads as an empty string, which then fails the comparison with the generated
  // text.
  auto read = [&](const char* name) {
    std::ifstream in(folder / "nested" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_EQ(read("workspace.json"), workspaceFileText(generated));
  EXPECT_EQ(read("transactions.json"), transactionsFileText(generated));
  EXPECT_EQ(read("edits.json"), editsFileText(generated));
  EXPECT_EQ(read("balances.json"), balancesFileText(generated));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "nested"))
    ++entries;
  EXPECT_EQ(entries, 4u);  // no temporary file left behind
  std::filesystem::remove_all(folder);
}

TEST(WorkspaceGeneratorTest, TheHistoryHangsTogether) {
  const Files files = readBack(tenThousand());
  const std::string today = "2026-12-15";
  // Both ends count: three times 365 is 1,095 days, so the first is 1,094 days before today. For
  // 2026-12-15 that is 2023-12-17, not the 15th, because of today itself and the leap day in 2024.
  const std::string firstDay = DayKey::fromNumber(*DayKey::number(today) - 3 * 365 + 1);

  std::set<std::string> accountIDs;
  for (const Account& account : files.workspace.accounts) accountIDs.insert(account.id);
  std::set<std::string> ids;
  for (const Transaction& t : files.transactions) {
    // insert() reports false in second when the id was already there. The filled set is used again
    // below to check edits and refund links.
    EXPECT_TRUE(ids.insert(t.id).second) << "duplicate id " << t.id;
    EXPECT_TRUE(accountIDs.count(t.accountID)) << t.id;
    // Day keys are written year, month, day with fixed widths, so comparing them as text orders
    // them as dates.
    EXPECT_GE(t.day, firstDay) << t.id;
    EXPECT_LE(t.day, today) << t.id;
    // Only the last three days, the 13th to the 15th, may hold pending transactions.
    if (t.pending) {
      EXPECT_GE(t.day, "2026-12-13") << "pending long ago: " << t.id;
    }
    EXPECT_NE(t.amount, 0) << t.id;
  }
  // The store's orders: transactions newest first, balance points oldest first, then by
  // account id.
  EXPECT_TRUE(
      std::is_sorted(files.transactions.begin(), files.transactions.end(), Transaction::isNewer));
  // is_sorted accepts equal neighbours, so two points for one account and day would pass here; the
  // test of the workspace's contents looks for those.
  EXPECT_TRUE(std::is_sorted(files.balances.begin(), files.balances.end(),
                             [](const BalancePoint& a, const BalancePoint& b) {
                               return a.day != b.day ? a.day < b.day : a.accountID < b.accountID;
                             }));

  // About half of the transactions carry an edit, each filed under an existing
  // transaction; refund links name existing purchases.
  EXPECT_GT(files.edits.size(), files.transactions.size() * 2 / 5);
  // For 10,000 transactions the two bounds allow 4,001 to 5,999 edits.
  EXPECT_LT(files.edits.size(), files.transactions.size() * 3 / 5);
  std::size_t refunds = 0;
  for (const auto& [id, edit] : files.edits) {
    EXPECT_EQ(id, edit.transactionID);
    EXPECT_TRUE(ids.count(id)) << id;
    if (edit.refundOf) {
      ++refunds;
      EXPECT_TRUE(ids.count(*edit.refundOf)) << *edit.refundOf;
    }
  }
  // Without this floor the link check in the loop would also pass on data that has no refunds at
  // all.
  EXPECT_GT(refunds, 10u);

  // Every move out of checking into savings arrives, same amount, 0 to 4 days later.
  std::unordered_map<std::string, std::vector<const Transaction*>> byAmount;
  // Grouped by the text of the amount, so each transfer looks only at transactions of the opposite
  // amount instead of the whole history. The pointers stay valid because files.transactions is not
  // changed afterwards.
  for (const Transaction& t : files.transactions) byAmount[t.amount.toString()].push_back(&t);
  std::size_t moves = 0;
  for (const Transaction& t : files.transactions) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (t.description.rfind("ONLINE TRANSFER TO SAV", 0) != 0) continue;
    ++moves;
    // A transfer of -250 looks among the entries of 250. If there are none, operator[] adds an
    // empty list and the search below finds nothing, so the expectation fails as it should.
    const auto& candidates = byAmount[(-t.amount).toString()];
    const bool arrived =
        std::any_of(candidates.begin(), candidates.end(), [&](const Transaction* in) {
          // Day numbers make the gap right across month and year ends: out on 2025-12-30 and in on
          // 2026-01-03 is 4 and passes. A negative gap would be money arriving before it left.
          const std::int64_t gap = *DayKey::number(in->day) - *DayKey::number(t.day);
          return in->accountID != t.accountID && gap >= 0 && gap <= 4;
        });
    EXPECT_TRUE(arrived) << t.id;
  }
  EXPECT_GT(moves, 50u);
}

TEST(WorkspaceGeneratorTest, TheWorkspaceLooksLikeAPowerUsers) {
  const Files files = readBack(tenThousand());
  const Workspace& w = files.workspace;

  EXPECT_GE(w.accounts.size(), 20u);
  EXPECT_LE(w.accounts.size(), 50u);
  std::set<AccountKind> kinds;
  for (const Account& account : w.accounts) kinds.insert(account.kind);
  for (const AccountKind kind : {AccountKind::checking, AccountKind::savings, AccountKind::credit,
                                 AccountKind::investment, AccountKind::loan, AccountKind::crypto}) {
    EXPECT_TRUE(kinds.count(kind)) << rawValue(kind);
  }
  EXPECT_GE(w.connections.size(), 4u);

  // The defaults come first, then the user's own categories.
  ASSERT_GT(w.categories.size(), Defaults::categories().size());
  EXPECT_TRUE(std::equal(Defaults::categories().begin(), Defaults::categories().end(),
                         w.categories.begin()));

  EXPECT_GE(w.rules.size(), 28u);
  // One match is enough in these checks; they show that disabled rules, amount limits and rules
  // for a single account occur, not how often.
  EXPECT_TRUE(
      std::any_of(w.rules.begin(), w.rules.end(), [](const Rule& r) { return !r.enabled; }));
  EXPECT_TRUE(std::any_of(w.rules.begin(), w.rules.end(),
                          [](const Rule& r) { return r.minAmount || r.maxAmount; }));
  EXPECT_TRUE(std::any_of(w.rules.begin(), w.rules.end(),
                          [](const Rule& r) { return r.accountID.has_value(); }));

  EXPECT_GE(w.budgets.size(), 35u);
  EXPECT_TRUE(
      std::any_of(w.budgets.begin(), w.budgets.end(), [](const Budget& b) { return b.rollover; }));
  EXPECT_TRUE(std::any_of(w.budgets.begin(), w.budgets.end(),
                          [](const Budget& b) { return b.monthAmounts.has_value(); }));

  // A daily balance for the last year for every account still open and not hidden.
  std::map<std::string, std::set<std::string>> days;
  for (const BalancePoint& p : files.balances) {
    EXPECT_TRUE(days[p.accountID].insert(p.day).second) << "two points on one day";
  }
  // 364 days back is 2025-12-16, which makes 365 days with both ends counted.
  const std::string yearAgo = DayKey::fromNumber(*DayKey::number("2026-12-15") - 364);
  for (const Account& account : w.accounts) {
    if (account.hidden) continue;
    // An assertion rather than an expectation, because the lines below dereference the first and
    // last day of the set, which an empty set does not have.
    ASSERT_TRUE(days.count(account.id)) << account.name;
    EXPECT_EQ(*days[account.id].rbegin(), "2026-12-15") << account.name;
    // Since days are distinct and the last is 2026-12-15, 365 points starting on 2025-12-16 leave
    // no gap. An account whose first point is later is not held to the count.
    if (*days[account.id].begin() <= yearAgo) {
      EXPECT_EQ(days[account.id].size(), 365u) << account.name;
    }
  }
}

TEST(WorkspaceGeneratorTest, RejectsATodayThatIsNotADay) {
  GeneratorOptions options;
  options.transactions = 100;
  // A well-formed key for a day February lacks, a key without its day, and plain text.
  for (const char* today : {"2026-02-30", "2026-12", "yesterday"}) {
    options.today = today;
    EXPECT_THROW(generateWorkspace(options), std::invalid_argument) << today;
  }
}

TEST(WorkspaceGeneratorTest, DayAndAmountText) {
  EXPECT_EQ(DayKey::fromNumber(0), "1970-01-01");
  EXPECT_EQ(DayKey::fromNumber(*DayKey::number("2024-02-29") + 1), "2024-03-01");
  EXPECT_EQ(DayKey::fromNumber(*DayKey::number("2026-12-31") + 1), "2027-01-01");
  // 2023 is not a leap year, so number() gives no value instead of rolling over to 1 March.
  EXPECT_FALSE(DayKey::number("2023-02-29"));
  struct Case {
    std::int64_t cents;
    const char* text;
  };
  // -5 needs care because its whole part is 0, which carries no sign. INT64_MIN has no positive
  // counterpart in 64 bits, so negating it before formatting would overflow.
  for (const Case& c :
       {Case{-123456, "-1234.56"}, Case{5, "0.05"}, Case{-5, "-0.05"}, Case{0, "0.00"},
        Case{100, "1.00"}, Case{INT64_MIN, "-92233720368547758.08"}}) {
    EXPECT_EQ(centsText(c.cents), c.text);
  }
}

}  // namespace
}  // namespace vellamor::bench
