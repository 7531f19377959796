#include <gtest/gtest.h>

#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/InsightSupport.h"
#include "kit/ledger/Ledger.h"
#include "tests/support/InsightFixtures.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Many merchants over a long ledger, grouped in stretches on several threads, against one
// plain pass: keys numbered where the ledger order first meets them, members in ledger
// order, and what each member's record keeps.
TEST(ChargeGroups, StretchesOnSeveralThreadsGiveTheOnePassGroups) {
  std::mt19937_64 random(20261216);
  LedgerBuilder builder;
  for (int i = 0; i < 20'000; ++i) {
    // Several names per key ("Shop 12" and "SHOP 12 #7" are both "shop"), money in and out,
    // now and then a day that is no day key, pending or not.
    const std::uint64_t merchant = random() % 700;
    std::string name = "Store" + std::string(1, static_cast<char>('a' + merchant % 26)) +
                       std::string(1, static_cast<char>('a' + merchant / 26 % 26)) +
                       (random() % 2 ? " #" + std::to_string(random() % 90) : "");
    if (random() % 3 == 0) {
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string day =
        random() % 200 == 0
            ? "someday"
            : DayKey::adding(-static_cast<std::int64_t>(random() % 2000), "2026-12-15");
    const std::string amount =
        (random() % 5 == 0 ? "" : "-") + std::to_string(1 + random() % 900) + ".25";
    Transaction t = charge("t" + std::to_string(i), day, amount, name);
    t.pending = random() % 10 == 0;
    builder.add(std::move(t));
  }
  const Ledger ledger = builder.build();
  const LedgerEntries& entries = ledger.entries();

  std::vector<std::string> keys;
  std::map<std::string, std::vector<std::uint32_t>> members;
  for (std::uint32_t p = 0; p < entries.size(); ++p) {
    if (!entries[p].amount().isNegative()) continue;
    const std::string key = Ledger::recurringKey(entries[p].name);
    if (!members.contains(key)) keys.push_back(key);
    members[key].push_back(p);
  }
  ASSERT_GT(keys.size(), 100u);

  for (const std::size_t threads : {1, 2, 3, 4, 9}) {
    const insights::ChargeGroups groups(ledger, true, SIZE_MAX, threads);
    ASSERT_EQ(groups.size(), keys.size()) << threads << " threads";
    for (std::size_t g = 0; g < keys.size(); ++g) {
      ASSERT_EQ(groups.key(g), keys[g]) << threads << " threads";
      ASSERT_EQ(groups.find(keys[g]), g);
      const std::span<const std::uint32_t> found = groups.members(g);
      ASSERT_EQ(std::vector<std::uint32_t>(found.begin(), found.end()), members[keys[g]])
          << keys[g] << ", " << threads << " threads";
      for (const std::uint32_t p : groups.members(g)) {
        const LedgerEntry& entry = entries[p];
        ASSERT_EQ(groups.isPending(p), entry.transaction.pending);
        ASSERT_EQ(groups.day(p), DayKey::number(entry.transaction.day));
        ASSERT_EQ(groups.magnitude(p), entry.amount().magnitude());
        ASSERT_EQ(groups.idFingerprint(p), insights::ChargeGroups::fingerprint(entry.id()));
        ASSERT_TRUE(groups.isSpendingCandidate(p));
      }
    }
  }
}

}  // namespace
}  // namespace vellamor
