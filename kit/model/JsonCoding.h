// Reading and writing stored records as JSON objects.
//
// The rules every stored record follows: a non-optional field must be present and not
// null; an optional field that is missing or null reads as absent and is written only
// when present (then even when empty or false); keys that are not fields are ignored;
// enumerations are their raw strings; decimals are numbers with their exact digits;
// dates are ISO-8601 texts in whole seconds.
//
// Every failure throws VellamorError::invalid with a sentence naming the key and the
// record, for example: The key "hidden" is missing from an account.
//
//   RecordReader r(json, "an account");
//   account.hidden = r.required<bool>("hidden");
//   account.nickname = r.optional<std::string>("nickname");
//
//   RecordWriter w;
//   w.put("hidden", hidden);
//   w.putOptional("nickname", nickname);
//   return std::move(w).finish();
//
// Supported field types: std::string, bool, std::int64_t, Decimal, Timestamp, the
// enumerations of Enums.h, records with toJson()/fromJson(), std::vector of these and
// std::map from text to these.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Enums.h"

namespace vellamor {

// Where a value sits, for error sentences.
struct JsonField {
  std::string_view key;
  std::string_view record;  // "an account"
  bool nested = false;      // an item of a list or a member of a dictionary under key

  // Throws: The key "<key>" of <record> <problem>  (problem: "is not a text.")
  [[noreturn]] void fail(std::string_view problem) const;
};

// Throws: The key "<key>" is missing from <record>.
[[noreturn]] void throwMissingKey(std::string_view key, std::string_view record);
// Throws: <Record> must be a JSON object.
[[noreturn]] void throwNotAnObject(std::string_view record);
// Throws: "<raw>" is not a valid <noun>.
[[noreturn]] void throwUnknownRawValue(std::string_view raw, std::string_view noun);

template <class T>
concept JsonRecord = requires(const T& record, const Json& json) {
  { record.toJson() } -> std::same_as<Json>;
  { T::fromJson(json) } -> std::same_as<T>;
};

// How one field type is written and read.
template <class T>
struct JsonCoder;

template <>
struct JsonCoder<std::string> {
  static Json encode(const std::string& value) { return Json(value); }
  static std::string decode(const Json& json, const JsonField& at) {
    if (!json.isString()) at.fail("is not a text.");
    return json.asString();
  }
};

template <>
struct JsonCoder<bool> {
  static Json encode(bool value) { return Json(value); }
  static bool decode(const Json& json, const JsonField& at) {
    if (!json.isBool()) at.fail("is not true or false.");
    return json.asBool();
  }
};

template <>
struct JsonCoder<std::int64_t> {
  static Json encode(std::int64_t value) { return Json(static_cast<long long>(value)); }
  static std::int64_t decode(const Json& json, const JsonField& at);
};

template <>
struct JsonCoder<Decimal> {
  static Json encode(const Decimal& value) { return Json(value); }
  static Decimal decode(const Json& json, const JsonField& at);
};

template <>
struct JsonCoder<Timestamp> {
  static Json encode(Timestamp value) { return Json::timestamp(value); }
  static Timestamp decode(const Json& json, const JsonField& at);
};

template <class E>
requires std::is_enum_v<E>
struct JsonCoder<E> {
  static Json encode(E value) { return Json(rawValue(value)); }
  static E decode(const Json& json, const JsonField& at) {
    if (!json.isString()) at.fail("is not a text.");
    std::optional<E> value = fromRaw<E>(json.asString());
    if (!value) throwUnknownRawValue(json.asString(), valueNoun<E>());
    return *value;
  }
};

template <JsonRecord R>
struct JsonCoder<R> {
  static Json encode(const R& record) { return record.toJson(); }
  static R decode(const Json& json, const JsonField&) { return R::fromJson(json); }
};

template <class T>
struct JsonCoder<std::vector<T>> {
  static Json encode(const std::vector<T>& values) {
    Json::Array items;
    items.reserve(values.size());
    for (const T& value : values) items.push_back(JsonCoder<T>::encode(value));
    return Json(std::move(items));
  }
  static std::vector<T> decode(const Json& json, const JsonField& at) {
    if (!json.isArray()) at.fail("is not a list.");
    const JsonField item{at.key, at.record, true};
    std::vector<T> values;
    values.reserve(json.asArray().size());
    for (const Json& element : json.asArray())
      values.push_back(JsonCoder<T>::decode(element, item));
    return values;
  }
};

template <class T>
struct JsonCoder<std::map<std::string, T>> {
  static Json encode(const std::map<std::string, T>& values) {
    Json::Object members;
    members.reserve(values.size());
    for (const auto& [key, value] : values) members.emplace_back(key, JsonCoder<T>::encode(value));
    return Json(std::move(members));
  }
  static std::map<std::string, T> decode(const Json& json, const JsonField& at) {
    if (!json.isObject()) at.fail("is not an object.");
    const JsonField member{at.key, at.record, true};
    std::map<std::string, T> values;
    for (const auto& [key, value] : json.asObject()) {
      values.emplace_hint(values.end(), key, JsonCoder<T>::decode(value, member));
    }
    return values;
  }
};

// Reads the fields of one record from its JSON object. Fields are found fastest when
// requested in the object's (sorted) key order, but any order works.
class RecordReader {
 public:
  // Throws when json is not an object. `record` names it in errors: "an account".
  RecordReader(const Json& json, std::string_view record);

  // The value under key; nullptr when the key is missing or its value is null.
  const Json* value(std::string_view key) const;

  template <class T>
  T required(std::string_view key) const {
    const Json* found = value(key);
    if (found == nullptr) throwMissingKey(key, record_);
    return JsonCoder<T>::decode(*found, JsonField{key, record_});
  }

  template <class T>
  std::optional<T> optional(std::string_view key) const {
    const Json* found = value(key);
    if (found == nullptr) return std::nullopt;
    return JsonCoder<T>::decode(*found, JsonField{key, record_});
  }

  std::string_view record() const noexcept { return record_; }

 private:
  const Json::Object* members_;
  std::string_view record_;
  mutable std::size_t cursor_ = 0;  // index after the last member found
};

// Collects the members of one record's JSON object.
class RecordWriter {
 public:
  explicit RecordWriter(std::size_t expectedFields = 8) { members_.reserve(expectedFields); }

  template <class T>
  void put(std::string_view key, const T& value) {
    members_.emplace_back(std::string(key), JsonCoder<T>::encode(value));
  }

  template <class T>
  void putOptional(std::string_view key, const std::optional<T>& value) {
    if (value) put(key, *value);
  }

  Json finish() && { return Json(std::move(members_)); }

 private:
  Json::Object members_;
};

}  // namespace vellamor
