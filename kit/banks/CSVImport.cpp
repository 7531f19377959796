/*
 * Turns the text of a CSV file into accounts, transactions, new categories and edits, and works
 * out from a file name which connection a later export belongs to. run() pulls rows from
 * RowReader, finds the columns by their header names, and passes the cells through the date,
 * amount and slug helpers. The ids it makes come from the content of the rows, so importing the
 * same rows again gives the same ids. RowReader hands out views that last until its next row, so
 * whatever is kept must be copied first. Rows that can't be used are counted by reason, while an
 * unusable file throws.
 */
#include "kit/banks/CSVImport.h"

#include <simdjson.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include "kit/base/DayKey.h"
#include "kit/base/Digest.h"
#include "kit/base/Identifier.h"
#include "kit/base/MoneyText.h"
#include "kit/base/UnicodeText.h"
#include "kit/base/VellamorError.h"
#include "kit/model/Enums.h"
#include "kit/model/Money.h"

namespace vellamor::CSVImport {
namespace {

using Aliases = std::array<std::string_view, 4>;

// Column aliases, tried in order; unused places stay empty.
constexpr Aliases dateAliases = {"date", "transaction date", "posted date"};
constexpr Aliases amountAliases = {"amount"};
constexpr Aliases nameAliases = {"name", "description", "payee", "merchant"};

// Counts the places before the first empty one. An empty alias left in would match a header cell
// that is blank. The span points into `aliases`, which must outlive it.
std::span<const std::string_view> used(const Aliases& aliases) {
  std::size_t count = 0;
  while (count < aliases.size() && !aliases[count].empty()) ++count;
  return {aliases.data(), count};
}

// Blanks are white space other than line breaks (space separators and tabs).
bool isBlank(UChar32 c) {
  // The test against 0x7F keeps the ICU lookup to characters beyond ASCII, such as the no-break
  // space.
  return c == ' ' || c == '\t' || (c > 0x7F && u_charType(c) == U_SPACE_SEPARATOR);
}

// Steps over whole code points from both ends, so a character of several bytes is never cut. The
// result is a view into the same bytes. A line feed is no blank, so one at the end of a quoted
// field stays.
std::string_view trimmedBlanks(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  auto length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    if (!isBlank(c)) break;
    start = next;
  }
  while (length > start) {
    std::int32_t previous = length;
    UChar32 c;
    U8_PREV(s, start, previous, c);
    if (!isBlank(c)) break;
    length = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length - start));
}

// Changes the bytes A to Z alone, which leaves UTF-8 sequences as they were.
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Brings " Date " to "date", so that column() can compare with the lower-case aliases by plain
// equality.
std::string headerCell(std::string_view cell) { return unicode::lowerCased(trimmedBlanks(cell)); }

// ---- dates ----

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `min` to `max` digits at `at`; advances past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t min,
                          std::size_t max) {
  // `at` moves on success alone. Digits beyond `max` are left unread, so the caller's next literal
  // or its end-of-text check refuses them: in "3/5/20245" the year reads as 2024 and the 5 left
  // over fails the date. Callers ask for at most four digits, which an int holds.
  std::size_t count = 0;
  int value = 0;
  while (at + count < text.size() && count < max && isDigit(text[at + count])) {
    value = value * 10 + (text[at + count] - '0');
    ++count;
  }
  if (count < min) return std::nullopt;
  at += count;
  return value;
}

// `at` must not be past the end, as substr would throw. Both this and digits() advance over
// matched characters alone, which keeps it so.
bool literal(std::string_view text, std::size_t& at, std::string_view expected) {
  if (text.substr(at, expected.size()) != expected) return false;
  at += expected.size();
  return true;
}

// The range checks come first so that the text is always ten characters and fits the buffer;
// DayKey then judges whether the month has that day.
std::optional<std::string> dayKey(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  if (!DayKey::isValid(buffer)) return std::nullopt;  // 2/30 and the like
  return std::string(buffer);
}

// Picks the century that puts the year from 80 years before the reference year to 19 years after
// it. With 2026 as reference, 45 gives 2045, 46 gives 1946 and 99 gives 1999; with 2095, 05 first
// gives 2005 and is then raised to 2105.
int fullYear(int twoDigits, int referenceYear) {
  int year = referenceYear / 100 * 100 + twoDigits;
  if (year >= referenceYear + 20) year -= 100;
  if (year < referenceYear - 80) year += 100;
  return year;
}

