/*
 * Turns stored JSON values into typed fields and words the errors for those that do not fit.
 * RecordReader checks once that the record is an object, then looks up keys in its sorted members,
 * and the decoders convert what it finds. A shared cursor makes lookups in key order cheap.
 * Failures leave as VellamorError::invalid, so lower-level number exceptions are caught here.
 */
#include "kit/model/JsonCoding.h"

#include <algorithm>
#include <exception>

#include "kit/base/VellamorError.h"

namespace vellamor {

void JsonField::fail(std::string_view problem) const {
  std::string message = "The key \"";
  message.append(key).append("\" of ").append(record);
  // For a list item the sentence becomes: The key "tags" of an edit holds a value that is not a
  // text.
  message.append(nested ? " holds a value that " : " ");
  message.append(problem);
  throw VellamorError::invalid(std::move(message));
}

void throwMissingKey(std::string_view key, std::string_view record) {
  std::string message = "The key \"";
  message.append(key).append("\" is missing from ").append(record).append(".");
  throw VellamorError::invalid(std::move(message));
}

void throwNotAnObject(std::string_view record) {
  std::string message(record);
  // Only a plain ASCII first letter is raised: "an account" becomes "An account".
  if (!message.empty() && message[0] >= 'a' && message[0] <= 'z') message[0] -= 'a' - 'A';
  message.append(" must be a JSON object.");
  throw VellamorError::invalid(std::move(message));
}

void throwUnknownRawValue(std::string_view raw, std::string_view noun) {
  std::string message = "\"";
  message.append(raw).append("\" is not a valid ").append(noun).append(".");
  throw VellamorError::invalid(std::move(message));
}

std::int64_t JsonCoder<std::int64_t>::decode(const Json& json, const JsonField& at) {
  if (json.isNumber()) {
    try {
      return json.asInt64();
    } catch (const std::exception&) {
      // Falls through to the sentence below.
    }
  }
  at.fail("is not a whole number.");
}

Decimal JsonCoder<Decimal>::decode(const Json& json, const JsonField& at) {
  if (!json.isNumber()) at.fail("is not a number.");
  std::optional<Decimal> value;
  try {
    // Parsing the number's own text keeps its exact digits, with no detour through a double.
    value = Decimal::parse(json.numberText());
  } catch (const std::exception&) {
    // An exponent out of range; reported below.
  }
  if (!value) at.fail("is not a number that fits a decimal.");
  return *value;
}

Timestamp JsonCoder<Timestamp>::decode(const Json& json, const JsonField& at) {
  if (json.isString()) {
    if (std::optional<Timestamp> moment = parseISO8601(json.asString())) return *moment;
  }
  at.fail("is not an ISO-8601 date such as \"2026-03-01T14:05:09Z\".");
}

RecordReader::RecordReader(const Json& json, std::string_view record) : record_(record) {
  if (!json.isObject()) throwNotAnObject(record);
  // Only a pointer is kept, so the JSON must outlive the reader.
  members_ = &json.asObject();
}

// With members amount, day, id, reading "amount" then "day" takes one comparison each; "payee"
// then searches from index 3, finds the end and gives nullptr. Being const does not make this
// shareable between threads: the cursor moves.
const Json* RecordReader::value(std::string_view key) const {
  const Json::Object& members = *members_;
  auto from = members.begin();
  if (cursor_ < members.size()) {
    const std::string_view here = members[cursor_].first;
    if (here == key) {
      const Json& found = members[cursor_++].second;
      return found.isNull() ? nullptr : &found;
    }
    // Sorted order rules out everything up to the cursor; for an earlier key the search covers the
    // whole object.
    if (here < key) from += static_cast<std::ptrdiff_t>(cursor_ + 1);
  }
  auto at = std::lower_bound(from, members.end(), key,
                             [](const Json::Member& member, std::string_view k) {
                               return std::string_view(member.first) < k;
                             });
  // After a miss the cursor rests where the key would have been, ready for the next larger one.
  cursor_ = static_cast<std::size_t>(at - members.begin());
  if (at == members.end() || at->first != key) return nullptr;
  ++cursor_;
  return at->second.isNull() ? nullptr : &at->second;
}

}  // namespace vellamor
