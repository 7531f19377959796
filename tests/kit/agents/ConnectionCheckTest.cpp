// The connection check: which output line counts, and the bounded run of a server that
// answers, floods, fails or never ends.
#include "kit/agents/ConnectionCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "kit/agents/AgentSetup.h"
#include "tests/kit/agents/AgentsTestSupport.h"

namespace vellamor {
namespace {

using AgentSetup::SetupError;
using testing::TempFolder;
using testing::writeScript;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tests the check at two levels. toolCount gets finished output text and must take a number of
// tools from it or report nothing, with one named test for each row of the table. checkConnection
// then runs shell scripts that stand in for the server, and the tests look at the count or
// exception it gives, at files the scripts wrote, and at processes or folders left behind. The
// scripts live in a TempFolder under the name vellamor, and tests that need a special time limit
// pass their own.
struct CountCase {
  const char* name;
  std::string output;
  // Nothing means that no line was a usable answer; 0 is a real count, from a server that lists no
  // tools.
  std::optional<std::size_t> expected;
};

class ToolCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(ToolCountTest, TakesTheFirstUsableAnswer) {
  EXPECT_EQ(AgentSetup::toolCount(GetParam().output), GetParam().expected);
}

// Its id is 1, so it must be passed over while looking for the answer to request 2.
const std::string initializeReply =
    R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18"}})";

// A usable line is a JSON object whose id is the number 2 and whose result.tools is an array; the
// count is that array's length. In logLinesAround the blank lines, the plain text and the broken
// JSON are passed over, and the array of three empty objects gives 3. The row names become test
// names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ToolCountTest,
    ::testing::Values(
        CountCase{"healthy",
                  initializeReply + "\n" +
                      R"({"jsonrpc":"2.0","id":2,"result":{"tools":[{"name":"a"},{"name":"b"}]}})" +
                      "\n",
                  2},
        CountCase{"noTrailingLineFeed", R"({"id":2,"result":{"tools":[{}]}})", 1},
        CountCase{"emptyToolList", R"({"id":2,"result":{"tools":[]}})", 0},
        CountCase{"errorReply",
                  R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"no"}})",
                  std::nullopt},
        CountCase{"idAsText", R"({"id":"2","result":{"tools":[{}]}})", std::nullopt},
        CountCase{"resultWithoutTools", R"({"id":2,"result":{}})", std::nullopt},
        CountCase{"toolsNotAnArray", R"({"id":2,"result":{"tools":{"a":{}}}})", std::nullopt},
        CountCase{"onlyTheInitializeReply", initializeReply + "\n", std::nullopt},
        CountCase{"logLinesAround",
                  "starting up\n\n\n[warn] {not json\n" +
                      std::string(R"({"id":2,"result":{"tools":[{},{},{}]}})") + "\nbye\n",
                  3},
        CountCase{"firstOfTwoAnswers",
                  std::string(R"({"id":2,"result":{"tools":[{}]}})") + "\n" +
                      R"({"id":2,"result":{"tools":[{},{}]}})" + "\n",
                  1},
        CountCase{"anArrayLine", R"([{"id":2,"result":{"tools":[]}}])", std::nullopt},
        CountCase{"nothing", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that reads its three lines and answers like the real one.
const char* answeringServer = R"(
read first; read second; read third
echo 'log: ready' 
printf '%s\n' '{"jsonrpc":"2.0","id":1,"result":{}}'
printf '%s\n' '{"jsonrpc":"2.0","id":2,"result":{"tools":[{"name":"a"},{"name":"b"},{"name":"c"}]}}'
)";

TEST(CheckConnectionTest, CountsTheToolsOfAServerThatAnswers) {
  TempFolder temp;
  const fs::path server = writeScript(temp / "vellamor", answeringServer);
  EXPECT_EQ(AgentSetup::checkConnection(server.string()), 3u);
}

