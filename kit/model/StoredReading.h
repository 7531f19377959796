// The one reader of the records StoredRecord.h describes, through simdjson's On Demand API:
// each member found by its key, read by its member's type, with the rules and sentences of
// JsonCoding.h (a required field missing or null, a value of the wrong type; a key no field
// has is ignored).
//
// A record's first problem in its fields' order is the one reported, whatever order its
// members come in. Syntax is simdjson's to find; a text that may be valid JSON but that this
// reader cannot judge piece by piece (a key no field has, whose value On Demand would skip
// unchecked, or a key met twice) gives Unsure, unless the whole text has been checked by
// Json::parse first (ReadContext::checked): then unknown keys are skipped and a repeated key
// reads as Json::parse reads it. Callers reading a file in pieces therefore read it again
// whole after Json::parse on any failure, so that errors are always Json::parse's sentence
// or the first record's in file order.
#pragma once

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/SharedText.h"
#include "kit/base/Timestamp.h"
#include "kit/base/VellamorError.h"
#include "kit/model/JsonCoding.h"
#include "kit/model/StoredRecord.h"

namespace vellamor::stored {

namespace od = simdjson::ondemand;

struct Unsure {};

[[noreturn]] inline void unsure() { throw Unsure{}; }

inline void check(simdjson::error_code error) {
  if (error != simdjson::SUCCESS) unsure();
}

struct ReadContext {
  // Shares the texts of SharedText members; null: each record has its own.
  SharedTextPool* texts = nullptr;
  // Json::parse has taken the whole text.
  bool checked = false;
};

inline bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A value's token: its text up to the next structural character, without trailing spaces.
inline std::string_view tokenOf(od::value& value) {
  std::string_view token = value.raw_json_token();
  while (!token.empty() && isSpace(token.back())) token.remove_suffix(1);
  if (token.empty()) unsure();
  return token;
}

// The text of a string value, consumed. Without escapes it is the input's own bytes, whose
// UTF-8 and control characters simdjson checked for the whole text; with escapes simdjson
// unescapes and checks it.
inline std::string_view stringText(od::value& value, std::string_view token) {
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

// What is wrong with a value that is not of type T (null included, inside a list).
[[noreturn]] inline void notOfType(const JsonField& at, const std::string&) {
  at.fail("is not a text.");
}
[[noreturn]] inline void notOfType(const JsonField& at, const SharedText&) {
  at.fail("is not a text.");
}
[[noreturn]] inline void notOfType(const JsonField& at, bool) { at.fail("is not true or false."); }
[[noreturn]] inline void notOfType(const JsonField& at, const Decimal&) {
  at.fail("is not a number.");
}
[[noreturn]] inline void notOfType(const JsonField& at, Timestamp) {
  at.fail("is not an ISO-8601 date such as \"2026-03-01T14:05:09Z\".");
}
template <class T>
[[noreturn]] void notOfType(const JsonField& at, const std::vector<T>&) {
  at.fail("is not a list.");
}
template <StoredRecord Record>
[[noreturn]] void notOfType(const JsonField&, const Record&) {
  throwNotAnObject(StoredFields<Record>::record);
}

// Each reads a value into `out` and gives true, or gives false for null; a value of another
// type fails with its sentence.
inline bool readText(od::value& value, std::string_view& out, const JsonField& at,
                     const std::string& type) {
  const std::string_view token = tokenOf(value);
  if (token[0] == '"') {
    out = stringText(value, token);
    return true;
  }
  if (token == "null") return false;
  notOfType(at, type);
}

inline bool readValue(od::value& value, std::string& out, const JsonField& at, ReadContext&) {
  std::string_view text;
  if (!readText(value, text, at, out)) return false;
  out.assign(text);
  return true;
}

inline bool readValue(od::value& value, SharedText& out, const JsonField& at, ReadContext& cx) {
  std::string_view text;
  if (!readText(value, text, at, std::string())) return false;
  out = cx.texts ? cx.texts->text(text) : SharedText(text);
  return true;
}

inline bool readValue(od::value& value, OptionalSharedText& out, const JsonField& at,
                      ReadContext& cx) {
  std::string_view text;
  if (!readText(value, text, at, std::string())) {
    out = std::nullopt;
    return false;
  }
  out = cx.texts ? cx.texts->optional(text) : OptionalSharedText(text);
  return true;
}

inline bool readValue(od::value& value, bool& out, const JsonField& at, ReadContext&) {
  const std::string_view token = tokenOf(value);
  if (token == "true" || token == "false") {
    out = token == "true";
    return true;
  }
  if (token == "null") return false;
  notOfType(at, out);
}

// Decimal::parse of the number's exact text, as the tree's numbers read.
inline bool readValue(od::value& value, Decimal& out, const JsonField& at, ReadContext&) {
  const std::string_view token = tokenOf(value);
  if (token == "null") return false;
  if (token[0] != '-' && (token[0] < '0' || token[0] > '9')) notOfType(at, out);
  if (!Json::isNumberText(token)) unsure();
  std::optional<Decimal> number;
  try {
    number = Decimal::parse(token);
  } catch (const std::exception&) {
    // An exponent beyond Decimal's range; said below.
  }
  if (!number) at.fail("is not a number that fits a decimal.");
  out = *number;
  return true;
}

inline bool readValue(od::value& value, Timestamp& out, const JsonField& at, ReadContext&) {
  const std::string_view token = tokenOf(value);
  if (token == "null") return false;
  if (token[0] == '"') {
    if (const std::optional<Timestamp> moment = parseISO8601(stringText(value, token))) {
      out = *moment;
      return true;
    }
  }
  notOfType(at, out);
}

template <StoredRecord Record>
bool readValue(od::value& value, Record& record, const JsonField& at, ReadContext& cx);

template <class T>
bool readValue(od::value& value, std::optional<T>& out, const JsonField& at, ReadContext& cx) {
  if (!readValue(value, out.emplace(), at, cx)) out.reset();
  return out.has_value();
}

template <class T>
bool readValue(od::value& value, std::vector<T>& out, const JsonField& at, ReadContext& cx) {
  const std::string_view token = tokenOf(value);
  if (token == "null") return false;
  if (token[0] != '[') notOfType(at, out);
  od::array array;
  check(value.get_array().get(array));
  const JsonField item{at.key, at.record, true};
  out.clear();
  for (auto element : array) {
    od::value v;
    check(element.get(v));
    T& read = out.emplace_back();
    if (!readValue(v, read, item, cx)) notOfType(item, read);
  }
  return true;
}

// The index of the field under the member's key; fieldCount for a key no field has.
template <StoredRecord Record>
std::size_t fieldIndex(od::field& field, std::size_t next, const ReadContext& cx) {
  constexpr std::size_t count = fieldCount<Record>;
  static constexpr std::array<std::string_view, count> keys =
      std::apply([](const auto&... f) { return std::array<std::string_view, count>{f.key...}; },
                 StoredFields<Record>::fields);
  // Reading a few bytes past a short key stays inside simdjson's padding.
  const char* raw = field.key().raw();
  const auto is = [&](std::size_t i) {
    return std::memcmp(raw, keys[i].data(), keys[i].size()) == 0 && raw[keys[i].size()] == '"';
  };
  if (next < count && is(next)) return next;
  for (std::size_t i = 0; i < count; ++i) {
    if (is(i)) return i;
  }
  // A key no field has, or one written with escapes.
  if (!cx.checked) unsure();
  std::string_view key;
  check(field.unescaped_key().get(key));
  for (std::size_t i = 0; i < count; ++i) {
    if (key == keys[i]) return i;
  }
  return count;
}

// Calls `visit(field)` with the i-th field of Record's description.
template <StoredRecord Record, class Visit>
void visitField(std::size_t i, Visit visit) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((i == I ? (visit(std::get<I>(StoredFields<Record>::fields)), 0) : 0), ...);
  }
  (std::make_index_sequence<fieldCount<Record>>{});
}

