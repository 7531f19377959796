/*
 * Turns fixture names into chart values for QML. Each public method picks or builds plain ledger
 * data with the helpers below, wraps it in the chart's value type and returns it as a variant; the
 * sparkline values go out as a plain list. The data is computed from fixed formulas and dates,
 * without the clock or random numbers, so repeated calls give the same input to the pictures. A
 * name that isn't recognised gives an empty series or, for budgets, the on-pace month.
 */
#include "tests/ui/charts/ChartFixtures.h"

#include <algorithm>
#include <cmath>

#include "kit/base/DayKey.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Spending.h"
#include "ui/charts/ChartItem.h"
#include "ui/charts/ChartSeries.h"

namespace vellamor::testing {

namespace {

// Rounds to whole cents before making the decimal, so 12.346 becomes 12.35 and the noise of the
// sine curves doesn't reach the ledger values.
Decimal money(double value) {
  return *Decimal::parse(std::to_string(std::llround(value * 100) / 100.0));
}

std::vector<NetWorthPoint> growing(int count) {
  std::vector<NetWorthPoint> out;
  for (int i = 0; i < count; ++i) {
    NetWorthPoint p;
    // Counts back from the end: the last point is always 2026-03-14, and with 90 points the first
    // is 89 days earlier.
    p.day = DayKey::adding(i - count + 1, "2026-03-14");
    const double cash = 8200 + 900 * std::sin(i / 6.0) + 15 * i;
    const double investments = 31000 + 80 * i + 1500 * std::sin(i / 17.0);
    const double other = 2500;
    const double credit = -1200 - 400 * std::cos(i / 9.0);
    p.byGroup[AccountGroup::cash] = money(cash);
    p.byGroup[AccountGroup::investments] = money(investments);
    p.byGroup[AccountGroup::other] = money(other);
    p.byGroup[AccountGroup::credit] = money(credit);
    // Adds the rounded groups and doesn't round the raw sum, which could differ from them by a
    // cent.
    p.total = money(cash) + money(investments) + money(other) + money(credit);
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<NetWorthPoint> negative() {
  std::vector<NetWorthPoint> out;
  for (int i = 0; i < 60; ++i) {
    NetWorthPoint p;
    p.day = DayKey::adding(i - 59, "2026-03-14");
    // The cash would reach -20 at i = 58, so the last two days are held at 0. With the loans the
    // total starts at 4000, turns negative at i = 19 and ends at -8870.
    const double cash = std::max(0.0, 5200.0 - 90 * i);
    const double loans = -1200 - 130 * i;
    p.byGroup[AccountGroup::cash] = money(cash);
    p.byGroup[AccountGroup::loans] = money(loans);
    p.total = money(cash) + money(loans);
    out.push_back(std::move(p));
  }
  return out;
}

Workspace spendingWorkspace() {
  Workspace w;
  // Drops whatever categories a new workspace starts with, so that only the eight below can be
  // found.
  w.categories.clear();
  const char* names[][2] = {{"groceries", "Groceries"}, {"rent", "Rent"},
                            {"dining", "Restaurants"},  {"travel", "Travel"},
                            {"shopping", "Shopping"},   {"transport", "Transport"},
                            {"fun", "Entertainment"},   {"health", "Health"}};
  for (const auto& [id, name] : names) {
    Category c;
    c.id = id;
    c.name = name;
    w.categories.push_back(c);
  }
  return w;
}

// Any text for `carried` other than "0" also switches the budget's rollover on.
BudgetStatus budgetStatus(const char* amount, const char* spent, const char* carried, double pace) {
  BudgetStatus s;
  s.budget = Budget("groceries", *Decimal::parse(amount), std::string(carried) != "0", "2026-01");
  s.spent = *Decimal::parse(spent);
  s.carried = *Decimal::parse(carried);
  s.pace = pace;
  s.month = "2026-03";
  return s;
}

}  // namespace

QVariant ChartFixtures::netWorth(const QString& name) const {
  if (name == u"growing") return QVariant::fromValue(NetWorthSeries(growing(90)));
  if (name == u"year") return QVariant::fromValue(NetWorthSeries(growing(365)));
  if (name == u"negative") return QVariant::fromValue(NetWorthSeries(negative()));
  return QVariant::fromValue(NetWorthSeries());
}

QVariant ChartFixtures::spending(const QString& name) const {
  std::vector<SpendingRow> rows;
  auto add = [&rows](const char* id, const char* amount) {
    rows.push_back({id, *Decimal::parse(amount)});
  };
  if (name == u"six" || name == u"many") {
    add("rent", "1850.00");
    add("groceries", "612.40");
    add("dining", "388.15");
    add("travel", "240.00");
    add("shopping", "131.99");
    add("transport", "64.50");
  }
  if (name == u"many") {
    add("fun", "42.00");
    add("health", "18.75");
  }
  if (name == u"unknown") {
    add("groceries", "300");
    // spendingWorkspace() has no category with this id, so the series has to cope with a row it
    // can't look up.
    add("cat-deleted-7", "120");
  }
  return QVariant::fromValue(SpendingSeries::make(rows, spendingWorkspace(), "2026-03"));
}

QVariant ChartFixtures::budget(const QString& name) const {
  // The month on pace is the default, and a known name replaces it below.
  BudgetStatus s = budgetStatus("500", "200", "0", 0.45);
  if (name == u"ahead") s = budgetStatus("500", "412", "0", 0.45);
  if (name == u"over") s = budgetStatus("500", "560", "0", 0.45);
  // 412 of the available 540 is about 76%, below the pace of 80%, so this month shows a rollover
  // without running ahead.
  if (name == u"rollover") s = budgetStatus("500", "412", "40", 0.8);
  if (name == u"negativeCarry") s = budgetStatus("100", "0", "-125", 0.45);
  if (name == u"exact") s = budgetStatus("500", "500", "0", 1.0);
  return QVariant::fromValue(BudgetStatusValue(s));
}

QList<qreal> ChartFixtures::sparkline(const QString& name) const {
  if (name == u"rising") return {120, 180, 90, 240, 210, 260, 310, 280, 330, 420};
  if (name == u"flat") return {50, 50, 50, 50};
  return {};
}

// The switch is static and names no chart, so it isn't tied to one item.
void ChartFixtures::setPaintsTriangles(bool on) const { ChartItem::setPaintsTriangles(on); }

}  // namespace vellamor::testing
