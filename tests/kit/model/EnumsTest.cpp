/*
 * Pins the model's enums: the raw text of each value, the way back from text, the titles and other
 * properties, and the guess of an account kind from its name. Most tests walk a table and put the
 * row's raw text or input in the trace, so a failure names its row. rawValue and fromRaw must stay
 * inverse to each other, and fromRaw answers an empty optional for text it doesn't know.
 */
#include "kit/model/Enums.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vellamor {
namespace {

// Collects raw texts in the order allCases gives them, so one vector comparison checks both order
// and spelling. The views don't own their characters, so rawValue has to return text that outlives
// this call.
template <class E>
std::vector<std::string_view> rawValues() {
  std::vector<std::string_view> values;
  for (E value : allCases<E>()) values.push_back(rawValue(value));
  return values;
}

// A new enum value fails here until its text is added at the right place. The texts need not match
// the C++ names: claudeCode is written "claude-code".
TEST(EnumsTest, AllCasesInDeclaredOrderWithStoredRawValues) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(rawValues<AccountKind>(), (V{"checking", "savings", "credit", "investment", "loan",
                                         "crypto", "property", "other"}));
  EXPECT_EQ(rawValues<AccountGroup>(), (V{"cash", "credit", "investments", "loans", "other"}));
  EXPECT_EQ(rawValues<SourceKind>(),
            (V{"simplefin", "plaid", "financekit", "csv", "manual", "coinbase"}));
  EXPECT_EQ(rawValues<CategoryKind>(), (V{"expense", "income", "transfer"}));
  EXPECT_EQ(rawValues<Cadence>(), (V{"weekly", "biweekly", "monthly", "quarterly", "yearly"}));
  EXPECT_EQ(rawValues<AskProvider>(),
            (V{"apple", "claude", "openai", "claude-code", "codex", "gemini"}));
  // RecurringStatus is checked value by value, here and in the round trip below, so a value added
  // to it must be added to both tests by hand.
  EXPECT_EQ(rawValue(RecurringStatus::detected), "detected");
  EXPECT_EQ(rawValue(RecurringStatus::confirmed), "confirmed");
  EXPECT_EQ(rawValue(RecurringStatus::dismissed), "dismissed");
}

// fromRaw returns an optional, and an empty one never equals a value, so a text that fails to read
// back shows up as a plain mismatch. Two values sharing one text would fail as well, since the
// text can read back to only one of them.
TEST(EnumsTest, EveryRawValueReadsBackToItsCase) {
  for (AccountKind v : allCases<AccountKind>()) EXPECT_EQ(fromRaw<AccountKind>(rawValue(v)), v);
  for (AccountGroup v : allCases<AccountGroup>()) EXPECT_EQ(fromRaw<AccountGroup>(rawValue(v)), v);
  for (SourceKind v : allCases<SourceKind>()) EXPECT_EQ(fromRaw<SourceKind>(rawValue(v)), v);
  for (CategoryKind v : allCases<CategoryKind>()) EXPECT_EQ(fromRaw<CategoryKind>(rawValue(v)), v);
  for (Cadence v : allCases<Cadence>()) EXPECT_EQ(fromRaw<Cadence>(rawValue(v)), v);
  for (AskProvider v : allCases<AskProvider>()) EXPECT_EQ(fromRaw<AskProvider>(rawValue(v)), v);
  for (RecurringStatus v :
       {RecurringStatus::detected, RecurringStatus::confirmed, RecurringStatus::dismissed}) {
    EXPECT_EQ(fromRaw<RecurringStatus>(rawValue(v)), v);
  }
}

