// The transport and JSON-RPC router, fed with lines as a client writes them; the replies
// are compared byte for byte (keys come out sorted, compact, one per line).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <csignal>
#include <sstream>
#include <string>

#include "kit/mcp/MCPServer.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/mcp/Transport.h"
#include "tests/kit/mcp/MCPTestSupport.h"

namespace vellamor {
namespace {

using mcptest::FakeSync;
using mcptest::ScratchFolder;

// The id is null because a line that is no JSON object, or is refused unread, yields no id to
// echo.
constexpr const char* parseError =
    R"({"error":{"code":-32700,"message":"Parse error."},"id":null,"jsonrpc":"2.0"})";

// The id is pasted in as raw JSON, so a string id must bring its own quotes: pong("\"abc\"") gives
// "id":"abc", while pong("1.50") keeps the number's spelling.
std::string pong(const std::string& id) {
  return R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{}})";
}

struct RouterCase {
  // Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores.
  const char* scenario;
  std::string input;     // bytes on standard input
  std::string expected;  // bytes on standard output
};

class RouterTest : public ::testing::TestWithParam<RouterCase> {};

// Runs a whole session: the server reads until the input ends, and only then is everything it
// wrote compared. A missing reply, an extra one or a wrong order therefore fails just like a wrong
// text.
TEST_P(RouterTest, AnswersLineByLine) {
  ScratchFolder folder;
  WorkspaceStore store(folder.path());
  FakeSync sync;
  // The second argument is the read-only switch. It is off here, so the call of sync_now in the
  // table is not held back by a read-only server.
  MCPServer server(store, false, sync.operation(), mcptest::testClock());
  std::istringstream input(GetParam().input);
  std::ostringstream output;
  server.run(input, output);
  EXPECT_EQ(output.str(), GetParam().expected);
  // One case sends a tools/call for sync_now without an id. No reply may come, and this line makes
  // sure that the tool was not run silently either.
  EXPECT_EQ(sync.runs, 0);
}

// Builds a ping whose params are arrays within arrays. The brackets match, so at a depth of 5000
// the line is well-formed JSON and has to be refused for its depth alone.
std::string nested(int depth) {
  return R"({"jsonrpc":"2.0","id":1,"method":"ping","params":)" + std::string(depth, '[') +
         std::string(depth, ']') + "}";
}

