#include "kit/store/FastDecode.h"

#include <simdjson.h>
#include <sys/mman.h>

#if defined(__x86_64__)
#include <immintrin.h>
// glibc 2.36 spells the header's bool as C's _Bool, which clang's C++ does not take.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "kit/base/Decimal.h"
#include "kit/base/HugePages.h"
#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"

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

// One transaction as read, its texts as views: checked in full, copied out only when kept.
struct TransactionFields {
  std::string_view id, accountID, day, description;
  std::optional<std::string_view> payee, bankCategory;
  Decimal amount;
  bool pending = false;
  Timestamp importedAt{};

  void assignTo(Transaction& t) const {
    t.id.assign(id);
    t.accountID.assign(accountID);
    t.day.assign(day);
    t.amount = amount;
    t.description.assign(description);
    if (payee) {
      t.payee.emplace(*payee);
    } else {
      t.payee.reset();
    }
    if (bankCategory) {
      t.bankCategory.emplace(*bankCategory);
    } else {
      t.bankCategory.reset();
    }
    t.pending = pending;
    t.importedAt = importedAt;
  }
};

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

void readTransaction(od::value& value, Transaction& t) {
  TransactionFields fields;
  readTransactionFields(value, fields);
  fields.assignTo(t);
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

// An edit read only to be checked (one the caller leaves out): its fields as readEdit reads
// them, its texts as views.
struct CheckedEdit {
  std::optional<std::string_view> name, categoryID, note, refundOf;
  std::optional<std::vector<std::string_view>> tags;
  std::optional<bool> reviewed, excluded;
  std::optional<std::vector<Split>> splits;
  Timestamp updatedAt{};
  std::string_view device, transactionID;
};

// Reads into a TransactionEdit, or checks into a CheckedEdit.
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

// Memory for the text simdjson reads, followed by the zeroed padding it reads past the end;
// reused from piece to piece. A large one (a text read whole) is mapped apart from the heap
// and advised to use huge pages.
class PaddedBuffer {
 public:
  PaddedBuffer() = default;
  ~PaddedBuffer() { release(); }
  PaddedBuffer(const PaddedBuffer&) = delete;
  PaddedBuffer& operator=(const PaddedBuffer&) = delete;

  // Room for `size` bytes and the padding; what it held before is lost.
  char* room(std::size_t size) {
    const std::size_t needed = size + simdjson::SIMDJSON_PADDING;
    if (needed > capacity_) {
      const std::size_t previous = capacity_;
      release();
      if (needed >= mapThreshold) {
        const std::size_t length = (needed + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
        void* memory =
            ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(memory);
        capacity_ = length;
        mapped_ = true;
        adviseHugePages(data_, length);
      } else {
        // Pieces differ in size by a record or so: double, so that growing happens once.
        capacity_ = std::max(needed, 2 * previous);
        data_ = new char[capacity_];
      }
    }
    std::memset(data_ + size, 0, simdjson::SIMDJSON_PADDING);
    return data_;
  }

  std::size_t capacity() const noexcept { return capacity_; }

 private:
  static constexpr std::size_t mapThreshold = std::size_t{4} << 20;

  void release() noexcept {
    if (mapped_) {
      ::munmap(data_, capacity_);
    } else {
      delete[] data_;
    }
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
  }

  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  bool mapped_ = false;
};

// The text to cut into pieces: all of it in memory, or a file read as the pieces need it
// through a buffer of a few pieces, reused. Reads are two pieces long, so that moving the
// unread rest to the front of the buffer touches at most about half the bytes twice, while
// the buffer stays small: every fresh page of it costs a page fault.
//
// A file's buffer has a byte to spare before its text and simdjson's padding after it, so
// that a piece can be read where it lies, its brackets written over the commas of its cuts
// (see Pieces): the text is copied once, by the read.
class Source {
 public:
  explicit Source(std::string_view text) noexcept : text_(text) {}
  // The file's bytes from `begin` up to `end` (or up to its end).
  Source(const ReadAt& read, std::size_t pieceBytes, std::uint64_t begin = 0,
         std::uint64_t end = std::numeric_limits<std::uint64_t>::max()) noexcept
      : read_(&read),
        chunkBytes_(std::max<std::size_t>(pieceBytes, 1) * 2),
        start_(begin),
        offset_(begin),
        limit_(end) {}

  // What is in memory and not consumed yet.
  std::string_view view() const noexcept {
    return read_ ? std::string_view(text() + begin_, end_ - begin_) : text_.substr(begin_);
  }
  // view() in a buffer of this object's own, which may be written from the byte before it
  // up to simdjson's padding after it; null for a text in memory, which is not ours to write.
  char* writableView() noexcept { return read_ ? text() + begin_ : nullptr; }
  // Whether view() reaches the end of the text.
  bool ended() const noexcept { return read_ == nullptr || ended_; }
  // Whether this is the text from its first byte, and to its last.
  bool atStart() const noexcept { return read_ == nullptr || start_ == 0; }
  bool atEnd() const noexcept {
    return read_ == nullptr || limit_ == std::numeric_limits<std::uint64_t>::max();
  }
  void consume(std::size_t bytes) noexcept { begin_ += bytes; }

  // Reads more of the file: at least a chunk, and at least as much as is in memory, so
  // that looking for a cut stays linear however long a record is.
  void more() {
    const std::size_t held = end_ - begin_;
    const std::size_t wanted = held + std::max(chunkBytes_, held);
    if (wanted > capacity_) {
      // Half as much again as wanted: the unread rest of a read plus the next read fit, and
      // a buffer is replaced a few times at most (at first, usually never).
      const std::size_t capacity = std::max(wanted + wanted / 2, capacity_ + capacity_ / 2);
      const std::size_t bytes = 1 + capacity + 1 + simdjson::SIMDJSON_PADDING;
      std::unique_ptr<char[]> larger(new char[bytes]);
      // Reads fill all of it: its fresh pages made present in one call cost less than a
      // trap each.
      prefaultPages(larger.get(), bytes);
      if (held > 0) std::memcpy(larger.get() + 1, text() + begin_, held);  // none at first
      buffer_ = std::move(larger);
      capacity_ = capacity;
    } else {
      std::memmove(text(), text() + begin_, held);
    }
    begin_ = 0;
    end_ = held;
    while (end_ < wanted) {
      const std::uint64_t left = limit_ - offset_;
      const std::size_t got =
          left == 0
              ? 0
              : (*read_)(offset_, text() + end_,
                         static_cast<std::size_t>(std::min<std::uint64_t>(left, wanted - end_)));
      if (got == 0) {
        ended_ = true;
        break;
      }
      end_ += got;
      offset_ += got;
    }
  }

 private:
  // Null before the first read (no offset may be applied to it then).
  char* text() const noexcept { return buffer_ ? buffer_.get() + 1 : nullptr; }

  std::string_view text_;
  const ReadAt* read_ = nullptr;
  std::size_t chunkBytes_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t offset_ = 0;
  std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
  bool ended_ = false;
};

// Whether c may follow a string's closing quote in valid JSON.
bool mayFollowString(char c) noexcept {
  return c == ',' || c == ':' || c == '}' || c == ']' || isSpace(c);
}

// The position in `text` of the comma of the first cut (see Pieces) at or after `from`, in
// a list (`open` '[') or an object ('{'), or npos.
std::size_t findCut(std::string_view text, std::size_t from, char open) noexcept {
  const std::size_t size = text.size();
  while (from < size) {
    const void* found = std::memchr(text.data() + from, '}', size - from);
    if (found == nullptr) break;
    const std::size_t brace =
        static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t at = brace + 1;
    if (at < size && text[at] == ',') {
      ++at;
      if (open == '[' && at < size && text[at] == '{') ++at;
      if ((open != '[' || text[at - 1] == '{') && at + 1 < size && text[at] == '"' &&
          !mayFollowString(text[at + 1])) {
        return brace + 1;
      }
    }
    from = brace + 1;
  }
  return std::string_view::npos;
}

// A file's top-level list (or object) cut into pieces of about `pieceBytes`, each read as
// a list (or object) of its own, so that simdjson's copy of the text, index of its
// structure and unescaped strings stay small and warm and serve every piece, where a whole
// file at 100k records needs ~150 MB of fresh memory for them.
//
// A cut falls after a record's closing brace where the text goes on with `,{"` (a list)
// or `,"` (an object) and the quote opens a key: the character after it could not follow a
// closing quote. Inside a string a quote is escaped, so such a cut lies between two
// records, or between two objects nested deeper. The first piece's copy gets the bracket
// that closes it, the next piece's copy the bracket that opens it. If every piece reads
// as a list with at least one element, the text reads as the list of all their elements:
// cutting accepts nothing that reading whole would not. A cut between nested objects
// leaves a piece unreadable, and the caller then reads the text whole.
//
// A part of the text (Part below) starts after a cut's comma or ends at one: its first piece
// gets an opening bracket, its last a closing one, in the same way.
class Pieces {
 public:
  Pieces(Source& source, char open, char close, std::size_t pieceBytes, bool atStart = true,
         bool atEnd = true) noexcept
      : source_(source),
        open_(open),
        close_(close),
        pieceBytes_(std::max<std::size_t>(pieceBytes, 1)),
        atEnd_(atEnd),
        started_(!atStart) {}

  // Copies the next piece into `buffer`; false after the last one. `whole` tells whether
  // the piece is the whole text.
  bool next(PaddedBuffer& buffer, simdjson::padded_string_view& piece, bool& whole) {
    if (finished_) return false;
    std::string_view text;
    std::size_t cut = std::string_view::npos;
    for (;;) {
      text = source_.view();
      cut = text.size() > pieceBytes_ ? findCut(text, pieceBytes_, open_) : std::string_view::npos;
      if (cut != std::string_view::npos || source_.ended()) break;
      source_.more();
    }
    const bool first = !started_;
    const bool last = cut == std::string_view::npos;
    const std::size_t end = last ? text.size() : cut;
    // A part's piece between brackets of its own must hold a record: "[]" would read as an
    // empty list where the text has none.
    if ((!first || (last && !atEnd_)) && std::all_of(text.data(), text.data() + end, isSpace)) {
      notPlain();
    }
    const bool closed = !last || !atEnd_;
    const std::size_t length = (first ? 0 : 1) + end + (closed ? 1 : 0);
    if (char* const inPlace = source_.writableView()) {
      // Over the comma before the piece (read with the piece before, or the spare byte) and
      // the comma of its cut: neither is read again.
      char* const data = first ? inPlace : inPlace - 1;
      if (!first) *data = open_;
      if (closed) inPlace[end] = close_;
      piece = simdjson::padded_string_view(data, length, length + simdjson::SIMDJSON_PADDING);
    } else {
      char* const data = buffer.room(length);
      char* out = data;
      if (!first) *out++ = open_;
      std::memcpy(out, text.data(), end);
      out += end;
      if (closed) *out = close_;
      piece = simdjson::padded_string_view(data, length, buffer.capacity());
    }
    whole = first && last && atEnd_;
    started_ = true;
    if (last) {
      finished_ = true;
    } else {
      source_.consume(cut + 1);  // past the comma
      cut_ = true;
    }
    return true;
  }

  bool cut() const noexcept { return cut_; }

 private:
  Source& source_;
  char open_;
  char close_;
  std::size_t pieceBytes_;
  bool atEnd_;
  bool started_;
  bool finished_ = false;
  bool cut_ = false;
};

// simdjson over each piece in turn, with Json::parse's checks of a document's root.
class PieceReader {
 public:
  PieceReader(Source& source, char open, char close, std::size_t pieceBytes)
      : pieces_(source, open, close, pieceBytes, source.atStart(), source.atEnd()), open_(open) {}

  // Takes the next piece, not parsed yet; false after the last one.
  bool take() {
    if (parsed_) requireEnd();
    parsed_ = false;
    bool whole = false;
    if (!pieces_.next(buffer_, piece_, whole)) return false;
    // Json::parse refuses a text of nothing but spaces (such a text is never cut).
    if (whole && std::all_of(piece_.data(), piece_.data() + piece_.length(), isSpace)) notPlain();
    end_ = piece_.data() + piece_.length();
    return true;
  }

  // The piece taken: its text, followed by simdjson's padding.
  const char* begin() const noexcept { return piece_.data(); }
  const char* end() const noexcept { return end_; }

  // Parses the piece taken, for array() or object().
  void parse() {
    if (parser_.capacity() < piece_.length()) {
      // A little more than this piece needs, so that the next, a record longer, fits too.
      check(parser_.allocate(piece_.length() + piece_.length() / 8));
    }
    check(parser_.iterate(piece_).get(document_));
    parsed_ = true;
    std::string_view raw;
    check(document_.raw_json_token().get(raw));
    od::json_type type;
    check(document_.type().get(type));
    if (type != (open_ == '[' ? od::json_type::array : od::json_type::object)) notPlain();
  }

  // Takes and parses the next piece; false after the last one.
  bool next() {
    if (!take()) return false;
    parse();
    return true;
  }

  od::array array() {
    od::array array;
    check(document_.get_array().get(array));
    return array;
  }

  od::object object() {
    od::object object;
    check(document_.get_object().get(object));
    return object;
  }

  // Parses the piece taken as an object and gives `member(key, value)` each member's
  // unescaped key (valid until the value is read) and its value, in the file's order.
  template <class Member>
  void forEachMember(Member member) {
    parse();
    for (auto item : object()) {
      od::field field;
      check(std::move(item).get(field));
      std::string_view key;
      check(field.unescaped_key().get(key));
      member(key, field.value());
    }
  }

  bool cut() const noexcept { return pieces_.cut(); }

 private:
  // Nothing may follow a piece's root value.
  void requireEnd() {
    if (document_.current_location().error() != simdjson::OUT_OF_BOUNDS) notPlain();
  }

  Pieces pieces_;
  char open_;
  PaddedBuffer buffer_;
  od::parser parser_;
  od::document document_;
  simdjson::padded_string_view piece_;
  const char* end_ = nullptr;
  bool parsed_ = false;
};

// Room for `count` records, the fresh part advised to use huge pages.
template <class Record>
void reserveAdvised(std::vector<Record>& records, std::size_t count) {
  records.reserve(count);
  adviseHugePages(records.data() + records.size(),
                  (records.capacity() - records.size()) * sizeof(Record));
}

// Makes present, in one call, the pages of `records`' room that the records of a piece of
// `pieceBytes` will take (`bytesPerRecord` on the small side, so rather more), as far as
// `present` (records from the start whose pages are already present) has not: a trap per
// fresh page costs more. Only for room too small for huge pages (adviseHugePages): each
// call holds the process's memory map lock, and with a large file's several readers calling
// it a piece at a time, get_insights over 100k transactions took ~4 ms longer.
template <class Record>
void prefaultFor(std::vector<Record>& records, std::size_t pieceBytes, std::size_t bytesPerRecord,
                 const Record*& at, std::size_t& present) {
  if (records.capacity() * sizeof(Record) >= 2 * hugePageBytes) return;
  if (records.data() != at) {
    at = records.data();
    present = records.size();
  }
  const std::size_t wanted =
      std::min(records.capacity(), records.size() + pieceBytes / bytesPerRecord + 1);
  if (wanted <= present) return;
  prefaultPages(records.data() + present, (wanted - present) * sizeof(Record));
  present = wanted;
}

// A new record at the end of `records`, which grows as reserveAdvised lets it.
template <class Record>
Record& appendRecord(std::vector<Record>& records) {
  if (records.size() == records.capacity() && !records.empty()) {
    reserveAdvised(records, 2 * records.size());
  }
  return records.emplace_back();
}

// ---- Records in the store's own form ----
//
// Walking each member through simdjson costs more than all the rest of a read (and a
// filtered read checks every record and keeps few). A record written exactly as the store
// writes it (members in sorted order, no spaces, no escapes, no nulls, numbers without
// exponents) is read here in one pass over its bytes instead; anything else is left to the
// readers above. What this takes, they take, with the same fields: the texts hold no quote
// or backslash, and the piece's UTF-8 and control characters are checked.

// The first quote, backslash or control character at or after `p`, or a position at or
// past `end` when there is none before it. Each reads whole vectors from `p` on, up to a
// vector's width less one byte past `end`: into simdjson's padding. Most texts end inside
// the first vector, so the wider one reads most texts with one load and no mispredicted
// loop exit.
const char* scalarStopOf(const char* p, const char* end) noexcept {
  while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) > 0x1f) ++p;
  return p;
}

