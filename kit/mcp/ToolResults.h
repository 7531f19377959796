// The records inside tool payloads, one function per kind of record, and the small shared
// operations of the tools. Pure; safe from any thread.
//
// Money is rounded to cents, halves to even (an amount too large for cents as it is), and
// written as an exact decimal number; timestamps are UTC ISO 8601 with whole seconds; an
// absent optional value is null, and every record always has all its keys.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Refunds.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "kit/ledger/Spending.h"
#include "kit/model/Account.h"
#include "kit/model/Category.h"
#include "kit/model/Connection.h"
#include "kit/model/RecurringItem.h"
#include "kit/model/Rule.h"
#include "kit/model/Workspace.h"

namespace vellamor::mcp {

Json money(const Decimal& amount);
// A binary floating-point number; null when it is not finite.
Json rate(double value);

Json connectionJSON(const Connection& connection);
Json accountJSON(const Account& account);
Json transactionJSON(const LedgerEntry& entry, const Workspace& workspace);
Json spendingJSON(const SpendingRow& row, const Workspace& workspace);
Json groupJSON(const CategoryGroup& group, const Workspace& workspace);
Json ruleJSON(const Rule& rule);
Json budgetJSON(const BudgetStatus& status, const Ledger& ledger);
Json planItemJSON(const SmartBudgetPlan::Item& item);
Json recurringJSON(const RecurringItem& item);
Json cashFlowJSON(const CashFlowMonth& month);
Json refundJSON(const RefundMatch& match, const Ledger& ledger);
Json flagsJSON(std::span<const Flag> flags);
Json suggestionsJSON(std::span<const CategorySuggestion> suggestions);
Json planBudgetsJSON(std::span<const SmartBudgetPlan::Item> items);

// flagsJSON and refunds' list of refundJSON appended to `out` as the text their dump()
// gives, byte for byte, without building the tree.
void writeFlags(std::string& out, std::span<const Flag> flags);
void writeRefunds(std::string& out, std::span<const RefundMatch> matches, const Ledger& ledger);
// One record of suggestionsJSON written the same way, in two calls: its text up to the
// transaction id (what every entry with one suggestion shares), then writeSuggestionEnd().
void writeSuggestionStart(std::string& out, std::string_view categoryID, std::string_view reason);
void writeSuggestionEnd(std::string& out, std::string_view entryID);

// "<name> (<day>)" of the first entry with that id; the id itself when none has it.
std::string entryLabel(std::string_view transactionID, const Ledger& ledger);
bool hasEntry(std::string_view transactionID, const Ledger& ledger);
// Spaces and tabs (white space other than line breaks) removed at both ends of each.
std::vector<std::string> trimmedStrings(std::span<const std::string> strings);
std::vector<std::string> nonEmptyStrings(std::span<const std::string> strings);
// The entries, in order, that `rule` matches (an enabled rule with match text).
std::vector<const LedgerEntry*> ruleMatches(std::span<const LedgerEntry> entries, const Rule& rule);
// All items when `categoryIDs` is absent; else those whose category is in it, in order.
std::vector<SmartBudgetPlan::Item> planItemsFor(
    std::span<const SmartBudgetPlan::Item> items,
    const std::optional<std::set<std::string>>& categoryIDs);

}  // namespace vellamor::mcp