// Several bad lines are followed by a good ping, which shows that one refusal does not end the
// session. Whether a request is answered depends on the id being present, not on its value:
// "id":null gets a reply, a missing id gets none. A method that is not a string is the exception
// and draws an error with a null id. Ids come back in their own spelling, so 1.50 must not turn
// into 1.5, nor a 30-digit number be rounded. The oversized line carries 2097152 bytes of padding
// and still draws a single error.
INSTANTIATE_TEST_SUITE_P(
    Lines, RouterTest,
    ::testing::Values(
        RouterCase{"TwoRequestsInOneChunk",
                   "{\"id\":1,\"method\":\"ping\"}\n{\"id\":2,\"method\":\"ping\"}\n",
                   pong("1") + "\n" + pong("2") + "\n"},
        RouterCase{"EmptyLinesDrawNothing", "\n\n{\"id\":1,\"method\":\"ping\"}\n\n",
                   pong("1") + "\n"},
        RouterCase{"LineOfOneSpace", " \n", std::string(parseError) + "\n"},
        RouterCase{"CarriageReturnBeforeNewline", "{\"id\":3,\"method\":\"ping\"}\r\n",
                   pong("3") + "\n"},
        RouterCase{"LastLineWithoutNewline", "{\"id\":4,\"method\":\"ping\"}", pong("4") + "\n"},
        RouterCase{"BatchIsAParseError", "[{\"id\":1,\"method\":\"ping\"}]\n",
                   std::string(parseError) + "\n"},
        RouterCase{"TopLevelStringIsAParseError", "\"ping\"\n", std::string(parseError) + "\n"},
        RouterCase{"BrokenJSONThenGoodRequest", "{\"id\":1,\n{\"id\":2,\"method\":\"ping\"}\n",
                   std::string(parseError) + "\n" + pong("2") + "\n"},
        RouterCase{"InvalidUTF8", "{\"id\":1,\"method\":\"p\xff\"}\n",
                   std::string(parseError) + "\n"},
        RouterCase{"DeepNestingThenGoodRequest",
                   nested(5000) + "\n{\"id\":2,\"method\":\"ping\"}\n",
                   std::string(parseError) + "\n" + pong("2") + "\n"},
        RouterCase{
            "NoMethodKeepsId", "{\"jsonrpc\":\"2.0\",\"id\":7}\n",
            R"({"error":{"code":-32600,"message":"Invalid request."},"id":7,"jsonrpc":"2.0"})"
            "\n"},
        RouterCase{
            "NumberMethodWithoutIdIsInvalid", "{\"jsonrpc\":\"2.0\",\"method\":5}\n",
            R"({"error":{"code":-32600,"message":"Invalid request."},"id":null,"jsonrpc":"2.0"})"
            "\n"},
        RouterCase{
            "NotificationGetsNoReply",
            "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
            "{\"jsonrpc\":\"2.0\",\"method\":\"tools/call\",\"params\":{\"name\":\"sync_now\"}}\n",
            ""},
        RouterCase{
            "NotificationMethodWithIdIsUnknown",
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"notifications/initialized\"}\n",
            R"({"error":{"code":-32601,"message":"Unknown method notifications/initialized."},"id":1,"jsonrpc":"2.0"})"
            "\n"},
        RouterCase{
            "ResourcesAreUnknown", "{\"id\":\"r\",\"method\":\"resources/list\"}\n",
            R"({"error":{"code":-32601,"message":"Unknown method resources/list."},"id":"r","jsonrpc":"2.0"})"
            "\n"},
        RouterCase{
            "MethodNamesAreCaseSensitive", "{\"id\":1,\"method\":\"PING\"}\n",
            R"({"error":{"code":-32601,"message":"Unknown method PING."},"id":1,"jsonrpc":"2.0"})"
            "\n"},
        RouterCase{"StringIdEchoed", "{\"id\":\"abc\",\"method\":\"ping\"}\n",
                   pong("\"abc\"") + "\n"},
        RouterCase{"NullIdEchoed", "{\"id\":null,\"method\":\"ping\"}\n", pong("null") + "\n"},
        RouterCase{"NumberIdKeepsItsText", "{\"id\":1.50,\"method\":\"ping\"}\n",
                   pong("1.50") + "\n"},
        RouterCase{"HugeNumberIdKeepsItsText",
                   "{\"id\":123456789012345678901234567890,\"method\":\"ping\"}\n",
                   pong("123456789012345678901234567890") + "\n"},
        RouterCase{"ObjectIdEchoed", "{\"id\":{\"a\":[1]},\"method\":\"ping\"}\n",
                   pong("{\"a\":[1]}") + "\n"},
        RouterCase{"JsonrpcMemberIsNotChecked",
                   "{\"jsonrpc\":\"1.0\",\"id\":1,\"method\":\"ping\"}\n", pong("1") + "\n"},
        RouterCase{
            "ToolsCallWithoutParams", "{\"id\":1,\"method\":\"tools/call\"}\n",
            R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"Unknown tool .","type":"text"}],"isError":true}})"
            "\n"},
        RouterCase{
            "ToolsCallWithNonObjectArguments",
            "{\"id\":1,\"method\":\"tools/"
            "call\",\"params\":{\"name\":\"nope\",\"arguments\":[1]}}\n",
            R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"Unknown tool nope.","type":"text"}],"isError":true}})"
            "\n"},
        RouterCase{"OversizedLineThenGoodRequest",
                   "{\"id\":1,\"method\":\"ping\",\"pad\":\"" + std::string(2u << 20, 'x') +
                       "\"}\n{\"id\":2,\"method\":\"ping\"}\n",
                   std::string(parseError) + "\n" + pong("2") + "\n"}),
    [](const ::testing::TestParamInfo<RouterCase>& info) {
      return std::string(info.param.scenario);
    });

