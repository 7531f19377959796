// The CSV export of the ledger: one line per ledger entry, newest first, showing each
// transaction as the user sees it (name, category, note, tags and exclusion after edits and
// rules), for a spreadsheet or another money app. Split parts, refund links, matched rules
// and the edited flag are not exported; a split transaction is one line with its whole
// amount. Nothing from the keychain is read, so no secret can reach the text.
//
// Lines end with a line feed, the last one too. A value holding a comma, a double quote, a
// carriage return or a line feed is written in double quotes with its double quotes
// doubled; other values are written as they are. Pure apart from csv(ledger) reading the
// clock; any thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vellamor {

class Ledger;

namespace Backup {

// The 13 column names of the header line, in order.
const std::array<std::string_view, 13>& csvHeader();

// The export, with recurring charges as of `today` (a day key): an entry's "recurring"
// column holds its name when its merchant has a recurring charge the user has not
// dismissed.
std::string csv(const Ledger& ledger, std::string_view today);

// The export as of today.
std::string csv(const Ledger& ledger);

}  // namespace Backup

}  // namespace vellamor
