/*
 * Gives typed access to a record's fields, notes which keys were set, and turns a change token
 * into text and back. The typed getters share one lookup, so an absent key and a value of another
 * kind both come back as nullptr. Malformed archive text gives no token instead of an error.
 */
#include "kit/cloud/CloudRecord.h"

#include <new>

#include "kit/base/Json.h"

namespace vellamor {

namespace {

constexpr std::string_view tokenClass = "CloudChangeToken";

template <class T>
const T* fieldAs(const CloudRecord& record, std::string_view key) {
  const CloudValue* value = record.field(key);
  return value ? std::get_if<T>(value) : nullptr;
}

}  // namespace

// The pointer refers into the record's own map, so it must not outlive the record or a later set()
// of the same key.
const CloudValue* CloudRecord::field(std::string_view key) const {
  const auto it = fields_.find(key);
  return it == fields_.end() ? nullptr : &it->second;
}

const std::string* CloudRecord::string(std::string_view key) const {
  return fieldAs<std::string>(*this, key);
}

const Timestamp* CloudRecord::date(std::string_view key) const {
  return fieldAs<Timestamp>(*this, key);
}

const CloudAsset* CloudRecord::asset(std::string_view key) const {
  return fieldAs<CloudAsset>(*this, key);
}

void CloudRecord::set(const std::string& key, CloudValue value) {
  fields_.insert_or_assign(key, std::move(value));
  changed_.insert(key);
}

std::string CloudChangeToken::archive() const {
  return Json(Json::Object{{"class", Json(tokenClass)}, {"data", Json(data)}}).dump();
}

std::optional<CloudChangeToken> CloudChangeToken::unarchive(std::string_view archive) {
  try {
    const Json json = Json::parse(archive);
    const Json* type = json.find("class");
    const Json* data = json.find("data");
    if (type == nullptr || !type->isString() || type->asString() != tokenClass) return {};
    if (data == nullptr || !data->isString()) return {};
    return CloudChangeToken{data->asString()};
  } catch (const std::bad_alloc&) {
    // Lack of memory says nothing about the text, so it must not pass for a bad archive.
    throw;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace vellamor
