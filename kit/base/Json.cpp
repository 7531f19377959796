/*
 * Reads JSON text into a tree of values with simdjson, gives access to that tree, compares it and
 * writes it back. Json::parse sets up a fresh Parser that walks the input once, building nested
 * values on the way; dump measures the tree and then lets a Writer append to one string. Numbers
 * are held as text and converted when an accessor asks, so reading and writing lose no digits.
 * Objects keep their members sorted by key without repeats: sortMembers establishes this, set
 * preserves it, and lookup and comparison depend on it.
 */
#include "kit/base/Json.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/base/SharedText.h"
#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

namespace od = simdjson::ondemand;

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The four white-space characters of JSON; others, such as a form feed, count as text.
bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A raw token from simdjson includes the white space behind it, which has to go before the token
// is compared or quoted.
std::string_view trimTrailingSpace(std::string_view text) noexcept {
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumberText(std::string_view s) noexcept {
  // One index walks the grammar above from left to right; the text qualifies only if the index
  // reaches the end.
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && s[i] == '-') ++i;
  if (i == n) return false;
  // A leading zero takes a single character, so in 01 the 1 stays unread and the final check
  // refuses it.
  if (s[i] == '0') {
    ++i;
  } else if (s[i] >= '1' && s[i] <= '9') {
    while (i < n && isDigit(s[i])) ++i;
  } else {
    return false;
  }
  if (i < n && s[i] == '.') {
    const std::size_t start = ++i;
    while (i < n && isDigit(s[i])) ++i;
    // The point needs a digit after it: 1. is refused.
    if (i == start) return false;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < n && isDigit(s[i])) ++i;
    // Likewise 1e and 1e+ are refused for want of exponent digits.
    if (i == start) return false;
  }
  return i == n;
}

// Valid number text taken apart, for comparing and converting by value without the
// 38-digit limit of Decimal. The value is ±(significant digits) × 10^trailingExponent().
struct NumberParts {
  // Exponents beyond this are clamped; no text short enough to hold in memory has digit
  // counts that could shift a clamped exponent back into range.
  static constexpr std::int64_t exponentLimit = 1'000'000'000'000'000;

  bool negative = false;
  // Both views point into the text given to the constructor, which must outlive this object.
  std::string_view integer;   // digits before the point
  std::string_view fraction;  // digits after the point
  std::int64_t exponent = 0;
  // Set when the exponent was clamped, so that its value is no longer exact.
  bool hugeExponent = false;
  // Significant digits: positions [first, last) of integer followed by fraction.
  std::size_t first = 0;
  std::size_t last = 0;

  // The text must already satisfy isNumberText: characters are read here without checks for an
  // empty or truncated number. For 0.0120 the joined digits are 00120, first is 2 and last is 4,
  // which leaves 12 as the significant digits.
  explicit NumberParts(std::string_view s) noexcept {
    std::size_t i = 0;
    if (s[i] == '-') {
      negative = true;
      ++i;
    }
    std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    integer = s.substr(start, i - start);
    if (i < s.size() && s[i] == '.') {
      start = ++i;
      while (i < s.size() && isDigit(s[i])) ++i;
      fraction = s.substr(start, i - start);
    }
    if (i < s.size()) {  // 'e' or 'E'
      ++i;
      bool negativeExponent = false;
      if (s[i] == '+' || s[i] == '-') negativeExponent = s[i++] == '-';
      for (; i < s.size(); ++i) {
        exponent = exponent * 10 + (s[i] - '0');
        // Stopping here also keeps the next multiplication by ten from overflowing 64 bits.
        if (exponent > exponentLimit) {
          exponent = exponentLimit;
          hugeExponent = true;
          break;
        }
      }
      if (negativeExponent) exponent = -exponent;
    }
    const std::size_t total = integer.size() + fraction.size();
    while (first < total && digit(first) == '0') ++first;
    last = total;
    while (last > first && digit(last - 1) == '0') --last;
  }

  // Treats integer and fraction as one run of digits, so callers need not care where the point
  // was.
  char digit(std::size_t i) const noexcept {
    return i < integer.size() ? integer[i] : fraction[i - integer.size()];
  }
  // For a zero the leading-zero scan runs to the end and nothing is left between the two
  // positions, whatever the sign or exponent.
  bool isZero() const noexcept { return first == last; }
  std::size_t digitCount() const noexcept { return last - first; }
  // The power of ten that belongs to the last significant digit. For 0.0120 it is 0 - 4 + (5 - 4)
  // = -3, since 12 × 10^-3 is 0.012. A negative result means the value has a fraction.
  std::int64_t trailingExponent() const noexcept {
    const auto total = static_cast<std::int64_t>(integer.size() + fraction.size());
    return exponent - static_cast<std::int64_t>(fraction.size()) +
           (total - static_cast<std::int64_t>(last));
  }
  // The exponent of the leading significant digit (1.5e3 → 3).
  std::int64_t leadingExponent() const noexcept {
    // For 0.0120 this gives 0 + 1 - 2 - 1 = -2, as in 1.2 × 10^-2.
    return exponent + static_cast<std::int64_t>(integer.size()) - static_cast<std::int64_t>(first) -
           1;
  }
};

