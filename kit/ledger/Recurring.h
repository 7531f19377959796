// Recurring charges and the bills of the month, as free functions over a Ledger (see
// Ledger.h for the rules every query keeps).
//
// Merchants are told apart by Ledger::recurringKey() of the entries' display names. A day
// that is not a day key is never inside a window: it makes no recurring gap. Lists that
// would otherwise depend on hashing break ties by key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/ledger/Ledger.h"
#include "kit/model/RecurringItem.h"

namespace vellamor {

// A recurring item placed on the calendar of today's month. Identity: the item's id.
struct MonthBill {
  RecurringItem item;
  std::string day;              // the latest payment this month, else item.nextDay
  std::optional<Decimal> paid;  // paid to the merchant this month, positive
  bool overdue = false;         // nothing paid this month and the expected day has passed

  const std::string& id() const noexcept { return item.id; }
  bool operator==(const MonthBill&) const = default;
};

// Charges that repeat on a steady schedule, found without setup. A merchant's charges
// (money out, not pending, not in a transfer category; exclusion doesn't matter) form an
// item when there are 3 or more, the median of their gaps of 3 days or more lies on a
// cadence (weekly 4–10, biweekly 11–17, monthly 27–33, quarterly 82–100, yearly
// 329–401 days), at least 66 % of those gaps lie near the median, and the last 4 amounts
// spread no more than max(5, 25 % of their mean). An item goes stale 21/35/67/189/737
// days after its last charge unless the user confirmed it. The status comes from the
// workspace's `recurring` map; a confirmed merchant that detection misses is listed as
// monthly at its latest charge. Soonest nextDay first, then by id.
std::vector<RecurringItem> recurring(const Ledger& ledger, std::string_view today);

// The bills of today's month for the recurring items not dismissed, earliest day first
// (on one day in the order of recurring()). Any money out to the merchant this month
// pays the bill (pending, excluded and transfer entries too); otherwise an item is
// listed when it is expected this month, or, for weekly to monthly items, when its
// expected day passed in an earlier month. Overdue: unpaid and expected before today.
std::vector<MonthBill> monthBills(const Ledger& ledger, std::string_view today);

}  // namespace vellamor