// "M/d/yyyy" (monthDigits 1, dayDigits 1, yearDigits 4), "MM/dd/yyyy" (2, 2, 4), "M/d/yy".
std::optional<std::string> slashed(std::string_view text, std::size_t monthDigits,
                                   std::size_t dayDigits, std::size_t yearDigits,
                                   int referenceYear) {
  std::size_t at = 0;
  const auto month = digits(text, at, monthDigits, 2);
  if (!month || !literal(text, at, "/")) return std::nullopt;
  const auto day = digits(text, at, dayDigits, 2);
  if (!day || !literal(text, at, "/")) return std::nullopt;
  // The year needs exactly `yearDigits` digits and must end the text. So "3/5/24" fails the
  // four-digit form and "3/5/2024" fails the two-digit one, and neither is misread as the other.
  auto year = digits(text, at, yearDigits, yearDigits);
  if (!year || at != text.size()) return std::nullopt;
  if (yearDigits == 2) year = fullYear(*year, referenceYear);
  return dayKey(*year, *month, *day);
}

// "MMM d, yyyy" with English abbreviations ("Mar 5, 2024"), in any letter case.
std::optional<std::string> named(std::string_view text) {
  static constexpr std::array<std::string_view, 12> months = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // The first three bytes are compared below, and reading goes on at offset 3, which must lie
  // within the text.
  if (text.size() < 3) return std::nullopt;
  const std::string abbreviation = asciiLower(text.substr(0, 3));
  int month = 0;
  for (std::size_t i = 0; i < months.size(); ++i) {
    if (months[i] == abbreviation) month = static_cast<int>(i) + 1;
  }
  std::size_t at = 3;
  // The space must follow the three letters directly: "Mar 5, 2024" gives 2024-03-05, while "March
  // 5, 2024" is refused.
  if (month == 0 || !literal(text, at, " ")) return std::nullopt;
  const auto day = digits(text, at, 1, 2);
  if (!day || !literal(text, at, ", ")) return std::nullopt;
  const auto year = digits(text, at, 4, 4);
  if (!year || at != text.size()) return std::nullopt;
  return dayKey(*year, month, *day);
}

// The year in UTC. floor, unlike a cast, also takes moments before 1970 to the day they fall in.
int yearOf(Timestamp moment) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(moment)};
  return static_cast<int>(date.year());
}

// Amounts compared by value: "4.5" and "4.50" are one amount.
std::string canonicalAmount(const Decimal& amount) {
  std::string text = amount.toString();
  // Zeros are dropped after a decimal point alone, or "100" would become "1". "4.50" gives "4.5",
  // "3.00" gives "3", and "-0.00" ends as "0" by the last step.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

// The first 12 hexadecimal digits of the SHA-256 of the amount and the description.
std::string contentDigest(const Decimal& amount, std::string_view description) {
  // The line feed keeps the two parts apart: without it, amount 1 with "2x" and amount 12 with "x"
  // would give the same text. Changing anything here changes the ids of transactions already
  // stored, so a re-import would add them a second time.
  std::string content = canonicalAmount(amount);
  content += '\n';
  content += description;
  const auto digest = sha256(content);
  return hexLower(std::string_view(reinterpret_cast<const char*>(digest.data()), 6));
}

// Both texts must be lower-cased already. The words are looked for anywhere in them, and the
// file's type is asked before the name, so type "income" wins even for a category called "Transfer
// in".
CategoryKind kindOfNewCategory(std::string_view type, std::string_view lowerName) {
  if (type.find("income") != std::string_view::npos) return CategoryKind::income;
  if (type.find("transfer") != std::string_view::npos) return CategoryKind::transfer;
  if (lowerName.find("transfer") != std::string_view::npos) return CategoryKind::transfer;
  return CategoryKind::expense;
}

std::string_view groupOf(CategoryKind kind) {
  switch (kind) {
    case CategoryKind::income:
      return "income";
    case CategoryKind::transfer:
      return "transfers";
    case CategoryKind::expense:
      break;
  }
  return "lifestyle";
}

// CSVImport::field of a row that RowReader read.
std::string_view fieldView(std::optional<std::size_t> column,
                           std::span<const std::string_view> row) {
  // A row may have fewer cells than the header, so a column beyond its end reads as empty. The
  // result is a view into the row and ends with it.
  if (!column || *column >= row.size()) return {};
  return trimmedBlanks(row[*column]);
}

// `lower` must be in lower case already. Compares without building a lowered copy, as this runs
// for each row read.
bool equalsIgnoringASCIICase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The characters that end or change the reading of an unquoted stretch of a field.
bool isSpecial(char c) {
  // The cast to unsigned char matters for the index: where char is signed, bytes of UTF-8 beyond
  // ASCII are negative. The marks are all ASCII, so none can turn up inside a longer UTF-8
  // sequence.
  static constexpr auto table = [] {
    std::array<bool, 256> marks{};
    marks[static_cast<unsigned char>(',')] = true;
    marks[static_cast<unsigned char>('\n')] = true;
    marks[static_cast<unsigned char>('\r')] = true;
    marks[static_cast<unsigned char>('"')] = true;
    marks[0] = true;
    return marks;
  }();
  return table[static_cast<unsigned char>(c)];
}

}  // namespace