#if defined(__x86_64__)
static_assert(simdjson::SIMDJSON_PADDING >= 64);

const char* sse2StopOf(const char* p, const char* end) noexcept {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1f);
  for (; p < end; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control)));
    if (found != 0) return p + __builtin_ctz(found);
  }
  return p;
}

__attribute__((target("avx2"))) const char* avx2StopOf(const char* p, const char* end) noexcept {
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i lastControl = _mm256_set1_epi8(0x1f);
  for (; p < end; p += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, lastControl), bytes);
    const auto found = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, quote), _mm256_cmpeq_epi8(bytes, backslash)),
        control)));
    if (found != 0) return p + __builtin_ctz(found);
  }
  return p;
}

__attribute__((target("avx512f,avx512bw"))) const char* avx512StopOf(const char* p,
                                                                     const char* end) noexcept {
  const __m512i quote = _mm512_set1_epi8('"');
  const __m512i backslash = _mm512_set1_epi8('\\');
  const __m512i lastControl = _mm512_set1_epi8(0x1f);
  for (; p < end; p += 64) {
    const __m512i bytes = _mm512_loadu_si512(p);
    const __mmask64 found = _mm512_cmpeq_epi8_mask(bytes, quote) |
                            _mm512_cmpeq_epi8_mask(bytes, backslash) |
                            _mm512_cmple_epu8_mask(bytes, lastControl);
    if (found != 0) return p + __builtin_ctzll(found);
  }
  return p;
}
#endif

