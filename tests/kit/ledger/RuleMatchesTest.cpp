/*
 * Checks which entries a rule would match and which of those already carry a different category
 * set by hand. Each table case is turned into a rule and run through entriesMatchingRule against
 * the same four-entry ledger. Both result lists are then compared by id, so their order counts
 * too. The rule is handed over directly and the ledger holds none of its own.
 */
#include "kit/ledger/RuleMatches.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

std::vector<std::string> ids(const std::vector<const LedgerEntry*>& entries) {
  std::vector<std::string> result;
  for (const LedgerEntry* entry : entries) result.push_back(entry->id());
  return result;
}

// t2 and t3 get their category from an edit and t1 and t4 do not, so only the first two can turn
// up in handFiled.
Ledger sample() {
  return LedgerBuilder()
      .account("chk")
      .account("card", AccountKind::credit)
      .add(withPayee(tx("t1", "card", "2025-03-01", "-12.50", "SQ *BLUE BOTTLE"), "Blue Bottle"))
      .add(tx("t2", "card", "2025-03-04", "-4.25", "BLUE BOTTLE COFFEE"))
      .add(tx("t3", "chk", "2025-03-06", "-250.00", "BLUE BOTTLE WHOLESALE"))
      .add(tx("t4", "card", "2025-03-08", "-9.99", "NETFLIX.COM"))
      .edit(edit("t2").category("groceries"))
      .edit(edit("t3").category("dining"))
      .build();
}

TEST(RuleMatchesTest, MatchesAndHandFiled) {
  struct Case {
    const char* name;
    std::string matchText;
    std::optional<std::string> minAmount;
    std::optional<std::string> maxAmount;
    std::optional<std::string> accountID;
    std::optional<std::string> category;
    bool enabled;
    std::vector<std::string> matches;
    std::vector<std::string> handFiled;
  };
  // A match is hand-filed when its edited category differs from the rule's: for dining, t3 is
  // already dining and drops out, while t2, filed as groceries, stays. Amount bounds ignore the
  // sign and include the limit, so 5 to 250 keeps t3 at -250.00 and t1 at -12.50 but drops t2 at
  // -4.25.
  const Case cases[] = {
      {"case is ignored, ledger order",
       "blue bottle",
       {},
       {},
       {},
       "dining",
       true,
       {"t3", "t2", "t1"},
       {"t2"}},
      {"a switched-off rule still previews",
       "BLUE",
       {},
       {},
       {},
       "dining",
       false,
       {"t3", "t2", "t1"},
       {"t2"}},
      {"description's last word and payee's first",
       "bottle blue",
       {},
       {},
       {},
       {},
       true,
       {"t1"},
       {}},
      {"a missing payee still leaves the space", "coffee ", {}, {}, {}, {}, true, {"t2"}, {}},
      {"bounds on the size of the amount",
       "blue",
       "5",
       "250",
       {},
       "other",
       true,
       {"t3", "t1"},
       {"t3"}},
      {"one account", "blue", {}, {}, "card", "groceries", true, {"t2", "t1"}, {}},
      {"empty text matches nothing", "", {}, {}, {}, "dining", true, {}, {}},
      {"without a category nothing is hand-filed",
       "blue",
       {},
       {},
       {},
       {},
       true,
       {"t3", "t2", "t1"},
       {}},
  };
  const Ledger ledger = sample();
  for (const Case& c : cases) {
    Rule r = rule("r", c.matchText);
    if (c.minAmount) r.minAmount = dec(*c.minAmount);
    if (c.maxAmount) r.maxAmount = dec(*c.maxAmount);
    r.accountID = c.accountID;
    r.setCategoryID = c.category;
    r.enabled = c.enabled;
    const RuleMatches found = entriesMatchingRule(ledger, r);
    EXPECT_EQ(ids(found.matches), c.matches) << c.name;
    EXPECT_EQ(ids(found.handFiled), c.handFiled) << c.name;
  }
}

}  // namespace
}  // namespace vellamor
