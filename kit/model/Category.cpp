/*
 * Converts groups and categories to JSON and back, and resolves the two choices a user may leave
 * open. An absent emoji or fixed flag is never filled in here: icon() and isFixed() answer from
 * the tables in Defaults at each call.
 */
#include "kit/model/Category.h"

#include "kit/base/Hashing.h"
#include "kit/base/UnicodeText.h"
#include "kit/model/Defaults.h"
#include "kit/model/JsonCoding.h"

namespace vellamor {

std::size_t CategoryGroup::hash() const noexcept { return hashFields(id, name); }

Json CategoryGroup::toJson() const {
  RecordWriter w(2);
  w.put("id", id);
  w.put("name", name);
  return std::move(w).finish();
}

CategoryGroup CategoryGroup::fromJson(const Json& json) {
  RecordReader r(json, "a category group");
  return {
      .id = r.required<std::string>("id"),
      .name = r.required<std::string>("name"),
  };
}

std::string Category::icon() const {
  if (emoji) return *emoji;
  const auto& defaults = Defaults::emoji();
  if (auto found = defaults.find(id); found != defaults.end()) return found->second;
  return std::string(Defaults::labelEmoji);
}

bool Category::isFixed() const {
  if (fixed) return *fixed;
  // The id is tested before the name, so the built-in "gas" stays fixed after being renamed to
  // "Road trips".
  if (Defaults::fixedIDs().contains(id)) return true;
  // The keywords are lower case, so a new category named "Car Insurance" matches only once it
  // reads "car insurance".
  const std::string lowered = unicode::lowerCased(name);
  for (std::string_view keyword : Defaults::fixedKeywords()) {
    if (lowered.find(keyword) != std::string::npos) return true;
  }
  return false;
}

std::size_t Category::hash() const noexcept {
  return hashFields(id, name, symbol, groupID, colorIndex, kind, emoji, fixed);
}

Json Category::toJson() const {
  RecordWriter w(8);
  w.put("id", id);
  w.put("name", name);
  w.put("symbol", symbol);
  w.put("groupID", groupID);
  w.put("colorIndex", colorIndex);
  w.put("kind", kind);
  w.putOptional("emoji", emoji);
  w.putOptional("fixed", fixed);
  return std::move(w).finish();
}

Category Category::fromJson(const Json& json) {
  RecordReader r(json, "a category");
  // Braced initialisers run in order, so the first bad key from the top is the one that throws.
  return {
      .id = r.required<std::string>("id"),
      .name = r.required<std::string>("name"),
      .symbol = r.required<std::string>("symbol"),
      .groupID = r.required<std::string>("groupID"),
      .colorIndex = r.required<std::int64_t>("colorIndex"),
      .kind = r.required<CategoryKind>("kind"),
      .emoji = r.optional<std::string>("emoji"),
      .fixed = r.optional<bool>("fixed"),
  };
}

}  // namespace vellamor
