// The records inside tool payloads, one function per kind of record, and the small shared
// operations of the tools.
#include <cmath>

#include "kit/base/Timestamp.h"
#include "kit/ledger/Budgets.h"
#include "kit/ledger/CashFlow.h"
#include "kit/ledger/CategorySuggestions.h"
#include "kit/ledger/Flags.h"
#include "kit/ledger/Refunds.h"
#include "kit/ledger/RuleMatcher.h"
#include "kit/ledger/Spending.h"
#include "kit/mcp/ToolResults.h"
#include "kit/model/Money.h"

namespace vellamor::mcp {

namespace {

// Only an absent value becomes null. A string that is present but empty stays "", so an agent can
// tell the two apart.
Json optionalText(const std::optional<std::string>& value) { return value ? Json(*value) : Json(); }

Json timestamp(const std::optional<Timestamp>& value) {
  return value ? Json::timestamp(*value) : Json();
}

// An empty span gives an empty array rather than null, so "tags" is a list in every record that
// has it.
Json texts(std::span<const std::string> values) {
  Json::Array items;
  items.reserve(values.size());
  for (const std::string& value : values) items.emplace_back(value);
  return Json(std::move(items));
}

// The name of the first workspace category with that id, else the id (groups don't count).
std::string categoryNameOrID(const Workspace& workspace, const std::string& id) {
  // The fallback keeps a record readable when its category is not in the workspace: the agent sees
  // the id in place of a name.
  const Category* category = workspace.category(id);
  return category ? category->name : id;
}

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Every amount in these records goes through here, so they all round alike. With halves going to
// even, 2.345 becomes 2.34 and 2.355 becomes 2.36.
Json money(const Decimal& amount) { return Json(Money::rounded(amount, 2)); }

// JSON has no way to write NaN or infinity, so a ratio such as 0.0 / 0.0 has to become null before
// it reaches the output.
Json rate(double value) { return std::isfinite(value) ? Json::number(value) : Json(); }

Json connectionJSON(const Connection& connection) {
  return Json(Json::Object{
      {"id", Json(connection.id)},
      {"kind", Json(rawValue(connection.kind))},
      {"name", Json(connection.name)},
      {"last_sync_at", timestamp(connection.lastSyncAt)},
      {"error", optionalText(connection.lastError)},
  });
}

// "available" is null when the account has no such figure, which differs from an available amount
// of 0. The group is worked out from the account's kind, not stored beside it.
Json accountJSON(const Account& account) {
  return Json(Json::Object{
      {"id", Json(account.id)},
      {"name", Json(account.displayName())},
      {"institution", Json(account.institution)},
      {"type", Json(rawValue(account.kind))},
      {"group", Json(rawValue(group(account.kind)))},
      {"balance", money(account.balance)},
      {"currency", Json(account.currency)},
      {"available", account.available ? money(*account.available) : Json()},
      {"as_of", Json::timestamp(account.balanceDate)},
  });
}

// Joins two sources: id, day, amount, pending and bank_description come from the transaction,
// while name, category, note, tags and reviewed come from the ledger entry around it. That is why
// "name" and "bank_description" can differ within one record.
Json transactionJSON(const LedgerEntry& entry, const Workspace& workspace) {
  const Transaction& transaction = entry.transaction;
  // May be null when the workspace has no account with this id; the record then shows the id's
  // text as the account.
  const Account* account = workspace.account(transaction.accountID);
  return Json(Json::Object{
      {"id", Json(transaction.id)},
      {"day", Json(transaction.day)},
      {"name", Json(entry.name)},
      {"amount", money(transaction.amount)},
      {"category_id", Json(entry.categoryID)},
      {"category", Json(categoryNameOrID(workspace, entry.categoryID))},
      {"account", Json(account ? account->displayName() : transaction.accountID.str())},
      {"note", optionalText(entry.note)},
      {"tags", texts(entry.tags)},
      {"reviewed", entry.reviewed},
      {"pending", transaction.pending},
      {"bank_description", Json(transaction.description)},
  });
}

Json spendingJSON(const SpendingRow& row, const Workspace& workspace) {
  return Json(Json::Object{
      {"category_id", Json(row.categoryID)},
      {"name", Json(categoryNameOrID(workspace, row.categoryID))},
      {"amount", money(row.amount)},
  });
}

// Goes through all the workspace's categories for each group, keeping their workspace order. A
// group without categories gets an empty list, and a category whose group id fits none of the
// groups passed in turns up in no record.
Json groupJSON(const CategoryGroup& group, const Workspace& workspace) {
  Json::Array categories;
  for (const Category& category : workspace.categories) {
    if (category.groupID != group.id) continue;
    categories.emplace_back(Json::Object{
        {"id", Json(category.id)},
        {"name", Json(category.name)},
        {"kind", Json(rawValue(category.kind))},
    });
  }
  return Json(Json::Object{
      {"id", Json(group.id)},
      {"name", Json(group.name)},
      {"categories", Json(std::move(categories))},
  });
}

Json ruleJSON(const Rule& rule) {
  return Json(Json::Object{
      {"id", Json(rule.id)},
      {"match_text", Json(rule.matchText)},
      {"category_id", optionalText(rule.setCategoryID)},
      {"rename", optionalText(rule.rename)},
      {"tags", texts(rule.addTags)},
      {"mark_reviewed", rule.markReviewed},
      {"enabled", rule.enabled},
  });
}

// "amount" is what the status allows for the month, not the plain figure stored in the budget. The
// budget's id may name a category or a whole group, so both the name and "is_group" are looked up
// through the ledger. Progress and pace go through rate(), so a value that is not finite shows as
// null.
Json budgetJSON(const BudgetStatus& status, const Ledger& ledger) {
  const std::string& id = status.budget.categoryID;
  return Json(Json::Object{
      {"category_id", Json(id)},
      {"name", Json(budgetName(ledger, id))},
      {"is_group", isGroup(ledger, id)},
      {"amount", money(status.allowed())},
      {"rollover", status.budget.rollover},
      {"carried", money(status.carried)},
      {"spent", money(status.spent)},
      {"remaining", money(status.remaining())},
      {"progress", rate(status.progress())},
      {"month_elapsed", rate(status.pace)},
  });
}

// "current" is null when the item carries no current budget, so an agent can tell that from a
// budget of 0.
Json planItemJSON(const SmartBudgetPlan::Item& item) {
  return Json(Json::Object{
      {"category_id", Json(item.categoryID)},
      {"name", Json(item.name)},
      {"fixed", item.fixed},
      {"typical_month", money(item.typical)},
      {"recommended", money(item.recommended)},
      {"current", item.current ? money(*item.current) : Json()},
      {"reason", Json(item.reason)},
  });
}

Json recurringJSON(const RecurringItem& item) {
  return Json(Json::Object{
      {"id", Json(item.id)},
      {"name", Json(item.name)},
      {"cadence", Json(rawValue(item.cadence))},
      {"amount", money(item.amount)},
      {"last", Json(item.lastDay)},
      {"next", Json(item.nextDay)},
      {"status", Json(rawValue(item.status))},
      {"count", item.count},
  });
}

// The savings rate can be missing in two ways, an absent optional or a number that is not finite,
// and both come out as null. A real rate of zero stays 0.
Json cashFlowJSON(const CashFlowMonth& month) {
  const std::optional<double> savings = month.savingsRate();
  return Json(Json::Object{
      {"month", Json(month.month)},
      {"income", money(month.income)},
      {"spend", money(month.spend)},
      {"net", money(month.net())},
      {"savings_rate", savings ? rate(*savings) : Json()},
  });
}

Json refundJSON(const RefundMatch& match, const Ledger& ledger) {
  return Json(Json::Object{
      {"refund_id", Json(match.refundID)},
      {"purchase_id", Json(match.purchaseID)},
      {"refund", Json(entryLabel(match.refundID, ledger))},
      {"purchase", Json(entryLabel(match.purchaseID, ledger))},
  });
}

// writeFlags() produces the same list as text. A key added, renamed or removed here has to change
// there too, or the two forms of the payload stop matching.
Json flagsJSON(std::span<const Flag> flags) {
  Json::Array items;
  items.reserve(flags.size());
  for (const Flag& flag : flags) {
    items.emplace_back(Json::Object{
        {"transaction_id", Json(flag.entryID)},
        {"kind", Json(rawValue(flag.kind))},
        {"reason", Json(flag.reason)},
    });
  }
  return Json(std::move(items));
}

// The text twin of this record is split between writeSuggestionStart() and writeSuggestionEnd();
// keep their keys the same as these.
Json suggestionsJSON(std::span<const CategorySuggestion> suggestions) {
  Json::Array items;
  items.reserve(suggestions.size());
  for (const CategorySuggestion& suggestion : suggestions) {
    items.emplace_back(Json::Object{
        {"transaction_id", Json(suggestion.entryID)},
        {"category_id", Json(suggestion.categoryID)},
        {"reason", Json(suggestion.reason)},
    });
  }
  return Json(std::move(items));
}

// Uses the recommended amount with the same rounding as planItemJSON(), so the budget an agent
// sees here agrees with the figure shown in the plan.
Json planBudgetsJSON(std::span<const SmartBudgetPlan::Item> items) {
  Json::Array budgets;
  budgets.reserve(items.size());
  for (const SmartBudgetPlan::Item& item : items) {
    budgets.emplace_back(Json::Object{
        {"category_id", Json(item.categoryID)},
        {"amount", money(item.recommended)},
    });
  }
  return Json(std::move(budgets));
}

namespace {

// Writes `[` record `,` record … `]`, each record by `write`.
template <class Record, class Write>
void writeList(std::string& out, std::span<const Record> records, std::size_t perRecord,
               Write write) {
  // perRecord is a rough size in bytes: 10 flags at 160 reserve 1,602 bytes beyond what `out`
  // already holds, the 2 being the brackets. A longer record is still written correctly and may
  // only cost another allocation.
  out.reserve(out.size() + records.size() * perRecord + 2);
  out.push_back('[');
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The comma goes before every record but the first, so no records give [] and none leaves a
    // trailing comma.
    if (i > 0) out.push_back(',');
    write(records[i]);
  }
  out.push_back(']');
}

}  // namespace

// Keys in byte order, as Json's writer sorts them.
void writeFlags(std::string& out, std::span<const Flag> flags) {
  // The keys run kind, reason, transaction_id, unlike the order in flagsJSON(), because a dumped
  // object comes out sorted. A new key has to go in at its sorted place. Values pass through
  // appendString() since a reason may hold quotes or other characters that JSON must escape.
  writeList(out, flags, 160, [&](const Flag& flag) {
    out += R"({"kind":)";
    Json::appendString(out, rawValue(flag.kind));
    out += R"(,"reason":)";
    Json::appendString(out, flag.reason);
    out += R"(,"transaction_id":)";
    Json::appendString(out, flag.entryID);
    out.push_back('}');
  });
}

void writeRefunds(std::string& out, std::span<const RefundMatch> matches, const Ledger& ledger) {
  // Sorted order puts "purchase" before "purchase_id", as a shorter key comes before a longer one
  // that starts with it; "refund" and "refund_id" follow likewise.
  writeList(out, matches, 180, [&](const RefundMatch& match) {
    out += R"({"purchase":)";
    Json::appendString(out, entryLabel(match.purchaseID, ledger));
    out += R"(,"purchase_id":)";
    Json::appendString(out, match.purchaseID);
    out += R"(,"refund":)";
    Json::appendString(out, entryLabel(match.refundID, ledger));
    out += R"(,"refund_id":)";
    Json::appendString(out, match.refundID);
    out.push_back('}');
  });
}

// Leaves the object open right after the last key, so `out` is not valid JSON until
// writeSuggestionEnd() adds the id and the brace. transaction_id sorts last, which is what lets
// the shared part be written once and reused for many entries. Brackets and commas between records
// are up to the caller.
void writeSuggestionStart(std::string& out, std::string_view categoryID, std::string_view reason) {
  out += R"({"category_id":)";
  Json::appendString(out, categoryID);
  out += R"(,"reason":)";
  Json::appendString(out, reason);
  out += R"(,"transaction_id":)";
}

void writeSuggestionEnd(std::string& out, std::string_view entryID) {
  Json::appendString(out, entryID);
  out.push_back('}');
}

std::string entryLabel(std::string_view transactionID, const Ledger& ledger) {
  const LedgerEntry* entry = ledger.entry(transactionID);
  if (!entry) return std::string(transactionID);
  return entry->name + " (" + entry->transaction.day + ")";
}

bool hasEntry(std::string_view transactionID, const Ledger& ledger) {
  return ledger.entry(transactionID) != nullptr;
}

// Gives one result per input in the same order, so a blank string becomes empty but keeps its
// place. To drop blanks as well, pass the result on to nonEmptyStrings().
std::vector<std::string> trimmedStrings(std::span<const std::string> strings) {
  std::vector<std::string> trimmed;
  trimmed.reserve(strings.size());
  for (const std::string& text : strings) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpaceOrTab(text[begin])) ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1])) --end;
    // For "a b" with a space on both sides, begin is 1 and end is 4, which gives "a b" with the
    // inner space kept. For two spaces begin reaches 2 and stops at end, and substr(2, 0) is a
    // valid empty string.
    trimmed.push_back(text.substr(begin, end - begin));
  }
  return trimmed;
}

