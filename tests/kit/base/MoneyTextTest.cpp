// Money text as people write and type it: signs, parentheses and dollar signs, both
// separator conventions, and the texts that are refused because they are ambiguous or
// malformed.
#include "kit/base/MoneyText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vellamor {
namespace {

// One text to read and the outcome expected of it. The name only labels failures.
struct Case {
  const char* name;
  const char* text;
  std::optional<std::string> expected;  // toString() of the amount; nothing when refused
};

// Pins how a separator is told to be decimal or grouping. With both kinds present the last one is
// decimal: in "1.234.567,89" the comma comes last, so the points must split the whole part into
// groups of three, and 1234567.89 comes out. With one kind, a repeated separator can only be
// grouping, and one before one or two digits is decimal. A lone comma before three digits is still
// grouping, so "$1,000" is 1000, while a lone point there, as in "1.234", is refused.
TEST(MoneyText, ReadsOrRefuses) {
  // Expected texts use a point for decimals and no grouping, whichever convention the input
  // follows. The last two rows bracket the size limit: 36 digits before the point and 2 after it
  // make 38 and are read, while 37 and 2 make 39 and are refused.
  const Case cases[] = {
      // Marks around the number.
      {"plain integer", "42", "42"},
      {"cents kept as written", "4.50", "4.50"},
      {"blanks trimmed", " \t-12.50\t ", "-12.50"},
      {"plus sign", "+7.1", "7.1"},
      {"minus sign of money text", "\u2212$40", "-40"},
      {"sign before the dollar sign", "-$5.00", "-5.00"},
      {"sign after the dollar sign", "$-5.00", "-5.00"},
      {"dollar sign at the end", "12.00$", "12.00"},
      {"accounting negative", "(1,234.56)", "-1234.56"},
      {"dollar sign outside the parentheses", "$(7.25)", "-7.25"},
      {"dollar sign inside the parentheses", "($7.25)", "-7.25"},
      {"parentheses around an integer", "(5)", "-5"},
      {"negative zero", "-0.00", "0.00"},
      // Both separators: the last one is the decimal one.
      {"thousands point, decimal comma", "-1.234,00", "-1234.00"},
      {"thousands comma, decimal point", "1,234.56", "1234.56"},
      {"several point groups", "1.234.567,89", "1234567.89"},
      {"several comma groups", "$1,234,567.89", "1234567.89"},
      {"one decimal after both", "1.234,5", "1234.5"},
      {"three digits after the last separator", "1,234.567", std::nullopt},
      {"the decimal separator twice", "1.234,56,78", std::nullopt},
      {"grouping after the decimal separator", "1,234.56.7", std::nullopt},
      {"a group of two", "1,23,456.00", std::nullopt},
      {"a first group of four", "1234,567.00", std::nullopt},
      {"no digits before the grouping", ",234.56", std::nullopt},
      // One kind of separator.
      {"decimal comma", "12,50", "12.50"},
      {"decimal comma, one digit", "-3,5", "-3.5"},
      {"decimal comma in parentheses", "(12,50)", "-12.50"},
      {"decimal point without a whole part", ".99", "0.99"},
      {"decimal comma without a whole part", "$,99", "0.99"},
      {"thousands comma", "$1,000", "1000"},
      {"several thousands commas", "1,234,567", "1234567"},
      {"several thousands points", "1.234.567", "1234567"},
      {"a lone point before three digits", "1.234", std::nullopt},
      {"three decimals", "12.345", std::nullopt},
      {"four decimals", "0.1234", std::nullopt},
      {"a comma before four digits", "1,2345", std::nullopt},
      {"grouping out of place", "1,23,4", std::nullopt},
      {"a trailing comma", "12,", std::nullopt},
      {"a trailing point", "12.", std::nullopt},
      {"a separator alone", ".", std::nullopt},
      // Anything else.
      {"exponent", "1e3", std::nullopt},
      {"upper-case exponent", "1.5E+3", std::nullopt},
      {"empty", "", std::nullopt},
      {"only blanks", " \t ", std::nullopt},
      {"only a dollar sign", "$", std::nullopt},
      {"empty parentheses", "()", std::nullopt},
      {"a sign inside parentheses", "(-5)", std::nullopt},
      {"a sign and parentheses", "-(5)", std::nullopt},
      {"two signs", "--5", std::nullopt},
      {"two dollar signs", "$$5", std::nullopt},
      {"a dollar sign inside the digits", "1$2", std::nullopt},
      {"a space inside the digits", "1 234,56", std::nullopt},
      {"letters", "abc", std::nullopt},
      {"a currency code", "12.50 USD", std::nullopt},
      {"a line break", "12.50\n", std::nullopt},
      {"unbalanced parenthesis", "(12.50", std::nullopt},
      {"infinity", "inf", std::nullopt},
      {"digits of another script", "\u0661\u0662", std::nullopt},
      {"38 digits", "123456789012345678901234567890123456.78",
       "123456789012345678901234567890123456.78"},
      {"more digits than a Decimal holds", "1234567890123456789012345678901234567.89",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Decimal> amount = MoneyText::read(c.text);
    // Asserted rather than expected because the step below dereferences c.expected: once both
    // sides agree, a present amount means a present expectation. A mismatch here ends the whole
    // test, so the rows after it are not run.
    ASSERT_EQ(amount.has_value(), c.expected.has_value()) << c.text;
    if (amount) {
      // Compared as text, so the number of decimals counts too: "4.50" must not come back as
      // "4.5", and "-0.00" loses its sign but keeps its two decimals.
      EXPECT_EQ(amount->toString(), *c.expected) << c.text;
    }
  }
}

}  // namespace
}  // namespace vellamor