// Which of the 64 bytes from `p` on are quotes, backslashes or control characters (bit i:
// p[i]).
std::uint64_t scalarStopMaskOf(const char* p) noexcept {
  std::uint64_t mask = 0;
  for (int i = 63; i >= 0; --i) {
    mask = mask << 1 | (p[i] == '"' || p[i] == '\\' || static_cast<unsigned char>(p[i]) <= 0x1f);
  }
  return mask;
}

#if defined(__x86_64__)
std::uint64_t sse2StopMaskOf(const char* p) noexcept {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1f);
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    const auto found = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control)));
    mask |= std::uint64_t{found} << i;
  }
  return mask;
}

__attribute__((target("avx2"))) std::uint64_t avx2StopMaskOf(const char* p) noexcept {
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i lastControl = _mm256_set1_epi8(0x1f);
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, lastControl), bytes);
    const auto found = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, quote), _mm256_cmpeq_epi8(bytes, backslash)),
        control)));
    mask |= std::uint64_t{found} << i;
  }
  return mask;
}

__attribute__((target("avx512f,avx512bw"))) std::uint64_t avx512StopMaskOf(const char* p) noexcept {
  const __m512i bytes = _mm512_loadu_si512(p);
  return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('"')) |
         _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\\')) |
         _mm512_cmple_epu8_mask(bytes, _mm512_set1_epi8(0x1f));
}
#endif

using StopMaskOf = std::uint64_t (*)(const char*) noexcept;
using StopOf = const char* (*)(const char*, const char*) noexcept;

// The two searches of one vector width.
struct StopSearches {
  StopOf stopOf;
  StopMaskOf stopMaskOf;
};

