#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "kit/base/DayKey.h"
#include "kit/ledger/InsightSupport.h"
#include "kit/ledger/Recurring.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace {

struct CadenceRule {
  Cadence cadence;
  std::int64_t nominal;     // days of one period
  std::int64_t tolerance;   // how far the median gap may lie from it
  std::int64_t staleAfter;  // days since the last charge after which the item is dropped
};

constexpr CadenceRule cadenceRules[] = {
    {Cadence::weekly, 7, 3, 21},     {Cadence::biweekly, 14, 3, 35},
    {Cadence::monthly, 30, 3, 67},   {Cadence::quarterly, 91, 9, 189},
    {Cadence::yearly, 365, 36, 737},
};

const CadenceRule* cadenceOf(std::int64_t medianGap) {
  for (const CadenceRule& rule : cadenceRules) {
    if (std::abs(medianGap - rule.nominal) <= rule.tolerance) return &rule;
  }
  return nullptr;
}

// The same day one calendar month later; the last day of that month when it is shorter
// (31 January gives the last day of February). The day itself when it does not parse or
// the result would leave the years a day key can hold.
std::string oneMonthAfter(const std::string& day) {
  namespace chrono = std::chrono;
  const auto number = DayKey::number(day);
  if (!number) return day;
  const chrono::year_month_day date{chrono::sys_days{chrono::days{*number}}};
  chrono::year_month_day next = date + chrono::months{1};
  if (static_cast<int>(next.year()) > 9999) return day;
  if (!next.ok()) {
    next = chrono::year_month_day_last{next.year(), chrono::month_day_last{next.month()}};
  }
  return DayKey::adding(chrono::sys_days{next}.time_since_epoch().count() - *number, day);
}

// One ledger entry of a merchant placed on the calendar.
struct DatedCharge {
  std::uint32_t position;
  std::int64_t day;
};

}  // namespace

std::vector<RecurringItem> recurring(const Ledger& ledger, std::string_view today) {
  return insights::recurringItems(ledger, insights::ChargeGroups(ledger), today);
}

namespace insights {

std::vector<RecurringItem> recurringItems(const Ledger& ledger, const ChargeGroups& groups,
                                          std::string_view today,
                                          const std::vector<bool>* onlyGroups) {
  const auto wanted = [&](std::size_t group) { return !onlyGroups || (*onlyGroups)[group]; };
  const std::vector<LedgerEntry>& entries = ledger.entries();
  const std::map<std::string, RecurringStatus>& decisions = ledger.workspace().recurring;
  const auto statusOf = [&](const std::string& key) {
    const auto found = decisions.find(key);
    return found == decisions.end() ? RecurringStatus::detected : found->second;
  };
  // A merchant's charges that can recur, in ledger order.
  std::vector<const ChargeGroups::Charge*> members;
  const auto collect = [&](std::size_t group) {
    members.clear();
    for (const ChargeGroups::Charge& charge : groups.members(group)) {
      if (charge.isRecurringCandidate()) members.push_back(&charge);
    }
  };
  static const Decimal quarter = Decimal::fromParts(25, -2);

  std::vector<RecurringItem> items;
  std::vector<DatedCharge> charges;
  std::vector<std::int64_t> gaps;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    const std::string& key = groups.key(group);
    if (!wanted(group) || key.empty() || groups.members(group).size() < 3) continue;
    collect(group);
    if (members.size() < 3) continue;

    // Even the longest cadence has gone stale: nothing more to learn from this merchant.
    const RecurringStatus status = statusOf(key);
    const std::string& newest = entries[members.front()->position].transaction.day;
    if (status != RecurringStatus::confirmed &&
        DayKey::between(newest, today) > cadenceRules[std::size(cadenceRules) - 1].staleAfter) {
      continue;
    }

    // Oldest first, charges of one day in ledger order: the members reversed, each run of
    // one day kept in its order. A charge whose day is not a day key can't be placed on a
    // schedule.
    charges.clear();
    for (std::size_t end = members.size(); end > 0;) {
      std::size_t begin = end - 1;
      const std::int32_t day = members[begin]->day;
      if (day != ChargeGroups::noDay) {
        while (begin > 0 && members[begin - 1]->day == day) --begin;
        for (std::size_t i = begin; i < end; ++i) charges.push_back({members[i]->position, day});
      }
      end = begin;
    }
    if (charges.size() < 3) continue;

    // Charges a day or two apart are one purchase split up, not a period.
    gaps.clear();
    for (std::size_t i = 1; i < charges.size(); ++i) {
      const std::int64_t gap = charges[i].day - charges[i - 1].day;
      if (gap >= 3) gaps.push_back(gap);
    }
    if (gaps.size() < 2) continue;
    std::sort(gaps.begin(), gaps.end());
    const std::int64_t median = gaps[gaps.size() / 2];
    const CadenceRule* rule = cadenceOf(median);
    if (!rule) continue;

    const auto onCadence = [median](std::int64_t gap) {
      const std::int64_t distance = std::abs(gap - median);
      return median <= 19 ? distance < 5 : distance <= median / 5;
    };
    const auto regular = std::count_if(gaps.begin(), gaps.end(), onCadence);
    if (static_cast<double>(regular) / static_cast<double>(gaps.size()) < 0.66) continue;

    const std::size_t recent = std::min<std::size_t>(4, charges.size());
    Decimal sum;
    Decimal smallest;
    Decimal largest;
    for (std::size_t i = charges.size() - recent; i < charges.size(); ++i) {
      const Decimal size = entries[charges[i].position].amount().magnitude();
      sum += size;
      if (i == charges.size() - recent || size < smallest) smallest = size;
      if (i == charges.size() - recent || size > largest) largest = size;
    }
    const Decimal amount = Money::rounded(sum / Decimal(static_cast<long long>(recent)), 2);
    if (largest - smallest > std::max(Decimal(5), amount * quarter)) continue;

    const LedgerEntry& last = entries[charges.back().position];
    const std::string& lastDay = last.transaction.day;
    if (DayKey::between(lastDay, today) > rule->staleAfter &&
        status != RecurringStatus::confirmed) {
      continue;
    }

    RecurringItem item;
    item.id = key;
    item.name = last.name;
    item.cadence = rule->cadence;
    item.amount = amount;
    item.lastDay = lastDay;
    // Monthly bills fall on the same calendar day; other cadences step by the observed gap.
    item.nextDay = rule->cadence == Cadence::monthly ? oneMonthAfter(lastDay)
                                                     : DayKey::adding(median, lastDay);
    item.categoryID = last.categoryID;
    item.count = static_cast<int>(charges.size());
    item.status = status;
    items.push_back(std::move(item));
  }

