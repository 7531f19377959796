/*
 * Builds the whole export as one string in memory. It first prepares what the rows share: the keys
 * of recurring merchants, the group names by id, and a sorted list of pointers to the ledger's
 * entries. One pass over that list then fills an array of fields for each entry, joins them with
 * commas through the quoting helper and appends the finished line. The ledger is only read, and
 * the lookups hold views and pointers into it, so it must not change during the call.
 */
#include "kit/store/CsvExport.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/base/DayKey.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/Recurring.h"

namespace vellamor::Backup {

namespace {

// RFC 4180 quoting. A lone carriage return is quoted too: spreadsheets end a row at it.
void appendField(std::string& line, std::string_view value) {
  // A value such as Joe "JJ" Bar becomes "Joe ""JJ"" Bar". An empty value stays empty, with no
  // quotes.
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += value;
    return;
  }
  line += '"';
  for (char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// Tags a and b give a,b, which appendField then quotes because of the comma, so they stay in one
// column.
std::string joined(const std::vector<std::string>& tags) {
  std::string out;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i > 0) out += ',';
    out += tags[i];
  }
  return out;
}

// An entry whose category is unknown counts as regular, the same as an expense.
std::string_view typeOf(const Category* category) {
  if (category == nullptr) return "regular";
  switch (category->kind) {
    case CategoryKind::income:
      return "income";
    case CategoryKind::transfer:
      return "internal transfer";
    case CategoryKind::expense:
      break;
  }
  return "regular";
}

}  // namespace

const std::array<std::string_view, 13>& csvHeader() {
  static constexpr std::array<std::string_view, 13> header = {
      "date", "name", "amount",  "status",       "category", "parent category", "excluded",
      "tags", "type", "account", "account mask", "note",     "recurring"};
  return header;
}

std::string csv(const Ledger& ledger, std::string_view today) {
  const Workspace& workspace = ledger.workspace();

  // Item ids are looked up below by Ledger::recurringKey of the entry's name, so both must be the
  // same kind of key.
  std::unordered_set<std::string> recurring;
  for (const RecurringItem& item : vellamor::recurring(ledger, today)) {
    if (item.status != RecurringStatus::dismissed) recurring.insert(item.id);
  }
  std::unordered_map<std::string_view, std::string_view> groupNames;
  for (const CategoryGroup& group : workspace.groups) groupNames.emplace(group.id, group.name);

  std::vector<const LedgerEntry*> entries;
  entries.reserve(ledger.entries().size());
  for (const LedgerEntry& entry : ledger.entries()) entries.push_back(&entry);
  // Stable, so entries that isNewer does not separate keep the ledger's order and repeated exports
  // agree.
  std::stable_sort(entries.begin(), entries.end(), [](const LedgerEntry* a, const LedgerEntry* b) {
    return Transaction::isNewer(*a, *b);
  });

  std::string text;
  // The names skip appendField because none of them holds a character that needs quoting.
  for (std::size_t i = 0; i < csvHeader().size(); ++i) {
    if (i > 0) text += ',';
    text += csvHeader()[i];
  }
  text += '\n';

  std::string line;
  for (const LedgerEntry* entry : entries) {
    const Transaction& transaction = entry->transaction;
    const Category* category = ledger.category(entry->categoryID);
    std::string_view parent;
    if (category != nullptr) {
      if (auto group = groupNames.find(category->groupID); group != groupNames.end()) {
        parent = group->second;
      }
    }
    const Account* account = workspace.account(transaction.accountID);
    const bool isRecurring = recurring.contains(Ledger::recurringKey(entry->name));

    // The order and count must match csvHeader(), or values land under the wrong column. The
    // amount's sign is flipped: a stored 12.50 is exported as a negative. A category id the ledger
    // does not know is written itself in place of a name.
    const std::string fields[] = {
        transaction.day,
        entry->name,
        (-transaction.amount).toString(),
        transaction.pending ? "pending" : "posted",
        category != nullptr ? category->name : entry->categoryID.str(),
        std::string(parent),
        entry->excluded ? "true" : "false",
        joined(entry->tags),
        std::string(typeOf(category)),
        account != nullptr ? account->displayName() : std::string(),
        std::string(),  // account mask: not known for any source
        entry->note.value_or(std::string()),
        isRecurring ? entry->name.str() : std::string(),
    };
    line.clear();
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (i > 0) line += ',';
      appendField(line, fields[i]);
    }
    text += line;
    text += '\n';
  }
  return text;
}

std::string csv(const Ledger& ledger) { return csv(ledger, DayKey::today()); }

}  // namespace vellamor::Backup