StopSearches searchesFor(PlainScanVectors vectors) noexcept {
#if defined(__x86_64__)
  switch (vectors) {
    case PlainScanVectors::avx512:
      return {avx512StopOf, avx512StopMaskOf};
    case PlainScanVectors::avx2:
      return {avx2StopOf, avx2StopMaskOf};
    case PlainScanVectors::sse2:
      return {sse2StopOf, sse2StopMaskOf};
    case PlainScanVectors::none:
      break;
  }
#else
  (void)vectors;
#endif
  return {scalarStopOf, scalarStopMaskOf};
}

PlainScanVectors widestVectors() noexcept {
#if defined(__x86_64__)
  // glibc's record of what the processor and the system allow, made before the program
  // starts: __builtin_cpu_supports would link libgcc's own probe, whose cpuid instructions
  // each trap to the hypervisor on a virtual machine, at every start.
  if (CPU_FEATURE_ACTIVE(AVX512BW)) return PlainScanVectors::avx512;
  if (CPU_FEATURE_ACTIVE(AVX2)) return PlainScanVectors::avx2;
  return PlainScanVectors::sse2;
#else
  return PlainScanVectors::none;
#endif
}

// The vectors every x86-64 has until the program's start picks the widest: a reader that
// runs before that (from another file's static initializer) is never left without a scan.
#if defined(__x86_64__)
constinit std::atomic<StopOf> stopOfInUse{sse2StopOf};
constinit std::atomic<StopMaskOf> stopMaskOfInUse{sse2StopMaskOf};
#else
constinit std::atomic<StopOf> stopOfInUse{scalarStopOf};
constinit std::atomic<StopMaskOf> stopMaskOfInUse{scalarStopMaskOf};
#endif
[[maybe_unused]] const bool widestChosen = [] {
  usePlainScanVectors(widestVectors());
  return true;
}();

std::uint64_t stopMaskOf(const char* p) noexcept {
  return stopMaskOfInUse.load(std::memory_order_relaxed)(p);
}

const char* stopOf(const char* p, const char* end) noexcept {
  return stopOfInUse.load(std::memory_order_relaxed)(p, end);
}

// Reads a record's bytes from the first byte of the record up to the end of its piece (and
// vectors of them up to 63 bytes past its end: into simdjson's padding).
class PlainScan {
 public:
  // Slots for the lengths of texts of different members (text() below).
  static constexpr std::size_t lastSlot = 7;

  PlainScan(const char* at, const char* end) noexcept : at_(at), end_(end) {}

  // Whether `text` comes next; if so, moves past it.
  template <std::size_t N>
  bool literal(const char (&text)[N]) noexcept {
    constexpr std::size_t length = N - 1;
    if (static_cast<std::size_t>(end_ - at_) < length || std::memcmp(at_, text, length) != 0) {
      return false;
    }
    at_ += length;
    return true;
  }

  // A string's text after its opening quote, up to the closing quote, which must come
  // before any backslash or control character.
  //
  // Where a text is as long as the last one in the same `Slot` (a member of a record:
  // ids, days and moments mostly are), the scan goes on from there while the check of its
  // bytes is still under way: where the next position comes from the search alone, every
  // text waits for the one before it.
  template <std::size_t Slot = lastSlot>
  bool text(std::string_view& out) noexcept {
    static_assert(Slot <= lastSlot);
    const std::uint32_t length = lengths_[Slot];
    const std::uint64_t stops = stopMaskOf(at_);
    if (at_ + length < end_ && at_[length] == '"' &&
        (stops & ((std::uint64_t{2} << length) - 1)) == std::uint64_t{1} << length) {
      out = std::string_view(at_, length);
      at_ += length + 1;
      return true;
    }
    const char* const p = stops != 0 ? at_ + __builtin_ctzll(stops) : stopOf(at_ + 64, end_);
    if (p >= end_ || *p != '"') return false;
    out = std::string_view(at_, static_cast<std::size_t>(p - at_));
    // Texts of 63 bytes and more are never guessed (their mask would not hold the quote).
    lengths_[Slot] = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(p - at_, 62));
    at_ = p + 1;
    return true;
  }

  // A JSON number without exponent, of at most 64 characters: Decimal::parse takes every
  // one (its scale stays far inside maxExponent).
  bool number(std::string_view& out) noexcept {
    const char* p = at_;
    if (p < end_ && *p == '-') ++p;
    if (p < end_ && *p == '0') {
      ++p;
    } else {
      const char* const digits = p;
      while (p < end_ && isDigit(*p)) ++p;
      if (p == digits) return false;
    }
    if (p < end_ && *p == '.') {
      const char* const fraction = ++p;
      while (p < end_ && isDigit(*p)) ++p;
      if (p == fraction) return false;
    }
    if (p - at_ > 64) return false;
    out = std::string_view(at_, static_cast<std::size_t>(p - at_));
    at_ = p;
    return true;
  }

  bool flag(bool& out) noexcept {
    if (literal("true")) {
      out = true;
      return true;
    }
    out = false;
    return literal("false");
  }

  // An optional member: absent, or `key` (from its name's first character) and a text.
  template <std::size_t N>
  bool optionalText(const char (&key)[N], std::optional<std::string_view>& out) noexcept {
    out.reset();
    if (!literal(key)) return true;
    return text(out.emplace()) && literal(",\"");
  }

  const char* at() const noexcept { return at_; }

 private:
  static bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

  const char* at_;
  const char* end_;
  std::uint32_t lengths_[lastSlot + 1] = {};
};

// Moves simdjson past the object `value` that the scan read up to `after`: the scan took
// it, so simdjson's structure of it must end there too (spaces may follow).
void skipScanned(od::value& value, const char* start, const char* after) {
  od::object object;
  check(value.get_object().get(object));
  std::string_view raw;
  check(object.raw_json().get(raw));
  const auto scanned = static_cast<std::size_t>(after - start);
  if (raw.data() != start || raw.size() < scanned ||
      !std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(scanned), raw.end(), isSpace)) {
    notPlain();
  }
}

