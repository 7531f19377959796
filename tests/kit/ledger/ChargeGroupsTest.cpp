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
// order, and what each member's record keeps of its entry.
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
    // Now and then a size past 64 bits or another scale, a transfer or an excluded charge.
    const std::uint64_t odd = random() % 100;
    const std::string id = "t" + std::to_string(i);
    Transaction t = charge(id, day,
                           odd == 0   ? "-123456789012345678901234.5"
                           : odd == 1 ? "-7"
                                      : amount,
                           name);
    t.pending = random() % 10 == 0;
    builder.add(std::move(t));
    if (odd == 2) builder.edit(edit(id).category("transfer"));
    if (odd == 3) builder.edit(edit(id).excluded(true));
  }
  const Ledger ledger = builder.build();
  const std::vector<LedgerEntry>& entries = ledger.entries();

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
    const insights::ChargeGroups groups(ledger, SIZE_MAX, threads);
    ASSERT_EQ(groups.size(), keys.size()) << threads << " threads";
    for (std::size_t g = 0; g < keys.size(); ++g) {
      ASSERT_EQ(groups.key(g), keys[g]) << threads << " threads";
      ASSERT_EQ(groups.find(keys[g]), g);
      std::vector<std::uint32_t> found;
      for (const insights::ChargeGroups::Charge& c : groups.members(g)) {
        found.push_back(c.position);
        const LedgerEntry& entry = entries[c.position];
        ASSERT_EQ(c.pending, entry.transaction.pending);
        ASSERT_EQ(c.excluded, entry.excluded);
        ASSERT_EQ(c.dayNumber(), DayKey::number(entry.transaction.day));
        const Decimal size = entry.amount().magnitude();
        ASSERT_EQ(c.plainSize, size.coefficient() <= INT64_MAX) << size.toString();
        if (c.plainSize) {
          ASSERT_EQ(Decimal::fromParts(c.size, c.exponent), size);
        }
        ASSERT_EQ(c.exponent, size.exponent());
        ASSERT_EQ(c.idPrint, insights::ChargeGroups::fingerprint(entry.id()));
        ASSERT_EQ(c.kind, ledger.categoryKind(entry.categoryID));
        ASSERT_EQ(
            c.isSpendingCandidate(),
            !entry.excluded && ledger.categoryKind(entry.categoryID) == CategoryKind::expense);
        ASSERT_EQ(c.isRecurringCandidate(),
                  !entry.transaction.pending &&
                      ledger.categoryKind(entry.categoryID) != CategoryKind::transfer);
      }
      ASSERT_EQ(found, members[keys[g]]) << keys[g] << ", " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace vellamor
