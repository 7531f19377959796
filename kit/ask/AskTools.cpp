// The transaction search and what the other tools share with it.
#include "kit/ask/AskTools.h"

#include <algorithm>
#include <unordered_set>

#include "kit/ask/AskText.h"
#include "kit/ledger/Recurring.h"
#include "kit/ledger/Spending.h"
#include "kit/ledger/TextMatch.h"
#include "kit/model/Money.h"

namespace vellamor {

namespace askmoney {
std::string signedText(const Decimal& amount) { return Money::format(amount, true, true); }
std::string plainText(const Decimal& amount) { return Money::format(amount, true, false); }
std::string wholeText(const Decimal& amount) { return Money::format(amount, false, false); }
}  // namespace askmoney

// Multiplying first keeps a weekly 7.00 at 210 ÷ 7 = 30, whereas 30 ÷ 7 alone has no finite
// decimal form.
Decimal monthlyRecurringTotal(std::span<const RecurringItem> items) {
  Decimal total;
  for (const RecurringItem& item : items) {
    total += item.amount * Decimal(30) / Decimal(days(item.cadence));
  }
  return total;
}

std::vector<RecurringItem> activeRecurring(const Ledger& ledger, std::string_view today) {
  std::vector<RecurringItem> items = recurring(ledger, today);
  std::erase_if(
      items, [](const RecurringItem& item) { return item.status == RecurringStatus::dismissed; });
  return items;
}

AskTools::AskTools(const Ledger& ledger, std::string today)
    : ledger_(ledger), today_(std::move(today)) {}

namespace {

constexpr std::string_view kSeparator = " \u00B7 ";

// The spaces keep the last word of one field from fusing with the first of the next. A missing
// payee or note just leaves two spaces in a row.
std::string searchText(const LedgerEntry& entry) {
  std::string text = entry.name;
  text += ' ';
  text += entry.transaction.description;
  text += ' ';
  if (entry.transaction.payee) text += *entry.transaction.payee;
  text += ' ';
  if (entry.note) text += *entry.note;
  text += ' ';
  for (std::size_t i = 0; i < entry.tags.size(); ++i) {
    if (i > 0) text += ' ';
    text += entry.tags[i];
  }
  return text;
}

}  // namespace

// Resolves the arguments first, then filters the ledger in one pass, sorts if asked, and writes
// the text from the matches. The tests in the loop are joined by "and": an entry must pass each
// one that is set.
std::string AskTools::find(const Search& search) {
  // Copied into its own string because the trimmed view points into a lowered text that doesn't
  // outlive this statement. A query of spaces alone ends up empty and filters nothing.
  const std::string query =
      search.query ? std::string(asktext::trimmedSpaces(ledgertext::lowered(*search.query))) : "";

  const Category* category = nullptr;
  if (search.category && !search.category->empty()) {
    category = findCategory(*search.category);
    // An unknown category ends the search here. Going on with a null category would switch the
    // filter off and return entries of every category.
    if (category == nullptr) {
      std::string text = "There's no category called " + *search.category + ". Categories: ";
      const auto& categories = ledger_.workspace().categories;
      for (std::size_t i = 0; i < categories.size(); ++i) {
        if (i > 0) text += ", ";
        text += categories[i].name;
      }
      return text + ".";
    }
  }

  // Only "spending" and "income" are tested below, so any other word filters nothing.
  const std::string direction =
      search.direction ? ledgertext::lowered(*search.direction) : std::string("any");
  const bool largest = search.sort && ledgertext::lowered(*search.sort) == "largest";
  const auto present = [](const std::optional<std::string>& value) {
    return value && !value->empty();
  };
  const std::optional<ledgertext::LoweredFinder> finder =
      query.empty() ? std::nullopt : std::make_optional<ledgertext::LoweredFinder>(query);

  std::vector<const LedgerEntry*> matches;
  for (const LedgerEntry& entry : ledger_.entries()) {
    const Transaction& t = entry.transaction;
    // The first seven characters of a day are its month: "2024-03-15" gives "2024-03".
    if (present(search.month) && std::string_view(t.day).substr(0, 7) != *search.month) continue;
    // Comparing as text gives date order because the year comes first and the parts are
    // zero-padded.
    if (present(search.from) && t.day < *search.from) continue;
    if (present(search.to) && t.day > *search.to) continue;
    if (category != nullptr && entry.categoryID != category->id) continue;
    // Money moved between accounts is neither spending nor income, so transfers fail both
    // directions, as does a zero amount.
    if (direction == "spending" &&
        !(t.amount.signum() < 0 &&
          ledger_.categoryKind(entry.categoryID) != CategoryKind::transfer)) {
      continue;
    }
    if (direction == "income" &&
        !(t.amount.signum() > 0 &&
          ledger_.categoryKind(entry.categoryID) != CategoryKind::transfer)) {
      continue;
    }
    // The sign is ignored: a minimum of 50 keeps both −60 and +60.
    if (search.minAmount && abs(t.amount) < *search.minAmount) continue;
    // Comes last because it builds a new string for each entry that reaches it.
    if (finder && !finder->foundIn(searchText(entry))) continue;
    matches.push_back(&entry);
  }

  // Without this sort the matches stay in ledger order, newest first. It must run before the first
  // entries are taken as the shown ones.
  if (largest) sortLargestFirst(matches);
  if (matches.empty()) return "No transactions match.";

  // With 30 matches, a limit of 40 shows 25, 0 shows 1 and none shows 10. Clamping while still
  // signed keeps a negative limit from turning into a huge size.
  const std::size_t shown = static_cast<std::size_t>(
      std::min<std::int64_t>(std::clamp<std::int64_t>(search.limit.value_or(10), 1, 25),
                             static_cast<std::int64_t>(matches.size())));
  // Only the listed entries are recorded, not the rest that the count and total cover.
  remember(std::span(matches).first(shown));

  // Sums all matches, not just those shown, with their signs: −20 and +5 add up to −15.
  Decimal total;
  for (const LedgerEntry* entry : matches) total += entry->transaction.amount;

  std::string text = std::to_string(matches.size()) + " transaction" +
                     (matches.size() == 1 ? "" : "s") + " match, adding up to " +
                     askmoney::signedText(total) + ".";
  if (shown < matches.size()) {
    text += " The " + std::to_string(shown) + " shown are " +
            (largest ? "the largest" : "the newest") + ".";
  }
  for (std::size_t i = 0; i < shown; ++i) {
    text += '\n';
    text += entryLine(*matches[i]);
  }
  return text;
}

// One lock covers the whole batch, so ids from tools running at the same time don't interleave
// within it.
void AskTools::remember(std::span<const LedgerEntry* const> entries) {
  std::lock_guard lock(mutex_);
  for (const LedgerEntry* entry : entries) found_.push_back(entry->transaction.id);
}

// Ids t1, t2, t1 come back as t1, t2. The set holds views into found_, which stay valid because
// the lock is held until the copy is done.
std::vector<std::string> AskTools::foundIDs() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  std::unordered_set<std::string_view> seen;
  for (const std::string& id : found_) {
    if (seen.insert(id).second) ids.push_back(id);
  }
  return ids;
}

