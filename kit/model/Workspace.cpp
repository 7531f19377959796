/*
 * Finds categories and accounts by id and turns the whole workspace into JSON and back. Lookups
 * scan the vectors in order and return pointers into them. Writing and reading name the same keys,
 * so a new member needs a line in both toJson and fromJson to survive a round trip.
 */
#include "kit/model/Workspace.h"

#include <algorithm>
#include <utility>

#include "kit/model/JsonCoding.h"

namespace vellamor {

const Category* Workspace::category(std::optional<std::string_view> id) const noexcept {
  if (!id) return nullptr;
  auto found = std::find_if(categories.begin(), categories.end(),
                            [&](const Category& category) { return category.id == *id; });
  return found == categories.end() ? nullptr : &*found;
}

const Account* Workspace::account(std::string_view id) const noexcept {
  auto found = std::find_if(accounts.begin(), accounts.end(),
                            [&](const Account& account) { return account.id == id; });
  return found == accounts.end() ? nullptr : &*found;
}

Json Workspace::toJson() const {
  // Nine is the number of keys put below.
  RecordWriter w(9);
  w.put("connections", connections);
  w.put("accounts", accounts);
  w.put("groups", groups);
  w.put("categories", categories);
  w.put("rules", rules);
  w.put("budgets", budgets);
  w.put("recurring", recurring);
  w.put("settings", settings);
  w.put("agentLog", agentLog);
  return std::move(w).finish();
}

namespace {

// T comes from the member passed in, so the member's type decides how its key is read. An empty
// result leaves the field's default standing.
template <class T>
void readIfPresent(const RecordReader& reader, std::string_view key, T& field) {
  if (std::optional<T> value = reader.optional<T>(key)) field = std::move(*value);
}

}  // namespace

Workspace Workspace::fromJson(const Json& json) {
  RecordReader r(json, "the workspace");
  // Filled as a local value, so a key that throws leaves the caller with no half-read workspace.
  Workspace workspace;
  readIfPresent(r, "connections", workspace.connections);
  readIfPresent(r, "accounts", workspace.accounts);
  readIfPresent(r, "groups", workspace.groups);
  readIfPresent(r, "categories", workspace.categories);
  readIfPresent(r, "rules", workspace.rules);
  readIfPresent(r, "budgets", workspace.budgets);
  readIfPresent(r, "recurring", workspace.recurring);
  readIfPresent(r, "settings", workspace.settings);
  readIfPresent(r, "agentLog", workspace.agentLog);
  return workspace;
}

}  // namespace vellamor
