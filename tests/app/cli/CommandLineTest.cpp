// The scan of the command line that picks the program's role.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/cli/CommandLine.h"

namespace vellamor {
namespace {

// One row of the table: the arguments a user would type and the whole Role expected from them. The
// views point at string literals, so they stay valid for as long as the test framework keeps the
// row.
struct RoleCase {
  const char* scenario;
  std::vector<std::string_view> arguments;  // after the program path
  Role expected;
};

class ChooseRoleTest : public ::testing::TestWithParam<RoleCase> {};

// Puts a program path in front of the row's arguments, so chooseRole() gets a list laid out like
// argv, then compares the complete Role, question and read-only flag included.
TEST_P(ChooseRoleTest, PicksTheRole) {
  std::vector<std::string_view> arguments = {"/usr/bin/vellamor"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(chooseRole(arguments), GetParam().expected);
}

// A value-initialised Role is what a command line with no recognised flag must give.
const Role window{};
Role ask(std::string question) { return Role{Role::Kind::ask, std::move(question), false}; }
Role server(bool readOnly) { return Role{Role::Kind::agentServer, {}, readOnly}; }
const Role sync{Role::Kind::sync, {}, false};
const Role questionMissing{Role::Kind::questionMissing, {}, false};

// The rows pin precedence. An --ask with an argument after it takes that argument verbatim, even a
// flag or an empty string, and beats an earlier --sync. A trailing --ask yields to --sync, and is
// questionMissing without it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ChooseRoleTest,
    ::testing::Values(
        RoleCase{"NoArguments", {}, window},
        RoleCase{"UnknownArguments", {"--verbose", "x"}, window},
        RoleCase{"OtherLetterCase", {"--MCP"}, window},
        RoleCase{"AskWithQuestion", {"--ask", "How much on coffee?"}, ask("How much on coffee?")},
        RoleCase{"AskThenSync", {"--ask", "--sync"}, ask("--sync")},
        RoleCase{"AskThenMCP", {"--ask", "--mcp"}, ask("--mcp")},
        RoleCase{"SyncThenAsk", {"--sync", "--ask", "q"}, ask("q")},
        RoleCase{"AskEmptyQuestion", {"--ask", ""}, ask("")},
        RoleCase{"FirstAskWins", {"--ask", "one", "--ask", "two"}, ask("one")},
        RoleCase{"AskLastMissesItsQuestion", {"--ask"}, questionMissing},
        RoleCase{"AskLastAfterUnknown", {"--verbose", "--ask"}, questionMissing},
        RoleCase{"AskLastWithSync", {"--sync", "--ask"}, sync},
        RoleCase{"MCP", {"--mcp"}, server(false)}, RoleCase{"MCPAsk", {"--mcp-ask"}, server(true)},
        RoleCase{"BothMCPFlags", {"--mcp", "--mcp-ask"}, server(true)},
        RoleCase{"MCPBeforeSync", {"--sync", "--mcp"}, server(false)},
        RoleCase{"Sync", {"--sync"}, sync}),
    [](const ::testing::TestParamInfo<RoleCase>& info) {
      // Becomes part of the test's name, so each scenario must be unique and purely alphanumeric.
      return std::string(info.param.scenario);
    });

}  // namespace
}  // namespace vellamor
