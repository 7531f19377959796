// The closed choices of the data model. Each is stored as its raw value, a JSON string;
// raw values are matched exactly (case-sensitive, no trimming).
//
// One scheme for every enumeration E:
//   rawValue(e)        the stored text
//   fromRaw<E>(text)   the case with that raw value, or nothing
//   allCases<E>()      every case in declared order (not offered for RecurringStatus)
//   valueNoun<E>()     what a value is called in error sentences ("kind of connection")
//   title(e)           display title, where the enumeration has one
// plus the derived properties below. All are pure functions, safe from any thread.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vellamor {

enum class AccountKind { checking, savings, credit, investment, loan, crypto, property, other };

// The net-worth groups.
enum class AccountGroup { cash, credit, investments, loans, other };

// The kind of a connection (one data source).
enum class SourceKind { simplefin, plaid, financekit, csv, manual, coinbase };

enum class CategoryKind { expense, income, transfer };

// The period of a recurring charge.
enum class Cadence { weekly, biweekly, monthly, quarterly, yearly };

// The user's decision about a recurring charge.
enum class RecurringStatus { detected, confirmed, dismissed };

// Who answers the money assistant's questions.
enum class AskProvider { apple, claude, openai, claudeCode, codex, gemini };

std::string_view rawValue(AccountKind kind) noexcept;
std::string_view rawValue(AccountGroup group) noexcept;
std::string_view rawValue(SourceKind kind) noexcept;
std::string_view rawValue(CategoryKind kind) noexcept;
std::string_view rawValue(Cadence cadence) noexcept;
std::string_view rawValue(RecurringStatus status) noexcept;
std::string_view rawValue(AskProvider provider) noexcept;

template <class E>
std::optional<E> fromRaw(std::string_view raw) noexcept;
template <>
std::optional<AccountKind> fromRaw<AccountKind>(std::string_view raw) noexcept;
template <>
std::optional<AccountGroup> fromRaw<AccountGroup>(std::string_view raw) noexcept;
template <>
std::optional<SourceKind> fromRaw<SourceKind>(std::string_view raw) noexcept;
template <>
std::optional<CategoryKind> fromRaw<CategoryKind>(std::string_view raw) noexcept;
template <>
std::optional<Cadence> fromRaw<Cadence>(std::string_view raw) noexcept;
template <>
std::optional<RecurringStatus> fromRaw<RecurringStatus>(std::string_view raw) noexcept;
template <>
std::optional<AskProvider> fromRaw<AskProvider>(std::string_view raw) noexcept;

// RecurringStatus has no list of all cases, so using allCases<RecurringStatus>() fails to link.
template <class E>
std::span<const E> allCases() noexcept;
template <>
std::span<const AccountKind> allCases<AccountKind>() noexcept;
template <>
std::span<const AccountGroup> allCases<AccountGroup>() noexcept;
template <>
std::span<const SourceKind> allCases<SourceKind>() noexcept;
template <>
std::span<const CategoryKind> allCases<CategoryKind>() noexcept;
template <>
std::span<const Cadence> allCases<Cadence>() noexcept;
template <>
std::span<const AskProvider> allCases<AskProvider>() noexcept;

template <class E>
std::string_view valueNoun() noexcept;
template <>
std::string_view valueNoun<AccountKind>() noexcept;
template <>
std::string_view valueNoun<AccountGroup>() noexcept;
template <>
std::string_view valueNoun<SourceKind>() noexcept;
template <>
std::string_view valueNoun<CategoryKind>() noexcept;
template <>
std::string_view valueNoun<Cadence>() noexcept;
template <>
std::string_view valueNoun<RecurringStatus>() noexcept;
template <>
std::string_view valueNoun<AskProvider>() noexcept;

std::string_view title(AccountKind kind) noexcept;      // "Credit card"
std::string_view title(AccountGroup group) noexcept;    // "Investments"
std::string_view title(SourceKind kind) noexcept;       // "SimpleFIN Bridge"
std::string_view title(Cadence cadence) noexcept;       // "Biweekly"
std::string_view title(AskProvider provider) noexcept;  // "Claude Code"

AccountGroup group(AccountKind kind) noexcept;
// Credit cards and loans: money owed.
bool isLiability(AccountKind kind) noexcept;

// The kinds a bank sync pulls (SimpleFIN, Plaid, Coinbase); only these offer a Sync action.
bool syncs(SourceKind kind) noexcept;

// Nominal length of one period in days (weekly 7 … yearly 365).
int days(Cadence cadence) noexcept;

std::string_view company(AskProvider provider) noexcept;  // "Anthropic"
// Answered by a coding-agent command-line tool on this computer.
bool isAgent(AskProvider provider) noexcept;
// Agents whose prompt says the app's read-only agent tools are available (not Gemini).
bool usesTools(AskProvider provider) noexcept;

// The kind an account probably is, judged from whole words of its name ("Fidelity 401(k)"
// is an investment, "Cardinal Savings" is savings, not credit). Never fails: a name
// without recognised words gives `other`.
AccountKind guessAccountKind(std::string_view name);

}  // namespace vellamor