bool AskTools::planned() const {
  std::lock_guard lock(mutex_);
  return planned_;
}

// Two passes let an exact match win over an earlier partial one: "food" picks "Food" even when
// "Food Delivery" is listed first. The pointer refers into the ledger's workspace.
const Category* AskTools::findCategory(std::string_view text) const {
  const std::string lowered = ledgertext::lowered(text);
  const auto& categories = ledger_.workspace().categories;
  for (const Category& category : categories) {
    if (ledgertext::lowered(category.name) == lowered || category.id == lowered) return &category;
  }
  // An empty text is contained in every name, so the second pass would return the first category.
  if (lowered.empty()) return nullptr;
  for (const Category& category : categories) {
    if (ledgertext::lowered(category.name).find(lowered) != std::string::npos) return &category;
  }
  return nullptr;
}

std::string AskTools::categoryName(std::string_view categoryID) const {
  const Category* category = ledger_.workspace().category(categoryID);
  return category ? category->name : std::string(categoryID);
}

// A line has four to six parts, since the account and the pending mark can be absent.
std::string AskTools::entryLine(const LedgerEntry& entry) const {
  const Transaction& t = entry.transaction;
  std::string line = t.day;
  line.append(kSeparator).append(entry.name);
  line.append(kSeparator).append(askmoney::signedText(t.amount));
  line.append(kSeparator).append(categoryName(entry.categoryID));
  if (const Account* account = ledger_.workspace().account(t.accountID);
      account && !account->displayName().empty()) {
    line.append(kSeparator).append(account->displayName());
  }
  if (t.pending) line.append(kSeparator).append("pending");
  return line;
}

// Money in and out rank together, −80 before +50. Equal magnitudes keep their order, so find lists
// the newer one first.
void AskTools::sortLargestFirst(std::vector<const LedgerEntry*>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const LedgerEntry* a, const LedgerEntry* b) {
    return abs(a->transaction.amount) > abs(b->transaction.amount);
  });
}

// The sign counts here: −80, −20, +50, which puts the largest charges first.
void AskTools::sortByAmount(std::vector<const LedgerEntry*>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const LedgerEntry* a, const LedgerEntry* b) {
    return a->transaction.amount < b->transaction.amount;
  });
}

}  // namespace vellamor
