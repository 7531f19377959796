// Json: one JSON value as the workspace files hold it.
//
// Numbers keep their exact text ("0.123456789012345678" stays so, "10.00" stays
// "10.00"), so decimals round-trip digit for digit. Objects keep their members sorted by
// key (byte order) with unique keys; of a key repeated in one object of parsed text the
// later value replaces the earlier one, unless the caller asks for such text to be refused.
// The writer therefore always emits sorted keys.
//
// Parsing uses simdjson (which also validates UTF-8) and refuses nesting deeper than
// Json::maxDepth. Accessors that expect a type throw VellamorError::invalid on a
// mismatch. A plain value type: copy and compare freely from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Timestamp.h"

namespace vellamor {

class SharedText;

class Json {
 public:
  enum class Type : std::uint8_t { null, boolean, number, string, array, object };
  using Array = std::vector<Json>;
  using Member = std::pair<std::string, Json>;
  using Object = std::vector<Member>;  // sorted by key, keys unique

  static constexpr int maxDepth = 256;

  Json() noexcept = default;  // null
  Json(std::nullptr_t) noexcept {}
  Json(bool value) : value_(value) {}
  Json(const char* text) : value_(std::string(text)) {}
  Json(std::string text) : value_(std::move(text)) {}
  Json(std::string_view text) : value_(std::string(text)) {}
  Json(const SharedText& text);
  Json(int value);
  Json(long value);
  Json(long long value);
  Json(unsigned value);
  Json(unsigned long value);
  Json(unsigned long long value);
  Json(const Decimal& value);  // written with its exact digits
  Json(Array items) : value_(std::move(items)) {}
  // Members in any order; sorted here, a later duplicate key wins.
  Json(Object members);

  // A number from JSON number text; throws VellamorError::invalid if the text is not
  // a JSON number (RFC 8259 grammar).
  static Json number(std::string_view text);
  // Whether text is a JSON number (RFC 8259 grammar), exactly as parse() checks tokens.
  static bool isNumberText(std::string_view text) noexcept;
  // A finite double, written with the shortest text that reads back as the same double;
  // throws VellamorError::invalid for NaN or infinity.
  static Json number(double value);
  static Json array() { return Json(Array{}); }
  static Json object() { return Json(Object{}); }
  static Json timestamp(Timestamp t) { return Json(formatISO8601(t)); }

  Type type() const noexcept;
  bool isNull() const noexcept { return type() == Type::null; }
  bool isBool() const noexcept { return type() == Type::boolean; }
  bool isNumber() const noexcept { return type() == Type::number; }
  bool isString() const noexcept { return type() == Type::string; }
  bool isArray() const noexcept { return type() == Type::array; }
  bool isObject() const noexcept { return type() == Type::object; }

  bool asBool() const;
  const std::string& asString() const;
  const std::string& numberText() const;
  // Decimal::parse of the stored text (over 38 significant digits round half-even); throws
  // VellamorError::invalid when the exponent is beyond Decimal's range.
  Decimal asDecimal() const;
  // A number whose value is an integer within range (3, 3.0 and 3e0 qualify); anything
  // else throws VellamorError::invalid.
  std::int64_t asInt64() const;
  // The nearest double; a magnitude too small for a double gives zero, one too large
  // throws VellamorError::invalid.
  double asDouble() const;
  Timestamp asTimestamp() const;  // an ISO-8601 string; fractions of a second refused
  const Array& asArray() const;
  Array& asArray();
  const Object& asObject() const;

  // Object members. find() gives nullptr when absent or when this is not an object.
  const Json* find(std::string_view key) const;
  Json* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Inserts or replaces; a null value becomes an empty object first. Throws
  // VellamorError::invalid on any other non-object.
  Json& set(std::string key, Json value);
  bool erase(std::string_view key);
  // Array append; a null value becomes an empty array first. Throws VellamorError::invalid
  // on any other non-array.
  void push(Json value);
  // Members of an object or items of an array; 0 otherwise.
  std::size_t size() const noexcept;

  // Structural equality; numbers compare by their exact value (1.0 == 1, -0 == 0), with no
  // digit limit. Numbers whose exponent exceeds 10^15 compare by text.
  friend bool operator==(const Json& a, const Json& b);

  // What parse() does with a key met twice in one object. The workspace files refuse it:
  // keeping either value would silently drop the other at the next write.
  enum class DuplicateKeys : std::uint8_t { laterWins, refuse };

  // Throws VellamorError::invalid with a sentence that says what is wrong and where (a byte
  // offset). Empty text, text after the value, nesting deeper than maxDepth and, with
  // DuplicateKeys::refuse, a key repeated in one object (named in the sentence) are errors.
  static Json parse(std::string_view text, DuplicateKeys duplicates = DuplicateKeys::laterWins);

  struct WriteOptions {
    bool pretty = false;         // two-space indentation, one member per line
    bool escapeSlashes = false;  // write "/" as "\/"
  };
  // Keys sorted at every level; numbers as stored; strings escaped minimally (control
  // characters as \uXXXX or their short forms), UTF-8 passed through. Pretty output puts
  // one item or member per line, indented by two spaces, with ": " after keys; empty
  // containers stay "[]" and "{}". Throws VellamorError::invalid for nesting deeper than
  // maxDepth, which could not be read back.
  std::string dump() const { return dump(WriteOptions{}); }
  std::string dump(const WriteOptions& options) const;
  // Appends `text` as dump() writes a string value, quotes included: for encoders that write
  // records straight to text.
  static void appendString(std::string& out, std::string_view text, const WriteOptions& options);
  static void appendString(std::string& out, std::string_view text);

 private:
  struct NumberText {
    std::string text;
  };
  struct Parser;  // the simdjson reader, in Json.cpp
  struct Writer;  // the serializer, in Json.cpp
  std::variant<std::monostate, bool, NumberText, std::string, Array, Object> value_;
};

}  // namespace vellamor
