// The CSV reader over small files: rows and quoting, the column aliases, the date forms
// and the refused ones, tags, slugs, both layouts, new categories, and transaction ids
// that follow the row's content rather than its position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/banks/CSVImport.h"
#include "kit/base/VellamorError.h"
#include "kit/model/Defaults.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

using namespace std::string_literals;
using testing::dec;
using Rows = std::vector<std::vector<std::string>>;

// Feeds small CSV texts to CSVImport and compares what comes back: rows, accounts, transactions,
// edits, new categories, skip counts and error messages. The reader, column lookup, dates, tags,
// slugs and connection keys are tested directly, and the rest goes through run(), which always
// imports into the connection "conn" at this one fixed time. That makes account ids such as
// "conn:imported" and the import timestamps comparable literally. A text that yields no
// transaction throws, so a test of a refused value expects an error rather than an empty result.
const Timestamp now = testing::at("2026-03-10T15:00:00Z");

// Errors of the import pass straight through to the test. The default categories matter to the
// result: a category cell matching one of them creates nothing new, and their number decides the
// color of the next new one.
CSVImport::Result run(const std::string& text,
                      const std::vector<Category>& categories = Defaults::categories()) {
  return CSVImport::run(text, "conn", categories, now);
}

// Every row of the text as the import reads them.
Rows parse(std::string_view text) {
  Rows rows;
  // next() has to succeed before fields() is read. The fields are copied into strings row by row,
  // so the collected rows don't depend on what the reader does with its fields afterwards.
  CSVImport::RowReader reader(text);
  while (reader.next()) rows.emplace_back(reader.fields().begin(), reader.fields().end());
  return rows;
}

// The ids keep the order of the transactions, so index i stands for the i-th row that was read.
std::vector<std::string> ids(const CSVImport::Result& result) {
  std::vector<std::string> out;
  for (const Transaction& t : result.transactions) out.push_back(t.id);
  return out;
}

// A quote switches quoting on or off wherever it stands in a field, and a doubled one inside
// quotes is a character. So x"y,""z"w gives x, then the quoted part y,"z, then w: one field,
// xy,"zw. Quoted commas and line breaks are text, and a quoted CR LF becomes LF. A row whose one
// field is empty is dropped, even when written as "", while a lone comma makes a row of two empty
// fields.
TEST(CSVRows, QuotingLinesAndSeparators) {
  struct Case {
    const char* name;
    // A std::string, because the case with NUL bytes needs its s suffix to keep the text after the
    // first of them. In that case the second and third lines hold nothing but NULs and an empty
    // quoted field, so both count as blank.
    std::string text;
    Rows rows;
  } cases[] = {
      {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a lone CR is a character", "a\rb,c\n", {{"a\rb", "c"}}},
      {"a quoted comma", "\"1,5\",x\n", {{"1,5", "x"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"a quoted line break", "\"two\nlines\",x\n", {{"two\nlines", "x"}}},
      {"a quoted CR LF", "\"two\r\nlines\",x\r\n", {{"two\nlines", "x"}}},
      {"a quoted lone CR", "\"a\rb\"\r\n", {{"a\rb"}}},
      {"quoted and plain parts of one field", "x\"y,\"\"z\"w\r\n", {{"xy,\"zw"}}},
      {"a quoted empty line is blank", "\"\"\na\n", {{"a"}}},
      {"an unfinished quote runs to the end", "a,\"b\nc", {{"a", "b\nc"}}},
      {"a quote inside a field", "ab\"c,d\"e\n", {{"abc,de"}}},
      {"a quote at the very end", "a,\"b\"", {{"a", "b"}}},
      {"blank lines dropped", "\n\na,b\n\n\nc\n\n", {{"a", "b"}, {"c"}}},
      {"empty fields kept", ",\n,,x\n", {{"", ""}, {"", "", "x"}}},
      {"semicolons are characters", "a;b;c\n", {{"a;b;c"}}},
      {"NUL bytes dropped", "a\0b,\"c\0d\",\0\n\0\n\0\"\0\"\ne\0"s, {{"ab", "cd", ""}, {"e"}}},
      {"nothing", "", {}},
  };
  // The unfinished quote passes here because the reader hands out what it has; run() is what turns
  // such a file into an error.
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.text), c.rows) << c.name;
  }
}