// Reads one row, passing over blank lines, and gives false at the end of the text. The views in
// fields_ point into the text or into copy_, which is cleared for the next row, so they must not
// be kept across calls.
bool RowReader::next() {
  while (at_ < text_.size()) {
    // Reset for a row that is about to be read, not on the call that finds the end. The mark of a
    // last row with an unclosed quote can therefore still be asked for after next() has given
    // false.
    unclosedQuote_.reset();
    copy_.clear();
    pieces_.clear();
    width_ = 0;
    tooLong_ = false;
    while (readField()) {
    }
    // A blank line is no row.
    if (width_ == 1 && pieces_[0].size == 0) continue;
    // The views are made once the whole row is read. copy_ may move in memory while it grows, so
    // the pieces hold offsets until then.
    fields_.clear();
    for (const Piece& piece : pieces_) {
      const std::string_view from = piece.copied ? std::string_view(copy_) : text_;
      fields_.push_back(from.substr(piece.offset, piece.size));
    }
    return true;
  }
  return false;
}

// Reads one field and gives true when a comma ended it, so that another field follows, even an
// empty one at the end of the text: "a,b," has three fields. A plain field stays a view into the
// text; a quote or a NUL byte switches it to a copy. Columns past maxColumns are read and counted
// in width_, but not kept.
bool RowReader::readField() {
  const bool kept = width_ < maxColumns;
  ++width_;
  const std::size_t start = at_;
  bool copied = false;  // the field's text is gathered in copy_ from `copyStart` on
  const std::size_t copyStart = copy_.size();
  // Appends to the copy, never past the bound (the field is refused then anyway), and
  // without NUL bytes: no bank's text holds one, and they cut a text short wherever it goes.
  const auto append = [&](std::string_view part) {
    if (!kept) return;
    while (!part.empty()) {
      // Takes the part up to the next NUL byte, then steps over that byte. `room` stops at one
      // byte past the bound, enough for finish() to see that the field was too long without
      // storing the rest of it.
      const std::size_t nul = std::min(part.find('\0'), part.size());
      const std::size_t room =
          maxFieldBytes + 1 - std::min(maxFieldBytes + 1, copy_.size() - copyStart);
      copy_.append(part.substr(0, std::min(nul, room)));
      part.remove_prefix(std::min(nul + 1, part.size()));
    }
  };
  // `end` is where the field's text stops, and `next` is where reading goes on, past the comma or
  // line break. `more` is passed through as readField()'s answer.
  const auto finish = [&](std::size_t end, std::size_t next, bool more) {
    if (kept) {
      const std::size_t size = copied ? copy_.size() - copyStart : end - start;
      if (size > maxFieldBytes) tooLong_ = true;
      pieces_.push_back({copied ? copyStart : start, std::min(size, maxFieldBytes), copied});
    }
    at_ = next;
    return more;
  };
  // Gathers the field in the copy from here on, with what was read of it so far.
  const auto copyFrom = [&](std::size_t here) {
    // Does nothing once the field is being copied, as the main loop has appended the earlier
    // stretches by then.
    if (copied) return;
    copied = true;
    append(text_.substr(start, here - start));
  };
  bool quoted = false;
  std::size_t opening = 0;  // of the quoted section being read
  while (true) {
    if (quoted) {
      // Everything up to the next quote belongs to the field, a CR LF read as LF.
      const std::size_t quote = std::min(text_.find('"', at_), text_.size());
      // Appending up to the CR and removing it alone leaves the LF at the front of the rest, where
      // a later append picks it up.
      std::string_view part = text_.substr(at_, quote - at_);
      for (std::size_t crlf = part.find("\r\n"); crlf != std::string_view::npos;
           crlf = part.find("\r\n")) {
        append(part.substr(0, crlf));
        part.remove_prefix(crlf + 1);
      }
      append(part);
      // The text ended inside the quotes. The offset of the opening quote is kept for the error
      // message, and the row ends here.
      if (quote == text_.size()) {
        unclosedQuote_ = opening;
        return finish(quote, quote, false);
      }
      // A doubled quote stands for one quote character, and the section goes on.
      if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
        append("\"");
        at_ = quote + 2;
      } else {
        quoted = false;  // the next character is read as outside a quoted section
        at_ = quote + 1;
      }
      continue;
    }
    // find_first_of looks each character up in a set; this is one compare each.
    std::size_t special = at_;
    while (special < text_.size() && !isSpecial(text_[special])) ++special;
    // An uncopied field needs nothing here, as its view will cover the stretch.
    if (copied) append(text_.substr(at_, special - at_));
    if (special == text_.size()) return finish(special, special, false);
    switch (text_[special]) {
      // A quote opens a section in the middle of a field too: ab"c,d"e reads as abc,de.
      case '"':
        copyFrom(special);
        quoted = true;
        opening = special;
        at_ = special + 1;
        continue;
      case '\0':
        copyFrom(special);
        at_ = special + 1;
        continue;
      case ',':
        return finish(special, special + 1, true);
      case '\r':
        if (special + 1 < text_.size() && text_[special + 1] == '\n') {
          return finish(special, special + 2, false);
        }
        // An uncopied field has the CR in its view already; a copy must be given it.
        if (copied) append("\r");  // a lone CR is a character
        at_ = special + 1;
        continue;
      default:  // line feed
        return finish(special, special + 1, false);
    }
  }
}

