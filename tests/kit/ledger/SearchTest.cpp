/*
 * Exercises text search, its filters and the tag list over small ledgers built in memory. A table
 * of texts and filters pins down what is searched and how bounds behave. A second test recomputes
 * the amount matches by brute force in six locales and expects search to return the same ids in
 * the same order. Amounts are matched as formatted text, so the tests that search set LC_ALL first
 * and keep it set while searching.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/ledger/Search.h"
#include "kit/ledger/TextMatch.h"
#include "kit/model/Money.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;
using testing::ScopedEnvironment;

// Ledger order is newest day first, not the order of adding: a1 is added after r1 but its day is
// later, so it comes before it. r1 is the only February entry and the only reviewed one, x1 the
// only excluded one, which lets the filter cases tell them apart.
Ledger searchLedger() {
  return LedgerBuilder()
      .account("chk")
      .account("sav", AccountKind::savings)
      .account("card", AccountKind::credit)
      .add(tx("c1", "chk", "2025-03-05", "-12.50", "BLUE BOTTLE COFFEE #12"))
      .add(tx("g1", "chk", "2025-03-04", "-84.10", "TRADER JOE'S #552"))
      .add(tx("s1", "sav", "2025-03-03", "-100", "AMAZON MKTPLACE"))
      .add(tx("x1", "chk", "2025-03-02", "-5.00", "VENDING"))
      .add(tx("r1", "card", "2025-02-27", "1234.56", "PAYROLL ACME"))
      .add(tx("a1", "chk", "2025-03-01", "-7", "CAF\u00C9 LUNA"))
      .edit(edit("g1").tags({"Weekly", "food"}).note("Big shop"))
      .edit(edit("s1")
                .category("shopping")
                .splits({split("1", "70", "home"), split("2", "30", "gifts")}))
      .edit(edit("x1").excluded(true).tags({"snack"}))
      .edit(edit("r1").reviewed(true))
      .build();
}

TEST(LedgerSearch, FiltersAndText) {
  // Cases such as "$1,234.56" depend on US grouping and symbol placement, so the locale is fixed
  // instead of taken from the machine running the test.
  const ScopedEnvironment locale({{"LC_ALL", "en_US.UTF-8"}});
  const Ledger ledger = searchLedger();
  const std::vector<std::string> all = {"c1", "g1", "s1", "x1", "a1", "r1"};
  struct Case {
    const char* scenario;
    std::string text;
    SearchFilter filter;
    std::vector<std::string> expected;
  };
  // Days compare as text: "2025-03-01" is longer than the bound "2025-03" and sorts after it, so
  // only r1 from February passes. The amount is matched without its sign, which is why "12.50"
  // finds c1 and "-12.50" finds nothing. Blanks at the ends are trimmed before matching, but a
  // line break stays part of the text.
  const Case cases[] = {
      {"no text, no filters: everything in ledger order", "", {}, all},
      {"blanks only apply no text filter", " \t ", {}, all},
      {"blanks around the word and case don't matter", "  Coffee\t", {}, {"c1"}},
      {"line breaks are not trimmed", "coffee\n", {}, {}},
      {"category of a split", "", {.categoryID = "gifts"}, {"s1"}},
      {"category of the entry", "", {.categoryID = "shopping"}, {"s1"}},
      {"account", "", {.accountID = "sav"}, {"s1"}},
      {"unreviewed only keeps excluded entries",
       "",
       {.unreviewedOnly = true},
       {"c1", "g1", "s1", "x1", "a1"}},
      {"inclusive day bounds", "", {.from = "2025-03-02", .to = "2025-03-04"}, {"g1", "s1", "x1"}},
      {"a bare month as upper bound excludes that month", "", {.to = "2025-03"}, {"r1"}},
      {"tags match exactly", "", {.tag = "weekly"}, {}},
      {"tag", "", {.tag = "Weekly"}, {"g1"}},
      {"note", "big SHOP", {}, {"g1"}},
      {"category name", "groceries", {}, {"g1"}},
      {"group names are not searched", "essentials", {}, {}},
      {"tags joined by spaces", "weekly food", {}, {"g1"}},
      {"description beyond the cleaned name", "mktplace", {}, {"s1"}},
      {"amount without sign", "12.50", {}, {"c1"}},
      {"a minus never matches the amount", "-12.50", {}, {}},
      {"a unicode minus never matches the amount", "\u221212.50", {}, {}},
      {"amount with grouping and symbol", "$1,234.56", {}, {"r1"}},
      {"part of an amount", "84.1", {}, {"g1"}},
      {"cents are always shown", "5.00", {}, {"x1"}},
      {"every amount shows the symbol", "$", {}, all},
      {"accent written decomposed", "cafe\u0301", {}, {"a1"}},
      {"accent in capitals", "CAF\u00C9", {}, {"a1"}},
      {"text and filters together", "coffee", {.accountID = "sav"}, {}},
      {"excluded entries are found", "vending", {}, {"x1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(ids(search(ledger, c.text, c.filter)), c.expected);
  }
  // The filter may be left out, which gives the same result as an empty one.
  EXPECT_EQ(ids(search(ledger, "coffee")), (std::vector<std::string>{"c1"}));
}

// The amount test rules entries out before formatting; it must never change the answer.
// Compares it, through search, with formatting every amount, in locales that write amounts
// differently.
TEST(LedgerSearch, AmountMatchingAgreesWithTheFormattedText) {
  // The fixed seed gives the same amounts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  LedgerBuilder builder;
  builder.account("chk");
  // 0.005, 12.345 and 1234567.891 have a third decimal, so their formatted text can differ from
  // the stored digits.
  std::vector<std::string> amounts = {"0",     "0.5",    "1000000", "1234567.891",
                                      "0.005", "12.345", "100.10",  "7"};
  for (int i = 0; i < 300; ++i) {
    // Scale is the number of decimals wanted, 0 to 3. With digits "123456", scale 2 and a whole
    // part of 77 the amount is "77.12"; when digits is shorter than the scale, substr takes what
    // there is.
    const int scale = static_cast<int>(random() % 4);
    std::string digits = std::to_string(random() % 2'000'000);
    amounts.push_back(scale == 0 ? digits
                                 : std::to_string(random() % 50000) + "." +
                                       digits.substr(0, static_cast<std::size_t>(scale)));
  }
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    // Odd positions become negative, so both signs are covered. The description "X" occurs in no
    // query and adds no match of its own.
    builder.add(
        tx("t" + std::to_string(i), "chk", "2025-03-01", (i % 2 ? "-" : "") + amounts[i], "X"));
  }
  const Ledger ledger = builder.build();
  // The same query can hit different separators: "1,2" is a grouping match in US text and a
  // decimal one in German. The no-break space must not be trimmed like a blank, or it would match
  // every entry where US text has none.
  const char* const queries[] = {"1", "12",  "0.0",  ".5",   "1,2",   "1.2", "00",
                                 "5", "$1",  ",",    ".",    "34,5",  "1 2", "1.234,5",
                                 "€", "us$", "12.3", "0,00", "567,8", "2 3", "\u00A0"};
  for (const char* locale :
       {"en_US.UTF-8", "de_DE.UTF-8", "hi_IN.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8", "en_CA.UTF-8"}) {
    const ScopedEnvironment environment({{"LC_ALL", locale}});
    for (const char* query : queries) {
      SCOPED_TRACE(std::string(locale) + " query " + query);
      std::vector<std::string> expected;
      for (const LedgerEntry& e : ledger.entries()) {
        // Expected ids are collected in the order of ledger.entries(), and both sides are lowered
        // the same way, so "us$" can match a symbol written "US$".
        const std::string text = ledgertext::lowered(
            Money::format(e.transaction.amount.magnitude(), true, false, "USD"));
        if (text.find(ledgertext::lowered(query)) != std::string::npos) {
          expected.push_back(e.transaction.id);
        }
      }
      EXPECT_EQ(ids(search(ledger, query)), expected);
    }
  }
}

// "b" is on two entries but listed once, and "zz" is listed although its entry is excluded.
TEST(LedgerSearch, AllTagsOnceInCanonicalOrder) {
  const Ledger ledger = LedgerBuilder()
                            .account("chk")
                            .add(tx("a", "chk", "2025-03-01", "-1"))
                            .add(tx("b", "chk", "2025-03-02", "-1"))
                            .add(tx("c", "chk", "2025-03-03", "-1"))
                            .edit(edit("a").tags({"b", "\u00E9", "B"}))
                            .edit(edit("b").tags({"a", "b", "e\u0301"}))
                            .edit(edit("c").tags({"zz"}).excluded(true))
                            .build();
  // Capitals first. The decomposed é sorts as its composed form (U+00E9, after "zz"),
  // not by its leading "e"; the two spellings stay apart, in byte order.
  EXPECT_EQ(allTags(ledger), (std::vector<std::string>{"B", "a", "b", "zz", "e\u0301", "\u00E9"}));
  EXPECT_TRUE(allTags(Ledger()).empty());
}

}  // namespace
}  // namespace vellamor