TEST(CheckConnectionTest, SendsTheThreeRequestLinesAndTheFlag) {
  TempFolder temp;
  // The script writes its arguments one to a line and then copies its input until that ends. It
  // prints nothing to the check, so the SetupError below is expected and the two files are what
  // matters.
  const fs::path server =
      writeScript(temp / "vellamor", "printf '%s\\n' \"$@\" > \"" + (temp / "args").string() +
                                         "\"\ncat > \"" + (temp / "input").string() + "\"\n");
  EXPECT_THROW(AgentSetup::checkConnection(server.string()), SetupError);
  // A second argument would show up as a second line.
  EXPECT_EQ(testing::readText(temp / "args"), "--mcp\n");
  EXPECT_EQ(testing::readText(temp / "input"), AgentSetup::checkRequests());
  // The requests are compared byte for byte. The middle line has no id because it is a JSON-RPC
  // notification, which gets no reply; the list request therefore carries id 2, the id toolCount
  // looks for.
  EXPECT_EQ(AgentSetup::checkRequests(),
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{"
            "\"protocolVersion\":\"2025-06-18\",\"capabilities\":{},\"clientInfo\":{\"name\":"
            "\"Vellamor connection check\",\"version\":\"1\"}}}\n"
            "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
            "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/list\"}\n");
}

TEST(CheckConnectionTest, AHugeAnswerWrittenBeforeReadingDoesNotStall) {
  TempFolder temp;
  // Four megabytes before the server even reads its input: a pipe holds 64 kB.
  const fs::path server = writeScript(temp / "vellamor", R"(
printf '{"id":2,"result":{"tools":['
i=0
while [ $i -lt 4000 ]; do
  printf '{"name":"t%s","description":"%01000d"},' $i 0
  i=$((i+1))
done
printf '{"name":"last"}]}}\n'
cat > /dev/null
)");
  const auto started = std::chrono::steady_clock::now();
  // The loop prints 4000 tools, each with a description padded to 1000 digits and a comma after
  // it, and "last" closes the list, which makes 4001. The server reads its input only after that,
  // so a check that did not drain the output meanwhile would leave both sides waiting.
  EXPECT_EQ(AgentSetup::checkConnection(server.string(), {.timeLimit = 20s, .grace = 1s}), 4001u);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

TEST(CheckConnectionTest, AServerThatNeverEndsIsStoppedAndItsOutputExamined) {
  TempFolder temp;
  const fs::path pidFile = temp / "pid";
  // A server that answers is given time to start and answer even on a busy machine; one
  // that never answers is stopped at a short limit.
  struct Case {
    const char* name;
    std::string body;
    bool answers;
  };
  // Ignoring TERM means that only a forced kill ends these scripts. The first records its own
  // number with $$, the second that of its background child with $!, so the final check also
  // covers a process the server started itself.
  const Case cases[] = {
      // Answers, then ignores the end of its input and the polite request.
      {"answersThenHangs",
       "trap '' TERM\necho $$ > \"" + pidFile.string() +
           "\"\nprintf '%s\\n' '{\"id\":2,\"result\":{\"tools\":[{}]}}'\n"
           "while :; do sleep 0.05; done\n",
       true},
      // Never answers; its child holds the output open too.
      {"silentWithAChild",
       "trap '' TERM\n(trap '' TERM; while :; do sleep 0.05; done) &\necho $! > \"" +
           pidFile.string() + "\"\nwhile :; do sleep 0.05; done\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path server = writeScript(temp / c.name / "vellamor", c.body);
    const auto started = std::chrono::steady_clock::now();
    if (c.answers) {
      // The server never exits, so the count of 1 has to come from output gathered before it was
      // stopped.
      EXPECT_EQ(AgentSetup::checkConnection(server.string(), {.timeLimit = 3s, .grace = 300ms}),
                1u);
    } else {
      try {
        AgentSetup::checkConnection(server.string(), {.timeLimit = 500ms, .grace = 300ms});
        ADD_FAILURE() << "no answer passed";
      } catch (const SetupError& error) {
        // The kind is checked too, so that another SetupError does not pass for a missing answer.
        EXPECT_EQ(error.which(), SetupError::Case::noAnswer);
      }
    }
    // Bounded: left alone, the check would wait for the server forever.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    const pid_t pid = std::stoi(testing::readText(pidFile));
    // Polled, because a killed process can take a moment to disappear.
    EXPECT_TRUE(testing::eventually([pid] { return !testing::processAlive(pid); }))
        << "process " << pid << " outlived the check";
  }
}

TEST(CheckConnectionTest, ALaunchFailureIsNotANoAnswer) {
  TempFolder temp;
  const fs::path notExecutable = temp / "vellamor";
  testing::writeText(notExecutable, "#!/bin/sh\n");
  // One path does not exist and the other is a file without execute permission. Both fail before
  // any server runs, so the error must name the path and not be a SetupError.
  for (const fs::path& path : {temp / "missing" / "vellamor", notExecutable}) {
    try {
      AgentSetup::checkConnection(path.string());
      ADD_FAILURE() << path;
    } catch (const SetupError&) {
      ADD_FAILURE() << "launch failure reported as no answer";
    } catch (const VellamorError& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
  }
}

TEST(CheckConnectionTest, AServerThatExitsAtOnceIsNoAnswer) {
  TempFolder temp;
  const fs::path server = writeScript(temp / "vellamor", "exit 3\n");
  EXPECT_THROW(AgentSetup::checkConnection(server.string()), SetupError);
}

TEST(CheckConnectionTest, TheServerGetsNoKeysAndAPrivateTemporaryFolder) {
  TempFolder temp;
  // The script saves the environment it was given and prints no answer, so the check below throws.
  const fs::path server =
      writeScript(temp / "vellamor", "env > \"" + (temp / "env").string() + "\"\ncat >/dev/null\n");
  ::setenv("ANTHROPIC_API_KEY", "sk-secret", 1);
  ::setenv("VELLAMOR_WORKSPACE", "/data/ws", 1);
  // EXPECT_THROW catches the exception, so the lines that unset the variables still run.
  EXPECT_THROW(AgentSetup::checkConnection(server.string()), SetupError);
  ::unsetenv("ANTHROPIC_API_KEY");
  ::unsetenv("VELLAMOR_WORKSPACE");
  const std::string env = testing::readText(temp / "env");
  EXPECT_EQ(env.find("sk-secret"), std::string::npos);
  // An ordinary variable has to come through, which shows that the key was left out by choice and
  // the environment was not simply emptied.
  EXPECT_NE(env.find("VELLAMOR_WORKSPACE=/data/ws\n"), std::string::npos);
  const auto at = env.find("TMPDIR=");
  ASSERT_NE(at, std::string::npos);
  // The 7 is the length of "TMPDIR=". With the match at 100 and the line feed at 130, this takes
  // 130 - 100 - 7 = 23 characters from position 107.
  const std::string folder = env.substr(at + 7, env.find('\n', at) - at - 7);
  EXPECT_NE(folder.find("VellamorCheck-"), std::string::npos) << folder;
  EXPECT_FALSE(fs::exists(folder)) << "the private folder outlived the check";
}

}  // namespace
}  // namespace vellamor
