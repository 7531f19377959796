/*
 * Runs raw card-statement descriptors through Defaults::cleanName and compares each result with a
 * hand-written merchant name. The shared ASCII table is used twice: first as it stands, then with
 * a non-ASCII word appended, so one set of expectations covers both the ASCII and the Unicode
 * path. A third test holds inputs whose letters, digits or bytes have no ASCII counterpart. A
 * change to the prefix, cut or casing rules therefore has to hold on both paths.
 */
#include "kit/ledger/MerchantName.h"

#include <gtest/gtest.h>

#include <string>

namespace vellamor {
namespace {

struct Case {
  const char* name;
  const char* raw;
  const char* expected;
  // Appending a word changes the result (the name is empty, a prefix loses its space, or
  // the fallback to the first three words would take the new word).
  bool growsWithWords = false;
};

// The rows pin the order of work: strip prefixes, cut the words, then fix the case. A word with a
// '#' or three digits ends the name, as do two capitals from the third word on. If the first word
// already stops, the first three words are kept: "CHECKCARD 0314 SAFEWAY #1234" loses its prefix,
// stops at the four digits of 0314, and so gives "0314 Safeway #1234". Names that mix capitals and
// small letters keep their case.
const Case kAsciiCases[] = {
    // Processor prefixes
    {"square prefix, cut at #, title-cased", "SQ *BLUE BOTTLE COFFEE #123 OAKLAND CA",
     "Blue Bottle Coffee"},
    {"square prefix without space", "SQ*BLUE BOTTLE", "Blue Bottle"},
    {"toast prefix, two digits stay", "TST* JOES PIZZA 02", "Joes Pizza 02"},
    {"toast prefix without space", "TST*JOES PIZZA", "Joes Pizza"},
    {"paypal", "PAYPAL *NETFLIX", "Netflix"},
    {"pp", "PP*SPOTIFY", "Spotify"},
    {"two prefixes in table order", "POS DEBIT CARD PURCHASE SHELL OIL", "Shell Oil"},
    {"an earlier prefix is not retried", "DEBIT CARD PURCHASE POS SHELL", "Pos Shell"},
    {"each prefix at most once", "SQ *SQ *FOO BAR", "Sq *foo Bar"},
    {"different prefixes in turn", "SQ *SQ*FOO", "Foo"},
    {"prefix test is case-insensitive, mixed rest keeps case", "sq *Corner Deli", "Corner Deli"},
    {"lower-case prefix", "pos shell", "Shell"},
    {"prefix needs its space", "POS", "Pos", true},
    {"prefix only at the very start", "  SQ *FOO", "Sq *foo"},
    {"authorized-on prefix, date stops first word", "PURCHASE AUTHORIZED ON 03/14 SHELL OIL",
     "03/14 Shell Oil"},
    {"ach", "ACH ACME CORP PAYROLL", "Acme Corp Payroll"},
    {"checkcard", "CHECKCARD 0314 SAFEWAY #1234", "0314 Safeway #1234"},
    {"only a prefix", "SQ *", "", true},
    // Cut
    {"state code after three words", "STARBUCKS STORE SEATTLE WA", "Starbucks Store Seattle"},
    {"state code after two words", "AB CD EF", "Ab Cd"},
    {"two capitals in first position", "CA CAFE", "Ca Cafe"},
    {"two capitals in second position", "CA CA CAFE", "Ca Ca Cafe"},
    {"small two-letter word is no state code", "JOES PIZZA ca", "JOES PIZZA ca"},
    {"letter and digit is no state code", "JOES PIZZA C4", "Joes Pizza C4"},
    {"three capitals are no state code", "JOES PIZZA CAS", "Joes Pizza Cas"},
    {"three digits stop", "JOES PIZZA 123", "Joes Pizza"},
    {"digits counted anywhere", "JOES PIZZA A1B2C3", "Joes Pizza"},
    {"two digits and a letter stay", "JOES PIZZA 7B", "Joes Pizza 7b"},
    {"hash inside a word stops", "JOES PIZZA NO#5", "Joes Pizza"},
    {"first word stops: first three words", "#4521 SHELL OIL", "#4521 Shell Oil"},
    {"first three words at most", "#4521 SHELL OIL STATION", "#4521 Shell Oil"},
    {"first word stops, fewer words", "#12", "#12", true},
    {"first word stops, no letters", "123 456", "123 456", true},
    {"runs of spaces", "  BLUE   BOTTLE  ", "Blue Bottle"},
    {"tab is not a separator", "FOO\tBAR BAZ", "Foo\tbar Baz"},
    {"only spaces", "     ", "", true},
    {"empty", "", "", true},
    // Casing
    {"llc in capitals", "ACME WIDGETS LLC", "Acme Widgets LLC"},
    {"inc in capitals", "BIG RIVER INC", "Big River INC"},
    {"all small letters", "acme widgets llc", "Acme Widgets LLC"},
    {"llc only as a whole word", "LLCX SHOP", "Llcx Shop"},
    {"mixed case unchanged", "Trader Joe's", "Trader Joe's"},
    {"mixed case with capitals unchanged", "McDONALD'S", "McDONALD'S"},
};

TEST(MerchantNameTest, AsciiNames) {
  for (const Case& c : kAsciiCases) {
    EXPECT_EQ(Defaults::cleanName(c.raw), c.expected) << c.name;
  }
}

// A trailing stop word with a non-ASCII letter sends the same names through the Unicode
// path, which must agree with the ASCII one.
TEST(MerchantNameTest, UnicodePathAgreesOnAsciiNames) {
  for (const Case& c : kAsciiCases) {
    // For these rows the extra word would survive: "#12" stops at its first word, so the
    // three-word fallback would also take the appended one.
    if (c.growsWithWords) continue;
    // The '#' makes the added word a stop word in any position, so the expected name stays the
    // same. Its é is a small letter, so the case test must look only at the words kept; otherwise
    // "BIG RIVER INC" would count as mixed case and stay in capitals.
    EXPECT_EQ(Defaults::cleanName(std::string(c.raw) + " #\u00E9"), c.expected) << c.name;
  }
}

TEST(MerchantNameTest, UnicodeNames) {
  // Lengths are counted in characters as a reader sees them, not in bytes or code points. The
  // ligature U+FB06 upper-cases to the two letters ST, so three characters of input match the four
  // of "TST*"; removing four would eat the J of JOES. Likewise A with its enclosing circle plus B
  // is two capitals, and as a third word it is cut like a state code.
  const Case cases[] = {
      {"accented capitals title-cased", "CAFÉ DE FLORE PARIS", "Café De Flore Paris"},
      {"decomposed accent is one character", "CAFE\u0301 DE FLORE", "Café De Flore"},
      {"accented small letters", "crème brûlée bar", "Crème Brûlée Bar"},
      {"mixed case keeps its accents", "Café de Flore", "Café de Flore"},
      {"arabic-indic digits are numeric", "CAFE \u0661\u0662\u0663 DOWNTOWN", "Cafe"},
      {"two arabic-indic digits stay", "CAFE \u0661\u0662 DOWNTOWN", "Cafe \u0661\u0662 Downtown"},
      {"roman numeral and superscripts are numeric", "BAR ROMA \u216B\u00B2\u00B3", "Bar Roma"},
      {"accented state code", "BOULANGERIE PARIS \u00C9\u00CE", "Boulangerie Paris"},
      {"state code after accented words", "ZÜRICH BÄCKEREI ZH", "Zürich Bäckerei"},
      {"combining mark stays with its letter", "BIG RIVER A\u20DDB", "Big River"},
      {"greek final sigma", "ΟΔΟΣ ΚΑΦΕ", "Οδος Καφε"},
      {"dotted capital I in the root locale", "İSTANBUL KEBAP", "İstanbul Kebap"},
      {"ligature prefix removed as one character", "T\uFB06*JOES PIZZA", "Joes Pizza"},
      {"long s upper-cases to S", "\u017FQ *BLUE BOTTLE", "Blue Bottle"},
      {"no-break space is no separator", "BLUE\u00A0BOTTLE COFFEE", "Blue\u00A0bottle Coffee"},
      {"ill-formed bytes become U+FFFD", "CAFE \xFF", "Cafe \uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Defaults::cleanName(c.raw), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vellamor
