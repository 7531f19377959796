/*
 * Checks the ledger's balance arithmetic against figures worked out by hand. Ledgers are put
 * together with LedgerBuilder, then queried in three ways: current totals from account balances,
 * daily series and changes from recorded balance points, and backfill, which works backwards from
 * a balance through its transactions. The dated queries take today as an argument, so results do
 * not depend on the clock. Several tests feed in zero, negative and extreme day counts, because
 * these must shorten the result rather than fail or overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

using Groups = std::map<AccountGroup, Decimal>;

// Day keys in this form sort as text in date order. The expected days below are counted back from
// this one, so changing it means reworking the tables.
constexpr const char* kToday = "2025-03-10";

TEST(LedgerNetWorth, SumsVisibleBalances) {
  // One account of each awkward sort: a zero balance, a debt, a kind that falls into the group
  // "other", and a hidden account whose 1000 would show up in any sum that wrongly included it.
  const Ledger ledger = LedgerBuilder()
                            .account("chk", AccountKind::checking, "100")
                            .account("sav", AccountKind::savings, "0")
                            .account("card", AccountKind::credit, "-40.50")
                            .account("house", AccountKind::property, "250000")
                            .account(hidden(account("old", AccountKind::investment, "1000")))
                            .build();
  struct Case {
    const char* scenario;
    Decimal actual;
    Decimal expected;
  };
  // Net worth is 100 + 0 - 40.50 + 250000 = 250059.50. Debts keep their minus sign, so assets and
  // debts are added, not subtracted, to get net worth back.
  const Case cases[] = {
      {"net worth", netWorth(ledger), dec("250059.50")},
      {"assets leave out zero and hidden", assets(ledger), dec("250100")},
      {"debts are negative", debts(ledger), dec("-40.50")},
      {"cash group", total(ledger, AccountGroup::cash), dec("100")},
      {"credit group", total(ledger, AccountGroup::credit), dec("-40.50")},
      {"hidden investments count nowhere", total(ledger, AccountGroup::investments), dec("0")},
      {"other group", total(ledger, AccountGroup::other), dec("250000")},
      {"assets plus debts", assets(ledger) + debts(ledger), netWorth(ledger)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(c.actual, c.expected);
  }
  // Zero is not the same as hidden: sav stays in the list although it adds nothing to the sums.
  // The comparison also fixes the order, which is the order in which the accounts were added.
  std::vector<std::string> visible;
  for (const Account* a : visibleAccounts(ledger)) visible.push_back(a->id);
  EXPECT_EQ(visible, (std::vector<std::string>{"chk", "sav", "card", "house"}));
}

// A ledger with no accounts must give plain zeros and an empty list, so callers need no special
// case for a new workspace.
TEST(LedgerNetWorth, EmptyWorkspaceIsZero) {
  const Ledger ledger;
  EXPECT_EQ(netWorth(ledger), 0);
  EXPECT_EQ(assets(ledger), 0);
  EXPECT_EQ(debts(ledger), 0);
  EXPECT_TRUE(visibleAccounts(ledger).empty());
}

struct SeriesCase {
  const char* scenario;
  // Kept unbuilt so that several rows can start from a copy of the same builder; the ledger is
  // built when the row runs.
  LedgerBuilder builder;
  // Counts today as one of the days, so 1 means today alone.
  std::int64_t days;
  // Oldest day first, ending with today. A group appears in a day's map only if some account
  // counted towards it that day, so a day on which nothing counts has total 0 and an empty map.
  std::vector<NetWorthPoint> expected;
};

std::vector<SeriesCase> seriesCases() {
  // chk has entries and history from 03-08; card has no entries and history from 03-09.
  LedgerBuilder mixed = LedgerBuilder()
                            .account("chk", AccountKind::checking, "999")
                            .account("card", AccountKind::credit, "999")
                            .add(tx("t", "chk", "2025-03-01", "-5"))
                            .point("chk", "2025-03-10", "120")
                            .point("card", "2025-03-09", "-30")
                            .point("chk", "2025-03-08", "100");
  // The transaction shows that the account was in use before its first point, so its balance on
  // 03-01 to 03-04 is unknown and it is left out of those days instead of being guessed.
  LedgerBuilder lateWithEntries = LedgerBuilder()
                                      .account("chk")
                                      .add(tx("t", "chk", "2025-03-01", "-5"))
                                      .point("chk", "2025-03-05", "70");
  LedgerBuilder lateWithout = LedgerBuilder().account("chk").point("chk", "2025-03-05", "70");
  // Both points carry the same day, so the order of adding decides: the second, 2, replaces the
  // first and is not added to it.
  LedgerBuilder sameDay = LedgerBuilder()
                              .account("chk")
                              .point("chk", "2025-03-10", "1")
                              .point("chk", "2025-03-10", "2");
  // The point on today would count if hiding were checked only for balances and not for history.
  LedgerBuilder hiddenOnly =
      LedgerBuilder().account(hidden(account("chk"))).point("chk", "2025-03-10", "50");
  // With no history at all, the account's own balance of 500 stands in for each day of the series.
  LedgerBuilder noPoints = LedgerBuilder().account("chk", AccountKind::checking, "500");
  // A manual account and a brokerage known only by their balances, beside a card with
  // history; the hidden one stays out.
  LedgerBuilder somePoints = LedgerBuilder()
                                 .account("manual", AccountKind::other, "200")
                                 .account("brokerage", AccountKind::investment, "10000")
                                 .account(hidden(account("old", AccountKind::other, "7")))
                                 .account("card", AccountKind::credit, "-99")
                                 .point("card", "2025-03-09", "-30");
  // The loan's only point lies after today and it has no entries, so its first balance is held
  // backwards: -20 - 900 = -920 today.
  LedgerBuilder creditOnly = LedgerBuilder()
                                 .account("card", AccountKind::credit)
                                 .account("loan", AccountKind::loan)
                                 .point("card", "2025-03-10", "-20")
                                 .point("loan", "2025-03-11", "-900");  // after today
  // The savings point is nine days old and still counts today, because a balance holds until the
  // next point: 10 + 5 = 15.
  LedgerBuilder twoCash = LedgerBuilder()
                              .account("chk")
                              .account("sav", AccountKind::savings)
                              .point("chk", "2025-03-10", "10")
                              .point("sav", "2025-03-01", "5");
  // In the first row chk gives nothing on 03-07, since it has entries but no history yet, while
  // card, without entries, is held back at -30. From 03-08 the sum is 100 - 30 = 70, and on 03-10
  // it is 120 - 30 = 90. The account balances of 999 must not appear, because points take
  // precedence over them. The points were also added out of date order, so the series cannot rely
  // on insertion order.
  return {
      {"days before, at and between points",
       mixed,
       4,
       {{"2025-03-07", dec("-30"), Groups{{AccountGroup::credit, dec("-30")}}},
        {"2025-03-08", dec("70"),
         Groups{{AccountGroup::cash, dec("100")}, {AccountGroup::credit, dec("-30")}}},
        {"2025-03-09", dec("70"),
         Groups{{AccountGroup::cash, dec("100")}, {AccountGroup::credit, dec("-30")}}},
        {"2025-03-10", dec("90"),
         Groups{{AccountGroup::cash, dec("120")}, {AccountGroup::credit, dec("-30")}}}}},
      {"one day is today alone",
       mixed,
       1,
       {{"2025-03-10", dec("90"),
         Groups{{AccountGroup::cash, dec("120")}, {AccountGroup::credit, dec("-30")}}}}},
      {"zero days", mixed, 0, {}},
      {"negative days act as zero", mixed, -3, {}},
      {"before its history an account with entries gives nothing",
       lateWithEntries,
       2,
       {{"2025-03-09", dec("70"), Groups{{AccountGroup::cash, dec("70")}}},
        {"2025-03-10", dec("70"), Groups{{AccountGroup::cash, dec("70")}}}}},
      {"before its history an account with entries gives nothing (day before)",
       lateWithEntries,
       10,
       {{"2025-03-01", dec("0"), Groups{}},
        {"2025-03-02", dec("0"), Groups{}},
        {"2025-03-03", dec("0"), Groups{}},
        {"2025-03-04", dec("0"), Groups{}},
        {"2025-03-05", dec("70"), Groups{{AccountGroup::cash, dec("70")}}},
        {"2025-03-06", dec("70"), Groups{{AccountGroup::cash, dec("70")}}},
        {"2025-03-07", dec("70"), Groups{{AccountGroup::cash, dec("70")}}},
        {"2025-03-08", dec("70"), Groups{{AccountGroup::cash, dec("70")}}},
        {"2025-03-09", dec("70"), Groups{{AccountGroup::cash, dec("70")}}},
        {"2025-03-10", dec("70"), Groups{{AccountGroup::cash, dec("70")}}}}},
      {"before its history an account without entries holds its first balance",
       lateWithout,
       1,
       {{"2025-03-10", dec("70"), Groups{{AccountGroup::cash, dec("70")}}}}},
      {"the later of two points on one day counts",
       sameDay,
       1,
       {{"2025-03-10", dec("2"), Groups{{AccountGroup::cash, dec("2")}}}}},
      {"a hidden account counts on no day", hiddenOnly, 1, {{"2025-03-10", dec("0"), Groups{}}}},
      {"an account without points counts at its balance on every day",
       noPoints,
       2,
       {{"2025-03-09", dec("500"), Groups{{AccountGroup::cash, dec("500")}}},
        {"2025-03-10", dec("500"), Groups{{AccountGroup::cash, dec("500")}}}}},
      {"accounts without points beside one with history",
       somePoints,
       2,
       {{"2025-03-09", dec("10170"),
         Groups{{AccountGroup::other, dec("200")},
                {AccountGroup::investments, dec("10000")},
                {AccountGroup::credit, dec("-30")}}},
        {"2025-03-10", dec("10170"),
         Groups{{AccountGroup::other, dec("200")},
                {AccountGroup::investments, dec("10000")},
                {AccountGroup::credit, dec("-30")}}}}},
      {"a loan known only after today and without entries holds its first balance",
       creditOnly,
       1,
       {{"2025-03-10", dec("-920"),
         Groups{{AccountGroup::credit, dec("-20")}, {AccountGroup::loans, dec("-900")}}}}},
      {"accounts of one group add up",
       twoCash,
       1,
       {{"2025-03-10", dec("15"), Groups{{AccountGroup::cash, dec("15")}}}}},
  };
}

TEST(LedgerNetWorth, SeriesPerDay) {
  for (const SeriesCase& c : seriesCases()) {
    SCOPED_TRACE(c.scenario);
    // Comparing whole vectors checks the number of days, their order, the totals and the group
    // maps at once.
    EXPECT_EQ(netWorthSeries(c.builder.build(), c.days, kToday), c.expected);
  }
}

// The day count is brought into the range 0 to Ledger::maxDays before it is used. Date arithmetic
// on the raw 64-bit extremes could overflow, and an unclamped billion would ask for that many
// points.
TEST(LedgerNetWorth, SeriesLengthIsClamped) {
  // The only point is on 03-01, which makes ten days up to and including today; the account series
  // below depends on that number.
  const Ledger ledger = LedgerBuilder().account("chk").point("chk", "2025-03-01", "1").build();
  struct Case {
    const char* scenario;
    std::int64_t days;
    std::size_t expected;
  };
  const Case cases[] = {
      {"a year", 365, 365},
      {"the largest accepted", Ledger::maxDays, static_cast<std::size_t>(Ledger::maxDays)},
      {"beyond the largest", 1'000'000'000, static_cast<std::size_t>(Ledger::maxDays)},
      {"the largest count there is", std::numeric_limits<std::int64_t>::max(),
       static_cast<std::size_t>(Ledger::maxDays)},
      {"the smallest count there is", std::numeric_limits<std::int64_t>::min(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    const auto series = netWorthSeries(ledger, c.days, kToday);
    // Must be an assertion that ends the test, since the checks after it rely on the size.
    ASSERT_EQ(series.size(), c.expected);
    // The smallest count gives an empty series, and back() on an empty vector is undefined.
    if (!series.empty()) {
      EXPECT_EQ(series.back().day, kToday);
    }
    // Unlike the net worth series, an account's own series does not reach back before its first
    // point. A request for 365 days therefore yields 10 pairs, and a request for none yields 0.
    EXPECT_EQ(accountSeries(ledger, "chk", c.days, kToday).size(),
              std::min<std::size_t>(c.expected, 10));
  }
  // The account has no entries, so its balance of 1 is held over the whole clamped period and the
  // difference is 1 - 1 = 0. The negative extreme acts as zero days.
  EXPECT_EQ(change(ledger, std::numeric_limits<std::int64_t>::max(), kToday), 0);
  EXPECT_EQ(change(ledger, std::numeric_limits<std::int64_t>::min(), kToday), 0);
}

// Amounts that differ only in trailing zeros, such as 10 and 10.00, are equal, so they must also
// hash alike or unordered containers would keep both.
TEST(LedgerNetWorth, PointsEqualAndHashByValue) {
  const NetWorthPoint a{"2025-03-10", dec("10"), Groups{{AccountGroup::cash, dec("10")}}};
  const NetWorthPoint b{"2025-03-10", dec("10.00"), Groups{{AccountGroup::cash, dec("10.0")}}};
  const NetWorthPoint c{"2025-03-10", dec("10"), Groups{{AccountGroup::other, dec("10")}}};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<NetWorthPoint>{}(a), std::hash<NetWorthPoint>{}(b));
  // Same day and same total, but a different group, so equality has to look into the map. Hashes
  // are not compared here because unequal values are allowed to collide.
  EXPECT_NE(a, c);
}

TEST(LedgerNetWorth, ChangeIsMeasuredFromTheHistoryStart) {
  // chk (entries) has history from 03-08; card (no entries) from 03-09.
  const LedgerBuilder mixed = LedgerBuilder()
                                  .account("chk")
                                  .account("card", AccountKind::credit)
                                  .add(tx("t", "chk", "2025-03-01", "-5"))
                                  .point("chk", "2025-03-08", "100")
                                  .point("card", "2025-03-09", "-30")
                                  .point("chk", "2025-03-10", "120");
  // History begins only after today, so there is no day in the period to measure from and the
  // change is zero.
  const LedgerBuilder lateHistory = LedgerBuilder()
                                        .account("chk")
                                        .add(tx("t", "chk", "2025-03-01", "-5"))
                                        .point("chk", "2025-04-01", "100");
  // Entries only on chk, which has no points: no history start, so the whole series.
  const LedgerBuilder noStart = LedgerBuilder()
                                    .account("chk")
                                    .account("card", AccountKind::credit)
                                    .add(tx("t", "chk", "2025-03-01", "-5"))
                                    .point("card", "2025-03-08", "-30")
                                    .point("card", "2025-03-10", "-50");
  struct Case {
    const char* scenario;
    // A reference, so the builders must outlive the table; they are locals of this test declared
    // before it.
    const LedgerBuilder& builder;
    std::int64_t days;
    Decimal expected;
  };
  // For mixed the worth is 70 on 03-08 and 90 today, a change of 20. Going back three days would
  // reach 03-07, where only card counts, and 90 - (-30) = 120 would report chk's first appearance
  // as a gain. Starting at the history start avoids that jump. For noStart, chk counts the same on
  // both ends and cancels out, leaving -50 - (-30) = -20.
  const Case cases[] = {
      {"from the point days before today", mixed, 2, dec("20")},
      {"from the history start when it begins later", mixed, 3, dec("20")},
      {"zero days", mixed, 0, dec("0")},
      {"history after the whole period", lateHistory, 30, dec("0")},
      {"no history start: last minus first", noStart, 2, dec("-20")},
      {"no history start, longer than the points", noStart, 30, dec("-20")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(change(c.builder.build(), c.days, kToday), c.expected);
  }
}

// The history start is the first day on which each visible account that has both entries and
// points is known: take the earliest point of each such account, then the latest of those days.
TEST(LedgerNetWorth, HistoryStartWaitsForEveryAccountWithEntries) {
  struct Case {
    const char* scenario;
    LedgerBuilder builder;
    // Empty when no account qualifies, which is different from any real day.
    std::optional<std::string> expected;
  };
  // In the first row the earliest point of a is 01-10, although its 03-01 point was added first,
  // and that of b is 02-01; the later of the two is the answer. In the last row the point belongs
  // to z, which is not an account of the ledger, so it cannot supply a start for a.
  const Case cases[] = {
      {"latest of the earliest days",
       LedgerBuilder()
           .account("a")
           .account("b")
           .add(tx("1", "a", "2025-03-01", "-1"))
           .add(tx("2", "b", "2025-03-01", "-1"))
           .point("a", "2025-03-01", "1")
           .point("a", "2025-01-10", "1")
           .point("b", "2025-02-01", "1"),
       "2025-02-01"},
      {"an account without entries does not hold it back",
       LedgerBuilder()
           .account("a")
           .account("c")
           .add(tx("1", "a", "2025-03-01", "-1"))
           .point("a", "2025-01-10", "1")
           .point("c", "2025-03-01", "1"),
       "2025-01-10"},
      {"a hidden account does not hold it back",
       LedgerBuilder()
           .account("a")
           .account(hidden(account("h")))
           .add(tx("1", "a", "2025-03-01", "-1"))
           .add(tx("2", "h", "2025-03-01", "-1"))
           .point("a", "2025-01-10", "1")
           .point("h", "2025-03-01", "1"),
       "2025-01-10"},
      {"an account without points does not hold it back",
       LedgerBuilder()
           .account("a")
           .account("b")
           .add(tx("1", "a", "2025-03-01", "-1"))
           .add(tx("2", "b", "2025-03-01", "-1"))
           .point("a", "2025-01-10", "1"),
       "2025-01-10"},
      {"nothing when no account with entries has points",
       LedgerBuilder()
           .account("a")
           .add(tx("1", "a", "2025-03-01", "-1"))
           .point("z", "2025-01-01", "1"),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(historyStart(c.builder.build()), c.expected);
  }
}

TEST(LedgerAccountSeries, OnePairPerDayWithHistory) {
  const Ledger ledger = LedgerBuilder()
                            .account("chk")
                            .account(hidden(account("old")))
                            .point("chk", "2025-02-28", "10")  // 10 days before today
                            .point("chk", "2025-03-05", "15")
                            .point("chk", "2025-03-05", "16")
                            .point("old", "2025-03-10", "7")
                            .build();
  // Sixty days are asked for, but the result starts at the first point: 02-28 plus ten days of
  // March makes 11, as February 2025 has 28 days.
  const auto sixty = accountSeries(ledger, "chk", 60, kToday);
  ASSERT_EQ(sixty.size(), 11u);
  EXPECT_EQ(sixty.front(), (DayBalance{"2025-02-28", dec("10")}));
  // Index 5 is five days after 02-28, so it falls on 03-05. Two points share that day, and the one
  // added last counts.
  EXPECT_EQ(sixty[5], (DayBalance{"2025-03-05", dec("16")}));  // the later point
  // No point exists for today; the balance of 03-05 is carried forward.
  EXPECT_EQ(sixty.back(), (DayBalance{"2025-03-10", dec("16")}));

  // Hiding keeps an account out of the totals, but its own series can still be asked for by id.
  EXPECT_EQ(accountSeries(ledger, "old", 1, kToday),
            (std::vector<DayBalance>{{"2025-03-10", dec("7")}}));
  // An unknown id gives an empty series, not an error.
  EXPECT_TRUE(accountSeries(ledger, "nope", 30, kToday).empty());
  EXPECT_TRUE(accountSeries(ledger, "chk", 0, kToday).empty());
}

struct BackfillCase {
  const char* scenario;
  // Need not be in date order; the example lists the newest first.
  std::vector<Transaction> transactions;
  std::string today;
  std::int64_t days;
  // Newest day first, the reverse of the net worth series, and starting with the day before today.
  // Balances are text here and become points in the loop.
  std::vector<std::pair<std::string, std::string>> expected;  // day, balance
};

TEST(LedgerBackfill, UndoesTransactionsDayByDay) {
  // The account stands at 1000 today. Undoing -50 of 03-10 gives 1050 at the end of 03-09; nothing
  // happened on 03-09, so 03-08 also ends at 1050; undoing 200 of 03-08 leaves 850 for 03-07. That
  // is the day before the earliest transaction, where the walk ends.
  const std::vector<Transaction> example = {tx("a", "chk", "2025-03-10", "-50"),
                                            tx("b", "chk", "2025-03-08", "200")};
  // The pending transaction moves the earliest day to 03-01, so the walk goes on to 02-28, but its
  // -30 is not undone and the balance stays at 850.
  std::vector<Transaction> withPending = example;
  withPending.push_back(pending(tx("p", "chk", "2025-03-01", "-30")));
  // Dated after today, so the balance of 1000 is not taken to contain it. Undoing its 500 would
  // shift each earlier day down by that amount.
  std::vector<Transaction> withFuture = example;
  withFuture.push_back(tx("f", "chk", "2025-03-12", "500"));

  const BackfillCase cases[] = {
      {"the worked example",
       example,
       kToday,
       365,
       {{"2025-03-09", "1050"}, {"2025-03-08", "1050"}, {"2025-03-07", "850"}}},
      {"cut off by the day count",
       example,
       kToday,
       2,
       {{"2025-03-09", "1050"}, {"2025-03-08", "1050"}}},
      {"a pending day reaches back without being undone",
       withPending,
       kToday,
       365,
       {{"2025-03-09", "1050"},
        {"2025-03-08", "1050"},
        {"2025-03-07", "850"},
        {"2025-03-06", "850"},
        {"2025-03-05", "850"},
        {"2025-03-04", "850"},
        {"2025-03-03", "850"},
        {"2025-03-02", "850"},
        {"2025-03-01", "850"},
        {"2025-02-28", "850"}}},
      {"transactions after today are never undone",
       withFuture,
       kToday,
       365,
       {{"2025-03-09", "1050"}, {"2025-03-08", "1050"}, {"2025-03-07", "850"}}},
      {"no transactions", {}, kToday, 365, {}},
      {"zero days", example, kToday, 0, {}},
      {"negative days", example, kToday, -5, {}},
      {"today that is not a day key", example, "someday", 365, {}},
  };
  // This balance is the anchor of the calculation: it is taken as the amount at the end of today,
  // and each earlier day is derived from it.
  const Account chk = account("chk", AccountKind::checking, "1000");
  for (const BackfillCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::vector<BalancePoint> expected;
    for (const auto& [day, balance] : c.expected) expected.push_back(point("chk", day, balance));
    EXPECT_EQ(backfill(chk, c.transactions, c.today, c.days), expected);
  }
}

// Here the earliest transaction, not the day count, must end the walk, and the largest 64-bit
// count must not overflow on the way. With -1 on 03-09, that day still ends at 10 and the day
// before at 10 + 1 = 11.
TEST(LedgerBackfill, HugeDayCountsStopAtTheEarliestTransaction) {
  const Account chk = account("chk", AccountKind::checking, "10");
  const std::vector<Transaction> one = {tx("a", "chk", "2025-03-09", "-1")};
  EXPECT_EQ(backfill(chk, one, kToday, std::numeric_limits<std::int64_t>::max()),
            (std::vector<BalancePoint>{point("chk", "2025-03-09", "10"),
                                       point("chk", "2025-03-08", "11")}));
}

}  // namespace
}  // namespace vellamor
