// CSVImport: reads the text of a CSV file exported by a bank or by another money app into
// the records of one CSV connection: the accounts the file names, its transactions, the
// bookkeeping it carries (categories, notes, tags, reviewed and excluded state) as
// transaction edits, and the categories the workspace does not have yet.
//
// Two layouts share one header detection: a plain bank export (a date, a name and a
// signed amount, perhaps category and account columns), and a money-app export with
// categories, recognised by a "parent category" or "excluded" column, whose amounts count
// money out as positive and whose rows carry the user's bookkeeping (this app's own CSV
// export is one).
//
// A transaction's id comes from the row's content, not its position: the account id, the
// day and a short digest of the amount and the description, plus a counter for rows that
// are identical in all of these. So importing a later export that has more rows adds only
// the new ones, and an edit read from one row never lands on another purchase.
//
// Pure functions; nothing is stored here (BankSync::importCSV writes the result). Any
// thread. Errors: VellamorError::invalid for an empty file or a header without the needed
// columns; rows that cannot be read are skipped (among them amounts beyond what anybody
// can enter, Money::maxEntered).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Timestamp.h"
#include "kit/model/Account.h"
#include "kit/model/Category.h"
#include "kit/model/Transaction.h"

namespace vellamor::CSVImport {

struct Result {
  std::vector<Account> accounts;          // one per account id, in order of first row
  std::vector<Transaction> transactions;  // one per accepted row, in file order
  std::vector<TransactionEdit> edits;     // at most one per accepted row, in file order
  std::vector<Category> newCategories;    // named in the file, not in the workspace
};

// The device name of the edits an import carries.
inline constexpr std::string_view device = "CSV import";
// The account of rows that name none.
inline constexpr std::string_view fallbackAccountName = "Imported";

// Why a file in another text encoding is refused.
inline constexpr std::string_view notUTF8 =
    "That file isn't UTF-8 text. Save it as CSV UTF-8 and import it again.";

// Reads the file (a byte order mark before the header is skipped). `now` stamps balance
// dates, import times and edits, and decides the century of two-digit years. Throws
// VellamorError::invalid: notUTF8 for text that is not UTF-8, "The file is empty." when no
// row is left after parsing, and "Vellamor needs date, name (or description) and amount
// columns." when the header lacks one of them.
Result run(std::string_view text, std::string_view connectionID,
           std::span<const Category> categories, Timestamp now);

// The rows of the text: comma-separated fields, double quotes around fields that hold
// commas, quotes or line breaks (a doubled quote inside reads as one), CR LF read as LF,
// blank lines dropped. A lone CR is an ordinary character.
std::vector<std::vector<std::string>> parseRows(std::string_view text);

// The index of the first header cell (lower-cased and trimmed) equal to the first alias
// that occurs; nothing when none does.
std::optional<std::size_t> column(std::span<const std::string_view> aliases,
                                  std::span<const std::string> header);

// The row's cell at the column with blanks trimmed; empty when the column is absent or
// the row is shorter.
std::string field(std::optional<std::size_t> column, std::span<const std::string> row);

// The pieces of a tags field split at commas and semicolons, trimmed, empty ones dropped.
std::vector<std::string> splitTags(std::string_view text);

// The day key of a date field: "yyyy-MM-dd" at its start (a timestamp gives its day),
// else the whole text as "M/d/yyyy", "MM/dd/yyyy", "M/d/yy" or "MMM d, yyyy" (English
// month abbreviations), tried in that order. Read strictly: "yyyy" is exactly four digits,
// "yy" exactly two (taken within the 80 years before and 20 after `referenceYear`), and
// the date must exist. Nothing otherwise.
std::optional<std::string> parseDate(std::string_view text, int referenceYear);

// Lower-cased, keeping only the characters that are letters or numbers.
std::string slug(std::string_view text);

}  // namespace vellamor::CSVImport