// The order of the aliases outranks the order of the columns: with the header "merchant,name", the
// name aliases give column 1. Of two columns with the same name, the first is taken.
std::optional<std::size_t> column(std::span<const std::string_view> aliases,
                                  std::span<const std::string> header) {
  for (const std::string_view alias : aliases) {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == alias) return i;
    }
  }
  return std::nullopt;
}

// Gives a copy, so the result may outlive the row; a missing column or a row too short gives an
// empty text.
std::string field(std::optional<std::size_t> column, std::span<const std::string> row) {
  if (!column || *column >= row.size()) return {};
  return std::string(trimmedBlanks(row[*column]));
}

// Commas and semicolons both separate, and blank pieces are dropped: "a, b;;c" gives a, b and c.
// Duplicates stay.
std::vector<std::string> splitTags(std::string_view text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  // `start` may equal the size, so a text that ends in a separator gets one last, empty piece,
  // which is dropped.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",;", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = trimmedBlanks(text.substr(start, end - start));
    if (!piece.empty()) tags.emplace_back(piece);
    start = end + 1;
  }
  return tags;
}

// Tries the forms in turn and gives the first that fits. Slashed dates are read month first, so
// "3/5/2024" is 5 March and "13/5/2024" is no date.
std::optional<std::string> parseDate(std::string_view input, int referenceYear) {
  const std::string_view text = trimmedBlanks(input);
  // Whatever follows the ten characters is ignored, which lets "2024-03-05T10:00:00" give its day.
  if (text.size() >= 10 && DayKey::isValid(text.substr(0, 10))) {
    return std::string(text.substr(0, 10));
  }
  if (auto day = slashed(text, 1, 1, 4, referenceYear)) return day;
  if (auto day = slashed(text, 2, 2, 4, referenceYear)) return day;
  if (auto day = slashed(text, 1, 1, 2, referenceYear)) return day;
  return named(text);
}

// Keeps letters and digits, lower-cased: "Food & Drink" gives "fooddrink". Different names can
// share a slug, and a name without letters or digits gives an empty one. Account and category ids
// are built from it, so a change here would part a re-import from what is stored.
std::string slug(std::string_view text) {
  const std::string lower = unicode::lowerCased(text);
  std::string out;
  if (unicode::isAscii(lower)) {
    for (const char c : lower) {
      if ((c >= 'a' && c <= 'z') || isDigit(c)) out += c;
    }
    return out;
  }
  // A character with its combining marks is judged by its first code point.
  std::vector<std::uint32_t> breaks;
  unicode::graphemeBreaks(lower, breaks);
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const std::string_view character(lower.data() + breaks[i], breaks[i + 1] - breaks[i]);
    const UChar32 c = unicode::firstCodePoint(character);
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
        u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
      out.append(character);
    }
  }
  return out;
}