// Compares by value and not by spelling: 10 and 1e1 both have the single digit 1 with a leading
// exponent of 1. Both texts must be valid numbers.
bool sameNumber(std::string_view a, std::string_view b) noexcept {
  if (a == b) return true;
  const NumberParts x(a);
  const NumberParts y(b);
  // Decided before the sign and exponent are looked at, so that 0, -0 and 0e5 are all equal.
  if (x.isZero() || y.isZero()) return x.isZero() && y.isZero();
  // Clamped exponents cannot be compared by value; the texts already differ.
  if (x.hugeExponent || y.hugeExponent) return false;
  if (x.negative != y.negative || x.digitCount() != y.digitCount() ||
      x.leadingExponent() != y.leadingExponent()) {
    return false;
  }
  for (std::size_t i = 0; i < x.digitCount(); ++i) {
    if (x.digit(x.first + i) != y.digit(y.first + i)) return false;
  }
  return true;
}

// A piece of the input short enough to quote in a message.
std::string excerpt(std::string_view text) {
  constexpr std::size_t limit = 40;
  if (text.size() <= limit) return std::string(text);
  // If the byte at the cut continues a character, the cut moves back to that character's first
  // byte, so a message never ends in half a character.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8
  return std::string(text.substr(0, cut)) + "…";
}

[[noreturn]] void expected(const char* what) {
  throw VellamorError::invalid(std::string("Expected ") + what + ".");
}

// The names carry their article because they are placed directly after "found" in messages.
const char* typeName(Json::Type type) {
  switch (type) {
    case Json::Type::null:
      return "null";
    case Json::Type::boolean:
      return "a boolean";
    case Json::Type::number:
      return "a number";
    case Json::Type::string:
      return "a string";
    case Json::Type::array:
      return "an array";
    case Json::Type::object:
      return "an object";
  }
  return "a value";
}

// What the writer does with each byte inside a string.
enum Escape : std::uint8_t { keep, always, slash };

constexpr std::array<Escape, 256> escapeTable = [] {
  // Value-initialised, so each byte not set below is keep, the enumerator with value zero. That
  // includes the bytes from 0x80 up, which lets UTF-8 pass through unescaped.
  std::array<Escape, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = always;
  table['"'] = always;
  table['\\'] = always;
  table['/'] = slash;
  return table;
}();

template <typename T>
std::string integerText(T value) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars has room and its
  // error code needs no check.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Establishes the order that binary search in findMember needs, with each key present once.
