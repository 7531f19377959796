// The records the large workspace files hold (transactions, edits and their splits, balance
// points) described once: each field's key and member, in key order. Their one writer
// (appendStored, below) and their one reader (StoredReading.h) both walk this description,
// so a field added to it is written and read alike.
//
// A member's type says how it is stored: a text (std::string, SharedText), a decimal (a
// number with its exact digits), a moment (an ISO-8601 text in whole seconds), true or
// false, a list of texts or of records. std::optional and OptionalSharedText members are
// optional fields, written only when present (then even when empty or false); all others
// are required.
//
//   template <>
//   struct StoredFields<BalancePoint> {
//     static constexpr std::string_view record = "a balance point";
//     static constexpr auto fields = std::tuple{storedField("accountID", &BalancePoint::accountID),
//                                               storedField("balance", &BalancePoint::balance),
//                                               storedField("day", &BalancePoint::day)};
//   };
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "kit/base/Decimal.h"
#include "kit/base/Json.h"
#include "kit/base/SharedText.h"
#include "kit/base/Timestamp.h"

namespace vellamor {

template <class Record>
struct StoredFields;

template <class Record, class T>
struct StoredField {
  std::string_view key;
  T Record::*member;
};

template <class Record, class T>
constexpr StoredField<Record, T> storedField(std::string_view key, T Record::*member) {
  return {key, member};
}

template <class T>
concept StoredRecord = requires {
  StoredFields<T>::fields;
};

namespace stored {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <>
struct IsOptional<OptionalSharedText> : std::true_type {};

template <class Record>
constexpr std::size_t fieldCount = std::tuple_size_v<decltype(StoredFields<Record>::fields)>;

inline void appendValue(std::string& out, std::string_view text) { Json::appendString(out, text); }
inline void appendValue(std::string& out, const std::string& text) {
  Json::appendString(out, text);
}
inline void appendValue(std::string& out, const SharedText& text) {
  Json::appendString(out, text.str());
}
inline void appendValue(std::string& out, const Decimal& number) { out += number.toString(); }
inline void appendValue(std::string& out, Timestamp moment) {
  Json::appendString(out, formatISO8601(moment));
}
inline void appendValue(std::string& out, bool flag) { out += flag ? "true" : "false"; }

template <StoredRecord Record>
void appendValue(std::string& out, const Record& record);

template <class T>
void appendValue(std::string& out, const std::vector<T>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    appendValue(out, items[i]);
  }
  out += ']';
}

template <class T>
void appendMember(std::string& out, bool& first, std::string_view key, const T& value) {
  if constexpr (IsOptional<T>::value) {
    if (!value) return;
    appendMember(out, first, key, *value);
  } else {
    out += first ? "{\"" : ",\"";
    first = false;
    out += key;
    out += "\":";
    appendValue(out, value);
  }
}

template <StoredRecord Record>
void appendValue(std::string& out, const Record& record) {
  bool first = true;
  std::apply(
      [&](const auto&... field) {
        (appendMember(out, first, field.key, record.*field.member), ...);
      },
      StoredFields<Record>::fields);
  out += first ? "{}" : "}";
}

}  // namespace stored

// Appends the record as the store writes it: compact, members in key order, absent
// optional fields left out; the bytes Json::dump() gives for the same record's tree.
template <StoredRecord Record>
void appendStored(std::string& out, const Record& record) {
  stored::appendValue(out, record);
}

template <StoredRecord Record>
std::string storedText(const Record& record) {
  std::string out;
  appendStored(out, record);
  return out;
}

}  // namespace vellamor