std::string skippedSentence(const Skipped& skipped) {
  const std::size_t total = skipped.total();
  if (total == 0) return {};
  std::vector<std::string_view> reasons;
  if (skipped.unreadable > 0) reasons.push_back("a date or amount could not be read");
  if (skipped.tooShort > 0) reasons.push_back("a row had too few columns");
  if (skipped.tooLong > 0) reasons.push_back("a field was too long");
  std::string text =
      total == 1 ? "1 row was skipped: " : std::to_string(total) + " rows were skipped: ";
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    // Two reasons are joined as "a or b", three as "a, b, or c".
    if (i > 0) text += i + 1 < reasons.size() ? ", " : (reasons.size() > 2 ? ", or " : " or ");
    text += reasons[i];
  }
  return text + ".";
}

namespace {

// Expects digits only. Callers pass groups of at most four, so the value can't overflow.
int number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The range keeps other four-digit numbers, such as the end of an account number like 4821, from
// passing as a year.
bool isYear(std::string_view digits) {
  return digits.size() == 4 && number(digits) >= 1900 && number(digits) <= 2099;
}

bool isDay(std::string_view year, std::string_view month, std::string_view day) {
  return dayKey(number(year), number(month), number(day)).has_value();
}

// Eight digits as yyyyMMdd, MMddyyyy or ddMMyyyy.
bool isPackedDate(std::string_view d) {
  // "20261217" passes by its first four digits. "12172026" fails there, as 1217 is no year in
  // range, and passes by its last four with month 12 and day 17.
  return (isYear(d.substr(0, 4)) && isDay(d.substr(0, 4), d.substr(4, 2), d.substr(6, 2))) ||
         (isYear(d.substr(4, 4)) && (isDay(d.substr(4, 4), d.substr(0, 2), d.substr(2, 2)) ||
                                     isDay(d.substr(4, 4), d.substr(2, 2), d.substr(0, 2))));
}

// Year, month and day in one of the three orders; a two-digit year only among groups of
// two digits.
bool isGroupedDate(std::string_view a, std::string_view b, std::string_view c) {
  const auto small = [](std::string_view group) { return group.size() <= 2; };
  if (isYear(a)) return small(b) && small(c) && isDay(a, b, c);
  if (!small(a) || !small(b)) return false;
  std::string year(c);
  if (a.size() == 2 && b.size() == 2 && c.size() == 2) {
    year = "20" + year;
  } else if (!isYear(c)) {
    return false;
  }
  // Which of the two orders holds doesn't matter, as the question is merely whether this can be a
  // date. "12-17-26" passes as month 12, day 17 of 2026.
  return isDay(year, a, b) || isDay(year, b, a);
}

// Splits the run at its joins and judges by the number of groups: one is a packed date, two are a
// year and a month, three to six are a date with an optional time. A year alone is no date, so
// "Taxes 2026.csv" keeps its number.
bool isDateLike(std::string_view run) {
  std::vector<std::string_view> groups;
  for (std::size_t start = 0; start <= run.size();) {
    std::size_t end = start;
    while (end < run.size() && isDigit(run[end])) ++end;
    groups.push_back(run.substr(start, end - start));
    start = end + 1;
  }
  if (groups.size() == 1) {
    const std::string_view digits = groups[0];
    // A time of day may follow yyyyMMdd: yyyyMMddHHmm or yyyyMMddHHmmss.
    if (digits.size() == 12 || digits.size() == 14) {
      return isYear(digits.substr(0, 4)) &&
             isDay(digits.substr(0, 4), digits.substr(4, 2), digits.substr(6, 2));
    }
    return digits.size() == 8 && isPackedDate(digits);
  }
  if (groups.size() == 2) {
    const auto month = [](std::string_view group) {
      return group.size() <= 2 && number(group) >= 1 && number(group) <= 12;
    };
    return (isYear(groups[0]) && month(groups[1])) || (month(groups[0]) && isYear(groups[1]));
  }
  // Three groups of date and three of time are the most there can be, as in "2026-12-17_09.30.00".
  if (groups.size() > 6) return false;
  // Groups after the date are the time of day: hours, minutes, seconds.
  for (std::size_t i = 3; i < groups.size(); ++i) {
    if (groups[i].size() != 2) return false;
  }
  return isGroupedDate(groups[0], groups[1], groups[2]);
}

}  // namespace

