#include "kit/banks/CSVImport.h"

#include <simdjson.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include "kit/base/DayKey.h"
#include "kit/base/Digest.h"
#include "kit/base/Identifier.h"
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

std::span<const std::string_view> used(const Aliases& aliases) {
  std::size_t count = 0;
  while (count < aliases.size() && !aliases[count].empty()) ++count;
  return {aliases.data(), count};
}

// Blanks are white space other than line breaks (space separators and tabs).
bool isBlank(UChar32 c) {
  return c == ' ' || c == '\t' || (c > 0x7F && u_charType(c) == U_SPACE_SEPARATOR);
}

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

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string headerCell(std::string_view cell) { return unicode::lowerCased(trimmedBlanks(cell)); }

// ---- dates ----

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `min` to `max` digits at `at`; advances past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t min,
                          std::size_t max) {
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

bool literal(std::string_view text, std::size_t& at, std::string_view expected) {
  if (text.substr(at, expected.size()) != expected) return false;
  at += expected.size();
  return true;
}

std::optional<std::string> dayKey(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  if (!DayKey::isValid(buffer)) return std::nullopt;  // 2/30 and the like
  return std::string(buffer);
}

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
  auto year = digits(text, at, yearDigits, yearDigits);
  if (!year || at != text.size()) return std::nullopt;
  if (yearDigits == 2) year = fullYear(*year, referenceYear);
  return dayKey(*year, *month, *day);
}

// "MMM d, yyyy" with English abbreviations ("Mar 5, 2024"), in any letter case.
std::optional<std::string> named(std::string_view text) {
  static constexpr std::array<std::string_view, 12> months = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  if (text.size() < 3) return std::nullopt;
  const std::string abbreviation = asciiLower(text.substr(0, 3));
  int month = 0;
  for (std::size_t i = 0; i < months.size(); ++i) {
    if (months[i] == abbreviation) month = static_cast<int>(i) + 1;
  }
  std::size_t at = 3;
  if (month == 0 || !literal(text, at, " ")) return std::nullopt;
  const auto day = digits(text, at, 1, 2);
  if (!day || !literal(text, at, ", ")) return std::nullopt;
  const auto year = digits(text, at, 4, 4);
  if (!year || at != text.size()) return std::nullopt;
  return dayKey(*year, month, *day);
}

int yearOf(Timestamp moment) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(moment)};
  return static_cast<int>(date.year());
}

// Amounts compared by value: "4.5" and "4.50" are one amount.
std::string canonicalAmount(const Decimal& amount) {
  std::string text = amount.toString();
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

// The first 12 hexadecimal digits of the SHA-256 of the amount and the description.
std::string contentDigest(const Decimal& amount, std::string_view description) {
  std::string content = canonicalAmount(amount);
  content += '\n';
  content += description;
  const auto digest = sha256(content);
  return hexLower(std::string_view(reinterpret_cast<const char*>(digest.data()), 6));
}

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

// CSVImport::field without a copy.
std::string_view fieldView(std::optional<std::size_t> column, std::span<const std::string> row) {
  if (!column || *column >= row.size()) return {};
  return trimmedBlanks(row[*column]);
}

bool equalsIgnoringASCIICase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

bool isSeparatorOrQuote(char c) {
  static constexpr auto table = [] {
    std::array<bool, 256> marks{};
    marks[static_cast<unsigned char>(',')] = true;
    marks[static_cast<unsigned char>('\n')] = true;
    marks[static_cast<unsigned char>('"')] = true;
    return marks;
  }();
  return table[static_cast<unsigned char>(c)];
}

}  // namespace

std::vector<std::vector<std::string>> parseRows(std::string_view input) {
  std::string normalized;
  std::string_view text = input;
  if (input.find("\r\n") != std::string_view::npos) {
    normalized.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
      if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
      normalized += input[i];
    }
    text = normalized;
  }

  std::vector<std::vector<std::string>> rows;
  rows.reserve(text.size() / 64 + 1);
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  auto endRow = [&] {
    row.push_back(std::move(field));
    field.clear();
    if (row.size() == 1 && row[0].empty()) {
      row.clear();
    } else {
      const std::size_t width = row.size();
      rows.push_back(std::move(row));
      row = {};
      row.reserve(width);
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (quoted) {
      // Everything up to the next quote belongs to the field.
      const std::size_t quote = text.find('"', i);
      if (quote == std::string_view::npos) {
        field.append(text.substr(i));
        break;
      }
      field.append(text.substr(i, quote - i));
      if (quote + 1 < text.size() && text[quote + 1] == '"') {
        field += '"';
        i = quote + 2;
      } else {
        quoted = false;  // the next character is read as outside a quoted section
        i = quote + 1;
      }
      continue;
    }
    // find_first_of looks each character up in the set of three; this is one compare each.
    std::size_t special = i;
    while (special < text.size() && !isSeparatorOrQuote(text[special])) ++special;
    if (special == text.size()) {
      field.append(text.substr(i));
      break;
    }
    field.append(text.substr(i, special - i));
    switch (text[special]) {
      case '"':
        quoted = true;
        break;
      case ',':
        row.push_back(std::move(field));
        field.clear();
        break;
      default:  // line feed
        endRow();
    }
    i = special + 1;
  }
  if (!field.empty() || !row.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::size_t> column(std::span<const std::string_view> aliases,
                                  std::span<const std::string> header) {
  for (const std::string_view alias : aliases) {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == alias) return i;
    }
  }
  return std::nullopt;
}

