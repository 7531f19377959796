/*
 * Turns a ledger into CSV text and checks it against what a user should see: edited names,
 * category and account names, and amounts with their sign turned round. The ledgers with rows are
 * built from raw transactions and edits matched by transaction id, over the same small workspace.
 * One test compares the whole text byte for byte, quoting included; another splits the rows to
 * look at the recurring column.
 */
#include "kit/store/CsvExport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kit/ledger/Ledger.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

using testing::at;
using testing::dec;
using testing::txn;

// The adjacent literals join into one line, so "account mask" is a single column and there are 13
// in all.
constexpr const char* header =
    "date,name,amount,status,category,parent category,excluded,tags,type,account,account "
    "mask,note,recurring\n";

// Holds the cases that names are looked up in: a category whose group does not exist, an account
// with a nickname and one without. The nickname wins when there is one, so acct-1 is shown as
// Joint and acct-2 as Visa.
Workspace smallWorkspace() {
  Workspace workspace;
  workspace.groups = {
      {"essentials", "Essentials"}, {"income", "Income"}, {"transfers", "Transfers"}};
  const auto category = [](std::string id, std::string name, std::string group, CategoryKind kind) {
    Category c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.groupID = std::move(group);
    c.kind = kind;
    return c;
  };
  workspace.categories = {
      category("groceries", "Groceries", "essentials", CategoryKind::expense),
      category("salary", "Paycheck", "income", CategoryKind::income),
      category("transfer", "Transfer", "transfers", CategoryKind::transfer),
      category("orphan", "Orphan", "no-such-group", CategoryKind::expense),
  };
  Account joint;
  joint.id = "acct-1";
  joint.name = "Checking";
  joint.nickname = "Joint";
  Account visa;
  visa.id = "acct-2";
  visa.name = "Visa";
  workspace.accounts = {joint, visa};
  return workspace;
}

// The edit's name stands in for the bank's description, so "GROCER 1" never reaches the expected
// rows.
TransactionEdit named(const std::string& id, std::string name, std::string categoryID) {
  TransactionEdit e(id, at("2026-03-06T00:00:00Z"), "Mac");
  e.name = std::move(name);
  e.categoryID = std::move(categoryID);
  return e;
}

TEST(CsvExport, HeaderOnlyForAnEmptyLedger) {
  EXPECT_EQ(Backup::csv(Ledger(), "2026-03-15"), header);
  EXPECT_EQ(Backup::csvHeader().size(), 13u);
}

TEST(CsvExport, RowsShowTheEntriesAsTheUserSeesThem) {
  std::vector<Transaction> transactions = {
      txn("t1", "2026-03-05", "-42.5", "GROCER 1", false, "acct-1"),
      txn("t2", "2026-03-05", "10", "REFUND 2", false, "acct-2"),
      txn("t3", "2026-03-04", "-7.00", "SNACK 3", true, "gone"),
      txn("t4", "2026-03-03", "2500", "PAYROLL", false, "acct-1"),
      txn("t5", "2026-03-02", "-100", "XFER", false, "acct-1"),
  };
  TransactionEdits edits;
  TransactionEdit e1 = named("t1", "Bob's \"Deli\", Inc", "groceries");
  e1.tags = std::vector<std::string>{"a", "b"};
  e1.note = "say \"hi\"";
  edits.emplace("t1", e1);
  // No such category in the workspace: the row shows the raw id and leaves the parent empty. The
  // orphan category below is known, so its name is shown, but its parent is empty too.
  edits.emplace("t2", named("t2", "Refund", "missing-cat"));
  TransactionEdit e3 = named("t3", "Snack", "orphan");
  e3.excluded = true;
  edits.emplace("t3", e3);
  edits.emplace("t4", named("t4", "Paycheck", "salary"));
  TransactionEdit e5 = named("t5", "To savings", "transfer");
  // A line break inside a field is kept as it is, within quotes, while the rows themselves end in
  // a plain newline. A lone carriage return, as in t6, also calls for quotes.
  e5.note = "line1\r\nline2";
  e5.tags = std::vector<std::string>{"solo"};
  edits.emplace("t5", e5);
  TransactionEdit e6 = named("t6", "Lone CR\rhere", "groceries");
  edits.emplace("t6", e6);
  transactions.push_back(txn("t6", "2026-03-01", "0", "ZERO", false, "acct-2"));

  const Ledger ledger(smallWorkspace(), transactions, edits, {});
  // Money out is positive here: -42.5 becomes 42.5, 10 becomes -10, -7.00 keeps its two decimals
  // and 0 gets no sign. Of the two entries on 5 March, t2 comes first. The unknown account "gone"
  // leaves its column empty.
  const std::string expected =
      std::string(header) +
      "2026-03-05,Refund,-10,posted,missing-cat,,false,,regular,Visa,,,\n"
      "2026-03-05,\"Bob's \"\"Deli\"\", Inc\",42.5,posted,Groceries,Essentials,false,\"a,b\","
      "regular,Joint,,\"say \"\"hi\"\"\",\n"
      "2026-03-04,Snack,7.00,pending,Orphan,,true,,regular,,,,\n"
      "2026-03-03,Paycheck,-2500,posted,Paycheck,Income,false,,income,Joint,,,\n"
      "2026-03-02,To savings,100,posted,Transfer,Transfers,false,solo,internal transfer,Joint,,"
      "\"line1\r\nline2\",\n"
      "2026-03-01,\"Lone CR\rhere\",0,posted,Groceries,Essentials,false,,regular,Visa,,,\n";
  EXPECT_EQ(Backup::csv(ledger, "2026-03-15"), expected);
}

