// A small household for the assistant's tests: a checking account and a card, a month of
// everyday spending with a refund, pay and a card payment, and a few charges the month
// before. Categories are set by edits so that no guess is involved.
//
// Ledger order: c1, g1, r1, c2, t2, t1, p1, s1, s2, s3.
#pragma once

#include <string>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor::fixtures {

inline constexpr const char* askToday = "2026-03-20";

inline LedgerBuilder household() {
  Account checking = account("chk", AccountKind::checking, "1204.50");
  checking.name = "Everyday Checking";
  checking.institution = "First Local Bank";
  Account card = account("card", AccountKind::credit, "-350.00");
  card.name = "Sapphire";
  card.institution = "Chase";
  return LedgerBuilder()
      .account(checking)
      .account(card)
      .add(tx("c1", "chk", "2026-03-14", "-6.50", "Corner Cafe"))
      .add(tx("c2", "chk", "2026-03-10", "-12.00", "Corner Cafe"))
      .add(tx("g1", "chk", "2026-03-12", "-84.10", "Trader Joes"))
      .add(tx("r1", "chk", "2026-03-11", "20.00", "Trader Joes"))
      .add(tx("p1", "chk", "2026-03-01", "2500.00", "Payroll Acme"))
      .add(tx("t1", "chk", "2026-03-05", "-300.00", "Card Payment"))
      .add(tx("t2", "card", "2026-03-05", "300.00", "Payment Thank You"))
      .add(pending(tx("s1", "card", "2026-02-20", "-49.99", "Hardware Store")))
      .add(tx("s2", "card", "2026-02-18", "-50.00", "Book Shop"))
      .add(tx("s3", "card", "2026-02-15", "75.00", "Book Shop"))
      .edit(edit("c1").category("dining"))
      .edit(edit("c2").category("dining"))
      .edit(edit("g1").category("groceries").tags({"weekly"}).note("Big shop"))
      .edit(edit("r1").category("groceries"))
      .edit(edit("p1").category("income"))
      .edit(edit("t1").category("transfer"))
      .edit(edit("t2").category("transfer"))
      .edit(edit("s1").category("shopping"))
      .edit(edit("s2").category("shopping"))
      .edit(edit("s3").category("shopping"));
}

}  // namespace vellamor::fixtures