// Copies the name without the dates in it and lower-cases the rest, so that exports of one account
// made on different days get the same key. "Activity 2026-12-17.csv" and "2026-12-17 Activity.csv"
// both give "activity.csv".
std::string connectionKey(std::string_view fileName) {
  const auto isJoin = [](char c) { return c == '-' || c == '_' || c == '.'; };
  std::string kept;
  std::size_t at = 0;
  while (at < fileName.size()) {
    if (!isDigit(fileName[at])) {
      kept += fileName[at++];
      continue;
    }
    // The run: digits, and single joins that have digits on both sides.
    std::size_t end = at;
    while (true) {
      while (end < fileName.size() && isDigit(fileName[end])) ++end;
      // A join is taken in when a digit follows it, so the point before "csv" stays outside the
      // run.
      if (end + 1 < fileName.size() && isJoin(fileName[end]) && isDigit(fileName[end + 1])) {
        ++end;
        continue;
      }
      break;
    }
    const std::string_view run = fileName.substr(at, end - at);
    at = end;
    // Digits that are no date, such as an account's last four, stay in the key and keep the files
    // of different accounts apart.
    if (!isDateLike(run)) {
      kept.append(run);
      continue;
    }
    // With one mark beside it, so that "Activity_20261217.csv" is "Activity.csv".
    const auto isMark = [&](char c) { return c == ' ' || isJoin(c); };
    // The mark before the date goes first; the one after it goes when there is none before. Taking
    // both would run the words around the date together.
    if (!kept.empty() && isMark(kept.back())) {
      kept.pop_back();
    } else if (at < fileName.size() && isMark(fileName[at])) {
      ++at;
    }
  }
  return unicode::lowerCased(kept);
}