// Feeds pieces that do not line up with the lines, as a pipe may deliver them, and records what
// the buffer reports: the text of each line and whether it was cut.
TEST(LineBufferTest, JoinsChunksAndCutsOverlongLines) {
  std::vector<std::string> lines;
  std::vector<bool> cuts;
  const auto collect = [&](std::string_view line, bool cut) {
    // Copied at once, as a view need not stay valid after the callback returns.
    lines.emplace_back(line);
    cuts.push_back(cut);
  };
  // The limit is 8 bytes. The first line, {"a":1}, has 7 and passes whole although it comes in two
  // pieces.
  LineBuffer buffer(8);
  buffer.feed("{\"a\"", collect);
  buffer.feed(":1}\nsecond", collect);
  // The word "second" has arrived by now but has no newline yet, so it must not be reported.
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"a\":1}"}));
  // The waiting "second" grows past 8 bytes and is reported as "second l" with the cut flag. The
  // rest up to the newline is dropped, so "next" starts clean.
  buffer.feed(" line that is far too long\nnext\n", collect);
  buffer.feed("tail", collect);
  // Without a newline the last line stays in the buffer, and only finish hands it over.
  buffer.finish(collect);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"a\":1}", "second l", "next", "tail"}));
  EXPECT_EQ(cuts, (std::vector<bool>{false, true, false, false}));
  // A line exactly at the limit is whole.
  LineBuffer exact(4);
  // The callback keeps appending to the same two vectors, so they are emptied before the second
  // buffer uses it.
  lines.clear();
  cuts.clear();
  exact.feed("abcd\nabcde\n", collect);
  // Both lines come out as the same text, "abcd", the first whole and the second cut from five
  // bytes. Only the flag tells them apart, which is why a caller must look at it before using a
  // line.
  EXPECT_EQ(lines, (std::vector<std::string>{"abcd", "abcd"}));
  EXPECT_EQ(cuts, (std::vector<bool>{false, true}));
}

struct VersionCase {
  const char* scenario;
  // Raw JSON, pasted in as the value of "params", so it may also be something other than an
  // object.
  const char* params;
  const char* expected;
};

class ProtocolVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProtocolVersionTest, EchoesSupportedVersionsElseTheNewest) {
  ScratchFolder folder;
  WorkspaceStore store(folder.path());
  FakeSync sync;
  MCPServer server(store, false, sync.operation(), mcptest::testClock());
  const Json reply = Json::parse(mcptest::sendLine(
      server, std::string(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":)") +
                  GetParam().params + "}"));
  // Refers into the reply, which therefore has to stay alive for the checks below.
  const Json& result = *reply.find("result");
  EXPECT_EQ(result.find("protocolVersion")->asString(), GetParam().expected);
  EXPECT_EQ(result.find("capabilities")->dump(), R"({"tools":{"listChanged":false}})");
  EXPECT_EQ(result.find("serverInfo")->dump(), R"({"name":"vellamor","version":"0.1.0"})");
  // The greeting is compared word for word, as are the capabilities and the server's name and
  // version above, so a change to any of them must be made here too.
  EXPECT_EQ(
      result.find("instructions")->asString(),
      "Vellamor is a read-only money app; nothing here can move money. Call get_status first. "
      "Amounts are in the account currency; negative is money out. Ask the user before bulk "
      "changes such as marking many transactions reviewed or creating rules.");
}