  // A merchant the user confirmed stays listed even when its charges no longer look
  // regular: as a monthly charge of its latest amount.
  std::unordered_map<std::string_view, bool> produced;
  for (const RecurringItem& item : items) produced.emplace(item.id, true);
  std::vector<RecurringItem> confirmed;
  for (const auto& [key, status] : decisions) {
    if (status != RecurringStatus::confirmed || produced.contains(key)) continue;
    const auto group = groups.find(key);
    if (!group || !wanted(*group)) continue;
    collect(*group);
    if (members.empty()) continue;
    // Ledger order puts the latest day first, and on that day the first in ledger order.
    const LedgerEntry& latest = entries[members.front()->position];
    RecurringItem item;
    item.id = key;
    item.name = latest.name;
    item.cadence = Cadence::monthly;
    item.amount = latest.amount().magnitude();
    item.lastDay = latest.transaction.day;
    item.nextDay = oneMonthAfter(item.lastDay);
    item.categoryID = latest.categoryID;
    item.count = static_cast<int>(members.size());
    item.status = RecurringStatus::confirmed;
    confirmed.push_back(std::move(item));
  }
  for (RecurringItem& item : confirmed) items.push_back(std::move(item));

  // Ids are unique, so the order never depends on how the groups were visited.
  std::sort(items.begin(), items.end(), [](const RecurringItem& a, const RecurringItem& b) {
    if (a.nextDay != b.nextDay) return a.nextDay < b.nextDay;
    return a.id < b.id;
  });
  return items;
}

}  // namespace insights

std::vector<MonthBill> monthBills(const Ledger& ledger, std::string_view today) {
  const std::string month = MonthKey::of(today);

  std::vector<MonthBill> bills;
  std::unordered_map<std::string_view, std::size_t> billOf;  // item id → index in bills
  for (RecurringItem& item : recurring(ledger, today)) {
    if (item.status == RecurringStatus::dismissed) continue;
    bills.push_back(MonthBill{std::move(item), {}, std::nullopt, false});
  }
  for (std::size_t i = 0; i < bills.size(); ++i) billOf.emplace(bills[i].item.id, i);

  // Any money out to the merchant this month pays its bill, whatever else holds for it.
  // Entries come in ledger order, so the first payment has the latest day.
  for (const LedgerEntry& entry : ledger.entriesIn(month)) {
    if (!entry.amount().isNegative()) continue;
    const auto found = billOf.find(Ledger::recurringKey(entry.name));
    if (found == billOf.end()) continue;
    MonthBill& bill = bills[found->second];
    if (!bill.paid) {
      bill.day = entry.transaction.day;
      bill.paid = Decimal();
    }
    *bill.paid += entry.amount().magnitude();
  }

  std::vector<MonthBill> placed;
  placed.reserve(bills.size());
  for (MonthBill& bill : bills) {
    if (bill.paid) {
      placed.push_back(std::move(bill));
      continue;
    }
    const std::string& nextDay = bill.item.nextDay;
    const bool dueThisMonth = MonthKey::of(nextDay) == month;
    // A weekly to monthly charge expected in an earlier month that never came is overdue;
    // a quarterly or yearly one simply isn't due this month.
    const bool shortPeriod = bill.item.cadence == Cadence::weekly ||
                             bill.item.cadence == Cadence::biweekly ||
                             bill.item.cadence == Cadence::monthly;
    if (!dueThisMonth && !(nextDay < today && shortPeriod)) continue;
    bill.day = nextDay;
    bill.overdue = nextDay < today;
    placed.push_back(std::move(bill));
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const MonthBill& a, const MonthBill& b) { return a.day < b.day; });
  return placed;
}

}  // namespace vellamor