// Tests for length only: a string holding a single space is kept, so trim first if blanks should
// go. Duplicates stay.
std::vector<std::string> nonEmptyStrings(std::span<const std::string> strings) {
  std::vector<std::string> kept;
  for (const std::string& text : strings) {
    if (!text.empty()) kept.push_back(text);
  }
  return kept;
}

// The pointers refer to the caller's entries and are valid only while that storage is neither
// changed nor freed.
std::vector<const LedgerEntry*> ruleMatches(std::span<const LedgerEntry> entries,
                                            const Rule& rule) {
  std::vector<const LedgerEntry*> matched;
  // A disabled rule or one with no text gives an empty result before any entry is looked at.
  if (!rule.enabled || rule.matchText.empty()) return matched;
  for (const LedgerEntry& entry : entries) {
    // The rule is tested against the underlying transaction, not against the name or category the
    // ledger entry shows.
    if (matches(rule, entry.transaction)) matched.push_back(&entry);
  }
  return matched;
}

// An absent set and an empty set mean opposite things: absent keeps every item, empty keeps none.
// Ids in the set that no item has are ignored without an error, so a caller that wants to report
// them must check for itself. The result holds copies, independent of the plan.
std::vector<SmartBudgetPlan::Item> planItemsFor(
    std::span<const SmartBudgetPlan::Item> items,
    const std::optional<std::set<std::string>>& categoryIDs) {
  std::vector<SmartBudgetPlan::Item> kept;
  for (const SmartBudgetPlan::Item& item : items) {
    if (!categoryIDs || categoryIDs->contains(item.categoryID)) kept.push_back(item);
  }
  return kept;
}

}  // namespace vellamor::mcp