// Members b=1, a=2, b=3 become a=2, b=3.
void sortMembers(Json::Object& members) {
  const auto byKey = [](const Json::Member& a, const Json::Member& b) { return a.first < b.first; };
  // Files we wrote ourselves arrive sorted; checking is far cheaper than sorting.
  bool sorted = true;
  for (std::size_t i = 1; i < members.size(); ++i) {
    // Strictly less, so that equal neighbours also count as unsorted and reach the merging below.
    if (!(members[i - 1].first < members[i].first)) {
      sorted = false;
      break;
    }
  }
  if (sorted) return;
  // The sort must be stable: only then is the last of several equal keys also the last one read.
  std::stable_sort(members.begin(), members.end(), byKey);
  // Of equal keys the last one (the later in the input) wins.
  auto out = members.begin();
  for (auto it = members.begin(); it != members.end();) {
    auto next = it + 1;
    while (next != members.end() && next->first == it->first) ++next;
    // Skipped when the member is already in place, since moving it onto itself could empty it.
    if (out != next - 1) *out = std::move(*(next - 1));
    ++out;
    it = next;
  }
  members.erase(out, members.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

struct Json::Parser {
  const char* begin = nullptr;  // the padded copy simdjson reads
  std::size_t length = 0;
  // Null until simdjson has accepted the text; from then on fail() asks it for the current
  // position.
  od::document* document = nullptr;
  // The size of the last array and object finished at each depth. Files are mostly lists
  // of records alike, so reserving that much usually allocates each container once, at its
  // final size.
  std::array<std::uint32_t, maxDepth + 1> arraySizes{};
  std::array<std::uint32_t, maxDepth + 1> objectSizes{};
  bool refuseDuplicates = false;
  // With refuseDuplicates, where each key of the objects being read begins, innermost
  // object last, so that a repeated key can be pointed at.
  std::vector<const char*> keyStarts;

  [[noreturn]] void fail(std::string_view problem, const char* where) const {
    std::string message = "The JSON text is not valid";
    // An offset is given only for a pointer into the padded copy; a null pointer or one to other
    // memory leaves it out.
    if (where != nullptr && where >= begin && where <= begin + length) {
      message += " at offset " + std::to_string(where - begin);
    }
    message += ": ";
    message += problem;
    if (message.back() != '.') message += '.';
    throw VellamorError::invalid(std::move(message));
  }

  [[noreturn]] void fail(simdjson::error_code code, const char* where = nullptr) const {
    // Without a place from the caller, the reader's current position is the best one available.
    if (where == nullptr && document != nullptr) {
      auto location = document->current_location();
      if (location.error() == simdjson::SUCCESS) where = location.value_unsafe();
    }
    fail(simdjson::error_message(code), where);
  }

  Json parse(std::string_view text) {
    // True for a text of no characters as well as for one of white space alone.
    if (std::all_of(text.begin(), text.end(), isSpace)) fail("it is empty", nullptr);
    // simdjson may read some bytes beyond the end of the text, which the caller's view does not
    // promise to have.
    simdjson::padded_string padded(text.data(), text.size());
    if (padded.data() == nullptr) throw std::bad_alloc();  // simdjson reports no failure itself
    begin = padded.data();
    length = padded.size();
    od::parser parser;
    od::document doc;
    if (auto error = parser.iterate(padded).get(doc)) fail(error);
    // Set only now, so that a failure of iterate() above is reported without asking an unready
    // document for its position.
    document = &doc;

    std::string_view raw;
    // Looking at the token does not consume it; the text is needed below for messages, scalars and
    // the check for trailing text.
    if (auto error = doc.raw_json_token().get(raw)) fail(error);
    od::json_type type;
    // The call yields an error code, and a nonzero one means that the first character starts no
    // JSON value.
    if (doc.type().get(type)) {
      fail("unexpected text " + quoted(trimTrailingSpace(raw)), raw.data());
    }
    switch (type) {
      case od::json_type::array: {
        od::array array;
        if (auto error = doc.get_array().get(array)) failAtRoot(error, "]", "array");
        Json result = parseArray(array, 1);
        // Has to follow parseArray: only after the whole container has been read does the position
        // tell whether anything is left.
        requireEnd();
        return result;
      }
      case od::json_type::object: {
        od::object object;
        if (auto error = doc.get_object().get(object)) failAtRoot(error, "}", "object");
        Json result = parseObject(object, 1);
        requireEnd();
        return result;
      }
      default:
        break;
    }
    // A scalar document: its token runs up to the next structural character, or to the end
    // of the text when nothing follows it.
    if (raw.data() + raw.size() != begin + length) {
      fail("there is more text after the value", raw.data() + raw.size());
    }
    if (type == od::json_type::string) {
      std::string_view text;
      if (auto error = doc.get_string().get(text)) fail(error, raw.data());
      // The view refers to memory of the local parser, so the characters are copied before it goes
      // away.
      return Json(std::string(text));
    }
    return scalar(type, raw);
  }

  // simdjson insists that the last character closes the root container before it reads on,
  // which fails text that has something after the value as well as unclosed text.
  [[noreturn]] void failAtRoot(simdjson::error_code code, const char* closer,
                               const char* container) const {
    if (code != simdjson::INCOMPLETE_ARRAY_OR_OBJECT) fail(code);
    // The position given is the start of the text, since the place where the closer should have
    // been is not known.
    fail(std::string("the text does not end with the \"") + closer + "\" that closes this " +
             container,
         begin);
  }

  void requireEnd() const {
    // Once everything has been consumed there is no location left and simdjson answers
    // OUT_OF_BOUNDS; any other answer means that text remains.
    auto location = document->current_location();
    if (location.error() != simdjson::OUT_OF_BOUNDS) {
      fail("there is more text after the value",
           location.error() == simdjson::SUCCESS ? location.value_unsafe() : nullptr);
    }
  }

  static std::string quoted(std::string_view text) { return "\"" + excerpt(text) + "\""; }

  // Numbers, booleans and null, from their token text.
  Json scalar(od::json_type type, std::string_view raw) const {
    const std::string_view text = trimTrailingSpace(raw);
    Json result;
    switch (type) {
      case od::json_type::number:
        if (!isNumberText(text)) fail(quoted(text) + " is not a JSON number", text.data());
        // The spelling is kept as it stands, so 1.10 is written back as 1.10 and not as 1.1.
        result.value_.emplace<NumberText>(NumberText{std::string(text)});
        return result;
      case od::json_type::boolean:
        // The type follows from the first character alone, so a word such as truth arrives here as
        // a boolean. The whole word is compared, and a mismatch falls through to the failure at
        // the end.
        if (text == "true") return Json(true);
        if (text == "false") return Json(false);
        break;
      case od::json_type::null:
        if (text == "null") return result;
        break;
      default:
        break;
    }
    fail("unexpected text " + quoted(text), text.data());
  }

  // Here depth is the level of the container that holds this value; the root container has level
  // 1. A nested container is parsed one level deeper.
  Json parseValue(od::value value, int depth) {
    od::json_type type;
    if (value.type().get(type)) {
      const std::string_view raw = value.raw_json_token();
      fail("unexpected text " + quoted(trimTrailingSpace(raw)), raw.data());
    }
    switch (type) {
      case od::json_type::array: {
        // Checked before descending. This bounds the recursion and keeps depth + 1 a valid index
        // into arraySizes and objectSizes, whose last index is maxDepth.
        if (depth >= maxDepth) tooDeep(value);
        od::array array;
        if (auto error = value.get_array().get(array)) fail(error);
        return parseArray(array, depth + 1);
      }
      case od::json_type::object: {
        if (depth >= maxDepth) tooDeep(value);
        od::object object;
        if (auto error = value.get_object().get(object)) fail(error);
        return parseObject(object, depth + 1);
      }
      case od::json_type::string: {
        std::string_view text;
        if (auto error = value.get_string().get(text)) fail(error, value.raw_json_token().data());
        return Json(std::string(text));
      }
      default:
        return scalar(type, value.raw_json_token());
    }
  }

  [[noreturn]] void tooDeep(od::value& value) const {
    fail("arrays and objects are nested deeper than " + std::to_string(maxDepth) + " levels",
         value.raw_json_token().data());
  }

  // Gives back what a wrong guess reserved beyond twice the need.
  template <typename Vector>
  static void trim(Vector& vector) {
    // With a capacity of 100, 49 elements are shrunk and 50 are kept, so a fair guess does not
    // cost a second allocation.
    if (vector.capacity() / 2 > vector.size()) vector.shrink_to_fit();
  }

  Json parseArray(od::array array, int depth) {
    Json result;
    // The array is built inside the result, so the finished elements need not be moved into it
    // afterwards.
    Array& items = result.value_.emplace<Array>();
    // The first array at a level reserves nothing; a later one starts from the size of the one
    // before it.
    items.reserve(arraySizes[depth]);
    for (auto element : array) {
      od::value value;
      if (auto error = element.get(value)) fail(error);
      items.push_back(parseValue(value, depth));
    }
    trim(items);
    arraySizes[depth] = static_cast<std::uint32_t>(items.size());
    return result;
  }

  Json parseObject(od::object object, int depth) {
    Json result;
    Object& members = result.value_.emplace<Object>();
    members.reserve(objectSizes[depth]);
    // Keys of enclosing objects lie below this mark. Every nested object cuts the list back to its
    // own mark when it is done, so this object's keys stay contiguous and line up with members.
    const std::size_t firstKey = keyStarts.size();
    for (auto item : object) {
      od::field field;
      if (auto error = std::move(item).get(field)) fail(error);
      // The key's quote; unescaping it consumes it.
      if (refuseDuplicates) keyStarts.push_back(field.key().raw() - 1);
      std::string_view rawKey;
      if (auto error = field.unescaped_key().get(rawKey)) fail(error);
      std::string key(rawKey);
      members.emplace_back(std::move(key), parseValue(field.value(), depth));
    }
    if (refuseDuplicates) {
      // Must come before sortMembers, which would drop the repeats and break the match between
      // members and keyStarts.
      requireUniqueKeys(members, firstKey);
      keyStarts.resize(firstKey);
    }
    trim(members);
    // Taken before repeats are merged, since the next object will need room for each member it
    // reads.
    objectSizes[depth] = static_cast<std::uint32_t>(members.size());
    sortMembers(members);
    return result;
  }

  // Refuses an object (its members in the order read; their keys begin at keyStarts from
  // `firstKey` on) in which a key appears twice, naming the key where it first reappears.
  void requireUniqueKeys(const Object& members, std::size_t firstKey) const {
    // Text in the order we write it has no repeats: only other text pays for the search.
    const auto inOrder = [&] {
      for (std::size_t i = 1; i < members.size(); ++i) {
        if (!(members[i - 1].first < members[i].first)) return false;
      }
      return true;
    };
    if (inOrder()) return;
    // Positions are sorted instead of the members, which must stay in reading order for their
    // offsets to be found.
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return members[a].first < members[b].first;
    });
    std::optional<std::size_t> repeat;
    for (std::size_t i = 1; i < order.size(); ++i) {
      if (members[order[i - 1]].first == members[order[i]].first) {
        // Stability makes order[i] the later of two equal keys, and the minimum picks the repeat
        // met first. For the keys a, b, b, a the repeats are at 3 and 2, so the second b at 2 is
        // reported.
        repeat = repeat ? std::min(*repeat, order[i]) : order[i];
      }
    }
    if (!repeat) return;
    std::string message = "The key ";
    // Quotes and escapes the key, so that control characters in it do not end up in the message.
    Json::appendString(message, excerpt(members[*repeat].first));
    message += " appears more than once in one object (again at offset " +
               std::to_string(keyStarts[firstKey + *repeat] - begin) + ").";
    throw VellamorError::invalid(std::move(message));
  }
};