// Whether parseISO8601 takes `text`, for a moment that is only checked: the common
// "yyyy-MM-ddTHH:mm:ssZ" is read here; any other text (an offset) goes to parseISO8601
// itself.
bool isMoment(std::string_view text) noexcept {
  if (text.size() != 20) return parseISO8601(text).has_value();
  // Three words of the text against a pattern, all bytes at once: XOR with the pattern
  // leaves 0-9 where a digit stands against '0', 0 where the same separator stands; a byte
  // is at most its limit when adding 0x7f less the limit leaves its top bit clear.
  static constexpr char pattern[] = "0000-00-00T00:00:00Z";
  static constexpr auto limits = [] {
    std::array<char, sizeof pattern> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = pattern[i] == '0' ? 0x7f - 9 : 0x7f;
    return out;
  }();
  const auto word = [](const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  constexpr std::uint64_t tops = 0x8080808080808080;
  std::uint64_t bad = 0;
  for (const std::size_t at : {0, 8, 12}) {
    const std::uint64_t x = word(text.data() + at) ^ word(pattern + at);
    bad |= (x + word(limits.data() + at)) | x;
  }
  if ((bad & tops) != 0) return false;
  const auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const int year = two(0) * 100 + two(2);
  const int month = two(5);
  const int day = two(8);
  if (month < 1 || month > 12 || day < 1 || two(11) > 23 || two(14) > 59 || two(17) > 59) {
    return false;
  }
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The texts of a scanned transaction that are read into values only when it is kept.
struct PlainTexts {
  std::string_view amount, importedAt;
};

// Reads a kept transaction's amount and moment; false where they do not read (their
// grammar and isMoment make that impossible).
bool readPlainTexts(const PlainTexts& texts, TransactionFields& t) {
  const std::optional<Decimal> number = Decimal::parse(texts.amount);
  const std::optional<Timestamp> moment = parseISO8601(texts.importedAt);
  if (!number || !moment) return false;
  t.amount = *number;
  t.importedAt = *moment;
  return true;
}

// A transaction in the store's own form into `t`, but for its amount and moment, whose
// texts go into `texts`; false for any other form.
bool scanTransaction(PlainScan& scan, TransactionFields& t, PlainTexts& texts) {
  if (!scan.literal(R"({"accountID":")") || !scan.text<0>(t.accountID) ||
      !scan.literal(R"(,"amount":)") || !scan.number(texts.amount) || !scan.literal(R"(,")") ||
      !scan.optionalText(R"(bankCategory":")", t.bankCategory) || !scan.literal(R"(day":")") ||
      !scan.text<1>(t.day) || !scan.literal(R"(,"description":")") ||
      !scan.text<2>(t.description) || !scan.literal(R"(,"id":")") || !scan.text<3>(t.id) ||
      !scan.literal(R"(,"importedAt":")") || !scan.text<4>(texts.importedAt) ||
      !scan.literal(R"(,")") || !scan.optionalText(R"(payee":")", t.payee) ||
      !scan.literal(R"(pending":)") || !scan.flag(t.pending) || !scan.literal("}")) {
    return false;
  }
  return isMoment(texts.importedAt);
}

// The same for simdjson's value, which it moves past; false, having read nothing, for any
// other form.
bool readPlainTransaction(od::value& value, const char* end, TransactionFields& t,
                          PlainTexts& texts) {
  const char* const start = tokenOf(value).data();
  PlainScan scan(start, end);
  if (!scanTransaction(scan, t, texts)) return false;
  skipScanned(value, start, scan.at());
  return true;
}

// The amount of a kept split that the scan read (its grammar is one Decimal::parse takes).
Decimal plainAmount(std::string_view text) {
  const std::optional<Decimal> number = Decimal::parse(text);
  if (!number) notPlain();
  return *number;
}

// An edit as the scan reads it, its texts as views into the piece; turned into a
// TransactionEdit only when kept.
struct PlainEdit {
  struct PlainSplit {
    std::string_view amount, categoryID, id;
    std::optional<std::string_view> note;
  };
  std::optional<std::string_view> categoryID, name, note, refundOf;
  std::string_view device, transactionID, updatedAtText;
  std::optional<bool> excluded, reviewed;
  bool hasTags = false;
  std::vector<std::string_view> tags;
  bool hasSplits = false;
  std::vector<PlainSplit> splits;

  void assignTo(TransactionEdit& edit) const {
    const auto text = [](const std::optional<std::string_view>& view) {
      return view ? std::optional<std::string>(std::in_place, *view) : std::nullopt;
    };
    edit.categoryID = text(categoryID);
    edit.device.assign(device);
    edit.excluded = excluded;
    edit.name = text(name);
    edit.note = text(note);
    edit.refundOf = text(refundOf);
    edit.reviewed = reviewed;
    edit.splits.reset();
    if (hasSplits) {
      std::vector<Split>& out = edit.splits.emplace();
      out.reserve(splits.size());
      for (const PlainSplit& split : splits) {
        out.push_back(Split{std::string(split.id), plainAmount(split.amount),
                            std::string(split.categoryID), text(split.note)});
      }
    }
    edit.tags.reset();
    if (hasTags) edit.tags.emplace(tags.begin(), tags.end());
    edit.transactionID.assign(transactionID);
    const std::optional<Timestamp> moment = parseISO8601(updatedAtText);
    if (!moment) notPlain();  // isMoment took it: never
    edit.updatedAt = *moment;
  }
};

// Scans `key` and a flag, or nothing: false only for a key with something else after it.
template <std::size_t N>
bool optionalFlag(PlainScan& scan, const char (&key)[N], std::optional<bool>& out) {
  out.reset();
  if (!scan.literal(key)) return true;
  return scan.flag(out.emplace()) && scan.literal(R"(,")");
}

// An edit in the store's own form into `e`; false for any other form.
bool scanEdit(PlainScan& scan, PlainEdit& e) {
  if (!scan.literal("{\"") || !scan.optionalText(R"(categoryID":")", e.categoryID) ||
      !scan.literal(R"(device":")") || !scan.text<1>(e.device) || !scan.literal(R"(,")") ||
      !optionalFlag(scan, R"(excluded":)", e.excluded) ||
      !scan.optionalText(R"(name":")", e.name) || !scan.optionalText(R"(note":")", e.note) ||
      !scan.optionalText(R"(refundOf":")", e.refundOf) ||
      !optionalFlag(scan, R"(reviewed":)", e.reviewed)) {
    return false;
  }
  e.hasSplits = scan.literal(R"(splits":[)");
  e.splits.clear();
  if (e.hasSplits) {
    if (!scan.literal("]")) {
      do {
        PlainEdit::PlainSplit& split = e.splits.emplace_back();
        if (!scan.literal(R"({"amount":)") || !scan.number(split.amount) ||
            !scan.literal(R"(,"categoryID":")") || !scan.text(split.categoryID) ||
            !scan.literal(R"(,"id":")") || !scan.text(split.id)) {
          return false;
        }
        if (scan.literal(R"(,"note":")") && !scan.text(split.note.emplace())) return false;
        if (!scan.literal("}")) return false;
      } while (scan.literal(","));
      if (!scan.literal("]")) return false;
    }
    if (!scan.literal(R"(,")")) return false;
  }
  e.hasTags = scan.literal(R"(tags":[)");
  e.tags.clear();
  if (e.hasTags) {
    if (!scan.literal("]")) {
      do {
        if (!scan.literal("\"") || !scan.text(e.tags.emplace_back())) return false;
      } while (scan.literal(","));
      if (!scan.literal("]")) return false;
    }
    if (!scan.literal(R"(,")")) return false;
  }
  if (!scan.literal(R"(transactionID":")") || !scan.text<2>(e.transactionID) ||
      !scan.literal(R"(,"updatedAt":")") || !scan.text<3>(e.updatedAtText) || !scan.literal("}")) {
    return false;
  }
  return isMoment(e.updatedAtText);
}

// Checks an edit in the store's own form and moves simdjson past it; false, having read
// nothing, for any other.
bool skipPlainEdit(od::value& value, const char* end, PlainEdit& edit) {
  const char* const start = tokenOf(value).data();
  PlainScan scan(start, end);
  if (!scanEdit(scan, edit)) return false;
  skipScanned(value, start, scan.at());
  return true;
}

// Whether a piece ends at `scan`, but for spaces.
bool atPieceEnd(const PlainScan& scan, const char* end) noexcept {
  return std::all_of(scan.at(), end, isSpace);
}

// A piece of a transactions file with every record in the store's own form, read without
// simdjson: the kept ones (all, without `keep`) appended to `records`. False for any other
// piece, whose records `records` may then hold some of. The scan checks everything
// simdjson's parse of the piece would but UTF-8, checked here first.
bool readPlainTransactions(const char* begin, const char* end, const KeepDay& keep,
                           std::vector<Transaction>& records) {
  if (!simdjson::validate_utf8(begin, static_cast<std::size_t>(end - begin))) return false;
  PlainScan scan(begin, end);
  if (!scan.literal("[")) return false;
  TransactionFields fields;
  PlainTexts texts;
  do {
    if (!scanTransaction(scan, fields, texts)) return false;
    if (!keep || keep(fields.day)) {
      if (!readPlainTexts(texts, fields)) return false;
      fields.assignTo(appendRecord(records));
    }
  } while (scan.literal(","));
  return scan.literal("]") && atPieceEnd(scan, end);
}

// The same for a piece of an edits file: each kept edit (all, without `keep`) handed to
// `store(id, edit)` in file order. On false, some of the piece's edits may have been stored.
template <class Store>
bool scanPlainEdits(const char* begin, const char* end, const KeepEdit& keep, PlainEdit& edit,
                    Store&& store) {
  if (!simdjson::validate_utf8(begin, static_cast<std::size_t>(end - begin))) return false;
  PlainScan scan(begin, end);
  if (!scan.literal("{\"")) return false;
  do {
    std::string_view id;
    if (!scan.text<0>(id) || !scan.literal(":") || !scanEdit(scan, edit)) return false;
    if (!keep || keep(id)) store(id, edit);
  } while (scan.literal(",\""));
  return scan.literal("}") && atPieceEnd(scan, end);
}

// The kept edits of a piece stored in `edits`, the later of two under one id winning. On
// false, `edits` may hold some of the piece's edits, which reading the piece again stores
// again, in the same order.
bool readPlainEdits(const char* begin, const char* end, const KeepEdit& keep,
                    TransactionEdits& edits, PlainEdit& edit) {
  return scanPlainEdits(begin, end, keep, edit, [&](std::string_view id, const PlainEdit& e) {
    e.assignTo(edits[std::string(id)]);
  });
}

bool readAllPlainTransactions(const char* begin, const char* end,
                              std::vector<Transaction>& records) {
  return readPlainTransactions(begin, end, KeepDay(), records);
}

// The same for a piece of a balances file.
bool readPlainBalances(const char* begin, const char* end, std::vector<BalancePoint>& records) {
  if (!simdjson::validate_utf8(begin, static_cast<std::size_t>(end - begin))) return false;
  PlainScan scan(begin, end);
  if (!scan.literal("[")) return false;
  std::string_view accountID, balance, day;
  do {
    if (!scan.literal(R"({"accountID":")") || !scan.text<0>(accountID) ||
        !scan.literal(R"(,"balance":)") || !scan.number(balance) || !scan.literal(R"(,"day":")") ||
        !scan.text<1>(day) || !scan.literal("}")) {
      return false;
    }
    const std::optional<Decimal> number = Decimal::parse(balance);
    if (!number) return false;
    BalancePoint& point = appendRecord(records);
    point.accountID.assign(accountID);
    point.day.assign(day);
    point.balance = *number;
  } while (scan.literal(","));
  return scan.literal("]") && atPieceEnd(scan, end);
}

// The transactions of a file whose day `keep` takes; the others are read and checked but
// never copied.
std::vector<Transaction> readKeptTransactions(Source& source, std::size_t pieceBytes, bool& cut,
                                              const KeepDay& keep) {
  PieceReader reader(source, '[', ']', pieceBytes);
  std::vector<Transaction> records;
  TransactionFields fields;
  PlainTexts texts;
  while (reader.take()) {
    cut = reader.cut();
    const std::size_t before = records.size();
    if (readPlainTransactions(reader.begin(), reader.end(), keep, records)) continue;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    // Some record in another form: simdjson reads the piece, the scan each record it takes.
    reader.parse();
    for (auto element : reader.array()) {
      od::value value;
      check(element.get(value));
      if (readPlainTransaction(value, reader.end(), fields, texts)) {
        if (!keep(fields.day)) continue;
        if (!readPlainTexts(texts, fields)) notPlain();
      } else {
        readTransactionFields(value, fields);
        if (!keep(fields.day)) continue;
      }
      fields.assignTo(records.emplace_back());
    }
  }
  return records;
}

// The records of a file that holds one array of them. `bytesPerRecord` is on the small side
// of a record's text, so the first reservation usually holds them all; the slack is
// address space that is never touched.
//
// `plain(begin, end, records)` reads a piece in the store's own form, appending its records;
// for a piece it does not take, simdjson reads it again in full after its records are dropped.
template <class Record, class Read, class Plain>
std::vector<Record> readList(Source& source, std::size_t sizeHint, std::size_t pieceBytes,
                             std::size_t bytesPerRecord, Read read, Plain plain, bool& cut) {
  PieceReader reader(source, '[', ']', pieceBytes);
  std::vector<Record> records;
  reserveAdvised(records, sizeHint / bytesPerRecord + 1);
  const Record* at = nullptr;
  std::size_t present = 0;
  while (reader.take()) {
    cut = reader.cut();
    prefaultFor(records, static_cast<std::size_t>(reader.end() - reader.begin()), bytesPerRecord,
                at, present);
    const std::size_t before = records.size();
    if (plain(reader.begin(), reader.end(), records)) continue;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(before), records.end());
    reader.parse();
    for (auto element : reader.array()) {
      od::value value;
      check(element.get(value));
      read(value, appendRecord(records));
    }
  }
  return records;
}

TransactionEdits readEdits(Source& source, std::size_t sizeHint, std::size_t pieceBytes, bool& cut,
                           const KeepEdit& keep = {}) {
  PieceReader reader(source, '{', '}', pieceBytes);
  TransactionEdits edits;
  // Buckets are cheap; an estimate on the high side saves rehashing as the map grows.
  if (!keep) edits.reserve(sizeHint / 128);
  CheckedEdit skipped;
  PlainEdit plain;
  while (reader.take()) {
    cut = reader.cut();
    if (readPlainEdits(reader.begin(), reader.end(), keep, edits, plain)) continue;
    reader.forEachMember([&](std::string_view key, od::value& value) {
      if (keep && !keep(key)) {
        // Checked all the same: a bad edit fails the file.
        if (!skipPlainEdit(value, reader.end(), plain)) {
          skipped = CheckedEdit();
          readEdit(value, skipped);
        }
        return;
      }
      auto [at, inserted] = edits.try_emplace(std::string(key));
      if (inserted) {
        readEdit(value, at->second);
      } else {
        // The Json path keeps the later of two edits under one id.
        TransactionEdit edit;
        readEdit(value, edit);
        at->second = std::move(edit);
      }
    });
  }
  return edits;
}

// About the least an edit takes in a file, so that room reserved by the file's size holds all.
constexpr std::size_t editBytes = 80;

// All the edits of a file (or of one part of it) in file order, an id edited twice listed
// twice.
TransactionEditList readEditList(Source& source, std::size_t sizeHint, std::size_t pieceBytes,
                                 bool& cut) {
  PieceReader reader(source, '{', '}', pieceBytes);
  TransactionEditList edits;
  reserveAdvised(edits, sizeHint / editBytes + 1);
  PlainEdit plain;
  const TransactionEditList::value_type* at = nullptr;
  std::size_t present = 0;
  while (reader.take()) {
    cut = reader.cut();
    prefaultFor(edits, static_cast<std::size_t>(reader.end() - reader.begin()), editBytes, at,
                present);
    const std::size_t before = edits.size();
    const bool taken = scanPlainEdits(reader.begin(), reader.end(), KeepEdit(), plain,
                                      [&](std::string_view id, const PlainEdit& e) {
                                        auto& [filedID, edit] = appendRecord(edits);
                                        filedID.assign(id);
                                        e.assignTo(edit);
                                      });
    if (taken) continue;
    edits.erase(edits.begin() + static_cast<std::ptrdiff_t>(before), edits.end());
    reader.forEachMember([&](std::string_view key, od::value& value) {
      auto& [filedID, edit] = appendRecord(edits);
      filedID.assign(key);
      readEdit(value, edit);
    });
  }
  return edits;
}

// Reads in pieces; when that fails after a cut, reads the text whole; gives nullopt when the
// text is not plain either way.
template <class Read>
auto attempt(std::string_view text, std::size_t pieceBytes, Read read)
    -> std::optional<decltype(read(std::declval<Source&>(), pieceBytes, std::declval<bool&>()))> {
  bool cut = false;
  try {
    Source source(text);
    return read(source, pieceBytes, cut);
  } catch (const NotPlain&) {
    if (!cut) return std::nullopt;
  }
  try {
    Source source(text);
    return read(source, std::numeric_limits<std::size_t>::max(), cut);
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

// The bytes of a file from `begin` up to `end`: one part of it, the last one reaching to the
// file's end, whatever its size by then.
struct Span {
  std::uint64_t begin = 0;
  std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
};

// Up to `bytes` bytes of the file from `offset` (fewer at its end).
std::string readWindow(const ReadAt& read, std::uint64_t offset, std::size_t bytes) {
  std::string window(bytes, '\0');
  std::size_t filled = 0;
  while (filled < bytes) {
    const std::size_t got = read(offset + filled, window.data() + filled, bytes - filled);
    if (got == 0) break;
    filled += got;
  }
  window.resize(filled);
  return window;
}

// The file cut into up to `parts` parts of about equal size, each between two cuts (see
// Pieces) found near its share of `sizeHint`: fewer where no cut is found near a share, as
// in a file of a few long records.
std::vector<Span> spansOf(const ReadAt& read, std::size_t sizeHint, std::size_t parts, char open) {
  constexpr std::size_t firstWindow = std::size_t{16} << 10;
  constexpr std::size_t lastWindow = std::size_t{1} << 20;
  std::vector<Span> spans(1);
  for (std::size_t i = 1; i < parts; ++i) {
    const std::uint64_t from = std::max<std::uint64_t>(spans.back().begin, sizeHint / parts * i);
    std::size_t cut = std::string_view::npos;
    for (std::size_t bytes = firstWindow; cut == std::string_view::npos && bytes <= lastWindow;
         bytes *= 4) {
      const std::string window = readWindow(read, from, bytes);
      cut = findCut(window, 0, open);
      if (window.size() < bytes) break;  // the file ends in it
    }
    if (cut == std::string_view::npos) break;
    spans.back().end = from + cut;
    spans.push_back(Span{from + cut + 1});
  }
  return spans;
}

// Reads a file in pieces, and in parts on threads of their own where that pays (`parts` 0:
// as many as its size in parts of `partBytes` and the cores allow): `read(source,
// pieceBytes, sizeHint, cut)` reads
// one part, `merge(parts)` joins the parts' records in order. nullopt
// when a part is not plain, for the caller to read the text whole; otherwise the error met
// first in the file's order, as reading it in one go would meet it.
template <class Read, class Merge>
auto attemptFile(const ReadAt& readAt, std::size_t sizeHint, std::size_t pieceBytes,
                 std::size_t parts, std::size_t partBytes, char open, Read read, Merge merge)
    -> std::optional<std::invoke_result_t<
        Merge&, std::vector<std::optional<decltype(read(std::declval<Source&>(), pieceBytes,
                                                        sizeHint, std::declval<bool&>()))>>&>> {
  using Records =
      decltype(read(std::declval<Source&>(), pieceBytes, sizeHint, std::declval<bool&>()));
  const std::size_t cores = usableCores();
  if (parts == 0) parts = std::min({cores, fastDecodeMostParts, sizeHint / partBytes});
  const auto readSpan = [&](const Span& span, std::size_t hint) {
    // A part's buffer holds a few pieces, all of it fresh pages: for a small part, pieces of
    // an eighth of it keep the buffer well below the part's own size.
    const std::size_t bytes =
        std::min(pieceBytes, std::max(hint / 8, fastDecodeFilteredPieceBytes));
    bool cut = false;
    Source source(readAt, bytes, span.begin, span.end);
    return read(source, bytes, hint, cut);
  };
  const auto whole = [&] {
    std::vector<std::optional<Records>> one(1);
    one.front().emplace(readSpan(Span{}, sizeHint));
    return merge(one);
  };
  try {
    if (parts <= 1) return whole();
    const std::vector<Span> spans = spansOf(readAt, sizeHint, parts, open);
    if (spans.size() == 1) return whole();

    std::vector<std::optional<Records>> results(spans.size());
    runJobs(spans.size(), std::min(cores, spans.size()), [&](std::size_t i) {
      const Span& span = spans[i];
      const std::size_t hint =
          i + 1 < spans.size()
              ? static_cast<std::size_t>(span.end - span.begin)
              : (sizeHint > span.begin ? sizeHint - static_cast<std::size_t>(span.begin) : 0);
      results[i].emplace(readSpan(span, hint));
    });
    return merge(results);
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

constexpr std::size_t transactionBytes = 128;
constexpr std::size_t balanceBytes = 64;

}  // namespace

std::optional<std::vector<Transaction>> fastDecodeTransactions(std::string_view text,
                                                               std::size_t pieceBytes) {
  return attempt(text, pieceBytes, [&](Source& source, std::size_t bytes, bool& cut) {
    return readList<Transaction>(source, text.size(), bytes, transactionBytes, readTransaction,
                                 readAllPlainTransactions, cut);
  });
}

std::optional<std::vector<BalancePoint>> fastDecodeBalances(std::string_view text,
                                                            std::size_t pieceBytes) {
  return attempt(text, pieceBytes, [&](Source& source, std::size_t bytes, bool& cut) {
    return readList<BalancePoint>(source, text.size(), bytes, balanceBytes, readBalance,
                                  readPlainBalances, cut);
  });
}

std::optional<TransactionEdits> fastDecodeEdits(std::string_view text, std::size_t pieceBytes) {
  return attempt(text, pieceBytes, [&](Source& source, std::size_t bytes, bool& cut) {
    return readEdits(source, text.size(), bytes, cut);
  });
}

// The parts' records in order, moved, so that their texts are not copied.
template <class Record>
std::vector<Record> joined(std::vector<std::optional<std::vector<Record>>>& parts) {
  std::size_t count = 0;
  for (const auto& part : parts) count += part->size();
  std::vector<Record> records = std::move(*parts.front());
  records.reserve(count);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::move(parts[i]->begin(), parts[i]->end(), std::back_inserter(records));
    parts[i].reset();
  }
  return records;
}

// Of two edits under one id, in one part or in two, the later one is kept.
TransactionEdits joined(std::vector<std::optional<TransactionEdits>>& parts) {
  std::size_t count = 0;
  for (const auto& part : parts) count += part->size();
  TransactionEdits edits = std::move(*parts.front());
  edits.reserve(count);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    TransactionEdits& part = *parts[i];
    while (!part.empty()) {
      auto [at, inserted, node] = edits.insert(part.extract(part.begin()));
      if (!inserted) at->second = std::move(node.mapped());
    }
  }
  return edits;
}

std::optional<std::vector<Transaction>> fastReadTransactions(const ReadAt& read,
                                                             std::size_t sizeHint,
                                                             const KeepDay& keep,
                                                             std::size_t pieceBytes,
                                                             std::size_t parts) {
  // All records kept, joining parts would move each into fresh memory: that costs more
  // than reading them at once gains (the other files are read alongside instead).
  if (!keep && parts == 0) parts = 1;
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodeFilteredPartBytes, '[',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        if (keep) return readKeptTransactions(source, bytes, cut, keep);
        return readList<Transaction>(source, hint, bytes, transactionBytes, readTransaction,
                                     readAllPlainTransactions, cut);
      },
      [](auto& parts) { return joined(parts); });
}

std::optional<std::vector<std::vector<Transaction>>> fastReadTransactionParts(
    const ReadAt& read, std::size_t sizeHint, std::size_t pieceBytes, std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodePartBytes, '[',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readList<Transaction>(source, hint, bytes, transactionBytes, readTransaction,
                                     readAllPlainTransactions, cut);
      },
      [](auto& parts) {
        std::vector<std::vector<Transaction>> kept;
        kept.reserve(parts.size());
        for (auto& part : parts) kept.push_back(std::move(*part));
        return kept;
      });
}

std::optional<TransactionEdits> fastReadEdits(const ReadAt& read, std::size_t sizeHint,
                                              const KeepEdit& keep, std::size_t pieceBytes,
                                              std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, keep ? fastDecodeFilteredPartBytes : fastDecodePartBytes,
      '{',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readEdits(source, hint, bytes, cut, keep);
      },
      [](auto& parts) { return joined(parts); });
}

