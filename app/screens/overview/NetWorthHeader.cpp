/*
 * Turns a ledger's balances into the numbers and phrases of the header. The ledger overload of
 * netWorthFigures reads worth and change and leaves the arithmetic to the other overload, whose
 * result changeText puts into words. Nothing is kept between calls, so the caller passes the day
 * and the period each time.
 */
#include "app/screens/overview/NetWorthHeader.h"

#include <fmt/format.h>

#include <charconv>
#include <utility>

#include "kit/base/DayKey.h"
#include "kit/ledger/NetWorth.h"
#include "kit/model/Money.h"

namespace vellamor::overview {

NetWorthFigures netWorthFigures(Decimal worth, Decimal change) {
  NetWorthFigures figures;
  figures.worth = std::move(worth);
  figures.change = std::move(change);
  // Reads the stored members, because both parameters have been moved from by now.
  figures.base = figures.worth - figures.change;
  if (!figures.base.isZero()) {
    // A worth of -500 after a change of 200 has a base of -700 and gives about 28.6; dividing by
    // the signed base would give -28.6.
    figures.percent = (figures.change / figures.base.magnitude()).toDouble() * 100;
  }
  return figures;
}

NetWorthFigures netWorthFigures(const Ledger& ledger, std::int64_t days, std::string_view today) {
  return netWorthFigures(netWorth(ledger), change(ledger, days, today));
}

std::string changeText(const NetWorthFigures& figures) {
  // The percentage is a plain number whatever the locale: one decimal, a hyphen-minus.
  return Money::format(figures.change, false, true) + " · " +
         fmt::format("{:.1f}", figures.percent) + "%";
}

std::string periodLabel(std::int64_t days) {
  switch (days) {
    case 30:
      return "past month";
    case 90:
      return "past 3 months";
    case 365:
      return "past year";
    default:
      return "all time";
  }
}

std::vector<GroupTotal> groupTotals(const Ledger& ledger) {
  std::vector<GroupTotal> totals;
  for (AccountGroup group : allCases<AccountGroup>()) {
    Decimal sum = total(ledger, group);
    if (!sum.isZero()) totals.push_back({group, sum});
  }
  return totals;
}

std::string monthName(std::string_view day) {
  if (!DayKey::isValid(day)) return {};
  return DayKey::formatted(day, "MMMM");
}

std::string netWorthSentence(const Ledger& ledger, std::string_view today) {
  // The day of the month: the change since the last day of the month before.
  int days = 30;
  // A day ending in "14" gives a 14-day window, which reaches back to the last day of the previous
  // month. If the two characters don't parse as one whole number, 30 stays.
  if (today.size() >= 2) {
    const std::string_view digits = today.substr(today.size() - 2);
    int parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (error == std::errc() && end == digits.data() + digits.size()) days = parsed;
  }
  const Decimal month = change(ledger, days, today);
  const Decimal year = change(ledger, 365, today);

  std::string period = "on the year";
  if (const auto start = historyStart(ledger)) {
    const std::string name = monthName(*start);
    // An unreadable start day yields an empty name, and the sentence then keeps "on the year".
    if (DayKey::adding(-365, today) < *start && !name.empty()) period = "since " + name;
  }
  return "Net worth is " + std::string(month.isNegative() ? "down" : "up") + " " +
         Money::format(month.magnitude(), false, false) + " this month, and " +
         Money::format(year, false, true) + " " + period + ".";
}

}  // namespace vellamor::overview