// A new Parser for each call, so the size guesses and key positions of one text do not carry over
// to another. Unless duplicates are refused, the last of the repeated keys wins.
Json Json::parse(std::string_view text, DuplicateKeys duplicates) {
  Parser parser;
  parser.refuseDuplicates = duplicates == DuplicateKeys::refuse;
  return parser.parse(text);
}

// ---------------------------------------------------------------------------------------------
// Writing

struct Json::Writer {
  // Both members are references: a Writer must not outlive the string and the options it was made
  // with.
  std::string& out;
  const WriteOptions& options;

  // The output length, exact unless strings need escapes, so that the text is written into
  // one allocation instead of a chain of copies as it grows.
  static std::size_t measure(const Json& value, int depth, bool pretty) {
    switch (value.type()) {
      case Type::null:
        return 4;
      case Type::boolean:
        return *std::get_if<bool>(&value.value_) ? 4 : 5;
      case Type::number:
        return std::get_if<NumberText>(&value.value_)->text.size();
      case Type::string:
        // The two quotes are counted but escapes are not; a string that needs them can make the
        // output outgrow the reservation, which costs time and not correctness.
        return std::get_if<std::string>(&value.value_)->size() + 2;
      case Type::array: {
        const Array& items = *std::get_if<Array>(&value.value_);
        if (items.empty() || depth >= maxDepth) return 2;  // too deep: write() refuses
        // The brackets and the commas between the items.
        std::size_t size = 2 + items.size() - 1;
        // Each item has a line break and its indentation, and so does the closing bracket. For
        // [1,2] at depth 0 that is 3 + 2 × 3 + 1 = 10, and the two digits make 12. This must match
        // what newline() writes.
        if (pretty)
          size += items.size() * (1 + 2 * static_cast<std::size_t>(depth + 1)) + 1 +
                  2 * static_cast<std::size_t>(depth);
        for (const Json& item : items) size += measure(item, depth + 1, pretty);
        return size;
      }
      case Type::object: {
        const Object& members = *std::get_if<Object>(&value.value_);
        if (members.empty() || depth >= maxDepth) return 2;
        std::size_t size = 2 + members.size() - 1;
        if (pretty)
          size += members.size() * (1 + 2 * static_cast<std::size_t>(depth + 1)) + 1 +
                  2 * static_cast<std::size_t>(depth);
        for (const Member& member : members) {
          // Besides the key's own characters there are two quotes and a colon, and one space more
          // in pretty form. So {"a":1} is 2 + 1 + 3 + 1 = 7.
          size +=
              member.first.size() + (pretty ? 4 : 3) + measure(member.second, depth + 1, pretty);
        }
        return size;
      }
    }
    return 0;
  }

