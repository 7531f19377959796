// Builders for the tests of the ledger's insight queries (recurring charges, flags,
// refund matches, suggestions): charges of one merchant in one line, and compact texts of
// results so that a table row can state what it expects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/ledger/Flags.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Recurring.h"
#include "kit/ledger/Refunds.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor::fixtures {

// Money out (or in, for a positive amount) at a merchant whose bank text is `name`.
// Mixed-case names are kept as they are by the name cleanup, so `name` is the entry's
// display name too.
inline Transaction charge(std::string id, std::string day, std::string_view amount,
                          std::string name, std::string accountID = "chk") {
  return tx(std::move(id), std::move(accountID), std::move(day), amount, std::move(name));
}

// Charges of one merchant on the given days, all of one amount, with ids prefix1, prefix2…
inline std::vector<Transaction> charges(const std::string& prefix, const std::string& name,
                                        std::string_view amount,
                                        const std::vector<std::string>& days) {
  std::vector<Transaction> out;
  for (std::size_t i = 0; i < days.size(); ++i) {
    out.push_back(charge(prefix + std::to_string(i + 1), days[i], amount, name));
  }
  return out;
}

// "id cadence amount lastDay→nextDay ×count status"
inline std::string describe(const RecurringItem& item) {
  return item.id + " " + std::string(rawValue(item.cadence)) + " " + item.amount.toString() + " " +
         item.lastDay + "→" + item.nextDay + " ×" + std::to_string(item.count) + " " +
         std::string(rawValue(item.status));
}

inline std::vector<std::string> describe(const std::vector<RecurringItem>& items) {
  std::vector<std::string> out;
  for (const RecurringItem& item : items) out.push_back(describe(item));
  return out;
}

// "id day paid|- overdue|due"
inline std::string describe(const MonthBill& bill) {
  return bill.item.id + " " + bill.day + " " + (bill.paid ? bill.paid->toString() : "-") + " " +
         (bill.overdue ? "overdue" : "due");
}

inline std::vector<std::string> describe(const std::vector<MonthBill>& bills) {
  std::vector<std::string> out;
  for (const MonthBill& bill : bills) out.push_back(describe(bill));
  return out;
}

// "entryID kind"
inline std::vector<std::string> describe(const std::vector<Flag>& flags) {
  std::vector<std::string> out;
  for (const Flag& flag : flags) {
    out.push_back(flag.entryID + " " + std::string(rawValue(flag.kind)));
  }
  return out;
}

// "refundID→purchaseID"
inline std::vector<std::string> describe(const std::vector<RefundMatch>& matches) {
  std::vector<std::string> out;
  for (const RefundMatch& match : matches) {
    out.push_back(match.refundID + "→" + match.purchaseID);
  }
  return out;
}

}  // namespace vellamor::fixtures