// The fallback is the newest version, not the nearest: 2024-10-07, older than all the supported
// ones, and 2099-01-01, later than all of them, both give 2025-11-25. A number, a missing member
// and params that are no object end the same way, without an error.
INSTANTIATE_TEST_SUITE_P(
    Versions, ProtocolVersionTest,
    ::testing::Values(VersionCase{"Newest", R"({"protocolVersion":"2025-11-25"})", "2025-11-25"},
                      VersionCase{"June2025", R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
                      VersionCase{"March2025", R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
                      VersionCase{"Oldest", R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
                      VersionCase{"Unknown", R"({"protocolVersion":"2024-10-07"})", "2025-11-25"},
                      VersionCase{"Future", R"({"protocolVersion":"2099-01-01"})", "2025-11-25"},
                      VersionCase{"NotAString", R"({"protocolVersion":20250618})", "2025-11-25"},
                      VersionCase{"Missing", "{}", "2025-11-25"},
                      VersionCase{"ParamsNotAnObject", "[]", "2025-11-25"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
      return std::string(info.param.scenario);
    });

struct ClientNameCase {
  const char* scenario;
  std::string initializeParams;
  std::string expected;
};

class ClientNameTest : public ::testing::TestWithParam<ClientNameCase> {};

// The reply is dropped, since only the name the server remembers counts. Each case has a server of
// its own, so no name can be left over from another.
TEST_P(ClientNameTest, TakesTheNameFromInitialize) {
  ScratchFolder folder;
  WorkspaceStore store(folder.path());
  FakeSync sync;
  MCPServer server(store, false, sync.operation(), mcptest::testClock());
  mcptest::sendLine(
      server, R"({"id":0,"method":"initialize","params":)" + GetParam().initializeParams + "}");
  EXPECT_EQ(server.clientName(), GetParam().expected);
}

// "Agent" stands in when the name is missing or is not a string, but an empty string counts as
// given and stays empty. Longer names are cut to 256 characters, so 300 letters become 256.
INSTANTIATE_TEST_SUITE_P(
    Names, ClientNameTest,
    ::testing::Values(ClientNameCase{"Given",
                                     R"({"clientInfo":{"name":"Claude Code","version":"2"}})",
                                     "Claude Code"},
                      ClientNameCase{"NoClientInfo", "{}", "Agent"},
                      ClientNameCase{"NameNotAString", R"({"clientInfo":{"name":7}})", "Agent"},
                      ClientNameCase{"EmptyName", R"({"clientInfo":{"name":""}})", ""},
                      ClientNameCase{"LongNameIsCut",
                                     R"({"clientInfo":{"name":")" + std::string(300, 'a') + "\"}}",
                                     std::string(256, 'a')},
                      // Cut by characters, never inside one.
                      ClientNameCase{"LongNameCutAtCharacters",
                                     R"({"clientInfo":{"name":")" + std::string(200, 'a') +
                                         [] {
                                           std::string accents;
                                           for (int i = 0; i < 100; ++i) accents += "\u00e9";
                                           return accents;
                                         }() +
                                         "\"}}",
                                     std::string(200, 'a') +
                                         [] {
                                           std::string accents;
                                           // 200 letters and 56 accents make 256 characters but
                                           // 312 bytes, as each accent takes two bytes in UTF-8. A
                                           // limit counted in bytes would leave only 28 accents.
                                           for (int i = 0; i < 56; ++i) accents += "\u00e9";
                                           return accents;
                                         }()}),
    [](const ::testing::TestParamInfo<ClientNameCase>& info) {
      return std::string(info.param.scenario);
    });

// Lists the tools of a full and of a read-only server and compares both with the catalogue in
// mcp::tools().
TEST(MCPServerTest, ReadOnlyServerListsOnlyTheReadingTools) {
  ScratchFolder folder;
  WorkspaceStore store(folder.path());
  FakeSync sync;
  for (const bool readOnly : {false, true}) {
    MCPServer server(store, readOnly, sync.operation(), mcptest::testClock());
    const Json reply = Json::parse(mcptest::sendLine(server, R"({"id":2,"method":"tools/list"})"));
    const Json::Array& tools = reply.find("result")->find("tools")->asArray();
    // Both totals are fixed, so adding or removing a tool means changing them here.
    ASSERT_EQ(tools.size(), readOnly ? 13u : 22u);
    EXPECT_EQ(reply.find("result")->size(), 1u);  // no cursor
    for (std::size_t i = 0; i < tools.size(); ++i) {
      // The same index is used for both servers, so the read-only list has to be the front part of
      // the catalogue. A reading tool placed behind a writing one would fail here.
      EXPECT_EQ(tools[i].find("name")->asString(), mcp::tools()[i].name);
      if (readOnly) {
        EXPECT_TRUE(tools[i].find("annotations")->find("readOnlyHint")->asBool());
      }
    }
  }
}

TEST(MCPServerTest, RunOverFileDescriptorsStopsWhenTheReaderIsGone) {
  ScratchFolder folder;
  WorkspaceStore store(folder.path());
  FakeSync sync;
  MCPServer server(store, false, sync.operation(), mcptest::testClock());
  int input[2];
  int output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  ::close(output[0]);  // nobody reads the replies
  const std::string requests = "{\"id\":1,\"method\":\"ping\"}\n{\"id\":2,\"method\":\"ping\"}\n";
  // The requests are written before anyone reads. They are small enough to wait in the pipe, so
  // the single thread does not block.
  ASSERT_EQ(::write(input[1], requests.data(), requests.size()),
            static_cast<ssize_t>(requests.size()));
  // Input stays open: only the closed output can end the loop.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  // With SIGPIPE ignored, writing to a pipe without a reader returns an error instead of ending
  // the process. The server must take that error as the end; if it went on reading, the test would
  // hang.
  server.run(input[0], output[1]);
  // The handler belongs to the whole process, so the earlier one is put back for the tests that
  // follow.
  std::signal(SIGPIPE, previous);
  ::close(input[0]);
  ::close(input[1]);
  ::close(output[1]);
}

}  // namespace
}  // namespace vellamor