  void newline(int depth) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  // Whether any of the eight bytes might need an escape (exact: no false negatives, and a
  // clean word never is flagged).
  bool mayNeedEscape(std::uint64_t word) const noexcept {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    // The exclusive-or below turns a matching byte into zero; subtracting one from zero sets its
    // high bit, and ~v rules out bytes that had that bit before. A borrow can mark further bytes,
    // but only next to a real match, so the word as a whole is judged correctly.
    const auto hasZeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    // 0x1F - 0x20 wraps to 0xFF and is marked, while 0x20 - 0x20 is 0 and is not. Bytes from 0x80
    // up are excluded by ~word.
    std::uint64_t found = ((word - ones * 0x20) & ~word & highs)  // a byte below 0x20
                          | hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\'));
    if (options.escapeSlashes) found |= hasZeroByte(word ^ (ones * '/'));
    return found != 0;
  }

  void string(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    // Start of the characters not yet copied to the output. They are appended in one piece when an
    // escape interrupts them or the text ends.
    const char* run = text.data();
    const char* p = run;
    const char* const end = text.data() + text.size();
    while (p != end) {
      // Most text needs no escapes: skip it a word at a time.
      if (end - p >= 8) {
        std::uint64_t word;
        // Copied because the text need not be aligned for a 64-bit read.
        std::memcpy(&word, p, sizeof word);
        if (!mayNeedEscape(word)) {
          p += 8;
          continue;
        }
      }
      // A flagged word is gone through byte by byte, as is a tail of fewer than eight; after that
      // the loop returns to whole words.
      const char* const stop = end - p >= 8 ? p + 8 : end;
      for (; p != stop; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const Escape kind = escapeTable[c];
        if (kind == keep || (kind == slash && !options.escapeSlashes)) continue;
        // For ab"cd this appends ab and the switch adds the escaped quote; run then points at c,
        // and the final append after the loop supplies cd.
        out.append(run, static_cast<std::size_t>(p - run));
        run = p + 1;
        switch (c) {
          case '"':
            out.append("\\\"", 2);
            break;
          case '\\':
            out.append("\\\\", 2);
            break;
          case '/':
            out.append("\\/", 2);
            break;
          case '\b':
            out.append("\\b", 2);
            break;
          case '\f':
            out.append("\\f", 2);
            break;
          case '\n':
            out.append("\\n", 2);
            break;
          case '\r':
            out.append("\\r", 2);
            break;
          case '\t':
            out.append("\\t", 2);
            break;
          default: {
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(escaped, sizeof escaped);
          }
        }
      }
    }
    out.append(run, static_cast<std::size_t>(end - run));
    out.push_back('"');
  }

