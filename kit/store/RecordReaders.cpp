#include "kit/store/RecordReaders.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

#include "kit/base/Json.h"
#include "kit/store/NotPlain.h"

namespace vellamor::fastdecode {

std::string_view tokenOf(od::value& value) {
  std::string_view token = value.raw_json_token();
  while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
  if (token.empty()) notPlain();
  return token;
}

namespace {

// The text of a string value, which this consumes. simdjson skips a value left unread
// without looking at what follows it, and takes a string followed by ':' for a key:
// `"x":],` would read as the text "x". Numbers and literals are skipped as one token, so
// what follows them is still checked.
//
// Without escapes the text is the input's own bytes (simdjson has checked their UTF-8 and
// the absence of control characters for the whole text); with escapes simdjson unescapes
// and checks it.
std::string_view stringText(od::value& value, std::string_view token) {
  if (token.size() >= 2 && token.back() == '"') {
    const std::string_view inner = token.substr(1, token.size() - 2);
    if (std::memchr(inner.data(), '\\', inner.size()) == nullptr &&
        std::memchr(inner.data(), '"', inner.size()) == nullptr) {
      od::raw_json_string raw;
      check(value.get_raw_json_string().get(raw));
      return inner;
    }
  }
  std::string_view text;
  check(value.get_string().get(text));
  return text;
}

// Each reader stores the value and gives true, or gives false for null (which reads as an
// absent field); any other type is not plain.

bool readText(od::value& value, std::string& out) {
  const std::string_view token = tokenOf(value);
  if (token[0] == '"') {
    out.assign(stringText(value, token));
    return true;
  }
  if (token == "null") return false;
  notPlain();
}

bool readText(od::value& value, std::optional<std::string>& out) {
  if (!readText(value, out.emplace())) out.reset();
  return out.has_value();
}

bool readBool(od::value& value, bool& out) {
  const std::string_view token = tokenOf(value);
  if (token == "true") {
    out = true;
  } else if (token == "false") {
    out = false;
  } else if (token == "null") {
    return false;
  } else {
    notPlain();
  }
  return true;
}

bool readBool(od::value& value, std::optional<bool>& out) {
  bool flag = false;
  if (readBool(value, flag)) {
    out = flag;
  } else {
    out.reset();
  }
  return out.has_value();
}

// Decimal::parse of the number's exact text, as Json::asDecimal and the decimal field
// decoder read it.
bool readDecimal(od::value& value, Decimal& out) {
  const std::string_view token = tokenOf(value);
  if (token == "null") return false;
  if (!Json::isNumberText(token)) notPlain();
  std::optional<Decimal> number;
  try {
    number = Decimal::parse(token);
  } catch (const std::exception&) {
    notPlain();  // an exponent beyond Decimal's range
  }
  if (!number) notPlain();
  out = *number;
  return true;
}

bool readTimestamp(od::value& value, Timestamp& out) {
  const std::string_view token = tokenOf(value);
  if (token[0] == '"') {
    const std::optional<Timestamp> moment = parseISO8601(stringText(value, token));
    if (!moment) notPlain();
    out = *moment;
    return true;
  }
  if (token == "null") return false;
  notPlain();
}

// Whether the raw key (its text after the opening quote) is exactly `name`. Reading a few
// bytes past a short key stays inside simdjson's padding.
template <std::size_t N>
bool keyIs(const char* raw, const char (&name)[N]) noexcept {
  return std::memcmp(raw, name, N - 1) == 0 && raw[N - 1] == '"';
}

// What reading one member gave: the field's bit (0 for a key no field has) and whether
// its value was not null.
struct Read {
  std::uint32_t field = 0;
  bool present = false;
};

// The members of one record object. `member(rawKey, value)` reads the value of a key it
// knows. A key it does not know (a field added to fromJson and not here, a later version's
// field, a key written with escapes) is not plain, so that no field is ever dropped. A key
// met twice is not plain either: the Json path keeps the later one and never reads the
// earlier. Gives the fields whose value was not null.
template <class Member>
std::uint32_t readRecord(od::value& value, Member member) {
  if (tokenOf(value)[0] != '{') notPlain();
  od::object object;
  check(value.get_object().get(object));
  std::uint32_t keys = 0;
  std::uint32_t present = 0;
  for (auto item : object) {
    od::field field;
    check(std::move(item).get(field));
    const char* key = field.key().raw();
    const Read read = member(key, field.value());
    if (read.field == 0 || (keys & read.field) != 0) notPlain();
    keys |= read.field;
    if (read.present) present |= read.field;
  }
  return present;
}

// A text as a view into the piece (or into simdjson's unescaped strings), valid while the
// piece is read; false for null, as readText.
bool readView(od::value& value, std::string_view& out) {
  const std::string_view token = tokenOf(value);
  if (token[0] == '"') {
    out = stringText(value, token);
    return true;
  }
  if (token == "null") return false;
  notPlain();
}

bool readView(od::value& value, std::optional<std::string_view>& out) {
  if (!readView(value, out.emplace())) out.reset();
  return out.has_value();
}

void readSplit(od::value& value, Split& split) {
  enum : std::uint32_t { amount = 1 << 0, categoryID = 1 << 1, id = 1 << 2, note = 1 << 3 };
  constexpr std::uint32_t required = amount | categoryID | id;
  const std::uint32_t present = readRecord(value, [&](const char* key, od::value& v) -> Read {
    if (keyIs(key, "amount")) return {amount, readDecimal(v, split.amount)};
    if (keyIs(key, "categoryID")) return {categoryID, readText(v, split.categoryID)};
    if (keyIs(key, "id")) return {id, readText(v, split.id)};
    if (keyIs(key, "note")) return {note, readText(v, split.note)};
    return {};
  });
  if ((present & required) != required) notPlain();
}

// Lists give false for null; an item of the wrong type (null included) is not plain.
bool readTexts(od::value& value, std::optional<std::vector<std::string>>& out) {
  const std::string_view token = tokenOf(value);
  if (token == "null") {
    out.reset();
    return false;
  }
  if (token[0] != '[') notPlain();
  od::array array;
  check(value.get_array().get(array));
  std::vector<std::string>& texts = out.emplace();
  for (auto element : array) {
    od::value item;
    check(element.get(item));
    if (!readText(item, texts.emplace_back())) notPlain();
  }
  return true;
}

// The same for a record that is only checked: texts as views, never copied.
bool readText(od::value& value, std::string_view& out) { return readView(value, out); }
bool readText(od::value& value, std::optional<std::string_view>& out) {
  return readView(value, out);
}

bool readTexts(od::value& value, std::optional<std::vector<std::string_view>>& out) {
  const std::string_view token = tokenOf(value);
  if (token == "null") {
    out.reset();
    return false;
  }
  if (token[0] != '[') notPlain();
  od::array array;
  check(value.get_array().get(array));
  if (!out) out.emplace();
  out->clear();
  for (auto element : array) {
    od::value item;
    check(element.get(item));
    if (!readView(item, out->emplace_back())) notPlain();
  }
  return true;
}

bool readSplits(od::value& value, std::optional<std::vector<Split>>& out) {
  const std::string_view token = tokenOf(value);
  if (token == "null") {
    out.reset();
    return false;
  }
  if (token[0] != '[') notPlain();
  od::array array;
  check(value.get_array().get(array));
  std::vector<Split>& splits = out.emplace();
  for (auto element : array) {
    od::value item;
    check(element.get(item));
    readSplit(item, splits.emplace_back());
  }
  return true;
}

}  // namespace

void readTransactionFields(od::value& value, TransactionFields& t) {
  enum : std::uint32_t {
    accountID = 1 << 0,
    amount = 1 << 1,
    bankCategory = 1 << 2,
    day = 1 << 3,
    description = 1 << 4,
    id = 1 << 5,
    importedAt = 1 << 6,
    payee = 1 << 7,
    pending = 1 << 8,
  };
  constexpr std::uint32_t required =
      accountID | amount | day | description | id | importedAt | pending;
  t.payee.reset();
  t.bankCategory.reset();
  const std::uint32_t present = readRecord(value, [&](const char* key, od::value& v) -> Read {
    switch (key[0]) {
      case 'a':
        if (keyIs(key, "accountID")) return {accountID, readView(v, t.accountID)};
        if (keyIs(key, "amount")) return {amount, readDecimal(v, t.amount)};
        break;
      case 'b':
        if (keyIs(key, "bankCategory")) return {bankCategory, readView(v, t.bankCategory)};
        break;
      case 'd':
        if (keyIs(key, "day")) return {day, readView(v, t.day)};
        if (keyIs(key, "description")) return {description, readView(v, t.description)};
        break;
      case 'i':
        if (keyIs(key, "id")) return {id, readView(v, t.id)};
        if (keyIs(key, "importedAt")) return {importedAt, readTimestamp(v, t.importedAt)};
        break;
      case 'p':
        if (keyIs(key, "payee")) return {payee, readView(v, t.payee)};
        if (keyIs(key, "pending")) return {pending, readBool(v, t.pending)};
        break;
      default:
        break;
    }
    return {};
  });
  if ((present & required) != required) notPlain();
}

void readTransaction(od::value& value, Transaction& t, SharedTextPool& texts) {
  TransactionFields fields;
  readTransactionFields(value, fields);
  fields.assignTo(t, texts);
}

template <class Edit>
void readEdit(od::value& value, Edit& edit) {
  enum : std::uint32_t {
    categoryID = 1 << 0,
    device = 1 << 1,
    excluded = 1 << 2,
    name = 1 << 3,
    note = 1 << 4,
    refundOf = 1 << 5,
    reviewed = 1 << 6,
    splits = 1 << 7,
    tags = 1 << 8,
    transactionID = 1 << 9,
    updatedAt = 1 << 10,
  };
  constexpr std::uint32_t required = device | transactionID | updatedAt;
  const std::uint32_t present = readRecord(value, [&](const char* key, od::value& v) -> Read {
    switch (key[0]) {
      case 'c':
        if (keyIs(key, "categoryID")) return {categoryID, readText(v, edit.categoryID)};
        break;
      case 'd':
        if (keyIs(key, "device")) return {device, readText(v, edit.device)};
        break;
      case 'e':
        if (keyIs(key, "excluded")) return {excluded, readBool(v, edit.excluded)};
        break;
      case 'n':
        if (keyIs(key, "name")) return {name, readText(v, edit.name)};
        if (keyIs(key, "note")) return {note, readText(v, edit.note)};
        break;
      case 'r':
        if (keyIs(key, "refundOf")) return {refundOf, readText(v, edit.refundOf)};
        if (keyIs(key, "reviewed")) return {reviewed, readBool(v, edit.reviewed)};
        break;
      case 's':
        if (keyIs(key, "splits")) return {splits, readSplits(v, edit.splits)};
        break;
      case 't':
        if (keyIs(key, "tags")) return {tags, readTexts(v, edit.tags)};
        if (keyIs(key, "transactionID")) return {transactionID, readText(v, edit.transactionID)};
        break;
      case 'u':
        if (keyIs(key, "updatedAt")) return {updatedAt, readTimestamp(v, edit.updatedAt)};
        break;
      default:
        break;
    }
    return {};
  });
  if ((present & required) != required) notPlain();
}

template void readEdit(od::value& value, TransactionEdit& edit);
template void readEdit(od::value& value, CheckedEdit& edit);

void readBalance(od::value& value, BalancePoint& point) {
  enum : std::uint32_t { accountID = 1 << 0, balance = 1 << 1, day = 1 << 2 };
  constexpr std::uint32_t required = accountID | balance | day;
  const std::uint32_t present = readRecord(value, [&](const char* key, od::value& v) -> Read {
    if (keyIs(key, "accountID")) return {accountID, readText(v, point.accountID)};
    if (keyIs(key, "balance")) return {balance, readDecimal(v, point.balance)};
    if (keyIs(key, "day")) return {day, readText(v, point.day)};
    return {};
  });
  if ((present & required) != required) notPlain();
}

}  // namespace vellamor::fastdecode
