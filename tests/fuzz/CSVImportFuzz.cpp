/*
 * Feeds arbitrary bytes to the CSV importer and checks whatever comes back. An import may fail,
 * but only with an invalid error carrying a known message, and the check then ends. Otherwise
 * accounts are checked first, then transactions, then edits, because each step looks up IDs the
 * step before collected. A second import of the same bytes must then give the same transaction IDs
 * in the same order.
 */
#include <exception>
#include <set>
#include <string>
#include <string_view>

#include "kit/banks/CSVImport.h"
#include "kit/base/VellamorError.h"
#include "kit/model/Defaults.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {
namespace {

// Fixed rather than read from the clock, so a kept input behaves the same on every run.
const Timestamp importTime = *parseISO8601("2026-03-10T15:00:00Z");

}  // namespace

void fuzzCSVImport(std::string_view input) {
  const std::vector<Category> categories = Defaults::categories();
  CSVImport::Result result;
  try {
    result = CSVImport::run(input, "conn", categories, importTime);
  } catch (const VellamorError& error) {
    const std::string message = error.what();
    // These texts must match the importer's wording; the last two are prefixes because the message
    // continues with details. Another exception type is not caught here and leaves the harness.
    require(error.kind() == VellamorError::Kind::invalid &&
                (message == CSVImport::notUTF8 || message == "The file is empty." ||
                 message == "Vellamor needs date, name (or description) and amount columns." ||
                 message == "The file has no transactions below its header." ||
                 message.starts_with("Nothing was imported. ") ||
                 message.starts_with("The file ends inside a quoted field that starts on line ")),
            "an import failed with another error: " + message);
    return;
  }

  std::set<std::string> accounts;
  for (const Account& account : result.accounts) {
    require(account.id.starts_with("conn:"), "an account ID without its connection");
    require(accounts.insert(account.id).second, "two accounts with one ID");
    require(Account::fromJson(account.toJson()) == account, "an account does not read back");
  }
  std::set<std::string> ids;
  require(!result.transactions.empty(), "an import without transactions went through");
  for (const Transaction& transaction : result.transactions) {
    require(transaction.description.size() <= CSVImport::maxFieldBytes,
            "a description longer than a field may be");
    require(transaction.description.find('\0') == std::string::npos, "a description with a NUL");
    // An amount of 12.34 has scale 2 and passes, 12.345 has scale 3 and fails.
    require(transaction.amount.exponent() <= 0 && transaction.amount.scale() <= 2,
            "an amount with more than cents");
    require(accounts.contains(transaction.accountID), "a transaction of no account");
    // For account conn:a and day 2026-03-01 the ID must begin with conn:a:2026-03-01: and may end
    // in anything that keeps it unique.
    require(transaction.id.starts_with(transaction.accountID + ":" + transaction.day + ":"),
            "a transaction ID without its account and day");
    require(ids.insert(transaction.id).second, "two rows with one transaction ID");
    require(Transaction::fromJson(transaction.toJson()) == transaction,
            "transaction " + transaction.id + " does not read back as it was written");
  }
  std::set<std::string> edited;
  for (const TransactionEdit& edit : result.edits) {
    require(ids.contains(edit.transactionID), "an edit of no transaction");
    require(edited.insert(edit.transactionID).second, "two edits of one transaction");
    require(TransactionEdit::fromJson(edit.toJson()) == edit, "an edit does not read back");
  }
  for (const Category& category : result.newCategories) {
    require(Category::fromJson(category.toJson()) == category, "a category does not read back");
  }
  // The same file gives the same IDs: a second import finds every transaction again.
  const CSVImport::Result again = CSVImport::run(input, "conn", categories, importTime);
  // Comparing the sizes first keeps the index below within both lists.
  require(again.transactions.size() == result.transactions.size(), "a second reading differs");
  for (std::size_t i = 0; i < again.transactions.size(); ++i) {
    require(again.transactions[i].id == result.transactions[i].id, "IDs change between readings");
  }
}

}  // namespace vellamor::fuzz