// The order of the aliases beats the order of the columns. In "Posted Date,Amount,Date" the alias
// "date" is tried first and found at 2, although "posted date" stands at 0. Among equal headers
// the leftmost wins.
TEST(CSVColumns, AliasesInOrderAndTheFirstPosition) {
  const std::vector<std::string_view> dates = {"date", "transaction date", "posted date"};
  struct Case {
    const char* name;
    std::string header;
    std::optional<std::size_t> date;
  } cases[] = {
      {"any case and blanks", "Amount,  TRANSACTION Date \t,Name", 1},
      {"date before posted date", "Posted Date,Amount,Date", 2},
      {"a repeated header's first place", "Date,Date,Amount", 0},
      {"absent", "Day,Amount", std::nullopt},
  };
  for (const Case& c : cases) {
    // Cells as run() hands them over: trimmed and lower-cased.
    std::vector<std::string> header = parse(c.header).at(0);
    // column() is given cells already normalized, so the test has to do that itself. For a cell of
    // blanks the first erase removes everything, and npos + 1 wraps to 0 in the second, which then
    // erases nothing.
    for (std::string& cell : header) {
      cell.erase(0, cell.find_first_not_of(" \t"));
      cell.erase(cell.find_last_not_of(" \t") + 1);
      // The cast to unsigned char is needed because std::tolower is undefined for negative values,
      // which bytes above 127 can be where char is signed.
      for (char& ch : cell) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(CSVImport::column(dates, header), c.date) << c.name;
  }
  // Through run(): the header cell " TRANSACTION Date " is the date column.
  EXPECT_EQ(run(" TRANSACTION Date ,Description,Amount\n3/5/2024,Coffee,-1\n").transactions.size(),
            1u);
}

// Slashed dates are month first, and the whole text has to match a form: a time may follow
// 2024-03-05 after a T, but nothing may follow 3/5/2024. Month names have three letters in any
// case, with a comma after the day. Days are checked against the calendar, so 2/29 is a date in
// 2024 and not in 2023. A text outside these forms gives no value instead of a guess, and run()
// counts its row as unreadable.
TEST(CSVDates, TheFormsInOrderReadStrictly) {
  struct Case {
    const char* text;
    std::optional<std::string> day;
  } cases[] = {
      {"2024-03-05", "2024-03-05"},
      {"2024-03-05T10:00:00Z", "2024-03-05"},
      {" 2024-03-05 ", "2024-03-05"},
      {"3/5/2024", "2024-03-05"},
      {"03/05/2024", "2024-03-05"},
      {"12/31/2023", "2023-12-31"},
      {"Mar 5, 2024", "2024-03-05"},
      {"mar 05, 2024", "2024-03-05"},
      {"SEP 30, 2024", "2024-09-30"},
      {"3/5/24", "2024-03-05"},    // never the year 24
      {"12/31/99", "1999-12-31"},  // two-digit years: the 80 years before, 20 after
      {"1/1/45", "2045-01-01"},
      {"1/1/46", "1946-01-01"},
      {"2/29/2024", "2024-02-29"},
      {"2/30/2024", std::nullopt},  // no such day
      {"2/29/2023", std::nullopt},
      {"13/1/2024", std::nullopt},
      {"0/1/2024", std::nullopt},
      {"3/5/024", std::nullopt},  // three digits are neither yy nor yyyy
      {"3/5/20245", std::nullopt},
      {"3/5/2024 10:00", std::nullopt},
      {"5 March 2024", std::nullopt},
      {"March 5, 2024", std::nullopt},
      {"Mar 5 2024", std::nullopt},
      {"2024-3-5", std::nullopt},
      {"03.05.2024", std::nullopt},
      {"3/5/0000", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // The current year is an argument, so the cases don't age. With 2026, two-digit years fall
    // between 1946 and 2045: 45 becomes 2045, while 46 would be 2046 and so goes back to 1946.
    EXPECT_EQ(CSVImport::parseDate(c.text, 2026), c.day) << c.text;
  }
}

// Pieces are trimmed first and dropped if empty, so " a,,b ; ;c," gives three tags and a blank
// cell gives none. A comma reaches this function only from a quoted cell, since the reader splits
// at the others.
TEST(CSVTags, SplitAtCommasAndSemicolons) {
  EXPECT_EQ(CSVImport::splitTags("work; travel"), (std::vector<std::string>{"work", "travel"}));
  EXPECT_EQ(CSVImport::splitTags(" a,,b ; ;c,"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(CSVImport::splitTags("  "), std::vector<std::string>{});
}

// Slugs become the ids of accounts and new categories, so names that differ only in case or spaces
// share one. Letters beyond ASCII are kept and lower-cased; spaces, bullets and emoji vanish. A
// name made only of those gives an empty slug, which the caller has to replace with something
// unique.
TEST(CSVSlugs, LettersAndNumbersOnly) {
  EXPECT_EQ(CSVImport::slug("Coffee Shops"), "coffeeshops");
  EXPECT_EQ(CSVImport::slug("Food & Drink"), "fooddrink");
  EXPECT_EQ(CSVImport::slug("Checking \u2022\u20221234"), "checking1234");
  EXPECT_EQ(CSVImport::slug("Café Ölbaum"), "caféölbaum");
  EXPECT_EQ(CSVImport::slug("\U0001F4B3 !"), "");
}

// Without the money-app columns the amount keeps its sign, and a row with no category, tags or
// note produces no edit. Since no column names an account either, the row goes to the fallback
// account, whose id is the connection's id and the slug of "Imported".
TEST(CSVImportRun, APlainBankRow) {
  const CSVImport::Result result = run("Date,Description,Amount\n2024-03-05,Coffee,-4.50\n");

  // ASSERT rather than EXPECT: the test has to stop here if the list is empty, because the next
  // line indexes it.
  ASSERT_EQ(result.accounts.size(), 1u);
  const Account& account = result.accounts[0];
  EXPECT_EQ(account.id, "conn:imported");
  EXPECT_EQ(account.connectionID, "conn");
  EXPECT_EQ(account.name, "Imported");
  EXPECT_EQ(account.institution, "CSV import");
  // The file states no balance, so the account gets zero as of the import time.
  EXPECT_EQ(account.balance, dec("0"));
  EXPECT_EQ(account.currency, "USD");
  EXPECT_EQ(account.balanceDate, now);
  ASSERT_EQ(result.transactions.size(), 1u);
  const Transaction& t = result.transactions[0];
  EXPECT_TRUE(t.id.starts_with("conn:imported:2024-03-05:")) << t.id;
  // An id is the account's id, the day and twelve characters derived from the row's content,
  // joined by colons.
  EXPECT_EQ(t.id.size(), std::string("conn:imported:2024-03-05:").size() + 12);
  EXPECT_EQ(t.accountID, "conn:imported");
  EXPECT_EQ(t.day, "2024-03-05");
  EXPECT_EQ(t.amount, dec("-4.50"));
  EXPECT_EQ(t.description, "Coffee");
  EXPECT_EQ(t.bankCategory, std::nullopt);
  EXPECT_FALSE(t.pending);
  EXPECT_EQ(t.importedAt, now);
  EXPECT_TRUE(result.edits.empty());
  EXPECT_TRUE(result.newCategories.empty());
}

// In this layout spending is positive in the app's data, so signs are turned: -4.50 is stored as
// 4.50 and the refund of 3.00 as -3.00. The rest of each row becomes an edit tied to its
// transaction by id.
TEST(CSVImportRun, AMoneyAppRowCarriesItsBookkeeping) {
  const CSVImport::Result result =
      run("Date,Name,Amount,Category,Parent Category,Excluded,Tags,Note\n"
          "2024-03-05,Coffee,-4.50,Coffee Shops,Food,false,work; travel,\n"
          "2024-03-06,Refund,3.00,coffee shops,Food,TRUE,,Returned\n");

  ASSERT_EQ(result.transactions.size(), 2u);
  EXPECT_EQ(result.transactions[0].amount, dec("4.50"));
  EXPECT_EQ(result.transactions[0].bankCategory, "Coffee Shops");
  EXPECT_EQ(result.transactions[1].amount, dec("-3.00"));
  // "Coffee Shops" and "coffee shops" have the same slug, so the second row reuses the category
  // made by the first. The parent "Food" creates no category of its own.
  ASSERT_EQ(result.newCategories.size(), 1u);
  const Category& category = result.newCategories[0];
  EXPECT_EQ(category.id, "coffeeshops");
  EXPECT_EQ(category.name, "Coffee Shops");
  EXPECT_EQ(category.symbol, "tag");
  EXPECT_EQ(category.kind, CategoryKind::expense);
  EXPECT_EQ(category.groupID, "lifestyle");
  // Colors continue after the existing categories: the fifteen defaults take positions 0 to 14, so
  // the first new one is at 15 and gets color 3 of the six.
  EXPECT_EQ(category.colorIndex, 15 % 6);

  ASSERT_EQ(result.edits.size(), 2u);
  const TransactionEdit& first = result.edits[0];
  EXPECT_EQ(first.transactionID, result.transactions[0].id);
  EXPECT_EQ(first.categoryID, "coffeeshops");
  EXPECT_EQ(first.tags, (std::vector<std::string>{"work", "travel"}));
  EXPECT_EQ(first.reviewed, true);
  // "false" and an empty note leave their fields unset rather than storing a value, so the edit
  // holds only what the row really says. "TRUE" in the second row is read in any case.
  EXPECT_EQ(first.excluded, std::nullopt);
  EXPECT_EQ(first.note, std::nullopt);
  EXPECT_EQ(first.name, std::nullopt);
  EXPECT_EQ(first.updatedAt, now);
  EXPECT_EQ(first.device, "CSV import");
  const TransactionEdit& second = result.edits[1];
  EXPECT_EQ(second.categoryID, "coffeeshops");  // the same category, found again
  EXPECT_EQ(second.excluded, true);
  EXPECT_EQ(second.note, "Returned");
  EXPECT_EQ(second.tags, std::nullopt);
}

// The header alone decides the layout: the fourth cell is empty in these rows, yet the sign is
// turned and an edit is made. Parentheses mean a negative amount, so (12.00) is read as -12.00 and
// turned to 12.00.
TEST(CSVImportRun, EitherColumnMakesTheMoneyAppLayout) {
  for (const char* header : {"Date,Name,Amount,Parent Category\n", "date,name,amount,excluded\n"}) {
    const CSVImport::Result result = run(std::string(header) + "2024-03-05,Pay,(12.00),\n");
    ASSERT_EQ(result.transactions.size(), 1u) << header;
    EXPECT_EQ(result.transactions[0].amount, dec("12.00")) << header;
    ASSERT_EQ(result.edits.size(), 1u);  // reviewed, with nothing else
    EXPECT_EQ(result.edits[0].reviewed, true);
    EXPECT_EQ(result.edits[0].categoryID, std::nullopt);
  }
  // The same row without the fourth column keeps -12.00, which shows that a Name column alone
  // doesn't select the layout.
  EXPECT_EQ(run("Date,Name,Amount\n2024-03-05,Pay,(12.00)\n").transactions.at(0).amount,
            dec("-12.00"));
}

// With both separators the last one marks the decimals, so -1.234,00 is -1234.00. A single comma
// marks decimals before two digits (4,50) and thousands before three (1,234). A single dot before
// three digits could be either and is refused, as are uneven groups such as 1,23,4 and exponents,
// even a small one like 1e3.
TEST(CSVImportRun, AmountsReadAsMoneyAnywhereInTheApp) {
  struct Case {
    // Raw CSV text, not the bare amount: a value with a comma carries its own quotes, or the
    // reader would split it into two cells.
    const char* field;
    std::optional<const char*> amount;
  } cases[] = {
      {"\"4,50\"", "4.50"},
      {"\"$1,234.56\"", "1234.56"},
      {"-4.5", "-4.5"},
      {"\"1,234\"", "1234"},
      {"$(7.25)", "-7.25"},
      {"abc", std::nullopt},
      {"1e9999", std::nullopt},
      {"-1000000000000001", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"\"-1.234,00\"", "-1234.00"},
      {"\"1.234.567,89\"", "1234567.89"},
      {"1.234", std::nullopt},  // 1234 in some countries, 1.234 in others
      {"12.345", std::nullopt},
      {"\"1,234.5\"", "1234.5"},
      {"\"1,23,4\"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("Date,Name,Amount\n2024-03-05,X,") + c.field + "\n";
    if (c.amount) {
      const CSVImport::Result result = run(text);
      ASSERT_EQ(result.transactions.size(), 1u) << c.field;
      EXPECT_EQ(result.transactions[0].amount, dec(*c.amount)) << c.field;
    } else {
      // The refused row is the only one in its file, so nothing is left to import and run()
      // throws. Beside a readable row it would merely be counted as skipped.
      EXPECT_THROW(run(text), VellamorError) << c.field;
    }
  }
}

// Name and mask together identify an account. Card with 1111 and Card with 2222 are two accounts,
// and the fourth row finds the first again. A mask without a name isn't enough: that row falls to
// "Imported" and its mask 3333 is not used. Accounts are listed in the order in which rows first
// name them.
TEST(CSVImportRun, AccountsFromNamesAndMasks) {
  const CSVImport::Result result =
      run("Date,Name,Amount,Account,Account Mask\n"
          "2024-03-05,A,-1,Card,1111\n"
          "2024-03-05,B,-1,Card,2222\n"
          "2024-03-05,C,-1,,3333\n"
          "2024-03-05,D,-1,Card,1111\n"
          "2024-03-05,E,-1,Everyday Checking,\n");
  std::vector<std::pair<std::string, std::string>> accounts;
  for (const Account& a : result.accounts) accounts.emplace_back(a.id, a.name);
  EXPECT_EQ(accounts, (std::vector<std::pair<std::string, std::string>>{
                          {"conn:card1111", "Card \u2022\u20221111"},
                          {"conn:card2222", "Card \u2022\u20222222"},
                          {"conn:imported", "Imported"},
                          {"conn:everydaychecking", "Everyday Checking"}}));
  // No column gives the kind; it comes from the word in the account's name.
  EXPECT_EQ(result.accounts[3].kind, AccountKind::checking);
  EXPECT_EQ(result.transactions[3].accountID, "conn:card1111");
}

// Income or a transfer named in the Type cell sets the kind. With that cell empty the name can
// still do so, as "Transfer to Savings" shows, and otherwise the category is an expense. The
// fourth row repeats Salary as "regular" and changes nothing, because the category already exists
// by then.
TEST(CSVImportRun, NewCategoriesTakeTheirKindFromTheRowThatFirstNamesThem) {
  std::vector<Category> fifteen = Defaults::categories();
  // The expected colors below rest on this number, so a change to the defaults stops the test
  // here, with a clear cause, instead of as a list of wrong colors.
  ASSERT_EQ(fifteen.size(), 15u);
  const CSVImport::Result result =
      run("Date,Name,Amount,Category,Type\n"
          "2024-03-05,A,-1,Transfer to Savings,\n"
          "2024-03-05,B,100,Salary,Income\n"
          "2024-03-05,C,-1,Card Payment,Internal Transfer\n"
          "2024-03-05,D,-1,Salary,regular\n"
          "2024-03-05,E,-1,GROCERIES,\n"
          "2024-03-05,F,-1,\U0001F389,\n",
          fifteen);
  struct Expected {
    const char* name;
    CategoryKind kind;
    const char* group;
    // New categories sit at positions 15 to 18 and take the position modulo 6: 3, 4, 5 and 0.
    // GROCERIES matches a default and uses up no position.
    std::int64_t color;
  } expected[] = {{"Transfer to Savings", CategoryKind::transfer, "transfers", 3},
                  {"Salary", CategoryKind::income, "income", 4},
                  {"Card Payment", CategoryKind::transfer, "transfers", 5},
                  {"\U0001F389", CategoryKind::expense, "lifestyle", 0}};
  ASSERT_EQ(result.newCategories.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Category& category = result.newCategories[i];
    EXPECT_EQ(category.name, expected[i].name);
    EXPECT_EQ(category.kind, expected[i].kind) << category.name;
    EXPECT_EQ(category.groupID, expected[i].group) << category.name;
    EXPECT_EQ(category.colorIndex, expected[i].color) << category.name;
  }
  EXPECT_EQ(result.newCategories[0].id, "transfertosavings");
  // An emoji has an empty slug, which several categories would share as their id. A UUID, 32 hex
  // digits and 4 hyphens, keeps them apart.
  EXPECT_EQ(result.newCategories[3].id.size(), 36u);      // no letters: a new UUID
  EXPECT_EQ(result.edits.at(4).categoryID, "groceries");  // found whatever its case
  EXPECT_EQ(result.edits.at(3).categoryID, "salary");
}

// The whole cell has to be the word: "pending later" is not pending, and neither is another
// status.
TEST(CSVImportRun, StatusPendingInAnyCase) {
  const CSVImport::Result result =
      run("Date,Name,Amount,Status\n2024-03-05,A,-1,Pending\n2024-03-05,B,-1,PENDING\n"
          "2024-03-05,C,-1,posted\n2024-03-05,D,-1,pending later\n");
  std::vector<bool> pending;
  for (const Transaction& t : result.transactions) pending.push_back(t.pending);
  EXPECT_EQ(pending, (std::vector<bool>{true, true, false, false}));
}

// A row that can't be used is left out and counted under one reason, and the rows after it are
// still read. A row of blank cells is no row at all and is counted nowhere, so trailing lines of
// commas don't look like lost data.
TEST(CSVImportRun, RowsThatCannotBeReadAreSkippedAndCounted) {
  using Skipped = CSVImport::Skipped;
  // One byte over the limit and exactly at it, so the cases hold both sides of the boundary.
  const std::string longName(CSVImport::maxFieldBytes + 1, 'x');
  const std::string longestName(CSVImport::maxFieldBytes, 'x');
  struct Case {
    const char* name;
    std::string text;
    // Amounts identify the rows: each case gives the rows it expects to lose another amount than
    // the one it keeps, or an unreadable one.
    std::vector<std::string> amounts;  // of the rows read
    // Counts not named in a case stay zero, so {} also asserts that nothing was skipped.
    Skipped skipped;
  } cases[] = {
      // Half the header's cells, rounded down, is enough: 2 of 5, but not 2 of 6.
      {"half the header's cells", "Date,Amount,Name,Category,Note\n2024-03-05,-1\n", {"-1"}, {}},
      {"fewer than half",
       "Date,Amount,Name,Category,Note,Tags\n2024-03-05,-1\n2024-03-05,-2,Kept\n",
       {"-2"},
       Skipped{.tooShort = 1}},
      {"a date or amount that cannot be read",
       "Date,Name,Amount\n"
       "5 March 2024,Late,-1\n"
       "2024-03-07,No amount,\n"
       "2024-03-08,Ambiguous,1.234\n"
       "2024-03-08,Kept,-2\n",
       {"-2"},
       Skipped{.unreadable = 3}},
      {"blank lines and rows of blank cells are no rows",
       "Date,Name,Amount\n\n2024-03-08,Kept,-2\n,,\n , \t,\n\"\",,\n",
       {"-2"},
       {}},
      {"a field longer than any bank writes",
       "Date,Name,Amount\n2024-03-08," + longName + ",-1\n2024-03-09," + longestName + ",-2\n",
       {"-2"},
       Skipped{.tooLong = 1}},
      {"a quoted field too long",
       "Date,Name,Amount\n2024-03-08,\"" + longName + "\",-1\n2024-03-09,\"a\"\"b\",-2\n",
       {"-2"},
       Skipped{.tooLong = 1}},
      {"a long field beyond the columns read counts not",
       "Date,Name,Amount\n2024-03-08,A,-1" + std::string(CSVImport::maxColumns, ',') + longName +
           "\n",
       {"-1"},
       {}},
      {"every reason at once",
       "Date,Name,Amount,Note\n2024-03-08,A,x,\n2024-03-08\n2024-03-08,A,-1," + longName +
           "\n2024-03-08,Kept,-2,\n",
       {"-2"},
       Skipped{.unreadable = 1, .tooShort = 1, .tooLong = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSVImport::Result result = run(c.text);
    std::vector<std::string> amounts;
    for (const Transaction& t : result.transactions) amounts.push_back(t.amount.toString());
    EXPECT_EQ(amounts, c.amounts);
    EXPECT_EQ(result.skipped, c.skipped);
  }
  // The longest field that is kept is kept whole.
  const CSVImport::Result longest =
      run("Date,Name,Amount\n2024-03-09,\"" + longestName + "\",-2\n");
  ASSERT_EQ(longest.transactions.size(), 1u);
  EXPECT_EQ(longest.transactions[0].description, longestName);
}

// Only the first maxColumns columns are looked at for names, yet a wider file must still import.
// What matters is how widths are compared: a row needs half the header's cells, so both have to be
// counted in the same way. If rows were cut at maxColumns and the header were not, even the full
// row would have too few.
TEST(CSVImportRun, AHeaderWiderThanTheColumnsReadFindsItsColumnsAmongTheFirst) {
  std::string wide = "Date,Name,Amount";
  for (std::size_t i = 0; i < 3 * CSVImport::maxColumns; ++i) wide += ",";
  // Rows as wide as the header, and as short as half of it, are rows.
  const std::string row = "2024-03-05,Coffee,-4.50" + std::string(3 * CSVImport::maxColumns, ',');
  // Half of the added commas, and two more between the three filled cells, put this row just above
  // half of the header's width.
  const std::string half =
      "2024-03-06,Bagel,-3.00" + std::string(3 * CSVImport::maxColumns / 2, ',');
  const CSVImport::Result result = run(wide + "\n" + row + "\n" + half + "\n");
  EXPECT_EQ(result.transactions.size(), 2u);
  EXPECT_EQ(result.skipped, CSVImport::Skipped{});
  // A column named only past them is not found.
  EXPECT_THROW(run(std::string(CSVImport::maxColumns, ',') + "Date,Name,Amount\n"), VellamorError);
}

// The number is the sum of all reasons (4 + 1 + 2 = 7), and reasons with a zero count are left
// out. Two are joined by "or", three by commas and a final "or", always in the same order. With
// nothing skipped the sentence is empty, so a caller can tell from it whether there is anything to
// say.
TEST(CSVImportRun, TheSentenceOnSkippedRows) {
  using Skipped = CSVImport::Skipped;
  const struct {
    Skipped skipped;
    std::string sentence;
  } cases[] = {
      {{}, ""},
      {Skipped{.unreadable = 1}, "1 row was skipped: a date or amount could not be read."},
      {Skipped{.unreadable = 2}, "2 rows were skipped: a date or amount could not be read."},
      {Skipped{.tooShort = 3}, "3 rows were skipped: a row had too few columns."},
      {Skipped{.tooLong = 1}, "1 row was skipped: a field was too long."},
      {Skipped{.unreadable = 1, .tooLong = 1},
       "2 rows were skipped: a date or amount could not be read or a field was too long."},
      {Skipped{.unreadable = 4, .tooShort = 1, .tooLong = 2},
       "7 rows were skipped: a date or amount could not be read, a row had too few columns, or "
       "a field was too long."},
  };
  for (const auto& c : cases) EXPECT_EQ(CSVImport::skippedSentence(c.skipped), c.sentence);
}

// Files with equal keys count as the same source, so next month's export under a new date matches
// last month's. Eight digits are removed only if they form a real date in one of three orders:
// 31122026 has no month 31 but works day first, while 12345678 and 20261317 fit none and stay.
// Digits that might number an account have to stay too, or two accounts would be merged.
TEST(CSVConnectionKey, DatesInTheNameAndLetterCaseDoNotCount) {
  const struct {
    const char* first;
    const char* later;
    bool same;
  } cases[] = {
      {"Chase1234_Activity_20261217.CSV", "Chase1234_Activity_20270117.CSV", true},
      {"Chase1234_Activity_20261217.CSV", "chase1234_activity_20270117.csv", true},
      {"Chase1234_Activity_20261217.CSV", "Chase5678_Activity_20261217.CSV", false},
      {"Chase1234_Activity_20261217.CSV", "Chase1234_Activity.CSV", true},
      {"export-12172026.csv", "export-01172027.csv", true},  // MMddyyyy
      {"export-31122026.csv", "export-31012027.csv", true},  // ddMMyyyy
      {"stmt_202612171030.csv", "stmt_20270117083000.csv", true},
      {"2026-12-17_transactions.csv", "2027-01-17_transactions.csv", true},
      {"Statement 12-17-2026.csv", "Statement 1-17-2027.csv", true},
      {"activity 12.17.26.csv", "activity 01.17.27.csv", true},
      {"Discover-Statement-2026-12.csv", "Discover-Statement-2027-01.csv", true},
      {"export_2026_12_17_10_30_45.csv", "export_2027_01_17_08_00_00.csv", true},
      {"Card-2019.csv", "Card-2020.csv", false},          // four digits are an account's
      {"copilot.csv", "copilot (1).csv", false},          // a second download may be another file
      {"acct-12345678.csv", "acct-87654321.csv", false},  // not dates
      {"export-1734441234.csv", "export-1737119634.csv", false},
      {"Chase1234_Activity_20261317.CSV", "Chase1234_Activity_20270117.CSV", false},  // month 13
  };
  for (const auto& c : cases) {
    // Only equality is checked here, so the message prints both keys to show which part was kept
    // or removed.
    EXPECT_EQ(CSVImport::connectionKey(c.first) == CSVImport::connectionKey(c.later), c.same)
        << c.first << " / " << c.later << ": " << CSVImport::connectionKey(c.first) << " / "
        << CSVImport::connectionKey(c.later);
  }
  // The separator next to the date goes with it: the underscore before it here, the one after it
  // in the next line. Otherwise a name with a date and the same name without one would differ.
  EXPECT_EQ(CSVImport::connectionKey("Chase1234_Activity_20261217.CSV"), "chase1234_activity.csv");
  EXPECT_EQ(CSVImport::connectionKey("2026-12-17_Transactions.csv"), "transactions.csv");
  EXPECT_EQ(CSVImport::connectionKey("ÉPARGNE_2026-12-17.csv"), "épargne.csv");
}

// A file that gives no transaction, or that cannot be read to its end, imports nothing and
// says why.
TEST(CSVImportRun, FilesThatCannotBeImported) {
  // This message comes from the header check, which precedes the look for transactions: the "no
  // name" case has only a header and still gets this text. A header with semicolons is one single
  // cell, so no column is found in it.
  const std::string columns = "Vellamor needs date, name (or description) and amount columns.";
  const auto unclosed = [](int line) {
    return "The file ends inside a quoted field that starts on line " + std::to_string(line) +
           ". Check the quotes on that line, then import the file again.";
  };
  // An open quote swallows all of these rows into one field. The message must still name the line
  // of the quote, not the end of the file a thousand lines further down.
  std::string manyRows;
  for (int i = 0; i < 1000; ++i) manyRows += "2024-03-07,Row,-1\n";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", "The file is empty."},
      {"blank lines", "\n\n\r\n", "The file is empty."},
      {"semicolons", "Date;Name;Amount\n2024-03-05;A;-1\n", columns},
      {"no amount", "Date,Name,Value\n2024-03-05,A,-1\n", columns},
      {"no name", "Date,Memo,Amount\n", columns},
      {"Latin-1 text", "Date,Name,Amount\n2024-03-05,Caf\xE9,-1\n",
       "That file isn't UTF-8 text. Save it as CSV UTF-8 and import it again."},
      {"only a header", "Date,Name,Amount\n", "The file has no transactions below its header."},
      {"only blank rows below the header", "Date,Name,Amount\r\n\r\n,,\r\n \"\",\n",
       "The file has no transactions below its header."},
      {"every row skipped", "Date,Name,Amount\n5 March 2024,Late,-1\n2024-03-06,Big,1e3\n",
       "Nothing was imported. 2 rows were skipped: a date or amount could not be read."},
      {"a quote left open among many rows",
       "Date,Name,Amount\n2024-03-05,A,-1\n2024-03-06,\"Bagel,-3\n" + manyRows, unclosed(3)},
      {"a quote opened inside a field", "Date,Name,Amount\r\n2024-03-05,Joe\"s,-1\r\n" + manyRows,
       unclosed(2)},
      {"after quoted line breaks",
       "Date,Name,Amount\n2024-03-05,\"Two\nlines\",-1\n2024-03-06,B,\"-3\n" + manyRows,
       unclosed(4)},
      {"in the header", "Date,\"Name,Amount\n" + manyRows, unclosed(1)},
      {"a lone quote at the end", "Date,Name,Amount\n2024-03-05,A,-1\n\"", unclosed(3)},
  };
  for (const Case& c : cases) {
    try {
      run(c.text);
      // Reached only if run() returns, which would otherwise let the case pass without a check.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid) << c.name;
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
  }
}

// NUL bytes would cut a text short in the window and in other programs; none is kept.
TEST(CSVImportRun, NULBytesAreDroppedFromTexts) {
  // The s suffix keeps the literal whole; as a plain C string it would end after "Da". The NULs
  // sit in the header, a name, an amount, an account and a quoted note, so header matching and
  // number reading are covered as well as the stored texts.
  const CSVImport::Result result =
      run("Da\0te,Name,Amount,Account,Note\n2024-03-05,Cof\0fee,-4\0.50,Che\0cking,\"a\0b\"\n"s);
  ASSERT_EQ(result.transactions.size(), 1u);
  EXPECT_EQ(result.transactions[0].description, "Coffee");
  EXPECT_EQ(result.transactions[0].amount, dec("-4.50"));
  ASSERT_EQ(result.accounts.size(), 1u);
  EXPECT_EQ(result.accounts[0].name, "Checking");
  ASSERT_EQ(result.edits.size(), 1u);
  EXPECT_EQ(result.edits[0].note, "ab");
}

// If the mark were kept, the first header cell would be the mark and "Date", match no alias, and
// the file would be refused. The literal is split in two because "Da" are hex digits and would be
// read as part of the \xBF escape.
TEST(CSVImportRun, AByteOrderMarkBeforeTheHeaderIsIgnored) {
  EXPECT_EQ(run("\xEF\xBB\xBF"
                "Date,Name,Amount\n2024-03-05,A,-1\n")
                .transactions.size(),
            1u);
}

// Exports overlap, so a row imported again must get the id it had before: edits refer to
// transactions by that id. The later file holds rent, bagel, coffee, rent, so coffee moves from
// index 0 to 2 and keeps its id. The first of two identical rows has the plain id and the second
// adds ":2".
TEST(CSVImportIDs, FollowTheRowsContentNotItsPosition) {
  const std::string header = "Date,Name,Amount\n";
  const std::string coffee = "2024-03-05,Coffee,-4.50\n";
  const std::string bagel = "2024-03-05,Bagel,-3.00\n";
  const std::string rent = "2024-03-01,Rent,-1200\n";

  const std::vector<std::string> first = ids(run(header + coffee + bagel));
  // A later export: a new row above, the same rows in another order, a new row below.
  const std::vector<std::string> later = ids(run(header + rent + bagel + coffee + rent));

  ASSERT_EQ(later.size(), 4u);
  EXPECT_EQ(later[2], first[0]);  // coffee
  EXPECT_EQ(later[1], first[1]);  // bagel
  EXPECT_NE(first[0], first[1]);
  // Identical rows are told apart by a counter, in file order.
  EXPECT_EQ(later[3], later[0] + ":2");
  // One amount written two ways is one transaction; another amount is another.
  EXPECT_EQ(ids(run(header + "2024-03-05,Coffee,-4.5\n"))[0], first[0]);
  // Amount and day are both part of the id: a cent more or the next day makes another transaction,
  // although the name is the same.
  EXPECT_NE(ids(run(header + "2024-03-05,Coffee,-4.51\n"))[0], first[0]);
  EXPECT_NE(ids(run(header + "2024-03-06,Coffee,-4.50\n"))[0], first[0]);
}

}  // namespace
}  // namespace vellamor