template <class T>
constexpr bool isOptional(const T&) {
  return IsOptional<T>::value;
}

// Reads the record's members into `record` (a fresh one), or fails with the sentence of
// its first problem in field order.
template <StoredRecord Record>
void readStored(od::value& value, Record& record, ReadContext& cx) {
  constexpr std::size_t count = fieldCount<Record>;
  constexpr std::string_view name = StoredFields<Record>::record;
  if (tokenOf(value)[0] != '{') throwNotAnObject(name);
  od::object object;
  check(value.get_object().get(object));
  std::uint32_t seen = 0;
  std::uint32_t present = 0;
  std::array<std::string, count> problems;  // empty: none
  std::size_t next = 0;
  for (auto item : object) {
    od::field field;
    check(std::move(item).get(field));
    const std::size_t i = fieldIndex<Record>(field, next, cx);
    if (i == count) continue;
    const std::uint32_t bit = std::uint32_t{1} << i;
    // Of a key met twice, Json::parse's tree holds the later value alone.
    if ((seen & bit) != 0 && !cx.checked) unsure();
    seen |= bit;
    next = i + 1;
    problems[i].clear();
    od::value v = field.value();
    visitField<Record>(i, [&](const auto& f) {
      try {
        if (readValue(v, record.*f.member, JsonField{f.key, name}, cx)) {
          present |= bit;
        } else {
          present &= ~bit;
        }
      } catch (const VellamorError& error) {
        problems[i] = error.what();
        if (problems[i].empty()) problems[i] = " ";
      }
    });
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!problems[i].empty()) throw VellamorError::invalid(problems[i]);
    visitField<Record>(i, [&](const auto& f) {
      if (!isOptional(record.*f.member) && (present & (std::uint32_t{1} << i)) == 0) {
        throwMissingKey(f.key, name);
      }
    });
  }
}

template <StoredRecord Record>
bool readValue(od::value& value, Record& record, const JsonField&, ReadContext& cx) {
  if (tokenOf(value) == "null") return false;
  readStored(value, record, cx);
  return true;
}

// One record from a Json tree (a backup's, a shared edit's), read as its text.
template <StoredRecord Record>
Record fromTree(const Json& json, SharedTextPool* texts = nullptr) {
  if (!json.isObject()) throwNotAnObject(StoredFields<Record>::record);
  // In a list, so that the record is a value On Demand reads like any other.
  const std::string text = "[" + json.dump() + "]";
  od::parser parser;
  const simdjson::padded_string padded(text);
  od::document document;
  check(parser.iterate(padded).get(document));
  od::array array;
  check(document.get_array().get(array));
  Record record;
  ReadContext cx{texts, true};
  for (auto element : array) {
    od::value value;
    check(element.get(value));
    readStored(value, record, cx);
  }
  return record;
}

}  // namespace vellamor::stored
