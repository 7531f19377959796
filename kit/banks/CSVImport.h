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
// Rows are read one at a time, as views into the text where they need no unquoting, so an
// import takes little memory beyond the file and the records it makes, whatever the file
// holds (millions of empty fields, one endless line).
//
// Pure functions; nothing is stored here (BankSync::importCSV writes the result). Any
// thread. Errors: VellamorError::invalid for a file that gives no transaction or cannot be
// read to its end (see run()); rows that cannot be read are skipped and counted (among
// them amounts beyond what anybody can enter, Money::maxEntered, and fields longer than
// maxFieldBytes).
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

// The longest field a row may have, in bytes: a bank's description is at most a few
// hundred characters and a note a few paragraphs; a longer field is not a bank's text.
inline constexpr std::size_t maxFieldBytes = 16 * 1024;
// Cells of a row past this many are counted but never read: exports have a few dozen
// columns, and the columns this import reads are found among the first ones.
inline constexpr std::size_t maxColumns = 1024;

// Rows left out of an import, by why. Blank lines and rows of blank cells are not rows.
struct Skipped {
  std::size_t unreadable = 0;  // a date or an amount that could not be read
  std::size_t tooShort = 0;    // fewer cells than half the header's
  std::size_t tooLong = 0;     // a field longer than maxFieldBytes
  std::size_t total() const { return unreadable + tooShort + tooLong; }
  bool operator==(const Skipped&) const = default;
};

struct Result {
  std::vector<Account> accounts;          // one per account id, in order of first row
  std::vector<Transaction> transactions;  // one per accepted row, in file order
  std::vector<TransactionEdit> edits;     // at most one per accepted row, in file order
  std::vector<Category> newCategories;    // named in the file, not in the workspace
  Skipped skipped;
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
// VellamorError::invalid, so that nothing of such a file is imported: notUTF8 for text that
// is not UTF-8, "The file is empty." when no row is left after parsing, "Vellamor needs
// date, name (or description) and amount columns." when the header lacks one of them, a
// sentence naming the line of the quoted field the file ends inside, and one saying why
// when no row could be read (none below the header, or every one skipped).
Result run(std::string_view text, std::string_view connectionID,
           std::span<const Category> categories, Timestamp now);

// "2 rows were skipped: a date or amount could not be read." after an import's own
// sentence; empty when no row was.
std::string skippedSentence(const Skipped& skipped);

// The rows of a text, one at a time: comma-separated fields, double quotes around fields
// that hold commas, quotes or line breaks (a doubled quote inside reads as one), CR LF read
// as LF, blank lines dropped, NUL bytes dropped from fields. A lone CR is an ordinary
// character. A field is a view into the text, or into the reader's own copy when it needed
// unquoting or lost a NUL; either is valid until the next call of next().
class RowReader {
 public:
  explicit RowReader(std::string_view text) : text_(text) {}

  // Moves to the next row; false when none is left.
  bool next();
  // The row's first maxColumns fields; a field's text is cut after maxFieldBytes.
  std::span<const std::string_view> fields() const { return fields_; }
  // How many fields the row has, those past maxColumns included.
  std::size_t width() const { return width_; }
  // Whether one of fields() is longer than maxFieldBytes.
  bool tooLong() const { return tooLong_; }
  // How many bytes of the text lie before the next row.
  std::size_t offset() const { return at_; }
  // Where the quote opens that the text ended inside of, when it did (the row then runs to
  // the text's end); nothing when the row's quotes all close.
  std::optional<std::size_t> unclosedQuote() const { return unclosedQuote_; }

 private:
  struct Piece {
    std::size_t offset;  // into the text, or into copy_ when copied
    std::size_t size;
    bool copied;
  };
  // Reads one field from at_; true when the row goes on after it.
  bool readField();

  std::string_view text_;
  std::size_t at_ = 0;
  std::string copy_;  // the unquoted text of this row's fields that needed it
  std::vector<Piece> pieces_;
  std::vector<std::string_view> fields_;
  std::size_t width_ = 0;
  bool tooLong_ = false;
  std::optional<std::size_t> unclosedQuote_;
};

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

// What finds a file's connection again: the file name lower-cased, without its date-like
// runs of digits (each with one space, "-", "_" or "." beside it), so that a bank's later export of
// the same account
// ("Chase1234_Activity_20270117.CSV" after "…_20261217.CSV") joins the first one's
// connection. A run is digits and single "-", "_" or "." between them; it is date-like as
// yyyyMMdd, MMddyyyy or ddMMyyyy (a time of day may follow yyyyMMdd), or as groups of
// year, month and day in one of those orders (two-digit years with two-digit groups),
// optionally followed by groups of two for the time, or as year and month. Years run from
// 1900 to 2099. Other digits stay (an account's last four, a download's "(1)").
std::string connectionKey(std::string_view fileName);

}  // namespace vellamor::CSVImport