// Splits at each comma and newline without regard to quotes, so it suits only text whose fields
// need none.
std::vector<std::vector<std::string>> rows(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    // getline gives no last field after a closing comma: "a,b," yields two cells. Adding the empty
    // one keeps the count at 13 for rows with nothing in the recurring column.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    out.push_back(fields);
  }
  return out;
}

TEST(CsvExport, RecurringColumnSkipsDismissedMerchants) {
  Workspace workspace = smallWorkspace();
  std::vector<Transaction> transactions;
  TransactionEdits edits;
  const std::vector<std::string> merchants = {"Netflix", "Spotify", "Hulu"};
  const std::vector<std::string> months = {"2025-12", "2026-01", "2026-02", "2026-03"};
  for (std::size_t m = 0; m < merchants.size(); ++m) {
    for (std::size_t i = 0; i < months.size(); ++i) {
      const std::string id = merchants[m] + std::to_string(i);
      // Each merchant has its own day, the 10th, 11th or 12th, with the same amount in four months
      // running, which makes it a recurring charge.
      transactions.push_back(txn(id, months[i] + "-1" + std::to_string(m), "-15.49",
                                 merchants[m] + " SUBSCRIPTION", false, "acct-2"));
      edits.emplace(id, named(id, merchants[m], "groceries"));
    }
  }
  transactions.push_back(txn("once", "2026-03-01", "-3", "ONCE", false, "acct-2"));
  edits.emplace("once", named("once", "Corner shop", "groceries"));
  // The status is stored under the key the ledger derives from the name, not under the name
  // itself.
  workspace.recurring[Ledger::recurringKey("Spotify")] = RecurringStatus::dismissed;
  workspace.recurring[Ledger::recurringKey("Hulu")] = RecurringStatus::confirmed;

  const Ledger ledger(workspace, transactions, edits, {});
  const auto all = rows(Backup::csv(ledger, "2026-03-15"));
  ASSERT_EQ(all.size(), transactions.size());
  int recurringRows = 0;
  for (const auto& row : all) {
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[10], "");  // account mask
    // Netflix has no status and Hulu is confirmed, and both are shown. Spotify has the same
    // pattern but was dismissed, and the corner shop was paid just once.
    const bool shown = row[1] == "Netflix" || row[1] == "Hulu";
    EXPECT_EQ(row[12], shown ? row[1] : "") << row[1];
    recurringRows += shown ? 1 : 0;
  }
  // Two merchants with four charges each. The count makes sure the comparison above did not pass
  // on blank rows alone.
  EXPECT_EQ(recurringRows, 8);
  // Newest first.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i - 1][0], all[i][0]);
}

}  // namespace
}  // namespace vellamor
