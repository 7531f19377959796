/*
 * Gives one arbitrary line to an MCP server over the fuzz workspace and holds the outcome to the
 * rules of JSON-RPC 2.0. The line is also parsed here, apart from the server, so that a reply, or
 * its absence, can be judged against the request. Replies are written out and read back, and the
 * checks run on what was read.
 */
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/mcp/MCPServer.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/fuzz/FuzzWorkspace.h"

namespace vellamor::fuzz {
namespace {

MCPServer::SyncReport syncReport() {
  MCPServer::SyncReport report;
  report.synced = {"Test Bank"};
  report.failed = {{"Other Bank", "The bank didn't answer."}};
  report.added = 2;
  return report;
}

}  // namespace

void fuzzAgentLine(std::string_view input) {
  FuzzWorkspace& workspace = FuzzWorkspace::instance();
  // Runs share this workspace, so each one has to start from the same content.
  workspace.reset();
  MCPServer server(workspace.store(), false, syncReport);

  const std::optional<Json> reply = server.handleLine(input);
  std::optional<Json> request;
  try {
    request = Json::parse(input);
  } catch (const VellamorError&) {
  }
  if (!reply) {
    // Silence is allowed only for an object with a string method and no id key: {"method":"x"} may
    // go unanswered, {"method":"x","id":1} may not. Input that does not parse needs a reply as
    // well.
    require(request && request->isObject() && request->find("method") &&
                request->find("method")->isString() && !request->contains("id"),
            "no reply to a line that is not a notification");
    return;
  }
  std::string line;
  try {
    line = reply->dump();
  } catch (const VellamorError&) {
    return;  // nested too deep to write (an id echoed from the request): left unanswered
  }
  require(line.find_first_of("\r\n") == std::string::npos, "the reply is more than one line");
  const Json back = Json::parse(line);
  require(back == *reply, "the reply line does not read back as the reply");
  require(back.isObject(), "the reply is not an object");
  const Json* version = back.find("jsonrpc");
  require(version && version->isString() && version->asString() == "2.0",
          "the reply is not JSON-RPC 2.0");
  require(back.contains("id"), "the reply has no id");
  // Unequal booleans mean exactly one of the two is present.
  require(back.contains("result") != back.contains("error"),
          "the reply needs exactly one of result and error");
  if (const Json* error = back.find("error")) {
    require(error->find("code") && error->find("code")->isNumber() && error->find("message") &&
                error->find("message")->isString(),
            "an error without code or message");
  }
  // Without a readable id in the request, the reply must carry the default Json().
  const Json expectedID =
      request && request->isObject() && request->contains("id") ? *request->find("id") : Json();
  require(*back.find("id") == expectedID, "the reply's id is not the request's");
}

}  // namespace vellamor::fuzz