  // Recurses through the tree, with depth counting the containers around this value; the root has
  // 0. It throws at excessive nesting, when part of the text may already be in out.
  void write(const Json& value, int depth) {
    switch (value.type()) {
      case Type::null:
        out.append("null", 4);
        return;
      case Type::boolean:
        if (*std::get_if<bool>(&value.value_)) {
          out.append("true", 4);
        } else {
          out.append("false", 5);
        }
        return;
      case Type::number:
        out.append(std::get_if<NumberText>(&value.value_)->text);
        return;
      case Type::string:
        string(*std::get_if<std::string>(&value.value_));
        return;
      case Type::array: {
        const Array& items = *std::get_if<Array>(&value.value_);
        // Asked before the shortcut for empty arrays, since the parser counts an empty container
        // as a level too.
        guardDepth(depth);
        if (items.empty()) {
          out.append("[]", 2);
          return;
        }
        out.push_back('[');
        bool first = true;
        for (const Json& item : items) {
          if (!first) out.push_back(',');
          first = false;
          if (options.pretty) newline(depth + 1);
          write(item, depth + 1);
        }
        if (options.pretty) newline(depth);
        out.push_back(']');
        return;
      }
      case Type::object: {
        const Object& members = *std::get_if<Object>(&value.value_);
        guardDepth(depth);
        if (members.empty()) {
          out.append("{}", 2);
          return;
        }
        out.push_back('{');
        bool first = true;
        // Members are stored in key order, so equal keys come out in the same order however the
        // object was built.
        for (const Member& member : members) {
          if (!first) out.push_back(',');
          first = false;
          if (options.pretty) newline(depth + 1);
          string(member.first);
          if (options.pretty) {
            out.append(": ", 2);
          } else {
            out.push_back(':');
          }
          write(member.second, depth + 1);
        }
        if (options.pretty) newline(depth);
        out.push_back('}');
        return;
      }
    }
  }

  // Whatever we write must read back.
  static void guardDepth(int depth) {
    // Depth starts at 0 here and at 1 in the parser, so both allow exactly maxDepth nested
    // containers.
    if (depth >= maxDepth) {
      throw VellamorError::invalid("The value nests arrays and objects deeper than " +
                                   std::to_string(maxDepth) +
                                   " levels, so it cannot be written as JSON.");
    }
  }
};

void Json::appendString(std::string& out, std::string_view text, const WriteOptions& options) {
  Writer{out, options}.string(text);
}

void Json::appendString(std::string& out, std::string_view text) {
  appendString(out, text, WriteOptions{});
}