std::optional<std::vector<TransactionEditList>> fastReadEditLists(const ReadAt& read,
                                                                  std::size_t sizeHint,
                                                                  std::size_t pieceBytes,
                                                                  std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodePartBytes, '{',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readEditList(source, hint, bytes, cut);
      },
      [](auto& parts) {
        std::vector<TransactionEditList> lists;
        lists.reserve(parts.size());
        for (auto& part : parts) lists.push_back(std::move(*part));
        return lists;
      });
}

std::optional<std::vector<BalancePoint>> fastReadBalances(const ReadAt& read, std::size_t sizeHint,
                                                          std::size_t pieceBytes,
                                                          std::size_t parts) {
  return attemptFile(
      read, sizeHint, pieceBytes, parts, fastDecodePartBytes, '[',
      [&](Source& source, std::size_t bytes, std::size_t hint, bool& cut) {
        return readList<BalancePoint>(source, hint, bytes, balanceBytes, readBalance,
                                      readPlainBalances, cut);
      },
      [](auto& parts) { return joined(parts); });
}

PlainScanVectors widestPlainScanVectors() noexcept { return widestVectors(); }

void usePlainScanVectors(PlainScanVectors vectors) noexcept {
  const PlainScanVectors widest = widestVectors();
  if (static_cast<int>(vectors) > static_cast<int>(widest)) vectors = widest;
  const StopSearches searches = searchesFor(vectors);
  stopOfInUse.store(searches.stopOf, std::memory_order_relaxed);
  stopMaskOfInUse.store(searches.stopMaskOf, std::memory_order_relaxed);
}

}  // namespace vellamor
