// Which transactions an answer names, and whether a question asks for budgeting help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ask/AskVellamor.h"
#include "kit/model/Money.h"
#include "tests/kit/ask/AskFixtures.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/support/InsightFixtures.h"

namespace vellamor {
namespace {

using namespace fixtures;

// Checks how the text of an answer is tied back to entries of a ledger. linkedTransactions needs
// both an amount and a word of the merchant's name in the answer; when nothing matches, it falls
// back to the ids found earlier, without repeats and at most twelve. The tests pass found ids that
// no ledger entry has, so a fallback can't be mistaken for a match. firstMention gives the place
// of an amount in the text, and wantsBudgetPlan looks only at the wording of a question. This
// ledger serves the general cases, with dates, cents and names chosen to sit on either side of
// each rule.
Ledger linkLedger() {
  LedgerBuilder builder;
  builder.account("chk")
      .add(tx("a1", "chk", "2026-03-10", "-45.00", "The Corner Cafe"))
      .add(tx("a2", "chk", "2026-03-11", "-45.50", "Bistro Roma"))
      .add(tx("a3", "chk", "2026-03-12", "-12.34", "Hardware Store"))
      .add(tx("old", "chk", "2025-11-19", "-77.00", "Ancient Shop"))
      .add(tx("edge", "chk", "2025-11-20", "-66.00", "Edge Shop"))
      .add(tx("xy", "chk", "2026-03-01", "-9.00", "Xy Mart"))
      .add(charges("sub", "Streamy", "-9.99", {"2026-01-05", "2026-02-05", "2026-03-05"}));
  // Adds m10 to m24, from "Marketa Stall" at 10.00 to "Marketo Stall" at 24.00. These fifteen
  // separate merchants are three more than the limit of twelve links.
  for (int i = 10; i < 25; ++i) {
    builder.add(tx("m" + std::to_string(i), "chk", "2026-02-" + std::to_string(i),
                   "-" + std::to_string(i) + ".00",
                   "Market" + std::string(1, static_cast<char>('a' + i - 10)) + " Stall"));
  }
  return builder.build();
}

TEST(AnswerLinks, LinkedTransactions) {
  const Ledger ledger = linkLedger();
  // The repeated f1 shows that the fallback drops duplicates: rows without a match expect f1 and
  // f2 once each.
  const std::vector<std::string> found = {"f1", "f2", "f1"};
  // The age rows need askToday to be 2026-03-20: 120 days earlier is 2025-11-20, the date of
  // "edge", while "old" is one day older. For "The Corner Cafe" the word that counts is "corner",
  // so "Cafe" with the right amount links nothing. A charge of 45.00 may be written $45, but 45.50
  // can't be written $45.5. In "Corner was $45; hardware $12.34" a3 comes first although its
  // amount stands later, because it matched in full.
  struct Case {
    const char* scenario;
    std::string answer;
    std::vector<std::string> expected;
  } cases[] = {
      {"a whole-dollar amount links a charge with zero cents",
       "You spent $45 at the Corner Cafe.",
       {"a1"}},
      {"other cents need the full amount", "Bistro Roma came to $45.5.", {"f1", "f2"}},
      {"an outflow is named without its minus sign", "HARDWARE store: $12.34", {"a3"}},
      {"older than 120 days is never linked", "Ancient Shop took $77.00.", {"f1", "f2"}},
      {"exactly 120 days old can be", "Edge Shop took $66.00.", {"edge"}},
      {"the merchant word skips \"the\"", "Cafe charged $45.00.", {"f1", "f2"}},
      {"a merchant word under three characters never links", "Xy Mart $9.00", {"f1", "f2"}},
      {"the amount alone is not enough", "$45.00 at a bistro", {"f1", "f2"}},
      {"the merchant alone is not enough", "The corner place", {"f1", "f2"}},
      {"a repeated charge links the one whose day is named",
       "Streamy took $9.99 on 2026-02-05.",
       {"sub2"}},
      {"otherwise the newest of them", "Streamy is $9.99 a month.", {"sub3"}},
      {"ordered by where the amounts first occur",
       "Hardware $12.34, then corner $45.00.",
       {"a3", "a1"}},
      {"a match on the short form comes after full ones",
       "Corner was $45; hardware $12.34.",
       {"a3", "a1"}},
      {"fifteen matched groups give twelve",
       "marketa $10.00 marketb $11.00 marketc $12.00 marketd $13.00 markete $14.00 marketf "
       "$15.00 marketg $16.00 marketh $17.00 marketi $18.00 marketj $19.00 marketk $20.00 "
       "marketl $21.00 marketm $22.00 marketn $23.00 marketo $24.00",
       {"m10", "m11", "m12", "m13", "m14", "m15", "m16", "m17", "m18", "m19", "m20", "m21"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(AskVellamor::linkedTransactions(c.answer, found, ledger, askToday), c.expected);
  }
}

TEST(AnswerLinks, AnAmountIsNeverPartOfALongerNumber) {
  LedgerBuilder builder;
  builder.account("chk")
      .add(tx("sb", "chk", "2026-03-10", "-10.00", "Starbucks"))
      .add(tx("deli", "chk", "2026-03-11", "-1.25", "Deli Corner"));
  const Ledger ledger = builder.build();
  const std::vector<std::string> found = {"f1"};
  // A mention has to end where the number ends. After $10, the ".83" or ",500" carries the number
  // on, so Starbucks is not linked; a full stop at the end, or a comma before a space, does not. A
  // failed mention does not end the search, as the row with $10.83 and then $10 shows.
  struct Case {
    const char* scenario;
    const char* answer;
    std::vector<std::string> expected;
  } cases[] = {
      {"the short form inside an amount with cents", "Starbucks $10.83 on Tuesday.", {"f1"}},
      {"the short form inside a grouped amount", "Starbucks: $10,500 this year.", {"f1"}},
      {"the short form followed by more digits", "Starbucks $100 a month.", {"f1"}},
      {"the full form followed by more digits", "Starbucks $10.005?", {"f1"}},
      {"the short form at the end of a sentence", "Starbucks came to $10.", {"sb"}},
      {"the short form before a comma and a word", "Starbucks $10, then more.", {"sb"}},
      {"the full form", "Starbucks $10.00", {"sb"}},
      {"a later whole mention counts", "Starbucks $10.83, once $10.", {"sb"}},
      {"the full form inside a longer one", "Deli corner $1.255", {"f1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    EXPECT_EQ(AskVellamor::linkedTransactions(c.answer, found, ledger, askToday), c.expected);
  }
  // The first $10.00 is only the start of $10.001, so the position is that of the second, 11
  // characters in.
  EXPECT_EQ(AskVellamor::firstMention(*ledger.entry("sb"), "$10.001 or $10.00"),
            std::string("$10.001 or ").size());

  // Where the currency sign follows the number, no digit may come before it either.
  testing::ScopedEnvironment env{
      {"LC_ALL", std::nullopt}, {"LC_MONETARY", "de_DE.UTF-8"}, {"LANG", "C"}};
  const std::string ten = Money::format(Decimal(10), true, false);  // "10,00 $"
  ASSERT_TRUE(ten.starts_with("10,00")) << ten;
  // The added "1" turns the amount into 110,00 $, and the "1.0" on the next line makes it 1.010,00
  // $. Both contain the text 10,00 $ but are other amounts.
  EXPECT_EQ(AskVellamor::linkedTransactions("Starbucks 1" + ten, found, ledger, askToday), found);
  EXPECT_EQ(AskVellamor::linkedTransactions("Starbucks 1.0" + ten, found, ledger, askToday), found);
  EXPECT_EQ(AskVellamor::linkedTransactions("Starbucks " + ten, found, ledger, askToday),
            std::vector<std::string>{"sb"});
}

TEST(AnswerLinks, FoundIdsOnlyWhenNothingMatchesAndAtMostTwelve) {
  const Ledger ledger = linkLedger();
  std::vector<std::string> found;
  // Fifteen entries with fourteen different ids, as i = 14 gives id0 again. Twelve are kept, in
  // their original order.
  for (int i = 0; i < 15; ++i) found.push_back("id" + std::to_string(i % 14));
  const auto linked =
      AskVellamor::linkedTransactions("Nothing named here.", found, ledger, askToday);
  EXPECT_EQ(linked, (std::vector<std::string>{"id0", "id1", "id2", "id3", "id4", "id5", "id6",
                                              "id7", "id8", "id9", "id10", "id11"}));
  // With no match and no found ids there is nothing to fall back on, so the list is empty.
  EXPECT_TRUE(AskVellamor::linkedTransactions("Nothing.", {}, ledger, askToday).empty());
}

TEST(AnswerLinks, FirstMention) {
  const Ledger ledger = linkLedger();
  const std::string answer = "corner $45 or $45.00";
  // The full form at position 14 wins over the short $45 at position 7.
  EXPECT_EQ(AskVellamor::firstMention(*ledger.entry("a1"), answer), answer.find("$45.00"));
  // An amount that does not occur gives the length of the answer, here 20, which lies after every
  // real position.
  EXPECT_EQ(AskVellamor::firstMention(*ledger.entry("a3"), answer), answer.size());
}

// Case does not matter, and the phrase has to be there: "save more" and "savings" count, "save
// money" does not. In the same way "spend less" and "overspending" count, but "spend" alone is an
// ordinary question.
TEST(AnswerLinks, WantsBudgetPlan) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"Help me budget", true},
      {"How do I SAVE MORE?", true},
      {"my savings rate", true},
      {"Where can I cut back", true},
      {"I want to spend less", true},
      {"Am I overspending?", true},
      {"What did I spend on food?", false},
      {"", false},
      {"save money", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AskVellamor::wantsBudgetPlan(c.text), c.expected);
  }
}

}  // namespace
}  // namespace vellamor
