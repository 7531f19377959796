/*
 * Hashes a rule and carries it to and from JSON. Both directions use the same ten keys, so a key
 * changed in one must change in the other. An absent optional field reads back as std::nullopt.
 */
#include "kit/model/Rule.h"

#include "kit/base/Hashing.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

std::size_t Rule::hash() const noexcept {
  // Covers the same fields as the defaulted operator==, so equal rules hash alike.
  return hashFields(id, matchText, minAmount, maxAmount, accountID, setCategoryID, rename, addTags,
                    markReviewed, enabled);
}

Json Rule::toJson() const {
  // The number matches the ten puts below, optional ones included.
  RecordWriter w(10);
  w.put("id", id);
  w.put("matchText", matchText);
  w.putOptional("minAmount", minAmount);
  w.putOptional("maxAmount", maxAmount);
  w.putOptional("accountID", accountID);
  w.putOptional("setCategoryID", setCategoryID);
  w.putOptional("rename", rename);
  w.put("addTags", addTags);
  w.put("markReviewed", markReviewed);
  w.put("enabled", enabled);
  return std::move(w).finish();
}

Rule Rule::fromJson(const Json& json) {
  // Braced initializers run in order, and designators must follow the declaration order of the
  // struct's fields.
  RecordReader r(json, "a rule");
  return {
      .id = r.required<std::string>("id"),
      .matchText = r.required<std::string>("matchText"),
      .minAmount = r.optional<Decimal>("minAmount"),
      .maxAmount = r.optional<Decimal>("maxAmount"),
      .accountID = r.optional<std::string>("accountID"),
      .setCategoryID = r.optional<std::string>("setCategoryID"),
      .rename = r.optional<std::string>("rename"),
      .addTags = r.required<std::vector<std::string>>("addTags"),
      .markReviewed = r.required<bool>("markReviewed"),
      .enabled = r.required<bool>("enabled"),
  };
}

}  // namespace vellamor