std::string field(std::optional<std::size_t> column, std::span<const std::string> row) {
  if (!column || *column >= row.size()) return {};
  return std::string(trimmedBlanks(row[*column]));
}

std::vector<std::string> splitTags(std::string_view text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",;", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = trimmedBlanks(text.substr(start, end - start));
    if (!piece.empty()) tags.emplace_back(piece);
    start = end + 1;
  }
  return tags;
}

std::optional<std::string> parseDate(std::string_view input, int referenceYear) {
  const std::string_view text = trimmedBlanks(input);
  if (text.size() >= 10 && DayKey::isValid(text.substr(0, 10))) {
    return std::string(text.substr(0, 10));
  }
  if (auto day = slashed(text, 1, 1, 4, referenceYear)) return day;
  if (auto day = slashed(text, 2, 2, 4, referenceYear)) return day;
  if (auto day = slashed(text, 1, 1, 2, referenceYear)) return day;
  return named(text);
}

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

Result run(std::string_view text, std::string_view connectionID,
           std::span<const Category> categories, Timestamp now) {
  // Spreadsheet programs often start a UTF-8 file with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Text in another encoding would reach the store files as bytes no reader accepts.
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    throw VellamorError::invalid(std::string(notUTF8));
  }
  const std::vector<std::vector<std::string>> rows = parseRows(text);
  if (rows.empty()) throw VellamorError::invalid("The file is empty.");

  std::vector<std::string> header;
  header.reserve(rows[0].size());
  for (const std::string& cell : rows[0]) header.push_back(headerCell(cell));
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
  const bool withCategories = one("parent category").has_value() || excludedColumn.has_value();

  std::unordered_map<std::string, std::string> categoryIDs;  // lower-cased name → id
  for (const Category& category : categories) {
    categoryIDs.emplace(unicode::lowerCased(category.name), category.id);
  }
  std::unordered_map<std::string, std::string> categoryOfField;  // as written → id
  std::unordered_map<std::string, std::size_t> accountOfName;    // fields → index in accounts
  std::unordered_map<std::string, std::size_t> rowsWithID;       // base id → rows so far

  const int referenceYear = yearOf(now);
  const std::size_t shortest = header.size() / 2;
  Result result;
  result.transactions.reserve(rows.size() - 1);
  rowsWithID.reserve(rows.size());
  std::string key;  // reused: lookups allocate nothing once it has grown
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::span<const std::string> row = rows[r];
    if (row.size() < shortest) continue;
    const std::optional<std::string> day = parseDate(fieldView(dateColumn, row), referenceYear);
    if (!day) continue;
    std::optional<Decimal> amount = Decimal::fromMoney(fieldView(amountColumn, row));
    // "1e9999" reads as a number, but no account holds it and sums over it would overflow.
    if (!amount || !Money::isEnterable(*amount)) continue;
    if (withCategories) amount = -*amount;

    const std::string_view accountField = fieldView(accountColumn, row);
    const std::string_view mask = fieldView(maskColumn, row);
    key.assign(accountField).append(1, '\0').append(mask);
    auto place = accountOfName.find(key);
    if (place == accountOfName.end()) {
      std::string accountName(accountField);
      if (accountName.empty()) {
        accountName = fallbackAccountName;
      } else if (!mask.empty()) {
        accountName.append(" \u2022\u2022").append(mask);
      }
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

    TransactionEdit edit(transaction.id, now, std::string(device));
    bool hasContent = false;
    if (!category.empty()) {
      hasContent = true;
      key.assign(category);
      auto known = categoryOfField.find(key);
      if (known == categoryOfField.end()) {
        known = categoryOfField.emplace(key, std::string()).first;
        const std::string lower = unicode::lowerCased(category);
        if (auto found = categoryIDs.find(lower); found != categoryIDs.end()) {
          known->second = found->second;
        } else {
          const std::string type = unicode::lowerCased(fieldView(typeColumn, row));
          Category made;
          made.id = slug(category);
          if (made.id.empty()) made.id = newIdentifier();
          made.name = std::string(category);
          made.symbol = "tag";
          made.kind = kindOfNewCategory(type, lower);
          made.groupID = std::string(groupOf(made.kind));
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
      if (std::vector<std::string> pieces = splitTags(tags); !pieces.empty()) {
        edit.tags = std::move(pieces);
        hasContent = true;
      }
    }
    const bool excluded = equalsIgnoringASCIICase(fieldView(excludedColumn, row), "true");
    if (excluded) edit.excluded = true;
    if (withCategories) edit.reviewed = true;
    if (withCategories || excluded || hasContent) result.edits.push_back(std::move(edit));
    result.transactions.push_back(std::move(transaction));
  }
  return result;
}

}  // namespace vellamor::CSVImport
