// The argument readers' number handling: the same answers under a locale that writes
// decimal commas (the window sets the user's locale), and the bound on amounts to store.
#include "kit/mcp/ToolArguments.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/base/VellamorError.h"
#include "tests/support/DecimalCommaLocale.h"

namespace vellamor {
namespace {

// One row feeds the same JSON object to both readers, so each expected pair shows how limit and
// savings_rate treat similar input differently.
struct NumberCase {
  const char* arguments;
  std::int64_t limit;        // integerArgument("limit", …, 100, maxLimit)
  std::int64_t savingsRate;  // savingsRateArgument
};

// A limit with a fraction falls back to the default, so 2.5 gives 100, while 2.5e2 is whole and
// gives 250. The savings rate drops its fraction instead: 12.9 gives 12 and -0.5 gives 0. 1e400 is
// too large for a double, and both readers answer with their maximum.
const NumberCase numberCases[] = {
    {R"({"limit":2.5,"savings_rate":12.9})", 100, 12},
    {R"({"limit":2.5e2,"savings_rate":0.5e2})", 250, 50},
    {R"({"limit":1.0,"savings_rate":59.99})", 1, 59},
    {R"({"limit":-0.5,"savings_rate":-0.5})", 100, 0},
    {R"({"limit":1e400,"savings_rate":1e400})", mcp::maxLimit, mcp::maxSavingsRate},
};

void expectNumbers(const char* where) {
  for (const NumberCase& c : numberCases) {
    const Json arguments = Json::parse(c.arguments);
    EXPECT_EQ(mcp::integerArgument("limit", arguments, 100, mcp::maxLimit), c.limit)
        << where << " " << c.arguments;
    EXPECT_EQ(mcp::savingsRateArgument(arguments), c.savingsRate) << where << " " << c.arguments;
  }
}

TEST(ToolArgumentsTest, NumbersReadTheSameWhateverTheLocale) {
  expectNumbers("C locale");
  const testing::DecimalCommaLocale comma;
  // A locale that could not be set ends the test here; otherwise the second pass would prove
  // nothing about decimal commas.
  ASSERT_EQ(comma.failure(), "");
  expectNumbers("decimal-comma locale");
}

TEST(ToolArgumentsTest, AmountsToStoreStayWithinTheBound) {
  struct Case {
    const char* arguments;
    const char* expected;  // the amount's text, "" for none, "refused"
  };
  // The bound is inclusive on both sides. The row ending in .01 needs exact decimals: doubles near
  // 1e15 are 0.125 apart, so as a double it would round to the bound and pass.
  const Case cases[] = {
      {R"({"amount":12.5})", "12.5"},
      {R"({"amount":1000000000000000})", "1000000000000000"},
      {R"({"amount":-1000000000000000})", "-1000000000000000"},
      {R"({"amount":1000000000000000.01})", "refused"},
      {R"({"amount":-1e16})", "refused"},
      {R"({"amount":1e40})", "refused"},
      {R"({"amount":99999999999999999999999999999999999999})", "refused"},
      {R"({"amount":1e9999})", "refused"},
      {R"({"amount":1e-99999})", ""},  // past Decimal's range on the small side: nothing
      {R"({"amount":"12"})", ""},
      {R"({})", ""},
  };
  for (const Case& c : cases) {
    const Json arguments = Json::parse(c.arguments);
    if (std::string(c.expected) == "refused") {
      try {
        mcp::amountArgument("amount", arguments);
        ADD_FAILURE() << c.arguments << " was taken";
      } catch (const VellamorError& error) {
        EXPECT_EQ(error.kind(), VellamorError::Kind::invalid) << c.arguments;
        EXPECT_STREQ(error.what(), "amount must be at most $1,000,000,000,000,000 in size.");
      }
      // Skips the value check below, where a second call would throw outside the try block.
      continue;
    }
    const std::optional<Decimal> amount = mcp::amountArgument("amount", arguments);
    // An absent amount becomes empty text, so it matches the rows that expect "".
    EXPECT_EQ(amount ? amount->toString() : std::string(), c.expected) << c.arguments;
  }
}

}  // namespace
}  // namespace vellamor
