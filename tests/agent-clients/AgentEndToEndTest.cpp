// The agent integration against the real program: the connection check counts the tools of
// `vellamor --mcp` and of the read-only `--mcp-ask`, and a local agent run hands its tool
// configurations that really start the read-only server. The stand-in tools are Python
// scripts that read the configuration as Claude Code (JSON) and Codex (TOML) would, start
// the server it names and list its tools.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/agents/AskSource.h"
#include "kit/agents/ConnectionCheck.h"
#include "kit/base/Identifier.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vellamor-agents-e2e-" + newIdentifier());
    fs::create_directories(folder_ / "home");
    fs::create_directories(folder_ / "tmp");
    ::setenv("VELLAMOR_WORKSPACE", (folder_ / "workspace").c_str(), 1);
    ::setenv("VELLAMOR_MEMORY_KEYCHAIN", "1", 1);
    ::setenv("VELLAMOR_NO_ICLOUD", "1", 1);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path script(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    ::chmod(path.c_str(), 0755);
    return path;
  }

  fs::path folder_;
};

TEST_F(EndToEndTest, TheCheckCountsTheRealServersTools) {
  EXPECT_EQ(AgentSetup::checkConnection(VELLAMOR_EXECUTABLE), 22u);
  const fs::path readOnly =
      script(folder_ / "read-only" / "vellamor",
             "#!/bin/sh\nexec '" + std::string(VELLAMOR_EXECUTABLE) + "' --mcp-ask\n");
  EXPECT_EQ(AgentSetup::checkConnection(readOnly.string()), 13u);
}

// Lists the tools of an MCP server over stdio: initialize, initialized, tools/list.
const std::string listTools = R"(
import json, subprocess
def list_tools(command, args, env):
    import os
    server = subprocess.run([command] + args, env={**os.environ, **env}, capture_output=True,
        input='\n'.join(json.dumps(m) for m in [
            {"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {
                "protocolVersion": "2025-06-18", "capabilities": {},
                "clientInfo": {"name": "stand-in", "version": "1"}}},
            {"jsonrpc": "2.0", "method": "notifications/initialized"},
            {"jsonrpc": "2.0", "id": 2, "method": "tools/list"}]) + '\n', text=True, timeout=60)
    for line in server.stdout.splitlines():
        message = json.loads(line)
        if message.get("id") == 2:
            return [tool["name"] for tool in message["result"]["tools"]]
)";

TEST_F(EndToEndTest, ClaudeCodesConfigurationStartsTheReadOnlyServer) {
  script(folder_ / "home" / ".local" / "bin" / "claude", "#!/usr/bin/python3\n" + listTools + R"(
import sys
args = sys.argv[1:]
config = json.loads(args[args.index("--mcp-config") + 1])
server = config["mcpServers"]["vellamor"]
tools = list_tools(server["command"], server["args"], server["env"])
sys.stdin.read()
print(json.dumps({"type": "result", "is_error": False,
                  "result": "%d tools, set_category %s" % (len(tools), "set_category" in tools)}))
)");
  AskSource::Context context = AskSource::Context::current();
  context.home = folder_ / "home";
  context.temporaryFolder = folder_ / "tmp";
  context.appExecutable = VELLAMOR_EXECUTABLE;
  EXPECT_EQ(AskSource::run("How much?", AskProvider::claudeCode, std::nullopt,
                           std::chrono::seconds(60), context),
            "13 tools, set_category False");
}

TEST_F(EndToEndTest, CodexsConfigurationStartsTheReadOnlyServer) {
  script(folder_ / "home" / ".npm-global" / "bin" / "codex",
         "#!/usr/bin/python3\n" + listTools + R"(
import sys, tomllib
args = sys.argv[1:]
settings = [tomllib.loads(args[i + 1]) for i, a in enumerate(args) if a == "-c"]
assert settings[0] == {"web_search": "disabled"}, settings[0]
server = settings[1]["mcp_servers"]["vellamor"]
assert server["enabled"] and server["required"]
tools = list_tools(server["command"], server["args"], server["env"])
sys.stdin.read()
with open(args[args.index("--output-last-message") + 1], "w") as answer:
    answer.write("%d tools in %s" % (len(tools), server["env"]["VELLAMOR_WORKSPACE"]))
)");
  AskSource::Context context = AskSource::Context::current();
  context.home = folder_ / "home";
  context.temporaryFolder = folder_ / "tmp";
  context.appExecutable = VELLAMOR_EXECUTABLE;
  EXPECT_EQ(AskSource::run("How much?", AskProvider::codex, std::nullopt, std::chrono::seconds(60),
                           context),
            "13 tools in " + (folder_ / "workspace").string());
}

// The program's own `--ask` answers through the chosen local agent: the hooks are in place
// before the mode runs, the tool is found under the home folder and gets the question.
TEST_F(EndToEndTest, AskModeAnswersThroughTheChosenLocalAgent) {
  fs::create_directories(folder_ / "workspace");
  std::ofstream(folder_ / "workspace" / "workspace.json")
      << R"({"settings":{"agentsCanSetKeys":false,"agentsCanWrite":false,)"
      << R"("askProvider":"claude-code","claudeModel":"claude-sonnet","openAIModel":"gpt-5",)"
      << R"("shareWithIPhone":true,"syncEveryHours":6}})";
  script(folder_ / "home" / ".local" / "bin" / "claude", R"(#!/bin/sh
if grep -q 'What did I spend' -; then heard=yes; else heard=no; fi
printf '{"type":"result","is_error":false,"result":"Stand-in heard the question: %s"}' "$heard"
)");
  const std::string command = "HOME='" + (folder_ / "home").string() + "' TMPDIR='" +
                              (folder_ / "tmp").string() + "' '" + VELLAMOR_EXECUTABLE +
                              "' --ask 'What did I spend?' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(output.starts_with("[Claude Code] Stand-in heard the question: yes\n")) << output;
  // The run cleaned up after itself.
  EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
}

}  // namespace
}  // namespace vellamor