// Reads the header, then turns each usable row into a transaction and, where the row calls for it,
// an edit. A row passed over is counted under the first reason that applies, unless all its cells
// are empty. Nothing is stored here; an error throws away all that was read.
Result run(std::string_view text, std::string_view connectionID,
           std::span<const Category> categories, Timestamp now) {
  // Spreadsheet programs often start a UTF-8 file with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Text in another encoding would reach the store files as bytes no reader accepts.
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    throw VellamorError::invalid(std::string(notUTF8));
  }
  RowReader rows(text);
  if (!rows.next()) throw VellamorError::invalid("The file is empty.");
  // Such a row swallowed the rest of the file: what was read of it is no guide.
  const auto requireClosedQuotes = [&] {
    if (const std::optional<std::size_t> quote = rows.unclosedQuote()) {
      const auto line = 1 + std::count(text.begin(), text.begin() + *quote, '\n');
      throw VellamorError::invalid("The file ends inside a quoted field that starts on line " +
                                   std::to_string(line) +
                                   ". Check the quotes on that line, then import the file again.");
    }
  };
  // Asked before the columns are looked up, as an open quote in the header may swallow column
  // names, and the error would then blame missing columns.
  requireClosedQuotes();

  std::vector<std::string> header;
  header.reserve(rows.fields().size());
  // The cells are copied, since the reader's views end with the next row.
  for (const std::string_view cell : rows.fields()) header.push_back(headerCell(cell));
  const std::size_t headerWidth = rows.width();
  const auto one = [&](std::string_view alias) {
    return column(std::span<const std::string_view>(&alias, 1), header);
  };
  const auto dateColumn = column(used(dateAliases), header);
  const auto amountColumn = column(used(amountAliases), header);
  const auto nameColumn = column(used(nameAliases), header);
  if (!dateColumn || !amountColumn || !nameColumn) {
    throw VellamorError::invalid("Vellamor needs date, name (or description) and amount columns.");
  }
  const auto categoryColumn = one("category");
  const auto accountColumn = one("account");
  const auto maskColumn = one("account mask");
  const auto noteColumn = [&] {
    constexpr std::array<std::string_view, 2> aliases = {"note", "notes"};
    return column(aliases, header);
  }();
  const auto tagsColumn = one("tags");
  const auto statusColumn = one("status");
  const auto excludedColumn = one("excluded");
  const auto typeColumn = one("type");
  // Either of these two columns changes how the whole file is read: amounts change their sign, and
  // each transaction gets an edit marked as reviewed.
  const bool withCategories = one("parent category").has_value() || excludedColumn.has_value();

  std::unordered_map<std::string, std::string> categoryIDs;  // lower-cased name → id
  for (const Category& category : categories) {
    // emplace keeps the first entry, so of two categories whose names differ in letter case alone,
    // the earlier one is used.
    categoryIDs.emplace(unicode::lowerCased(category.name), category.id);
  }
  std::unordered_map<std::string, std::string> categoryOfField;  // as written → id
  std::unordered_map<std::string, std::size_t> accountOfName;    // fields → index in accounts
  std::unordered_map<std::string, std::size_t> rowsWithID;       // base id → rows so far

  const int referenceYear = yearOf(now);
  // Rounded down: under a header of 7 columns, rows of 3 are taken and rows of 2 are too short.
  // Cells missing at the end of a row that is taken read as empty.
  const std::size_t shortest = headerWidth / 2;
  Result result;
  std::string key;  // reused: lookups allocate nothing once it has grown
  // Growing the lists of records row by row costs more than reading the rows. Once the
  // first rows have shown how many bytes a row of this file takes, the rest is reserved at
  // that rate (a quarter more, at most a record per line), so the reservation never
  // exceeds what a file of such rows would need, whatever follows them.
  constexpr std::size_t sampleRows = 1024;
  const auto reserveForTheRest = [&](std::size_t bytesRead) {
    // If 1,024 transactions took 51,200 bytes, a row takes 50; a file of 1,000,000 bytes then gets
    // room for 25,000 records, or for its number of line feeds when that is less.
    const double rowsPerByte = static_cast<double>(sampleRows) / static_cast<double>(bytesRead);
    const auto atThatRate =
        static_cast<std::size_t>(1.25 * rowsPerByte * static_cast<double>(text.size()));
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t expected = std::min(atThatRate, lines);
    result.transactions.reserve(expected);
    rowsWithID.reserve(expected);
    if (!result.edits.empty()) {
      // Assumes that edits go on at the share seen so far: 512 edits in the first 1,024
      // transactions reserve half of `expected`. Multiplying before dividing keeps that share from
      // being rounded away.
      result.edits.reserve(expected * result.edits.size() / sampleRows);
    }
  };
  while (rows.next()) {
    const std::span<const std::string_view> row = rows.fields();
    // Spreadsheets pad a sheet with rows of empty cells; they are no rows of the file's.
    if (std::all_of(row.begin(), row.end(),
                    [](std::string_view cell) { return trimmedBlanks(cell).empty(); })) {
      continue;
    }
    if (rows.width() < shortest) {
      ++result.skipped.tooShort;
      continue;
    }
    if (rows.tooLong()) {
      ++result.skipped.tooLong;
      continue;
    }
    const std::optional<std::string> day = parseDate(fieldView(dateColumn, row), referenceYear);
    std::optional<Decimal> amount = MoneyText::read(fieldView(amountColumn, row));
    // Beyond what anybody can enter no account holds it, and sums over it would overflow.
    if (!day || !amount || !Money::isEnterable(*amount)) {
      ++result.skipped.unreadable;
      continue;
    }
    // The sign changes before the id is made, so the digest is taken over the amount as it is
    // stored.
    if (withCategories) amount = -*amount;

    const std::string_view accountField = fieldView(accountColumn, row);
    const std::string_view mask = fieldView(maskColumn, row);
    // The reader drops NUL bytes, so this one can't come from a field, and "a" with mask "b1"
    // never shares a key with "ab" and mask "1".
    key.assign(accountField).append(1, '\0').append(mask);
    auto place = accountOfName.find(key);
    if (place == accountOfName.end()) {
      std::string accountName(accountField);
      if (accountName.empty()) {
        accountName = fallbackAccountName;
      } else if (!mask.empty()) {
        // "Checking" with mask "4821" becomes "Checking ••4821". Its slug is "checking4821", as
        // the bullets are no letters.
        accountName.append(" \u2022\u2022").append(mask);
      }
      // Enters the index that the next new account would get. The search below replaces it when an
      // account with this id is there already.
      place = accountOfName.emplace(key, result.accounts.size()).first;
      const std::string id = std::string(connectionID) + ":" + slug(accountName);
      // Two names with one slug share the account made first.
      bool known = false;
      for (std::size_t i = 0; i < result.accounts.size(); ++i) {
        if (result.accounts[i].id == id) {
          place->second = i;
          known = true;
          break;
        }
      }
      if (!known) {
        Account account;
        account.id = id;
        account.connectionID = std::string(connectionID);
        account.name = std::move(accountName);
        account.institution = "CSV import";
        account.kind = guessAccountKind(account.name);
        // No balance is read from the file. The merge keeps the stored balance of an account it
        // already knows.
        account.balance = Decimal(0);
        account.currency = "USD";
        account.balanceDate = now;
        result.accounts.push_back(std::move(account));
      }
    }
    const std::string& accountID = result.accounts[place->second].id;

    Transaction transaction;
    transaction.description = fieldView(nameColumn, row);
    std::string id = accountID;
    id.append(1, ':').append(*day).append(1, ':').append(
        contentDigest(*amount, transaction.description));
    // Rows of one account with the same day, amount and description are told apart by a number:
    // the first keeps the plain id, the second gets ":2", the third ":3". Category, note and
    // status are left out of the id, so a change in them replaces the stored transaction instead
    // of adding one.
    if (const std::size_t before = rowsWithID[id]++; before > 0) {
      id += ":" + std::to_string(before + 1);
    }
    transaction.id = std::move(id);
    transaction.accountID = accountID;
    transaction.day = *day;
    transaction.amount = *amount;
    const std::string_view category = fieldView(categoryColumn, row);
    if (!category.empty()) transaction.bankCategory = std::string(category);
    transaction.pending = equalsIgnoringASCIICase(fieldView(statusColumn, row), "pending");
    transaction.importedAt = now;

    // Takes its id from the transaction, so it must be made after that id is set and before the
    // transaction is moved into the result.
    TransactionEdit edit(transaction.id, now, std::string(device));
    bool hasContent = false;
    if (!category.empty()) {
      hasContent = true;
      // The account's key is no longer needed here, so its buffer is used again.
      key.assign(category);
      auto known = categoryOfField.find(key);
      if (known == categoryOfField.end()) {
        known = categoryOfField.emplace(key, std::string()).first;
        const std::string lower = unicode::lowerCased(category);
        // Also finds categories made by earlier rows, as they are entered in the same map:
        // "Dining" and "dining" become one category.
        if (auto found = categoryIDs.find(lower); found != categoryIDs.end()) {
          known->second = found->second;
        } else {
          // The first row that names a new category decides its kind; the types in later rows are
          // not asked.
          const std::string type = unicode::lowerCased(fieldView(typeColumn, row));
          Category made;
          made.id = slug(category);
          // A name such as "!!!" has an empty slug, which can't serve as an id.
          if (made.id.empty()) made.id = newIdentifier();
          made.name = std::string(category);
          made.symbol = "tag";
          made.kind = kindOfNewCategory(type, lower);
          made.groupID = std::string(groupOf(made.kind));
          // Goes round through 0 to 5, carrying on from the categories already there: with 4 of
          // them, the first three new ones get 4, 5 and 0.
          made.colorIndex =
              static_cast<std::int64_t>((categories.size() + result.newCategories.size()) % 6);
          categoryIDs.emplace(lower, made.id);
          known->second = made.id;
          result.newCategories.push_back(std::move(made));
        }
      }
      edit.categoryID = known->second;
    }
    if (const std::string_view note = fieldView(noteColumn, row); !note.empty()) {
      edit.note = std::string(note);
      hasContent = true;
    }
    if (const std::string_view tags = fieldView(tagsColumn, row); !tags.empty()) {
      // A cell with nothing but separators gives no tags, and then doesn't call for an edit by
      // itself.
      if (std::vector<std::string> pieces = splitTags(tags); !pieces.empty()) {
        edit.tags = std::move(pieces);
        hasContent = true;
      }
    }
    const bool excluded = equalsIgnoringASCIICase(fieldView(excludedColumn, row), "true");
    if (excluded) edit.excluded = true;
    if (withCategories) edit.reviewed = true;
    // In a file without the two marking columns, a row with no category, note or tags gets no
    // edit.
    if (withCategories || excluded || hasContent) result.edits.push_back(std::move(edit));
    result.transactions.push_back(std::move(transaction));
    // The size passes this number once, so the reservation is made one time at most.
    if (result.transactions.size() == sampleRows) reserveForTheRest(rows.offset());
  }
  // The mark comes from the last row read. That row may have been taken as a transaction, and
  // throwing here discards it with the rest.
  requireClosedQuotes();
  // Rows of empty cells are not counted as skipped, so a file with nothing else below its header
  // gets the first message.
  if (result.transactions.empty()) {
    throw VellamorError::invalid(result.skipped.total() == 0
                                     ? std::string("The file has no transactions below its header.")
                                     : "Nothing was imported. " + skippedSentence(result.skipped));
  }
  return result;
}

}  // namespace vellamor::CSVImport
