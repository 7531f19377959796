// Workspace: the one stored document of everything the user set up ("workspace.json").
// Transactions, their edits and balance points live in files of their own.
//
// A default-constructed Workspace is a new workspace: the built-in groups and categories,
// new-workspace settings, everything else empty. Reading the document starts from a new
// workspace and replaces each key that is present and not null, so a document written
// by an older version still reads. A plain value with no equality of its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/model/Account.h"
#include "kit/model/AgentAction.h"
#include "kit/model/Budget.h"
#include "kit/model/Category.h"
#include "kit/model/Connection.h"
#include "kit/model/Defaults.h"
#include "kit/model/Enums.h"
#include "kit/model/Rule.h"
#include "kit/model/Settings.h"

namespace vellamor {

struct Workspace {
  std::vector<Connection> connections;
  std::vector<Account> accounts;
  std::vector<CategoryGroup> groups = Defaults::groups();     // display order
  std::vector<Category> categories = Defaults::categories();  // display order
  std::vector<Rule> rules;                                    // priority order
  std::vector<Budget> budgets;
  // The user's decision per recurring item, by merchant key; a missing item is detected.
  std::map<std::string, RecurringStatus> recurring;
  Settings settings;
  std::vector<AgentAction> agentLog;  // newest first

  // The first category with that id; nullptr when id is absent or no category has it.
  // The pointer is valid until `categories` changes.
  const Category* category(std::optional<std::string_view> id) const noexcept;
  // The first account with that id, or nullptr.
  const Account* account(std::string_view id) const noexcept;

  // Always all nine keys, with full settings.
  Json toJson() const;
  // Reads the keys in field order; a missing or null key keeps the new-workspace value,
  // a present one replaces it entirely (an empty "categories" list means no categories).
  // Throws VellamorError::invalid for the first key that fails to read.
  static Workspace fromJson(const Json& json);
};

}  // namespace vellamor
