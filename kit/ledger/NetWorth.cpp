/*
 * Answers balance questions over a Ledger, from plain sums of current balances to day-by-day
 * series and balance points rebuilt from transactions. The two series functions ask DayKey for a
 * run of days and read each account's stored points through a PointCursor; change() then compares
 * two points of netWorthSeries, using historyStart to choose the earlier one. Hidden accounts are
 * skipped by the queries over the whole workspace, while accountSeries and backfill work on
 * whichever account they are given. Days are compared as text throughout, which relies on day keys
 * sorting in date order.
 */
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "kit/base/DayKey.h"
#include "kit/base/Hashing.h"
#include "kit/ledger/NetWorth.h"

namespace vellamor {

namespace {

// Walks one account's points (oldest first) along a list of days, finding for each day
// the last point on or before it. Days normally come in increasing order and the walk
// only moves forward; a day earlier than the one before restarts with a binary search.
class PointCursor {
 public:
  PointCursor(const std::vector<BalancePoint>& balances, std::span<const std::uint32_t> points)
      : balances_(balances), points_(points) {}

  bool empty() const noexcept { return points_.empty(); }
  // Needs at least one point, so callers test empty() first.
  const BalancePoint& first() const { return balances_[points_.front()]; }

  // The point for `day`, or nullptr when every point is later.
  const BalancePoint* at(const std::string& day) {
    if (started_ && day < previousDay_) {
      after_ =
          static_cast<std::size_t>(std::upper_bound(points_.begin(), points_.end(), day,
                                                    [&](const std::string& d, std::uint32_t i) {
                                                      return d < balances_[i].day;
                                                    }) -
                                   points_.begin());
    } else {
      while (after_ < points_.size() && balances_[points_[after_]].day <= day) ++after_;
    }
    previousDay_ = day;  // ten characters: no allocation
    started_ = true;
    // after_ also counts the points on or before the day. With points on the 3rd, 5th and 9th,
    // asking for the 6th leaves it at 2 and returns the 5th; asking for the 2nd leaves it at 0 and
    // returns nullptr.
    return after_ == 0 ? nullptr : &balances_[points_[after_ - 1]];
  }

