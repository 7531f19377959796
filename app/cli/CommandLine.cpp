/*
 * Picks the role by testing for flags in falling priority, wherever they stand in the list.
 */
#include "app/cli/CommandLine.h"

#include <algorithm>

namespace vellamor {

Role chooseRole(std::span<const std::string_view> arguments) {
  const auto has = [&](std::string_view flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
  };
  const auto ask = std::find(arguments.begin(), arguments.end(), "--ask");
  // `--ask --sync` asks the question "--sync"; with `--sync --ask` nothing follows, so this test
  // fails and the sync is chosen below.
  if (ask != arguments.end() && ask + 1 != arguments.end()) {
    return Role{Role::Kind::ask, std::string(*(ask + 1)), false};
  }
  if (has("--mcp-ask") || has("--mcp")) return Role{Role::Kind::agentServer, {}, has("--mcp-ask")};
  if (has("--sync")) return Role{Role::Kind::sync, {}, false};
  if (ask != arguments.end()) return Role{Role::Kind::questionMissing, {}, false};
  return Role{};
}

}  // namespace vellamor