std::string Json::dump(const WriteOptions& options) const {
  std::string out;
  // Measured with the same starting depth and pretty setting as the write below; otherwise the
  // reservation would not fit.
  out.reserve(Writer::measure(*this, 0, options.pretty));
  Writer{out, options}.write(*this, 0);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Construction and access

Json::Json(int value) : value_(NumberText{integerText(value)}) {}
Json::Json(const SharedText& text) : value_(text.str()) {}

Json::Json(long value) : value_(NumberText{integerText(value)}) {}
Json::Json(long long value) : value_(NumberText{integerText(value)}) {}
Json::Json(unsigned value) : value_(NumberText{integerText(value)}) {}
Json::Json(unsigned long value) : value_(NumberText{integerText(value)}) {}
Json::Json(unsigned long long value) : value_(NumberText{integerText(value)}) {}
Json::Json(const Decimal& value) : value_(NumberText{value.toString()}) {}

Json::Json(Object members) {
  // Callers may pass members in any order and with repeats; the later of two equal keys is kept.
  sortMembers(members);
  value_.emplace<Object>(std::move(members));
}

// Qualified because the bare name would find this member again and recurse without end.
bool Json::isNumberText(std::string_view text) noexcept { return vellamor::isNumberText(text); }

Json Json::number(std::string_view text) {
  if (!isNumberText(text)) {
    throw VellamorError::invalid("\"" + excerpt(text) + "\" is not a JSON number.");
  }
  Json result;
  result.value_.emplace<NumberText>(NumberText{std::string(text)});
  return result;
}

Json Json::number(double value) {
  // JSON has no spelling for infinity or NaN, and to_chars would write them as words.
  if (!std::isfinite(value)) {
    throw VellamorError::invalid("A JSON number cannot be infinite or not a number.");
  }
  char buffer[32];
  // Writes the shortest text that reads back as the same double, so 0.1 stays 0.1. At most 24
  // characters are needed.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  Json json;
  json.value_.emplace<NumberText>(NumberText{std::string(buffer, result.ptr)});
  return json;
}

// The alternatives of value_ must stand in the same order as the enumerators of Type, because the
// index is used as the type.
Json::Type Json::type() const noexcept { return static_cast<Type>(value_.index()); }

bool Json::asBool() const {
  if (const bool* value = std::get_if<bool>(&value_)) return *value;
  expected("a boolean");
}

// Refers to the text inside this value, so it must not be used after the value is changed or
// destroyed.
const std::string& Json::asString() const {
  if (const std::string* value = std::get_if<std::string>(&value_)) return *value;
  expected("a string");
}

const std::string& Json::numberText() const {
  if (const NumberText* value = std::get_if<NumberText>(&value_)) return value->text;
  expected("a number");
}

Decimal Json::asDecimal() const {
  const std::string& text = numberText();
  std::optional<Decimal> value;
  try {
    value = Decimal::parse(text);
  } catch (const std::exception&) {
    // An exponent beyond Decimal's range; reported below.
  }
  // Empty if parse() found no value or threw; both cases get the same message.
  if (!value) {
    throw VellamorError::invalid("The number " + excerpt(text) +
                                 " is out of the range of a decimal.");
  }
  return *value;
}

// Accepts every spelling of a whole number, not only plain digits: 1.50e1 has the digits 15 and a
// shift of 0, so it gives 15.
std::int64_t Json::asInt64() const {
  const std::string& text = numberText();
  const NumberParts parts(text);
  // Handled first because the exponent of a zero means nothing: 0e99 would look too large below,
  // and 0.00 would look like a fraction.
  if (parts.isZero()) return 0;
  const auto outOfRange = [&]() -> std::int64_t {
    throw VellamorError::invalid("The number " + excerpt(text) + " is out of range.");
  };
  const std::int64_t shift = parts.trailingExponent();
  if (parts.hugeExponent && parts.exponent > 0) return outOfRange();
  // Trailing zeros are already left out, so 2.00 has a shift of 0 and passes, while 1.50 has a
  // shift of -1 and is refused.
  if (shift < 0) {
    throw VellamorError::invalid("Expected a whole number, found " + excerpt(text) + ".");
  }
  // Below 10^19 every value fits in 64 unsigned bits.
  if (static_cast<std::int64_t>(parts.digitCount()) + shift > 19) return outOfRange();
  std::uint64_t magnitude = 0;
  for (std::size_t i = parts.first; i < parts.last; ++i) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(parts.digit(i) - '0');
  }
  // Runs at most 18 times, as there is at least one digit and the check above limits digits and
  // shift together to 19.
  for (std::int64_t i = 0; i < shift; ++i) magnitude *= 10;
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (parts.negative) {
    // The negative range reaches one further than the positive. That last value, 2^63, is returned
    // separately because it does not fit in int64_t before the sign is applied.
    if (magnitude > max + 1) return outOfRange();
    return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > max) return outOfRange();
  return static_cast<std::int64_t>(magnitude);
}

double Json::asDouble() const {
  const std::string& text = numberText();
  double value = 0;
  // Unlike strtod, from_chars does not depend on the locale's decimal point.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc()) return value;
  // Out of range: too small a magnitude reads as zero, too large is an error.
  const NumberParts parts(text);
  // The leading exponent tells the two cases apart: 1e-400 has -400 and reads as zero with its
  // sign kept, while 1e400 has 400 and is refused.
  if (parts.leadingExponent() < 0) return parts.negative ? -0.0 : 0.0;
  throw VellamorError::invalid("The number " + excerpt(text) + " is out of the range of a double.");
}

