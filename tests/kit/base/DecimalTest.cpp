/*
 * Pins down Decimal's behaviour with hand-picked cases: reading text, rounding, comparing,
 * hashing, arithmetic, failures and conversion to double. Most tests walk a table and compare
 * toString() with the expected text, which is stricter than comparing values because trailing
 * zeros count. Operands usually come from a helper that parses a literal and throws if it is
 * malformed. The tables share one set of limits: results hold at most 38 significant digits, ties
 * round to the even digit, and exponents run from -9999 to 9999. The tests share no state and can
 * run in any order.
 */
#include "kit/base/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/DecimalCommaLocale.h"

namespace vellamor {
namespace {

// Throws invalid_argument, which neither the domain_error nor the overflow_error expectations
// accept, so a mistyped literal cannot pass for the failure under test.
Decimal number(const char* text) {
  const auto value = Decimal::parse(text);
  if (!value) throw std::invalid_argument(std::string("test value does not parse: ") + text);
  return *value;
}

// One row for the two text-reading tests. An empty `expected` means that the reader must return no
// value, which is different from returning a zero.
struct TextCase {
  const char* name;
  const char* input;
  std::optional<std::string> expected;  // toString() of the result; nothing when none
};

// Money text is read leniently: blanks and tabs around it, a dollar sign at either end and
// accounting parentheses are accepted. A lone comma is judged by the digits after it: three mean
// grouping, so "1,000" is 1000, while one or two mean a decimal comma, so "12,50" is 12.50. Digits
// after the point are kept as written, including trailing zeros.
TEST(DecimalTest, FromMoneyReadsBankAndCsvAmounts) {
  const TextCase cases[] = {
      {"accounting negative with grouping", "(1,234.56)", "-1234.56"},
      {"dollar sign and grouping", "$1,000", "1000"},
      {"spaces and tab trimmed, digits kept", "  -12.50\t", "-12.50"},
      {"sign before the dollar sign", "-$5.00", "-5.00"},
      {"sign after the dollar sign", "$-5.00", "-5.00"},
      {"dollar sign at the end", "12.00$", "12.00"},
      {"several groups", "\t$1,234,567.89 ", "1234567.89"},
      {"accounting negative without digits after point", "(5)", "-5"},
      {"plain integer", "42", "42"},
      {"leading plus", "+7.1", "7.1"},
      {"decimal comma, two digits", "12,50", "12.50"},
      {"decimal comma, one digit, negative", "-3,5", "-3.5"},
      {"decimal comma in accounting negative", "(12,50)", "-12.50"},
      {"decimal comma after a dollar sign", "$0,99", "0.99"},
      {"three digits after the comma are grouping", "1,000", "1000"},
      {"grouping with a point", "1,234.56", "1234.56"},
      {"grouping comma with decimals", "1,234", "1234"},
      {"trailing comma is dropped", "12,", "12"},
      {"empty", "", std::nullopt},
      {"only blanks", " \t ", std::nullopt},
      {"only a dollar sign", "$", std::nullopt},
      {"empty parentheses", "()", std::nullopt},
      {"letters", "abc", std::nullopt},
      {"currency code after the number", "12.50 USD", std::nullopt},
      {"line break is not trimmed", "12.50\n", std::nullopt},
      {"lone sign", "-", std::nullopt},
      {"two points", "1.2.3", std::nullopt},
      {"unbalanced parenthesis", "(12.50", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto value = Decimal::fromMoney(c.input);
    // ASSERT leaves the test on a mismatch, so past this line the value and the expectation are
    // either both present or both empty, and dereferencing `expected` under the `if` is valid.
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.input;
    if (value) {
      EXPECT_EQ(value->toString(), *c.expected);
    }
  }
  // The table compared text; this compares by value, where the extra trailing zero of -12.50 makes
  // no difference.
  EXPECT_EQ(*Decimal::fromMoney("  -12.50\t"), number("-12.5"));
}

// Unlike fromMoney, parse trims nothing and rejects grouping and decimal commas. Text longer than
// 38 digits is rounded rather than refused. In the 40-digit case the dropped "50" is exactly half
// and the last kept digit, 8, is even, so it stays. With 38 nines and ".5" the last kept digit is
// odd, so the carry runs through all of them and gives 1 followed by 38 zeros.
TEST(DecimalTest, ParseAcceptsDecimalTextOnly) {
  const TextCase cases[] = {
      {"integer", "12", "12"},
      {"trailing zeros kept", "-0.50", "-0.50"},
      {"plus sign", "+3", "3"},
      {"exponent", "1.5e-3", "0.0015"},
      {"upper-case positive exponent", "1.5E+3", "1500"},
      {"no integer digits", ".5", "0.5"},
      {"no fraction digits", "5.", "5"},
      {"leading zeros dropped", "007.10", "7.10"},
      {"negative zero written unsigned", "-0.00", "0.00"},
      {"many fraction digits kept", "0.123456789012345678", "0.123456789012345678"},
      {"38 digits kept", "12345678901234567890123456789012345678",
       "12345678901234567890123456789012345678"},
      {"40 digits round half-even", "1234567890123456789012345678901234567850",
       "1234567890123456789012345678901234567800"},
      {"rounding carries into a new digit", "99999999999999999999999999999999999999.5",
       "100000000000000000000000000000000000000"},
      {"largest exponent", "1E+9999", std::string("1") + std::string(9999, '0')},
      {"exponent out of range", "1E+10000", std::nullopt},
      {"empty", "", std::nullopt},
      {"sign only", "-", std::nullopt},
      {"point only", ".", std::nullopt},
      {"exponent without digits", "1e", std::nullopt},
      {"exponent without mantissa", "e5", std::nullopt},
      {"exponent sign only", "1e+", std::nullopt},
      {"leading space", " 1", std::nullopt},
      {"trailing space", "1 ", std::nullopt},
      {"grouping", "1,000", std::nullopt},
      {"decimal comma", "1,5", std::nullopt},
      {"hexadecimal", "0x10", std::nullopt},
      {"infinity", "inf", std::nullopt},
      {"not a number", "NaN", std::nullopt},
      {"underscore", "1_000", std::nullopt},
      {"double sign", "--1", std::nullopt},
      {"fractional exponent", "1e5.5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto value = Decimal::parse(c.input);
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.input;
    if (value) {
      EXPECT_EQ(value->toString(), *c.expected);
    }
  }
  // A huge exponent text must not overflow while it is read.
  EXPECT_FALSE(Decimal::parse("1e99999999999999999999999999"));
  // A zero with an exponent far below the range is accepted, and its exponent is clamped to -9999,
  // hence 9999 zeros after the point. The nonzero value above is refused instead.
  EXPECT_EQ(Decimal::parse("0e-99999999999999999999999999")->toString(),
            "0." + std::string(9999, '0'));
}

// `scale` is the number of digits kept after the point, and a negative one rounds to tens,
// hundreds and so on. Only exact halves look at the neighbouring digit: 1250 at -2 lies halfway
// between 12 and 13 hundreds and goes to the even 1200, 1350 goes to 1400, while 2.5000001 at 0 is
// past the half and becomes 3.
TEST(DecimalTest, RoundedHalvesToEvenWithExactScale) {
  struct Case {
    const char* value;
    int scale;
    const char* expected;
  };
  const Case cases[] = {
      {"0.5", 0, "0"},          {"1.5", 0, "2"},
      {"2.5", 0, "2"},          {"-2.5", 0, "-2"},
      {"3.5", 0, "4"},          {"-0.5", 0, "0"},
      {"2.5000001", 0, "3"},    {"1.005", 2, "1.00"},
      {"1.015", 2, "1.02"},     {"1.025", 2, "1.02"},
      {"2.675", 2, "2.68"},     {"-1.0050001", 2, "-1.01"},
      {"9.995", 2, "10.00"},    {"7", 2, "7.00"},
      {"0.00", 4, "0.0000"},    {"123.456", 0, "123"},
      {"1250", -2, "1200"},     {"1350", -2, "1400"},
      {"1E+5", 2, "100000.00"}, {"0.0000000000000000000000000000000000000000000001", 2, "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.scale));
    const Decimal result = number(c.value).rounded(c.scale);
    EXPECT_EQ(result.toString(), c.expected);
    // The text alone cannot show this for negative scales: 12 with exponent 2 and 1200 with
    // exponent 0 both print as "1200".
    EXPECT_EQ(result.exponent(), -c.scale);
  }
  // Padding to the requested scale must not push the coefficient past 38 digits. 1E+37 with two
  // decimals would need 40 digits, and the 38-digit number below would need 39 with one decimal,
  // so both throw instead of returning a different scale.
  EXPECT_THROW(number("1E+37").rounded(2), std::overflow_error);
  EXPECT_THROW(number("12345678901234567890123456789012345678").rounded(1), std::overflow_error);
}

// `order` is the sign expected from comparing a with b. Rows such as 1E+9999 against 38 nines, or
// 0 against 1E-9999, have exponents so far apart that a 128-bit coefficient cannot be scaled to a
// common exponent, so the comparison has to settle them another way.
TEST(DecimalTest, EqualityAndHashGoByValue) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"10", "10.00", 0},
      {"0", "0.000", 0},
      {"0", "-0.0", 0},
      {"0E+5", "0E-5", 0},
      {"-1.50", "-1.5", 0},
      {"1E+2", "100", 0},
      {"12300E-2", "123", 0},
      {"1.5", "1.50001", -1},
      {"-1", "1", -1},
      {"-2", "-1.99", -1},
      {"0", "1E-9999", -1},
      {"-1E-9999", "0", -1},
      {"99", "1E+2", -1},
      {"0.1", "0.09999999999999999999999999999999999999", 1},
      {"1E+9999", "99999999999999999999999999999999999999", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const Decimal a = number(c.a);
    const Decimal b = number(c.b);
    EXPECT_EQ(a == b, c.order == 0);
    EXPECT_EQ(a != b, c.order != 0);
    EXPECT_EQ(a < b, c.order < 0);
    EXPECT_EQ(b<a, c.order> 0);
    EXPECT_EQ(a <= b, c.order <= 0);
    if (c.order == 0) {
      // Hash containers look only among entries with a matching hash, so equal values with
      // different exponents must hash alike. The set below shows the effect: 10.00 is found where
      // 10 was stored.
      EXPECT_EQ(std::hash<Decimal>()(a), std::hash<Decimal>()(b));
    }
  }
  std::unordered_set<Decimal> seen = {number("10"), number("0.5")};
  EXPECT_EQ(seen.count(number("10.00")), 1u);
  EXPECT_EQ(seen.count(number("0.50000")), 1u);
  EXPECT_EQ(seen.count(number("-0.5")), 0u);
  // Containers would tolerate collisions, but these two pairs must differ: the first fails if the
  // hash drops the sign, the second if it strips trailing zeros without taking the exponent into
  // account.
  EXPECT_NE(number("10").hash(), number("-10").hash());
  EXPECT_NE(number("1").hash(), number("10").hash());
}

TEST(DecimalTest, ToStringWritesPlainNotation) {
  // Setting only bit 127 and inverting leaves the 127 lower bits set, which is 2^127 - 1, a
  // 39-digit number ending in 5727.
  const Decimal::Coefficient int128Max = ~(Decimal::Coefficient(1) << 127);
  struct Case {
    const char* name;
    Decimal value;
    const char* expected;
  };
  // The two extreme coefficients have 39 digits, one more than a result may hold, so the last
  // digit is rounded off and the exponent rises by one: an ending of 5727 becomes 573 with
  // exponent 1 and prints as 5730. The most negative coefficient is written as -int128Max - 1
  // because its magnitude does not fit the type. The smallest cents value has the same problem in
  // 64 bits, so its sign cannot be handled by negating the int64 first.
  const Case cases[] = {
      {"positive exponent", Decimal::fromParts(12, 2), "1200"},
      {"zero with positive exponent", Decimal::fromParts(0, 3), "0"},
      {"small negative", Decimal::fromParts(-5, -3), "-0.005"},
      {"cents", Decimal::fromCents(-1234), "-12.34"},
      {"a few cents", Decimal::fromCents(5), "0.05"},
      {"largest cents", Decimal::fromCents(std::numeric_limits<std::int64_t>::max()),
       "92233720368547758.07"},
      {"smallest cents", Decimal::fromCents(std::numeric_limits<std::int64_t>::min()),
       "-92233720368547758.08"},
      {"39-digit coefficient rounds", Decimal::fromParts(int128Max, 0),
       "170141183460469231731687303715884105730"},
      {"most negative coefficient rounds", Decimal::fromParts(-int128Max - 1, -2),
       "-1701411834604692317316873037158841057.3"},
      {"integer conversion", Decimal(-42), "-42"},
      {"unsigned conversion", Decimal(std::uint64_t{18446744073709551615u}),
       "18446744073709551615"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.toString(), c.expected);
  }
}

// Covers both the digits of a result and its exponent. Sums take the smaller exponent of the two
// operands, products add exponents, and exact quotients aim for the difference, so 1.00 / 4 is 25
// with exponent -2. Inexact results fill all 38 digits: 1 - 1E-60 rounds back up to 1 but is
// written with 37 zeros after the point, whereas 1 - 1E-38 is exactly 38 nines and needs no
// rounding.
TEST(DecimalTest, ArithmeticKeepsDigitsAndRoundsAt38) {
  struct Case {
    const char* name;
    Decimal result;
    const char* expected;
  };
  const Case cases[] = {
      {"sum keeps the finer scale", number("1.5") + number("2.25"), "3.75"},
      {"sum of equal scales", number("10.00") + number("0.10"), "10.10"},
      {"difference to zero keeps the scale", number("5.00") - number("5"), "0.00"},
      {"product adds scales", number("1.10") * number("3"), "3.30"},
      {"exact quotient takes the ideal exponent", number("1.00") / number("4"), "0.25"},
      {"exact quotient keeps trailing zeros of the ideal", number("100") / number("4"), "25"},
      {"one third", number("1") / number("3"), "0.33333333333333333333333333333333333333"},
      {"two thirds round half-even at 38 digits", number("2") / number("3"),
       "0.66666666666666666666666666666666666667"},
      {"zero dividend keeps the exponent difference", number("0.00") / number("7"), "0.00"},
      {"tiny addend is rounded away", number("1E+60") + number("1E-60"),
       "1000000000000000000000000000000000000000000000000000000000000"},
      {"tiny subtrahend rounds back up", number("1") - number("1E-60"),
       "1.0000000000000000000000000000000000000"},
      {"small subtrahend borrows", number("1") - number("1E-38"),
       "0.99999999999999999999999999999999999999"},
      {"sum overflowing 38 digits", number("99999999999999999999999999999999999999") + number("1"),
       "100000000000000000000000000000000000000"},
      {"product of two 38-digit values",
       number("99999999999999999999999999999999999999") *
           number("99999999999999999999999999999999999999"),
       "9999999999999999999999999999999999999800000000000000000000000000000000000000"},
      {"negation", -number("2.50"), "-2.50"},
      {"negated zero", -number("0.0"), "0.0"},
      {"magnitude", abs(number("-3.10")), "3.10"},
      {"count converts implicitly", number("10") / std::size_t{4}, "2.5"},
  };
  // The operations have already run while the table was built, so this loop checks only their
  // text; an exception from one of them would end the test before any case name is traced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result.toString(), c.expected);
  }
}

// Adds 100000 amounts between -500.00 and 500.00 and keeps a parallel sum in whole cents as the
// exact reference.
TEST(DecimalTest, ManySmallAmountsSumExactly) {
  Decimal total;
  std::int64_t cents = 0;
  for (int i = 0; i < 100000; ++i) {
    // The product stays below 792 million, so it fits in an int. The remainder runs from 0 to
    // 100000, and the shift makes it signed: i = 0 gives -50000 and i = 1 gives -42081.
    const std::int64_t amount = (i * 7919) % 100001 - 50000;
    total += Decimal::fromCents(amount);
    cents += amount;
  }
  EXPECT_EQ(total, Decimal::fromCents(cents));
  // Repeated addition must neither strip trailing zeros nor let the scale grow.
  EXPECT_EQ(total.exponent(), -2);
}

// Division by zero is a domain_error, even for 0 / 0, while an exponent leaving its range at
// either end is an overflow_error.
TEST(DecimalTest, FailuresThrow) {
  EXPECT_THROW(number("1") / Decimal(0), std::domain_error);
  EXPECT_THROW(Decimal(0) / number("0.00"), std::domain_error);
  EXPECT_EQ((number("1E+9999") * number("10")).exponent(), 9999);  // 10E+9999 still fits
  EXPECT_THROW(number("1E+9999") * number("1E+1"), std::overflow_error);
  // The sum has 39 digits, so rounding it to 38 raises the exponent from 9999 to 10000, which is
  // out of range.
  EXPECT_THROW(number("99999999999999999999999999999999999999E+9999") + number("1E+9999"),
               std::overflow_error);
  // A nonzero result too small for the exponent range throws as well, instead of quietly turning
  // into zero.
  EXPECT_THROW(number("1E-9999") / number("10"), std::overflow_error);
  EXPECT_THROW(Decimal::fromParts(1, 10000), std::overflow_error);
  // A zero has no magnitude to lose: its exponent is clamped instead.
  EXPECT_EQ((number("0E-9999") * number("0.1")).exponent(), -9999);
}

// Results must be exactly the nearest double, including the subnormal range. Values too large for
// a double become an infinity of the same sign, and values too small become zero. The last row
// lies between the largest subnormal and the smallest normal double, where rounding the wrong way
// is easy.
TEST(DecimalTest, ToDoubleIsNearestAndLocaleIndependent) {
  struct Case {
    const char* value;
    double expected;
  };
  const Case cases[] = {
      {"0.1", 0.1},
      {"-1234.56", -1234.56},
      {"0.123456789012345678", 0.123456789012345678},
      {"12E+2", 1200.0},
      {"1E+400", std::numeric_limits<double>::infinity()},
      {"-1E+400", -std::numeric_limits<double>::infinity()},
      {"1E-400", 0.0},
      {"4.9E-324", std::numeric_limits<double>::denorm_min()},
      {"2.2250738585072011E-308", 2.2250738585072011e-308},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(number(c.value).toDouble(), c.expected);
  }
  // Checked through signbit because 0.0 and -0.0 compare equal, so a table row could not tell
  // whether the sign survived.
  EXPECT_TRUE(std::signbit(number("-1E-400").toDouble()));

  // A locale with a decimal comma must not change the result.
  const testing::DecimalCommaLocale comma;
  // If the locale could not be set up, the check below would pass without testing anything, so the
  // test stops here with the reason.
  ASSERT_EQ(comma.failure(), "");
  EXPECT_EQ(number("1234.5").toDouble(), 1234.5);
}

}  // namespace
}  // namespace vellamor
