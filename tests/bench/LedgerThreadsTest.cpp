// The ledger built on several threads, and from transactions given in parts, against the
// build on one thread, on generated workspaces of several sizes and seeds: the same entries
// in the same order (so the same pairing), the same id hashes and lookups, whatever the
// number of threads and wherever the stretches or parts are cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "bench/WorkspaceGenerator.h"
#include "kit/ledger/Ledger.h"
#include "kit/store/LargeFiles.h"

namespace vellamor::bench {
namespace {

struct Case {
  const char* name;
  std::size_t transactions;
  std::uint64_t seed;
  bool oldestFirst;  // transactions given oldest first, so the build reverses them
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LedgerThreadsTest : public ::testing::TestWithParam<Case> {};

void expectSameLedger(const Ledger& got, const Ledger& want) {
  ASSERT_EQ(got.entries().size(), want.entries().size());
  for (std::size_t i = 0; i < want.entries().size(); ++i) {
    ASSERT_EQ(got.entries()[i], want.entries()[i]) << "entry " << i;
    ASSERT_EQ(got.idHash(i), want.idHash(i)) << "entry " << i;
  }
  for (std::size_t i = 0; i < want.entries().size(); i += 13) {
    const std::string& id = want.entries()[i].id();
    EXPECT_EQ(got.entry(id) - got.entries().data(), want.entry(id) - want.entries().data()) << id;
  }
  for (std::size_t a = 0; a < want.workspace().accounts.size(); ++a) {
    EXPECT_EQ(got.accountHasEntries(a), want.accountHasEntries(a)) << "account " << a;
    const std::string& id = want.workspace().accounts[a].id;
    const auto gotPoints = got.pointsOf(id);
    const auto wantPoints = want.pointsOf(id);
    EXPECT_TRUE(
        std::equal(gotPoints.begin(), gotPoints.end(), wantPoints.begin(), wantPoints.end()))
        << "balance points of " << id;
  }
  // The workspace's lookups are made beside the entries' on several threads.
  ASSERT_FALSE(want.workspace().categories.empty());
  ASSERT_FALSE(want.balances().empty());
  for (const Category& category : want.workspace().categories) {
    ASSERT_NE(got.category(category.id), nullptr) << category.id;
    EXPECT_EQ(got.category(category.id) - got.workspace().categories.data(),
              want.category(category.id) - want.workspace().categories.data())
        << category.id;
  }
  for (const CategoryGroup& group : want.workspace().groups) {
    ASSERT_NE(got.group(group.id), nullptr) << group.id;
    EXPECT_EQ(got.group(group.id) - got.workspace().groups.data(),
              want.group(group.id) - want.workspace().groups.data())
        << group.id;
  }
}

TEST_P(LedgerThreadsTest, EveryThreadCountBuildsTheOneThreadLedger) {
  const Case& c = GetParam();
  GeneratorOptions options;
  options.transactions = c.transactions;
  options.seed = c.seed;
  const GeneratedWorkspace generated = generateWorkspace(options);
  const Workspace workspace = Workspace::fromJson(generated.workspace);
  std::vector<Transaction> transactions = decodeTransactionsText(transactionsFileText(generated));
  if (c.oldestFirst) std::reverse(transactions.begin(), transactions.end());
  const TransactionEdits edits = decodeEditsText(editsFileText(generated));
  const std::vector<BalancePoint> balances = decodeBalancesText(balancesFileText(generated));

  const Ledger one(workspace, transactions, edits, balances, {.threads = 1});
  const std::vector<LedgerEntry>& entries = one.entries();
  ASSERT_GT(entries.size(), c.transactions / 2);
  // The stretches below cut runs of one day and transfer pairs: the data must hold both.
  const auto pairs = std::count_if(entries.begin(), entries.end(), [](const LedgerEntry& e) {
    return e.categoryID == "transfer" && !e.categoryChosen && !e.ruleID;
  });
  ASSERT_GT(pairs, 10);
  for (const std::size_t stretch : {std::size_t{97}, std::size_t{1000}}) {
    bool cutsADay = false;
    for (std::size_t k = stretch; k < entries.size(); k += stretch) {
      cutsADay |= entries[k - 1].transaction.day == entries[k].transaction.day;
    }
    ASSERT_TRUE(cutsADay) << "stretch " << stretch;
  }

  for (const std::size_t threads : {1, 2, 3, 4}) {
    for (const std::size_t stretch : {0, 1, 97, 1000}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, stretch " << stretch);
      expectSameLedger(Ledger(workspace, transactions, edits, balances,
                              {.threads = threads, .stretch = stretch}),
                       one);
    }
  }

  // As a file read in four parts would give them, and in uneven parts.
  const std::size_t n = transactions.size();
  for (const std::vector<std::size_t>& cuts :
       {std::vector<std::size_t>{n / 4, n / 2, 3 * n / 4}, std::vector<std::size_t>{1, n - 1}}) {
    TransactionBlocks parts;
    std::size_t from = 0;
    for (const std::size_t to : cuts) {
      parts.emplace_back(transactions.begin() + static_cast<std::ptrdiff_t>(from),
                         transactions.begin() + static_cast<std::ptrdiff_t>(to));
      from = to;
    }
    parts.emplace_back(transactions.begin() + static_cast<std::ptrdiff_t>(from),
                       transactions.end());
    for (const std::size_t threads : {0, 1, 4}) {
      SCOPED_TRACE(testing::Message() << parts.size() << " parts, " << threads << " threads");
      expectSameLedger(Ledger::ofParts(workspace, parts, edits, balances, {.threads = threads}),
                       one);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GeneratedWorkspaces, LedgerThreadsTest,
                         ::testing::Values(Case{"small", 1'500, 3, false},
                                           Case{"medium", 6'000, 0x5EED'2026'1216ULL, false},
                                           Case{"mediumOldestFirst", 6'000, 77, true},
                                           Case{"large", 12'000, 424242, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vellamor::bench
