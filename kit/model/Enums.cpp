/*
 * Maps the model's enums to their raw text, their display text and a few facts about them, and
 * guesses an account's kind from its name. An enumerator's number is its index in the string
 * tables, so rawValue() and title() look up through raw(), and fromRaw() searches through find(),
 * which casts the index back. The guess lowers the name, folds plan letters, reduces the rest to
 * whole words between single spaces, then searches for padded keywords list by list.
 */
#include "kit/model/Enums.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/UnicodeText.h"

namespace vellamor {
namespace {

// Raw values in declared order; an enumerator's value indexes its table.
constexpr std::array<std::string_view, 8> accountKindRaw = {
    "checking", "savings", "credit", "investment", "loan", "crypto", "property", "other"};
constexpr std::array<std::string_view, 5> accountGroupRaw = {"cash", "credit", "investments",
                                                             "loans", "other"};
constexpr std::array<std::string_view, 6> sourceKindRaw = {"simplefin", "plaid",  "financekit",
                                                           "csv",       "manual", "coinbase"};
constexpr std::array<std::string_view, 3> categoryKindRaw = {"expense", "income", "transfer"};
constexpr std::array<std::string_view, 5> cadenceRaw = {"weekly", "biweekly", "monthly",
                                                        "quarterly", "yearly"};
constexpr std::array<std::string_view, 3> recurringStatusRaw = {"detected", "confirmed",
                                                                "dismissed"};
constexpr std::array<std::string_view, 6> askProviderRaw = {"apple",       "claude", "openai",
                                                            "claude-code", "codex",  "gemini"};

// The lists behind allCases(). They stand apart from the raw tables, so a new enumerator has to be
// added to both; the size is deduced, so a forgotten one still compiles.
constexpr std::array accountKinds = {
    AccountKind::checking, AccountKind::savings, AccountKind::credit,   AccountKind::investment,
    AccountKind::loan,     AccountKind::crypto,  AccountKind::property, AccountKind::other};
constexpr std::array accountGroups = {AccountGroup::cash, AccountGroup::credit,
                                      AccountGroup::investments, AccountGroup::loans,
                                      AccountGroup::other};
constexpr std::array sourceKinds = {SourceKind::simplefin,  SourceKind::plaid,
                                    SourceKind::financekit, SourceKind::csv,
                                    SourceKind::manual,     SourceKind::coinbase};
constexpr std::array categoryKinds = {CategoryKind::expense, CategoryKind::income,
                                      CategoryKind::transfer};
constexpr std::array cadences = {Cadence::weekly, Cadence::biweekly, Cadence::monthly,
                                 Cadence::quarterly, Cadence::yearly};
constexpr std::array askProviders = {AskProvider::apple,  AskProvider::claude,
                                     AskProvider::openai, AskProvider::claudeCode,
                                     AskProvider::codex,  AskProvider::gemini};

// Serves the raw, title and company tables alike. There is no range check: the value must be an
// enumerator with a row in the table. The views point to string literals, so they outlive the
// call.
template <class E, std::size_t N>
constexpr std::string_view raw(const std::array<std::string_view, N>& table, E value) {
  return table[static_cast<std::size_t>(value)];
}

template <class E, std::size_t N>
std::optional<E> find(const std::array<std::string_view, N>& table, std::string_view text) {
  // Matches the exact text, case included: "csv" stops at index 3, which becomes SourceKind::csv,
  // while "CSV" gives nullopt.
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == text) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view rawValue(AccountKind kind) noexcept { return raw(accountKindRaw, kind); }
std::string_view rawValue(AccountGroup group) noexcept { return raw(accountGroupRaw, group); }
std::string_view rawValue(SourceKind kind) noexcept { return raw(sourceKindRaw, kind); }
std::string_view rawValue(CategoryKind kind) noexcept { return raw(categoryKindRaw, kind); }
std::string_view rawValue(Cadence cadence) noexcept { return raw(cadenceRaw, cadence); }
std::string_view rawValue(RecurringStatus status) noexcept {
  return raw(recurringStatusRaw, status);
}
std::string_view rawValue(AskProvider provider) noexcept { return raw(askProviderRaw, provider); }

template <>
std::optional<AccountKind> fromRaw<AccountKind>(std::string_view raw) noexcept {
  return find<AccountKind>(accountKindRaw, raw);
}
template <>
std::optional<AccountGroup> fromRaw<AccountGroup>(std::string_view raw) noexcept {
  return find<AccountGroup>(accountGroupRaw, raw);
}
template <>
std::optional<SourceKind> fromRaw<SourceKind>(std::string_view raw) noexcept {
  return find<SourceKind>(sourceKindRaw, raw);
}
template <>
std::optional<CategoryKind> fromRaw<CategoryKind>(std::string_view raw) noexcept {
  return find<CategoryKind>(categoryKindRaw, raw);
}
template <>
std::optional<Cadence> fromRaw<Cadence>(std::string_view raw) noexcept {
  return find<Cadence>(cadenceRaw, raw);
}
template <>
std::optional<RecurringStatus> fromRaw<RecurringStatus>(std::string_view raw) noexcept {
  return find<RecurringStatus>(recurringStatusRaw, raw);
}
template <>
std::optional<AskProvider> fromRaw<AskProvider>(std::string_view raw) noexcept {
  return find<AskProvider>(askProviderRaw, raw);
}

// The spans view namespace-scope arrays, so they stay valid after the call. RecurringStatus has no
// list here.
template <>
std::span<const AccountKind> allCases<AccountKind>() noexcept {
  return accountKinds;
}
template <>
std::span<const AccountGroup> allCases<AccountGroup>() noexcept {
  return accountGroups;
}
template <>
std::span<const SourceKind> allCases<SourceKind>() noexcept {
  return sourceKinds;
}
template <>
std::span<const CategoryKind> allCases<CategoryKind>() noexcept {
  return categoryKinds;
}
template <>
std::span<const Cadence> allCases<Cadence>() noexcept {
  return cadences;
}
template <>
std::span<const AskProvider> allCases<AskProvider>() noexcept {
  return askProviders;
}

template <>
std::string_view valueNoun<AccountKind>() noexcept {
  return "kind of account";
}
template <>
std::string_view valueNoun<AccountGroup>() noexcept {
  return "account group";
}
template <>
std::string_view valueNoun<SourceKind>() noexcept {
  return "kind of connection";
}
template <>
std::string_view valueNoun<CategoryKind>() noexcept {
  return "kind of category";
}
template <>
std::string_view valueNoun<Cadence>() noexcept {
  return "cadence";
}
template <>
std::string_view valueNoun<RecurringStatus>() noexcept {
  return "recurring status";
}
template <>
std::string_view valueNoun<AskProvider>() noexcept {
  return "Ask provider";
}

// Titles are separate from raw values, so wording may change without affecting what fromRaw()
// accepts: AccountKind::credit is "credit" raw and "Credit card" here.
std::string_view title(AccountKind kind) noexcept {
  static constexpr std::array<std::string_view, 8> titles = {
      "Checking", "Savings", "Credit card", "Investment", "Loan", "Crypto", "Property", "Other"};
  return raw(titles, kind);
}

std::string_view title(AccountGroup group) noexcept {
  static constexpr std::array<std::string_view, 5> titles = {"Cash", "Credit", "Investments",
                                                             "Loans", "Other"};
  return raw(titles, group);
}

std::string_view title(SourceKind kind) noexcept {
  // Read the rows left to right: the order is still that of sourceKindRaw, so "financekit" at
  // index 2 shows as "Apple Wallet".
  static constexpr std::array<std::string_view, 6> titles = {
      "SimpleFIN Bridge", "Plaid (your keys)",
      "Apple Wallet",     "CSV import",
      "Manual",           "Coinbase (your read-only key)"};
  return raw(titles, kind);
}

std::string_view title(Cadence cadence) noexcept {
  static constexpr std::array<std::string_view, 5> titles = {"Weekly", "Biweekly", "Monthly",
                                                             "Quarterly", "Yearly"};
  return raw(titles, cadence);
}

std::string_view title(AskProvider provider) noexcept {
  static constexpr std::array<std::string_view, 6> titles = {
      "Apple Intelligence", "Claude API key", "OpenAI API key", "Claude Code", "Codex", "Gemini"};
  return raw(titles, provider);
}

AccountGroup group(AccountKind kind) noexcept {
  // There is no default label, so a compiler that checks switches can point out a new enumerator.
  // Property and other leave the switch for the final return.
  switch (kind) {
    case AccountKind::checking:
    case AccountKind::savings:
      return AccountGroup::cash;
    case AccountKind::credit:
      return AccountGroup::credit;
    case AccountKind::investment:
    case AccountKind::crypto:
      return AccountGroup::investments;
    case AccountKind::loan:
      return AccountGroup::loans;
    case AccountKind::property:
    case AccountKind::other:
      break;
  }
  return AccountGroup::other;
}

// True for just the kinds that group() puts under credit and loans; a new debt kind needs a change
// in both.
bool isLiability(AccountKind kind) noexcept {
  return kind == AccountKind::credit || kind == AccountKind::loan;
}

// False for financekit, csv and manual. A new kind counts as not syncing until it is listed here.
bool syncs(SourceKind kind) noexcept {
  return kind == SourceKind::simplefin || kind == SourceKind::plaid || kind == SourceKind::coinbase;
}

int days(Cadence cadence) noexcept {
  // Fixed day counts, not calendar steps: twelve monthly spans make 360 days and four quarterly
  // ones 364, so repeated adding drifts from the calendar date.
  static constexpr std::array<int, 5> lengths = {7, 14, 30, 91, 365};
  return lengths[static_cast<std::size_t>(cadence)];
}

std::string_view company(AskProvider provider) noexcept {
  static constexpr std::array<std::string_view, 6> companies = {"Apple",     "Anthropic", "OpenAI",
                                                                "Anthropic", "OpenAI",    "Google"};
  return raw(companies, provider);
}

bool isAgent(AskProvider provider) noexcept {
  return provider == AskProvider::claudeCode || provider == AskProvider::codex ||
         provider == AskProvider::gemini;
}

// Narrower than isAgent(): gemini is an agent but gives false here.
bool usesTools(AskProvider provider) noexcept {
  return provider == AskProvider::claudeCode || provider == AskProvider::codex;
}

namespace {

struct KindKeywords {
  AccountKind kind;
  std::vector<std::string> keywords;  // each with a space before and after
};

KindKeywords padded(AccountKind kind, std::initializer_list<std::string_view> keywords) {
  KindKeywords list{kind, {}};
  for (std::string_view keyword : keywords) {
    // The spaces are part of the match: " cd " is found in " my cd " but not in " cdx ".
    std::string text(1, ' ');
    text.append(keyword).push_back(' ');
    list.keywords.push_back(std::move(text));
  }
  return list;
}

// Tested in this order; the first list with a match decides.
const std::vector<KindKeywords>& kindKeywords() {
  // Order settles names that fit several lists: "Roth CD" is an investment, since "roth" is tested
  // before "cd". The credit list has no bare "credit", so "Line of Credit" gets through to the
  // loan list. Keywords need lower case, single spaces, no punctuation and no word of digits
  // alone, because the test text never holds such things.
  static const std::vector<KindKeywords> lists = {
      padded(AccountKind::credit,
             {"credit card", "card", "visa", "mastercard", "amex", "american express", "sapphire",
              "cash rewards", "rewards card", "signature"}),
      padded(AccountKind::loan,
             {"mortgage", "loan", "auto loan", "student loan", "heloc", "line of credit"}),
      padded(AccountKind::crypto, {"crypto", "bitcoin", "coinbase", "btc", "eth", "ethereum"}),
      padded(AccountKind::investment,
             {"brokerage", "ira",           "rollover",   "401k",        "403b",
              "457b",      "invest",        "investment", "investments", "investing",
              "roth",      "hsa",           "retirement", "stock",       "stocks",
              "cma",       "self directed", "merrill",    "edge",        "fidelity",
              "vanguard",  "schwab",        "robinhood",  "etrade",      "sep"}),
      padded(AccountKind::savings,
             {"saving", "savings", "money market", "mma", "cd", "certificate"}),
      padded(AccountKind::checking, {"checking", "chequing", "debit", "spend", "spending",
                                     "banking", "everyday", "share draft"}),
  };
  return lists;
}

// "401(k)" → "401k", "403(b)" → "403b".
std::string foldPlanLetters(const std::string& text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The letter must already be lower case. Unfolded, "401(k)" would break into "401", which is
    // dropped as a number, and a lone "k", and so miss the keyword "401k". The i + 2 test keeps
    // both look-aheads inside the text.
    if (text[i] == '(' && i + 2 < text.size() && (text[i + 1] == 'k' || text[i + 1] == 'b') &&
        text[i + 2] == ')') {
      folded.push_back(text[i + 1]);
      i += 2;
    } else {
      folded.push_back(text[i]);
    }
  }
  return folded;
}

// Wider than the digits 0 to 9: ICU gives fractions such as ½ and Roman numeral characters a
// numeric type too.
bool isNumeric(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

bool isLetter(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_ALPHABETIC); }

}  // namespace

AccountKind guessAccountKind(std::string_view name) {
  // Lower-casing comes first, since the fold and the keywords know only lower-case letters. The
  // views taken below point into this string, so it must not change while they are in use.
  const std::string text = foldPlanLetters(unicode::lowerCased(name));

  // The test text " word word … ": words are runs of letters and numeric characters (a
  // character, with its combining marks, judged by its first code point), purely numeric
  // words are dropped, so a keyword padded with spaces matches whole words only.
  std::string test = " ";
  // As an example, "Roth 401(k) 1234" is folded to "roth 401k 1234", gives the test text " roth
  // 401k " and is taken for an investment through "401k".
  std::string word;
  bool allNumeric = true;
  auto finishWord = [&] {
    // A word's trailing space doubles as the leading one of the next, so "credit card" can match
    // across two words. Skipping empty words keeps runs of separators from adding spaces: "self -
    // directed" becomes " self directed ".
    if (!word.empty() && !allNumeric) test.append(word).append(" ");
    word.clear();
    allNumeric = true;
  };
  std::vector<std::uint32_t> breaks;
  unicode::graphemeBreaks(text, breaks);
  // Each character lies between two neighbouring breaks. Written as i + 1 < size, the test also
  // works for an empty list, where size - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const std::string_view character(text.data() + breaks[i], breaks[i + 1] - breaks[i]);
    const UChar32 c = unicode::firstCodePoint(character);
    if (isLetter(c) || isNumeric(c)) {
      word.append(character);
      // One character that is not numeric keeps the whole word: in "401k" the k does it.
      allNumeric = allNumeric && isNumeric(c);
    } else {
      finishWord();
    }
  }
  // The last word has no separator after it; without this call the name "Savings" would leave the
  // test text at one space and give other.
  finishWord();

  // An empty name, or one of digits and punctuation alone, leaves a single space, which is shorter
  // than any padded keyword, so the result is other.
  for (const KindKeywords& list : kindKeywords()) {
    for (const std::string& keyword : list.keywords) {
      if (test.find(keyword) != std::string::npos) return list.kind;
    }
  }
  return AccountKind::other;
}

}  // namespace vellamor
