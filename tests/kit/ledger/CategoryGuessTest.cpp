/*
 * Checks how a category id is guessed from a transaction's text and amount, and how merchant codes
 * map to categories. The cases fix an order of decisions: when money goes out, a listed merchant
 * code in the bank category decides; otherwise description, payee and bank category are joined
 * into one lower-cased text, and keyword lists are tried in a set order. With no match, money in
 * becomes "income" and anything else "other". Rows of GuessCase run through expectGuesses, while
 * the code ranges, the keyword lists and the overload for a whole Transaction have tests of their
 * own.
 */
#include "kit/ledger/CategoryGuess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/model/Transaction.h"

namespace vellamor {
namespace {

// Reports a literal that does not parse and carries on with a default Decimal. ASSERT_TRUE cannot
// be used here, since GoogleTest's fatal assertions return without a value and so need a void
// function.
Decimal amount(const char* text) {
  auto value = Decimal::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal());
}

// Keeps a null pointer away from the std::string constructor, where it would be undefined
// behaviour.
std::optional<std::string> opt(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

struct GuessCase {
  const char* name;
  const char* description;
  const char* payee;         // nullptr: absent
  const char* bankCategory;  // nullptr: absent
  const char* amount;
  const char* expected;
};

// Rows are checked with EXPECT, so one wrong guess does not hide the rest. Failures are reported
// at this shared line, which makes the row's name the way to find the case.
void expectGuesses(const std::vector<GuessCase>& cases) {
  for (const GuessCase& c : cases) {
    EXPECT_EQ(
        Defaults::guessCategory(c.description, opt(c.payee), opt(c.bankCategory), amount(c.amount)),
        c.expected)
        << c.name;
  }
}

// A code is read when the amount is below zero and the bank category starts with lower-case
// "mcc:". The text is cut at colons, empty pieces are dropped, and the last piece must be a whole
// 64-bit number: "mcc:1234:5411" gives 5411, while "mcc:5411:extra" gives no code. Whatever yields
// no listed code falls through to the keywords, so "mcc:1234 coffee" still ends in dining.
TEST(CategoryGuessTest, MerchantCodes) {
  expectGuesses({
      {"code beats the description", "TARGET", nullptr, "mcc:5812", "-42.10", "dining"},
      {"money in ignores the code", "TARGET", nullptr, "mcc:5812", "42.10", "shopping"},
      {"money in, nothing else matches", "XYZ", nullptr, "mcc:5812", "42.10", "income"},
      {"zero ignores the code", "XYZ", nullptr, "mcc:5812", "0", "other"},
      {"last piece not a number", "XYZ", nullptr, "mcc:5411:extra", "-10", "other"},
      {"prefix is case-sensitive", "XYZ", nullptr, "MCC:5411", "-10", "other"},
      {"numeric last piece without the prefix", "XYZ", nullptr, "food:5411", "-10", "other"},
      {"code is the last piece", "XYZ", nullptr, "mcc:1234:5411", "-10", "groceries"},
      {"trailing colon dropped", "XYZ", nullptr, "mcc:5411:", "-10", "groceries"},
      {"empty pieces dropped", "XYZ", nullptr, "mcc::5411", "-10", "groceries"},
      {"plus sign", "XYZ", nullptr, "mcc:+5812", "-1", "dining"},
      {"minus sign reads but is unlisted", "XYZ", nullptr, "mcc:-5812", "-1", "other"},
      {"leading zeros", "XYZ", nullptr, "mcc:05812", "-1", "dining"},
      {"sign alone", "XYZ", nullptr, "mcc:+", "-1", "other"},
      {"space inside", "XYZ", nullptr, "mcc: 5812", "-1", "other"},
      {"only the prefix", "XYZ", nullptr, "mcc:", "-1", "other"},
      {"beyond 64 bits", "XYZ", nullptr, "mcc:99999999999999999999", "-1", "other"},
      {"unlisted code falls through", "STARBUCKS", nullptr, "mcc:1234", "-5", "dining"},
      {"keywords see the bank category", "XYZ", nullptr, "mcc:1234 coffee", "-5", "dining"},
      {"code in the payee is not read", "XYZ", "mcc:5812", nullptr, "-5", "other"},
  });
}

TEST(CategoryGuessTest, CategoryForMCCRangesAndCodes) {
  struct Case {
    std::int64_t code;
    std::optional<std::string_view> expected;
  };
  // Rows on both sides of an edge pin the ranges: 2999 has no category, 3000 and 3350 are travel,
  // and 3351 has none again. Moving a bound by one breaks a row. The row for -5812 shows that the
  // sign is not dropped, since 5812 itself is dining.
  const Case cases[] = {
      {2999, std::nullopt},    {3000, "travel"},        {3350, "travel"},
      {3351, std::nullopt},    {4511, "travel"},        {4722, "travel"},
      {7011, "travel"},        {7012, "travel"},        {4111, "transport"},
      {4121, "transport"},     {4131, "transport"},     {4784, "transport"},
      {7523, "transport"},     {4814, "utilities"},     {4816, "utilities"},
      {4899, "utilities"},     {4900, "utilities"},     {5200, "home"},
      {5211, "home"},          {5251, "home"},          {5712, "home"},
      {5719, "home"},          {5722, "home"},          {5299, std::nullopt},
      {5300, "shopping"},      {5399, "shopping"},      {5400, std::nullopt},
      {5599, std::nullopt},    {5600, "shopping"},      {5699, "shopping"},
      {5700, std::nullopt},    {5732, "shopping"},      {5734, "shopping"},
      {5942, "shopping"},      {5945, "shopping"},      {5999, "shopping"},
      {5411, "groceries"},     {5422, "groceries"},     {5441, "groceries"},
      {5451, "groceries"},     {5499, "groceries"},     {5541, "gas"},
      {5542, "gas"},           {5983, "gas"},           {5811, "dining"},
      {5812, "dining"},        {5813, "dining"},        {5814, "dining"},
      {5815, "subscriptions"}, {5816, "subscriptions"}, {5817, "subscriptions"},
      {5818, "subscriptions"}, {5819, std::nullopt},    {5912, "health"},
      {8011, "health"},        {8021, "health"},        {8043, "health"},
      {8062, "health"},        {8099, "health"},        {6300, "insurance"},
      {6381, "insurance"},     {7832, "entertainment"}, {7841, "entertainment"},
      {7922, "entertainment"}, {7991, "entertainment"}, {7996, "entertainment"},
      {7999, "entertainment"}, {0, std::nullopt},       {-5812, std::nullopt},
      {1234, std::nullopt},    {8100, std::nullopt},    {INT64_MAX, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Defaults::categoryForMCC(c.code), c.expected) << c.code;
  }
}

TEST(CategoryGuessTest, ListOrderAndAmountSign) {
  // The first list with a match wins, and transfer is tried ahead of income. The income list is
  // skipped when money goes out, so "REFUND STARBUCKS" is dining at -5 and income at 5. A zero
  // amount tells that list apart from the fallback: "ACME PAYROLL" gives income, but "XYZ" gives
  // other. Matching is by substring, which is why "Seashells" lands in gas through "shell".
  expectGuesses({
      {"transfer before a known merchant", "TRANSFER TO SAVINGS STARBUCKS", nullptr, nullptr,
       "-100", "transfer"},
      {"plain purchase", "TARGET", nullptr, nullptr, "-20", "shopping"},
      {"earlier list wins over shopping", "TARGET PHARMACY", nullptr, nullptr, "-20", "health"},
      {"outflow skips income, then nothing", "Refund processing fee", nullptr, nullptr, "-5",
       "other"},
      {"outflow skips income, later list matches", "REFUND STARBUCKS", nullptr, nullptr, "-5",
       "dining"},
      {"inflow payroll", "ACME PAYROLL", nullptr, nullptr, "2500", "income"},
      {"inflow refund beats later lists", "REFUND STARBUCKS", nullptr, nullptr, "5", "income"},
      {"zero amount keeps the income list", "ACME PAYROLL", nullptr, nullptr, "0", "income"},
      {"inflow, no match", "XYZ", nullptr, nullptr, "12.00", "income"},
      {"outflow, no match", "XYZ", nullptr, nullptr, "-12.00", "other"},
      {"zero, no match", "XYZ", nullptr, nullptr, "0.00", "other"},
      {"negative zero, no match", "XYZ", nullptr, nullptr, "-0.00", "other"},
      {"substring inside a word", "Seashells Boutique", nullptr, nullptr, "-30", "gas"},
      {"uber eats is dining, not transport", "Uber Eats", nullptr, nullptr, "-30", "dining"},
      {"uber alone is transport", "UBER TRIP", nullptr, nullptr, "-30", "transport"},
      {"inflow transfer", "ONLINE TRANSFER FROM CHK", nullptr, nullptr, "300", "transfer"},
  });
}

// The text has a space after the description even when no payee follows, so keywords that end in a
// space can match a last word. "bar " is found in "JOE'S BAR" but not in "SALAD BARN", and "mobil
// " is not found in "T-MOBILE". The joining space also lets "WHOLE" and "FOODS" form "whole foods"
// across two fields.
TEST(CategoryGuessTest, SearchTextJoinsFieldsWithSpaces) {
  expectGuesses({
      {"bar at the end of the description", "JOE'S BAR", nullptr, nullptr, "-20", "dining"},
      {"bar before a payee", "JOE'S BAR", "Joe", nullptr, "-20", "dining"},
      {"barn is not a bar", "SALAD BARN", nullptr, nullptr, "-20", "other"},
      {"bp with its space", "BP", nullptr, nullptr, "-40", "gas"},
      {"bp inside a word", "BPX", nullptr, nullptr, "-40", "other"},
      {"mobil with its space", "MOBIL", nullptr, nullptr, "-40", "gas"},
      {"t-mobile is not mobil", "T-MOBILE", nullptr, nullptr, "-40", "utilities"},
      {"keyword across description and payee", "WHOLE", "FOODS", nullptr, "-40", "groceries"},
      {"keyword only in the payee", "POS 1234", "Starbucks", nullptr, "-5", "dining"},
      {"plaid category is lower-cased", "XYZ", nullptr, "FOOD_AND_DRINK_GROCERIES", "-5",
       "groceries"},
      {"plaid dining category", "XYZ", nullptr, "FOOD_AND_DRINK_COFFEE", "-5", "dining"},
      {"plaid loan payment", "XYZ", nullptr, "LOAN_PAYMENTS_CAR_PAYMENT", "-300", "transfer"},
      {"apple billing descriptor", "APPLE.COM/BILL 866-712-7753", nullptr, nullptr, "-0.99",
       "subscriptions"},
      {"at&t with its ampersand", "AT&T WIRELESS", nullptr, nullptr, "-80", "utilities"},
      {"disney+ with its plus", "DISNEY+ MONTHLY", nullptr, nullptr, "-8", "subscriptions"},
  });
}

// Text is composed before it is searched. Otherwise "CAFE" followed by a combining accent would
// still contain the plain letters "cafe" and land in dining, while the single-character form would
// not. The Kelvin sign has an ordinary k as its lower case, so that name matches "kroger".
TEST(CategoryGuessTest, UnicodeText) {
  expectGuesses({
      {"non-ASCII text around a keyword", "STARBUCKS ZÜRICH", nullptr, nullptr, "-5", "dining"},
      {"non-ASCII in the payee", "KARTE 1234", "Müller Supermarket", nullptr, "-5", "groceries"},
      {"accented letter is not its base letter", "CAFÉ DE FLORE", nullptr, nullptr, "-5", "other"},
      {"decomposed accent composes first", "CAFE\u0301 DE FLORE", nullptr, nullptr, "-5", "other"},
      {"kelvin sign lower-cases to k", "\u212AROGER", nullptr, nullptr, "-5", "groceries"},
      {"ill-formed bytes are tolerated", "STARBUCKS \xFF\xFE", nullptr, nullptr, "-5", "dining"},
  });
}

// Each keyword alone selects its list, which also guards the table against typos.
TEST(CategoryGuessTest, EveryKeywordSelectsItsList) {
  struct List {
    const char* category;
    std::vector<const char*> keywords;
  };
  // The lists repeat the guesser's keywords, so a keyword added or moved there needs the same
  // change here. Order matters as well: a keyword that contains one from an earlier list can never
  // select its own. "uber eats" works in dining because dining is tried before transport, and
  // "rent_and_utilities" works because utilities is tried before home with its "rent".
  const List lists[] = {
      {"transfer",
       {"transfer", "payment thank you", "autopay", "credit card payment", "zelle to",
        "venmo cashout", "loan_payments", "transfer_in", "transfer_out", "online payment",
        "mobile banking payment", "payment from checking", "payment from savings", "payment to crd",
        "bank transfer", "online banking payment"}},
      {"groceries",
       {"grocer", "trader joe", "whole foods", "safeway", "kroger", "aldi", "costco", "publix",
        "wegmans", "food_and_drink_groceries", "supermarket"}},
      {"dining",
       {"restaurant", "coffee", "starbucks", "cafe", "sweetgreen", "chipotle", "doordash",
        "uber eats", "grubhub", "pizza", "bar ", "food_and_drink"}},
      {"gas",
       {"shell", "chevron", "exxon", "bp ", "exxonmobil", "mobil ", "fuel", "gas station",
        "gas_stations"}},
      {"transport", {"uber", "lyft", "transit", "parking", "toll", "metro", "transportation"}},
      {"subscriptions",
       {"netflix", "spotify", "hulu", "disney+", "apple.com/bill", "icloud", "youtube premium",
        "subscription", "patreon", "github"}},
      {"utilities",
       {"electric", "water", "comcast", "xfinity", "verizon", "at&t", "t-mobile", "internet",
        "utility", "rent_and_utilities"}},
      {"home", {"home depot", "lowe", "ikea", "rent", "mortgage", "hoa", "home_improvement"}},
      {"health", {"pharmacy", "cvs", "walgreens", "doctor", "dental", "medical", "clinic"}},
      {"insurance", {"insurance", "geico", "progressive", "state farm"}},
      {"travel",
       {"airline", "delta", "united", "american air", "hotel", "airbnb", "marriott", "hilton",
        "travel"}},
      {"entertainment",
       {"movie", "cinema", "theater", "steam", "playstation", "xbox", "ticketmaster",
        "entertainment"}},
      {"shopping",
       {"amazon", "target", "walmart", "best buy", "apple store", "etsy", "general_merchandise",
        "shop"}},
  };
  for (const List& list : lists) {
    for (const char* keyword : list.keywords) {
      // Upper case as banks send it; the search text is lower-cased.
      std::string description(keyword);
      // std::toupper is defined for unsigned char values and EOF, which holds here because the
      // keywords are plain ASCII.
      for (char& c : description) c = static_cast<char>(std::toupper(c));
      // An amount of -1 leaves the income list out and makes "other" the fallback, so a keyword
      // that matches nothing fails instead of passing by luck.
      EXPECT_EQ(Defaults::guessCategory(description, std::nullopt, std::nullopt, Decimal(-1)),
                list.category)
          << keyword;
    }
  }
  // Income keywords need both signs, so they are kept out of the table above. With money going out
  // they must give "other", which also shows that none of them contains a keyword of another list.
  for (const char* keyword : {"payroll", "direct dep", "salary", "deposit from", "interest paid",
                              "dividend", "income", "refund"}) {
    EXPECT_EQ(Defaults::guessCategory(keyword, std::nullopt, std::nullopt, Decimal(1)), "income")
        << keyword;
    EXPECT_EQ(Defaults::guessCategory(keyword, std::nullopt, std::nullopt, Decimal(-1)), "other")
        << keyword;
  }
}

// One transaction is changed step by step, so the order of the checks matters. The payee first
// gives dining, then the code 5411 outranks it and gives groceries. Turning the amount positive
// makes the code count for nothing, and the payee decides again.
TEST(CategoryGuessTest, TransactionOverloadReadsItsFields) {
  Transaction transaction;
  transaction.description = "POS 1234";
  transaction.payee = "Sweetgreen";
  transaction.amount = amount("-14.25");
  EXPECT_EQ(Defaults::guessCategory(transaction), "dining");
  transaction.bankCategory = "mcc:5411";
  EXPECT_EQ(Defaults::guessCategory(transaction), "groceries");
  transaction.amount = amount("14.25");
  EXPECT_EQ(Defaults::guessCategory(transaction), "dining");
}

}  // namespace
}  // namespace vellamor