// Reading is exact: no trimming, no change of letter case, no swapping of separators. Even
// "claudeCode", the enumerator's own name, is refused, and so is empty text.
TEST(EnumsTest, RawValuesMatchExactly) {
  struct Case {
    const char* text;
    std::optional<AskProvider> expected;
  };
  const Case cases[] = {
      {"claude-code", AskProvider::claudeCode},
      {"ClaudeCode", std::nullopt},
      {"Claude-Code", std::nullopt},
      {"claude_code", std::nullopt},
      {"claudeCode", std::nullopt},
      {" claude", std::nullopt},
      {"claude ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fromRaw<AskProvider>(c.text), c.expected);
  }
  EXPECT_EQ(fromRaw<SourceKind>("bank"), std::nullopt);
  EXPECT_EQ(fromRaw<SourceKind>("SIMPLEFIN"), std::nullopt);
  EXPECT_EQ(fromRaw<RecurringStatus>("Detected"), std::nullopt);
}

// Group and liability are separate answers: crypto is grouped with investments, property falls
// under other, and only credit and loan count as liabilities.
TEST(EnumsTest, AccountKindProperties) {
  struct Case {
    AccountKind kind;
    std::string_view title;
    AccountGroup group;
    bool liability;
  };
  const Case cases[] = {
      {AccountKind::checking, "Checking", AccountGroup::cash, false},
      {AccountKind::savings, "Savings", AccountGroup::cash, false},
      {AccountKind::credit, "Credit card", AccountGroup::credit, true},
      {AccountKind::investment, "Investment", AccountGroup::investments, false},
      {AccountKind::loan, "Loan", AccountGroup::loans, true},
      {AccountKind::crypto, "Crypto", AccountGroup::investments, false},
      {AccountKind::property, "Property", AccountGroup::other, false},
      {AccountKind::other, "Other", AccountGroup::other, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rawValue(c.kind));
    EXPECT_EQ(title(c.kind), c.title);
    EXPECT_EQ(group(c.kind), c.group);
    EXPECT_EQ(isLiability(c.kind), c.liability);
  }
  using V = std::vector<std::string_view>;
  // Group titles are gathered in allCases order, so this also ties each title to its place in that
  // order.
  V groupTitles;
  for (AccountGroup g : allCases<AccountGroup>()) groupTitles.push_back(title(g));
  EXPECT_EQ(groupTitles, (V{"Cash", "Credit", "Investments", "Loans", "Other"}));
}

// Only simplefin, plaid and coinbase report that they sync; the other three sources, financekit
// among them, do not.
TEST(EnumsTest, SourceKindAndCadenceProperties) {
  struct SourceCase {
    SourceKind kind;
    std::string_view title;
    bool syncs;
  };
  const SourceCase sources[] = {
      {SourceKind::simplefin, "SimpleFIN Bridge", true},
      {SourceKind::plaid, "Plaid (your keys)", true},
      {SourceKind::financekit, "Apple Wallet", false},
      {SourceKind::csv, "CSV import", false},
      {SourceKind::manual, "Manual", false},
      {SourceKind::coinbase, "Coinbase (your read-only key)", true},
  };
  for (const SourceCase& c : sources) {
    SCOPED_TRACE(rawValue(c.kind));
    EXPECT_EQ(title(c.kind), c.title);
    EXPECT_EQ(syncs(c.kind), c.syncs);
  }

  struct CadenceCase {
    Cadence cadence;
    std::string_view title;
    int days;
  };
  // The days are whole-number lengths that don't add up across cadences: twelve months make 360
  // and four quarters 364, against 365 for a year. Converting between cadences through days
  // therefore drifts.
  const CadenceCase cadences[] = {
      {Cadence::weekly, "Weekly", 7},    {Cadence::biweekly, "Biweekly", 14},
      {Cadence::monthly, "Monthly", 30}, {Cadence::quarterly, "Quarterly", 91},
      {Cadence::yearly, "Yearly", 365},
  };
  for (const CadenceCase& c : cadences) {
    SCOPED_TRACE(rawValue(c.cadence));
    EXPECT_EQ(title(c.cadence), c.title);
    EXPECT_EQ(days(c.cadence), c.days);
  }
}

// isAgent and usesTools must be asked separately, since gemini is an agent without tools. Company
// is no key either: two providers share Anthropic and two share OpenAI, told apart by title.
TEST(EnumsTest, AskProviderProperties) {
  struct Case {
    AskProvider provider;
    std::string_view title;
    std::string_view company;
    bool agent;
    bool tools;
  };
  const Case cases[] = {
      {AskProvider::apple, "Apple Intelligence", "Apple", false, false},
      {AskProvider::claude, "Claude API key", "Anthropic", false, false},
      {AskProvider::openai, "OpenAI API key", "OpenAI", false, false},
      {AskProvider::claudeCode, "Claude Code", "Anthropic", true, true},
      {AskProvider::codex, "Codex", "OpenAI", true, true},
      {AskProvider::gemini, "Gemini", "Google", true, false},  // an agent without the tools
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rawValue(c.provider));
    EXPECT_EQ(title(c.provider), c.title);
    EXPECT_EQ(company(c.provider), c.company);
    EXPECT_EQ(isAgent(c.provider), c.agent);
    EXPECT_EQ(usesTools(c.provider), c.tools);
  }
}

