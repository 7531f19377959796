// CategoryGroup: a heading under which categories are listed. Category: one spending or
// income class. Plain values, identified by `id`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/base/Json.h"
#include "kit/model/Enums.h"

namespace vellamor {

struct CategoryGroup {
  std::string id;  // the defaults use "essentials", "lifestyle", "income", "transfers"
  std::string name;

  bool operator==(const CategoryGroup&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a key is missing or null or has the wrong type.
  static CategoryGroup fromJson(const Json& json);
};

struct Category {
  std::string id;  // entries, splits, rules and budgets refer to it
  std::string name;
  std::string symbol;  // name of the symbol image shown with the category
  std::string groupID;
  std::int64_t colorIndex = 0;  // into the theme's category colours
  CategoryKind kind = CategoryKind::expense;
  std::optional<std::string> emoji;  // the user's choice; absent: the default for the id
  std::optional<bool> fixed;         // the user's choice; absent: the default fixed-bill test

  // The emoji shown: the user's (even when empty), else the built-in one for the id,
  // else the label emoji 🏷️.
  std::string icon() const;
  // Whether this is a fixed bill: the user's choice (even false), else true for the
  // built-in fixed ids, else whether the lower-cased name contains a fixed-bill keyword
  // anywhere ("Parenting" contains "rent").
  bool isFixed() const;

  bool operator==(const Category&) const = default;
  std::size_t hash() const noexcept;

  Json toJson() const;
  // Throws VellamorError::invalid when a required key is missing or null, a value has the
  // wrong type, or the kind is not a raw value of CategoryKind.
  static Category fromJson(const Json& json);
};

}  // namespace vellamor

template <>
struct std::hash<vellamor::CategoryGroup> {
  std::size_t operator()(const vellamor::CategoryGroup& value) const noexcept {
    return value.hash();
  }
};

template <>
struct std::hash<vellamor::Category> {
  std::size_t operator()(const vellamor::Category& value) const noexcept { return value.hash(); }
};