 private:
  // The cursor only refers to the ledger's points and owns none, so the ledger must outlive it
  // unchanged.
  const std::vector<BalancePoint>& balances_;
  std::span<const std::uint32_t> points_;
  std::size_t after_ = 0;  // index of the first point later than the last day asked
  std::string previousDay_;
  bool started_ = false;
};

}  // namespace

// Covers the same three fields the defaulted comparison does, so equal points hash alike.
std::size_t NetWorthPoint::hash() const noexcept { return hashFields(day, total, byGroup); }

std::vector<const Account*> visibleAccounts(const Ledger& ledger) {
  std::vector<const Account*> visible;
  visible.reserve(ledger.workspace().accounts.size());
  for (const Account& account : ledger.workspace().accounts) {
    if (!account.hidden) visible.push_back(&account);
  }
  // These point into the ledger's own account list and hold only while that list is neither
  // changed nor destroyed.
  return visible;
}

Decimal netWorth(const Ledger& ledger) {
  Decimal sum;
  for (const Account& account : ledger.workspace().accounts) {
    if (!account.hidden) sum += account.balance;
  }
  return sum;
}

Decimal assets(const Ledger& ledger) {
  Decimal sum;
  for (const Account& account : ledger.workspace().accounts) {
    if (!account.hidden && account.balance.signum() > 0) sum += account.balance;
  }
  return sum;
}

// The sum keeps its sign, so assets plus debts gives netWorth: balances of 500 and -200 give 500,
// -200 and 300.
Decimal debts(const Ledger& ledger) {
  Decimal sum;
  for (const Account& account : ledger.workspace().accounts) {
    if (!account.hidden && account.balance.signum() < 0) sum += account.balance;
  }
  return sum;
}

// The parameter can't be called group as in the header, because that name would hide the group()
// function called in the loop.
Decimal total(const Ledger& ledger, AccountGroup wanted) {
  Decimal sum;
  for (const Account& account : ledger.workspace().accounts) {
    if (!account.hidden && group(account.kind) == wanted) sum += account.balance;
  }
  return sum;
}

std::vector<NetWorthPoint> netWorthSeries(const Ledger& ledger, std::int64_t days,
                                          std::string_view today) {
  const std::vector<std::string> dayKeys = DayKey::lastDays(Ledger::clampDays(days), today);

  struct Contributor {
    PointCursor cursor;
    AccountGroup group;
    bool hasEntries;
  };
  std::vector<Contributor> contributors;
  contributors.reserve(ledger.workspace().accounts.size());
  // The accounts without points, by group: each holds its current balance on every day.
  std::map<AccountGroup, Decimal> steady;
  // Counted by index because accountHasEntries takes the account's position, while pointsOf takes
  // its id.
  for (std::size_t i = 0; i < ledger.workspace().accounts.size(); ++i) {
    const Account& account = ledger.workspace().accounts[i];
    if (account.hidden) continue;
    PointCursor cursor(ledger.balances(), ledger.pointsOf(account.id));
    if (cursor.empty()) {
      steady[group(account.kind)] += account.balance;
      continue;
    }
    contributors.push_back({cursor, group(account.kind), ledger.accountHasEntries(i)});
  }

  std::vector<NetWorthPoint> series;
  series.reserve(dayKeys.size());
  // Each contributor keeps its cursor from one day to the next, so the whole series takes a single
  // forward pass over each account's points.
  for (const std::string& day : dayKeys) {
    // Starts from a copy of the steady sums, so the accounts without points are counted on this
    // day too.
    NetWorthPoint point{day, Decimal{}, steady};
    for (Contributor& contributor : contributors) {
      const BalancePoint* found = contributor.cursor.at(day);
      // Before its history, an account without transactions is taken to have held its
      // first known balance; one with transactions is left out.
      if (!found && !contributor.hasEntries) found = &contributor.cursor.first();
      if (found) point.byGroup[contributor.group] += found->balance;
    }
    // Added up only once every account is in, which keeps the total equal to the sum of the
    // groups.
    for (const auto& [group, amount] : point.byGroup) point.total += amount;
    series.push_back(std::move(point));
  }
  return series;
}

Decimal change(const Ledger& ledger, std::int64_t days, std::string_view today) {
  // A change over 30 days needs 31 points, the first being the balance 30 days before today.
  const std::vector<NetWorthPoint> series =
      netWorthSeries(ledger, Ledger::clampDays(days) + 1, today);
  if (series.empty()) return Decimal{};
  // On days before this one, some account with entries is still left out of the series. Measuring
  // from there would count its first appearance as growth: a first point of 1000 would read as a
  // gain of 1000.
  const std::optional<std::string> start = historyStart(ledger);
  auto from = series.begin();
  if (start) {
    from = std::find_if(series.begin(), series.end(),
                        [&](const NetWorthPoint& point) { return point.day >= *start; });
    if (from == series.end()) return Decimal{};
  }
  return series.back().total - from->total;
}

std::optional<std::string> historyStart(const Ledger& ledger) {
  const std::string* latest = nullptr;
  for (std::size_t i = 0; i < ledger.workspace().accounts.size(); ++i) {
    const Account& account = ledger.workspace().accounts[i];
    // Accounts without entries don't limit the history, since netWorthSeries carries their first
    // balance back to earlier days.
    if (account.hidden || !ledger.accountHasEntries(i)) continue;
    const std::span<const std::uint32_t> points = ledger.pointsOf(account.id);
    if (points.empty()) continue;
    // Points are oldest first, so the front one is the earliest. Accounts starting on 3 January
    // and 10 February give 10 February.
    const std::string& earliest = ledger.balances()[points.front()].day;
    if (!latest || earliest > *latest) latest = &earliest;
  }
  if (!latest) return std::nullopt;
  return *latest;
}

std::vector<DayBalance> accountSeries(const Ledger& ledger, std::string_view accountID,
                                      std::int64_t days, std::string_view today) {
  PointCursor cursor(ledger.balances(), ledger.pointsOf(accountID));
  if (cursor.empty()) return {};
  std::vector<DayBalance> series;
  for (std::string& day : DayKey::lastDays(Ledger::clampDays(days), today)) {
    if (const BalancePoint* found = cursor.at(day)) {
      // The cursor has made its own copy of the day by now, so the string can be moved out. Days
      // before the first point add nothing, so the series can be shorter than the days asked for.
      series.push_back({std::move(day), found->balance});
    }
  }
  return series;
}

std::vector<BalancePoint> backfill(const Account& account,
                                   std::span<const Transaction> transactions,
                                   std::string_view today, std::int64_t days) {
  days = Ledger::clampDays(days);
  if (transactions.empty() || days == 0) return {};

  // The keys are views of the transactions' own day strings, so they hold only while the
  // transactions do.
  std::unordered_map<std::string_view, Decimal> sums;  // non-pending amounts per day
  std::string_view earliest = transactions.front().day;
  for (const Transaction& transaction : transactions) {
    if (transaction.day < earliest) earliest = transaction.day;
    if (!transaction.pending) sums[transaction.day] += transaction.amount;
  }
  // The day before the earliest transaction still gets a point: the balance the account had before
  // any of them.
  const std::string stopBefore = DayKey::adding(-1, earliest);

  std::vector<BalancePoint> points;
  Decimal running = account.balance;
  std::string current(today);
  for (std::int64_t step = 0; step < days; ++step) {
    // The day's sum is undone before stepping back, so running becomes the balance at the end of
    // the day before. With 100 today, -20 booked today and +50 yesterday, yesterday ends at 120
    // and the day before at 70, where the walk stops.
    if (auto found = sums.find(current); found != sums.end()) running -= found->second;
    std::string previous = DayKey::adding(-1, current);
    // A day that does not parse (or the first representable day) has no day before it.
    if (previous == current) break;
    current = std::move(previous);
    if (current < stopBefore) break;
    points.push_back({account.id, current, running});
  }
  return points;
}

}  // namespace vellamor