namespace vellamor {
namespace {

// The request is complete JSON and the padding comes after it, so the part kept from an overlong
// line would still parse and could be run. Only the cut flag shows that something is missing, and
// the server has to refuse the line because of it.
TEST(CutLineTest, ALineCutAtTheLimitIsRefusedAndNeverRun) {
  ScratchFolder folder;
  WorkspaceStore store(folder.path(), mcptest::testClock());
  // Writing is allowed, so when a note is missing afterwards the cut is the reason and not a lack
  // of permission.
  mcptest::writeFixture(store, /*agentsCanWrite=*/true);
  FakeSync sync;
  MCPServer server(store, false, sync.operation(), mcptest::testClock());
  const std::string request =
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"set_note",)"
      R"("arguments":{"transaction_id":"t1","note":"cut"}}})";
  const std::string parseError = R"({"error":{"code":-32700,"message":"Parse error."},)"
                                 R"("id":null,"jsonrpc":"2.0"})";
  struct Case {
    const char* scenario;
    std::size_t padding;  // spaces after the request, inside the line
    bool runs;
  };
  // Padding of maxLineBytes minus the request's length makes a line of exactly maxLineBytes, which
  // is still whole because the newline does not count. One more space puts it over the limit.
  const Case cases[] = {
      {"whole line at the limit", MCPServer::maxLineBytes - request.size(), true},
      {"one byte past the limit", MCPServer::maxLineBytes - request.size() + 1, false},
      {"far past the limit", 3 * MCPServer::maxLineBytes, false},
  };
  for (const Case& c : cases) {
    // The store is shared by the cases, so the note of an earlier one is removed first; otherwise
    // its "t1" would be mistaken for a write by this case.
    store.modifyEdits({}, [](TransactionEdits& edits) { edits.clear(); });
    // Two lines go in and their replies come back joined by a newline. The ping behind the long
    // line shows where the server picks up again.
    const std::string reply =
        mcptest::sendLine(server, request + std::string(c.padding, ' ') + "\n" +
                                      R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
    // Read back from the store, because the reply alone would not prove whether the note was
    // written.
    const TransactionEdits edits = store.loadEdits();
    if (c.runs) {
      EXPECT_TRUE(edits.contains("t1")) << c.scenario;
      EXPECT_EQ(reply.find("Parse error."), std::string::npos) << c.scenario;
    } else {
      EXPECT_FALSE(edits.contains("t1")) << c.scenario;
      // The refusal, then the next line is served as usual.
      EXPECT_EQ(reply, parseError + "\n" + R"({"id":2,"jsonrpc":"2.0","result":{}})") << c.scenario;
    }
  }
}

}  // namespace
}  // namespace vellamor