Timestamp Json::asTimestamp() const {
  const std::string& text = asString();
  if (auto moment = parseISO8601(text)) return *moment;
  throw VellamorError::invalid("Expected a date and time such as 2026-03-01T14:05:09Z, found \"" +
                               excerpt(text) + "\".");
}

const Json::Array& Json::asArray() const {
  if (const Array* value = std::get_if<Array>(&value_)) return *value;
  expected("an array");
}

Json::Array& Json::asArray() {
  if (Array* value = std::get_if<Array>(&value_)) return *value;
  expected("an array");
}

const Json::Object& Json::asObject() const {
  if (const Object* value = std::get_if<Object>(&value_)) return *value;
  expected("an object");
}

namespace {

// Binary search for the first member whose key is not less than the given one. It may return the
// end or a different key, so callers compare the key themselves; if it is absent, this is the
// place to insert it.
template <typename Members>
auto findMember(Members& members, std::string_view key) {
  return std::lower_bound(members.begin(), members.end(), key,
                          [](const Json::Member& member, std::string_view k) {
                            return std::string_view(member.first) < k;
                          });
}

}  // namespace

const Json* Json::find(std::string_view key) const {
  const Object* members = std::get_if<Object>(&value_);
  // Anything that is not an object simply has no such member; unlike asObject, this does not
  // throw.
  if (members == nullptr) return nullptr;
  auto it = findMember(*members, key);
  if (it == members->end() || it->first != key) return nullptr;
  return &it->second;
}

Json* Json::find(std::string_view key) {
  // Shares the const search; casting the result back is allowed because this object itself is not
  // const.
  return const_cast<Json*>(static_cast<const Json&>(*this).find(key));
}

Json& Json::set(std::string key, Json value) {
  // A null value turns into an object on first use, so a tree can be built from a
  // default-constructed Json. Other types are refused below.
  if (isNull()) value_.emplace<Object>();
  Object* members = std::get_if<Object>(&value_);
  if (members == nullptr) {
    throw VellamorError::invalid(std::string("Expected an object, found ") + typeName(type()) +
                                 ".");
  }
  auto it = findMember(*members, key);
  if (it != members->end() && it->first == key) {
    it->second = std::move(value);
    return it->second;
  }
  // Inserting at the position found keeps the keys sorted. The returned reference may become
  // invalid when the object next gains or loses a member.
  return members->emplace(it, std::move(key), std::move(value))->second;
}

bool Json::erase(std::string_view key) {
  Object* members = std::get_if<Object>(&value_);
  if (members == nullptr) return false;
  auto it = findMember(*members, key);
  if (it == members->end() || it->first != key) return false;
  members->erase(it);
  return true;
}

void Json::push(Json value) {
  // As in set, a null becomes the container it is used as.
  if (isNull()) value_.emplace<Array>();
  Array* items = std::get_if<Array>(&value_);
  if (items == nullptr) {
    throw VellamorError::invalid(std::string("Expected an array, found ") + typeName(type()) + ".");
  }
  items->push_back(std::move(value));
}

// Counts direct elements or members only; a scalar, strings included, has size 0.
std::size_t Json::size() const noexcept {
  if (const Array* items = std::get_if<Array>(&value_)) return items->size();
  if (const Object* members = std::get_if<Object>(&value_)) return members->size();
  return 0;
}

bool operator==(const Json& a, const Json& b) {
  if (a.value_.index() != b.value_.index()) return false;
  switch (a.type()) {
    case Json::Type::null:
      return true;
    case Json::Type::boolean:
      return *std::get_if<bool>(&a.value_) == *std::get_if<bool>(&b.value_);
    case Json::Type::number:
      // Compared by value, so 1.0 equals 1 although the two are written differently.
      return sameNumber(std::get_if<Json::NumberText>(&a.value_)->text,
                        std::get_if<Json::NumberText>(&b.value_)->text);
    case Json::Type::string:
      return *std::get_if<std::string>(&a.value_) == *std::get_if<std::string>(&b.value_);
    case Json::Type::array: {
      const auto& x = *std::get_if<Json::Array>(&a.value_);
      const auto& y = *std::get_if<Json::Array>(&b.value_);
      // With both ends given, arrays of different length are unequal, and neither is read past its
      // end.
      return std::equal(x.begin(), x.end(), y.begin(), y.end());
    }
    case Json::Type::object: {
      const auto& x = *std::get_if<Json::Object>(&a.value_);
      const auto& y = *std::get_if<Json::Object>(&b.value_);
      // Comparing member by member is enough because both sides are sorted by key, so the order in
      // the input does not matter.
      return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                        [](const Json::Member& m, const Json::Member& n) {
                          return m.first == n.first && m.second == n.second;
                        });
    }
  }
  return false;
}

}  // namespace vellamor
