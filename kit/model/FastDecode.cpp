#include "kit/model/FastDecode.h"

#include <simdjson.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "kit/model/Decimal.h"
#include "kit/model/Json.h"
#include "kit/model/Timestamp.h"

namespace vellamor {
namespace {

namespace od = simdjson::ondemand;

// The text is not one the fast path takes on; the Json path decides what it is. Every
// check below mirrors one of Json::parse or of the record decoders, so that whatever is
// accepted here reads the same there, and anything they would refuse ends up here.
struct NotPlain {};

[[noreturn]] void notPlain() { throw NotPlain{}; }

void check(simdjson::error_code error) {
  if (error != simdjson::SUCCESS) notPlain();
}

bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A value's token: its text up to the next structural character, without the spaces
// before that character. Its first character tells the value's type, as simdjson's
// type() reads it.
std::string_view tokenOf(od::value& value) {
  std::string_view token = value.raw_json_token();
  while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
  if (token.empty()) notPlain();
  return token;
}

// The text of a string value. Without escapes it is the input's own bytes (simdjson has
// checked their UTF-8 and the absence of control characters for the whole text); with
// escapes simdjson unescapes and checks it.
std::string_view stringText(od::value& value, std::string_view token) {
  if (token.size() >= 2 && token.back() == '"') {
    const std::string_view inner = token.substr(1, token.size() - 2);
    if (std::memchr(inner.data(), '\\', inner.size()) == nullptr &&
        std::memchr(inner.data(), '"', inner.size()) == nullptr) {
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

// A value no record reads: checked as Json::parse checks it, `depth` being the depth it
// has there.
void skipValue(od::value& value, int depth) {
  const std::string_view token = tokenOf(value);
  switch (token[0]) {
    case '[': {
      if (depth >= Json::maxDepth) notPlain();
      od::array array;
      check(value.get_array().get(array));
      for (auto element : array) {
        od::value item;
        check(element.get(item));
        skipValue(item, depth + 1);
      }
      return;
    }
    case '{': {
      if (depth >= Json::maxDepth) notPlain();
      od::object object;
      check(value.get_object().get(object));
      for (auto member : object) {
        std::string_view key;
        check(member.unescaped_key().get(key));
        od::value item;
        check(member.value().get(item));
        skipValue(item, depth + 1);
      }
      return;
    }
    case '"': {
      std::string_view text;
      check(value.get_string().get(text));
      return;
    }
    case 't':
      if (token == "true") return;
      break;
    case 'f':
      if (token == "false") return;
      break;
    case 'n':
      if (token == "null") return;
      break;
    default:
      if (Json::isNumberText(token)) return;
      break;
  }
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
// knows; values of other keys are checked and skipped. A key met twice is not plain: the
// Json path keeps the later one and never reads the earlier. Gives the fields whose value
// was not null.
template <class Member>
std::uint32_t readRecord(od::value& value, int fieldDepth, Member member) {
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
    if (read.field == 0) {
      // An escaped key might be one of the fields once unescaped.
      for (const char* p = key; *p != '"'; ++p) {
        if (*p == '\\') notPlain();
      }
      skipValue(field.value(), fieldDepth);
      continue;
    }
    if ((keys & read.field) != 0) notPlain();
    keys |= read.field;
    if (read.present) present |= read.field;
  }
  return present;
}

void readTransaction(od::value& value, Transaction& t) {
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
  constexpr std::uint32_t required = accountID | amount | day | description | id | importedAt |
                                     pending;
  const std::uint32_t present =
      readRecord(value, 2, [&](const char* key, od::value& v) -> Read {
        switch (key[0]) {
          case 'a':
            if (keyIs(key, "accountID")) return {accountID, readText(v, t.accountID)};
            if (keyIs(key, "amount")) return {amount, readDecimal(v, t.amount)};
            break;
          case 'b':
            if (keyIs(key, "bankCategory")) return {bankCategory, readText(v, t.bankCategory)};
            break;
          case 'd':
            if (keyIs(key, "day")) return {day, readText(v, t.day)};
            if (keyIs(key, "description")) return {description, readText(v, t.description)};
            break;
          case 'i':
            if (keyIs(key, "id")) return {id, readText(v, t.id)};
            if (keyIs(key, "importedAt")) return {importedAt, readTimestamp(v, t.importedAt)};
            break;
          case 'p':
            if (keyIs(key, "payee")) return {payee, readText(v, t.payee)};
            if (keyIs(key, "pending")) return {pending, readBool(v, t.pending)};
            break;
          default:
            break;
        }
        return {};
      });
  if ((present & required) != required) notPlain();
}

void readSplit(od::value& value, Split& split) {
  enum : std::uint32_t { amount = 1 << 0, categoryID = 1 << 1, id = 1 << 2, note = 1 << 3 };
  constexpr std::uint32_t required = amount | categoryID | id;
  // A split sits two levels below its edit: edits → edit → splits → split.
  const std::uint32_t present =
      readRecord(value, 4, [&](const char* key, od::value& v) -> Read {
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

void readEdit(od::value& value, TransactionEdit& edit) {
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
  const std::uint32_t present =
      readRecord(value, 2, [&](const char* key, od::value& v) -> Read {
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
            if (keyIs(key, "transactionID"))
              return {transactionID, readText(v, edit.transactionID)};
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

void readBalance(od::value& value, BalancePoint& point) {
  enum : std::uint32_t { accountID = 1 << 0, balance = 1 << 1, day = 1 << 2 };
  constexpr std::uint32_t required = accountID | balance | day;
  const std::uint32_t present =
      readRecord(value, 2, [&](const char* key, od::value& v) -> Read {
        if (keyIs(key, "accountID")) return {accountID, readText(v, point.accountID)};
        if (keyIs(key, "balance")) return {balance, readDecimal(v, point.balance)};
        if (keyIs(key, "day")) return {day, readText(v, point.day)};
        return {};
      });
  if ((present & required) != required) notPlain();
}

constexpr std::size_t hugePage = std::size_t{2} << 20;

// Asks for huge pages under a large buffer that is about to be written for the first time:
// touching fresh pages is a large part of reading a file of tens of megabytes, and a huge
// page takes one fault where small pages take 512. Only a hint: where huge pages are off,
// or the memory is already in use, nothing changes.
void adviseHugePages(void* data, std::size_t bytes) noexcept {
  if (bytes < 2 * hugePage) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + hugePage - 1) / hugePage * hugePage;
  const std::uintptr_t end = (start + bytes) / hugePage * hugePage;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// A copy of the text followed by the zeroed padding simdjson reads past the end. A large
// text gets memory mapped for it alone, advised to use huge pages; mapped apart from the
// heap, the copy also leaves the allocator's heap as it was for the records.
class PaddedText {
 public:
  explicit PaddedText(std::string_view text) : size_(text.size()) {
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (needed >= mapThreshold) {
      mapped_ = (needed + hugePage - 1) / hugePage * hugePage;
      void* memory = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                            -1, 0);
      if (memory == MAP_FAILED) throw std::bad_alloc();
      data_ = static_cast<char*>(memory);
      adviseHugePages(data_, mapped_);
    } else {
      data_ = new char[needed];
    }
    std::memcpy(data_, text.data(), text.size());
    std::memset(data_ + text.size(), 0, simdjson::SIMDJSON_PADDING);
  }
  ~PaddedText() {
    if (mapped_ != 0) {
      ::munmap(data_, mapped_);
    } else {
      delete[] data_;
    }
  }
  PaddedText(const PaddedText&) = delete;
  PaddedText& operator=(const PaddedText&) = delete;

  simdjson::padded_string_view view() const noexcept {
    return simdjson::padded_string_view(data_, size_, size_ + simdjson::SIMDJSON_PADDING);
  }

 private:
  static constexpr std::size_t mapThreshold = std::size_t{4} << 20;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

// One file's text under simdjson, with the root checks of Json::parse.
class Document {
 public:
  explicit Document(std::string_view text) : padded_(checkedNotBlank(text)) {
    check(parser_.iterate(padded_.view()).get(document_));
    std::string_view raw;
    check(document_.raw_json_token().get(raw));
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  od::array rootArray() {
    od::json_type type;
    check(document_.type().get(type));
    if (type != od::json_type::array) notPlain();
    od::array array;
    check(document_.get_array().get(array));
    return array;
  }

  od::object rootObject() {
    od::json_type type;
    check(document_.type().get(type));
    if (type != od::json_type::object) notPlain();
    od::object object;
    check(document_.get_object().get(object));
    return object;
  }

  // Nothing may follow the root value.
  void requireEnd() {
    if (document_.current_location().error() != simdjson::OUT_OF_BOUNDS) notPlain();
  }

 private:
  static std::string_view checkedNotBlank(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), isSpace)) notPlain();
    return text;
  }

  PaddedText padded_;
  od::parser parser_;
  od::document document_;
};

// The records of a file that holds one array of them.
template <class Record, class Read>
std::optional<std::vector<Record>> readList(std::string_view text, Read read) {
  try {
    Document document(text);
    od::array array = document.rootArray();
    // Counting first costs a walk over the structure but sizes the list exactly: no moves
    // while it grows and no slack, which at 100k records would push the list past the size
    // the allocator serves from its heap.
    std::size_t count = 0;
    check(array.count_elements().get(count));
    std::vector<Record> records;
    records.reserve(count);
    adviseHugePages(records.data(), count * sizeof(Record));
    for (auto element : array) {
      od::value value;
      check(element.get(value));
      read(value, records.emplace_back());
    }
    document.requireEnd();
    return records;
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::vector<Transaction>> fastDecodeTransactions(std::string_view text) {
  return readList<Transaction>(text, readTransaction);
}

std::optional<std::vector<BalancePoint>> fastDecodeBalances(std::string_view text) {
  return readList<BalancePoint>(text, readBalance);
}

std::optional<TransactionEdits> fastDecodeEdits(std::string_view text) {
  try {
    Document document(text);
    od::object object = document.rootObject();
    TransactionEdits edits;
    // Buckets are cheap; an estimate on the high side saves rehashing as the map grows.
    edits.reserve(text.size() / 128);
    for (auto item : object) {
      od::field field;
      check(std::move(item).get(field));
      std::string_view key;
      check(field.unescaped_key().get(key));
      TransactionEdit edit;
      readEdit(field.value(), edit);
      // The Json path keeps the later of two edits under one id.
      auto [at, inserted] = edits.try_emplace(std::string(key), std::move(edit));
      if (!inserted) at->second = std::move(edit);
    }
    document.requireEnd();
    return edits;
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

}  // namespace vellamor