namespace vellamor {
namespace {

// Whether more input waits as a reply goes out decides only when the call's ledger is freed,
// never what is written.
struct ServeCase {
  const char* scenario;
  std::string request;
  int waiting;  // inputWaiting: -1 none given, 0 never, 1 always
};

class ServeOnceTest : public ::testing::TestWithParam<ServeCase> {};

// Serves `input` in one chunk, then its end; gives the output.
std::string serveOnce(MCPServer& server, const std::string& input, int waiting) {
  // Turns true with the first read, so the second read reports zero bytes, which ends the session.
  bool given = false;
  std::string output;
  std::function<bool()> inputWaiting;
  // With -1 the function stays empty, and serve has to work without being able to ask.
  if (waiting >= 0) inputWaiting = [waiting] { return waiting == 1; };
  server.serve(
      [&](char* buffer, std::size_t capacity) -> std::size_t {
        if (given) return 0;
        given = true;
        // Whatever exceeds the capacity is not offered again, so the input has to fit into a
        // single read.
        const std::size_t count = std::min(capacity, input.size());
        std::copy_n(input.data(), count, buffer);
        return count;
      },
      [&](std::string_view bytes) {
        output += bytes;
        // True tells the server that the bytes went out and it may go on.
        return true;
      },
      inputWaiting);
  return output;
}

TEST_P(ServeOnceTest, RepliesAlikeWhetherMoreInputWaitsOrNot) {
  const ServeCase& c = GetParam();
  FakeSync sync;
  ScratchFolder folder;
  WorkspaceStore store(folder.path(), mcptest::testClock());
  mcptest::writeFixture(store, false);
  MCPServer server(store, false, sync.operation(), mcptest::testClock());
  const std::string output = serveOnce(server, c.request + "\n", c.waiting);

  // A second server on the same store supplies the expected reply through sendLine, so no text has
  // to be fixed here. That reply comes without its closing newline, which is added for the
  // comparison.
  MCPServer reference(store, false, sync.operation(), mcptest::testClock());
  EXPECT_EQ(output, mcptest::sendLine(reference, c.request) + "\n");
}

const std::string kListAccounts =
    R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"list_accounts","arguments":{}}})";

// The three account calls differ only in what the server learns about waiting input. The ping adds
// a reply for which no ledger exists that could be freed.
INSTANTIATE_TEST_SUITE_P(
    Calls, ServeOnceTest,
    ::testing::Values(ServeCase{"InputEndedBeforeTheReply", kListAccounts, 1},
                      ServeCase{"AgentIdleAfterTheReply", kListAccounts, 0},
                      ServeCase{"StreamsWithoutAWaitingCheck", kListAccounts, -1},
                      ServeCase{"NoLedgerBuilt", R"({"jsonrpc":"2.0","id":3,"method":"ping"})", 1}),
    [](const ::testing::TestParamInfo<ServeCase>& info) { return info.param.scenario; });

// The same promise over real file descriptors: input that has already ended must not cost the last
// request its reply.
TEST(ServeOnceTest, RunOverAClosedPipeAnswersTheLastCall) {
  ScratchFolder folder;
  WorkspaceStore store(folder.path(), mcptest::testClock());
  mcptest::writeFixture(store, false);
  FakeSync sync;
  MCPServer server(store, false, sync.operation(), mcptest::testClock());
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const std::string requests = kListAccounts + "\n";
  ASSERT_EQ(::write(input[1], requests.data(), requests.size()),
            static_cast<ssize_t>(requests.size()));
  ::close(input[1]);  // the agent has said all it will
  const std::filesystem::path replies = folder.path() / "replies";
  // A file takes the replies, so they can be read back once the server has returned.
  const int output = ::open(replies.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(output, 0);
  // Reads the waiting request first and then meets the end of the pipe, since its writing side is
  // closed. That end is what lets run return.
  server.run(input[0], output);
  ::close(input[0]);
  ::close(output);
  std::ifstream written(replies);
  std::string line;
  ASSERT_TRUE(std::getline(written, line));
  MCPServer reference(store, false, sync.operation(), mcptest::testClock());
  // getline has removed the newline, so the line compares directly with what sendLine gives.
  EXPECT_EQ(line, mcptest::sendLine(reference, kListAccounts));
}

}  // namespace
}  // namespace vellamor