// The name is cut into words at anything that isn't a letter, and the words are looked up in one
// list per kind, the lists being tried in a fixed order. "Investment Card" matches two lists and
// becomes credit; "Stock Savings" becomes investment, so credit is tried before investment and
// investment before savings. Unlike Category::isFixed, a keyword inside a longer word doesn't
// count: "Cardinal Savings" is savings, and "Checkings" is other. A name with no known word, or no
// letters at all, gives other.
TEST(EnumsTest, GuessesAccountKindFromWholeWordsOfTheName) {
  struct Case {
    const char* name;
    AccountKind expected;
  };
  const Case cases[] = {
      {"Sapphire Preferred (...321)", AccountKind::credit},
      {"Fidelity 401(k)", AccountKind::investment},
      {"My 403(B) Plan", AccountKind::investment},  // folded after lower-casing
      {"Roth IRA", AccountKind::investment},
      {"Home Mortgage", AccountKind::loan},
      {"Line of Credit", AccountKind::loan},
      {"High Yield Savings", AccountKind::savings},
      {"CD 12 Month", AccountKind::savings},
      {"Everyday Checking 123", AccountKind::checking},
      {"Coinbase BTC Wallet", AccountKind::crypto},
      {"Joint Account", AccountKind::other},
      // The first matching list wins.
      {"Investment Card", AccountKind::credit},
      {"Stock Savings", AccountKind::investment},
      // Whole words only.
      {"Cardinal Savings", AccountKind::savings},
      {"Checkings", AccountKind::other},
      {"Edgewood Checking", AccountKind::checking},
      // Numbers never count as words; separators of any kind split words.
      {"Savings 123", AccountKind::savings},
      {"529", AccountKind::other},
      {"savings-4411", AccountKind::savings},
      {"CREDIT_CARD", AccountKind::credit},
      {"Money\tMarket", AccountKind::savings},
      {"Self-Directed Brokerage", AccountKind::investment},
      {"Amex…1234", AccountKind::credit},
      // Unicode letters stay inside words; case folding is Unicode-wide.
      {"ÉPARGNE Savings", AccountKind::savings},
      {"Visa\u00A0Signature", AccountKind::credit},  // no-break space separates
      {"Cardé", AccountKind::other},                 // é is a letter, so no "card" word
      {"Carde\u0301", AccountKind::other},           // decomposed é stays in the word too
      // Nothing to go on.
      {"", AccountKind::other},
      {"(…) 42 -- 7", AccountKind::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as raw text so that a failure prints words such as "savings" instead of bare enum
    // numbers.
    EXPECT_EQ(rawValue(guessAccountKind(c.name)), rawValue(c.expected));
  }
}

}  // namespace
}  // namespace vellamor
