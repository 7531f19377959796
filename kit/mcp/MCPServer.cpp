// The server object, the line transport and the JSON-RPC router.
#include "kit/mcp/MCPServer.h"

#include <poll.h>

#include <array>
#include <exception>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "kit/base/Cores.h"
#include "kit/base/DayKey.h"
#include "kit/base/UnicodeText.h"
#include "kit/base/VellamorError.h"
#include "kit/ledger/Ledger.h"
#include "kit/mcp/ToolArguments.h"
#include "kit/mcp/ToolCatalogue.h"
#include "kit/mcp/Transport.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

namespace {

constexpr int parseErrorCode = -32700;
constexpr int invalidRequestCode = -32600;
constexpr int unknownMethodCode = -32601;

// Newest first; a request for any of them is echoed, anything else gets the first.
constexpr std::array<std::string_view, 4> supportedProtocolVersions = {"2025-11-25", "2025-06-18",
                                                                       "2025-03-26", "2024-11-05"};

constexpr std::string_view serverInstructions =
    "Vellamor is a read-only money app; nothing here can move money. Call get_status first. "
    "Amounts are in the account currency; negative is money out. Ask the user before bulk "
    "changes such as marking many transactions reviewed or creating rules.";

// The first `limit` code points of UTF-8 text (the text is valid: it came from the parser).
std::string firstCodePoints(const std::string& text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      if (count == limit) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

// {"jsonrpc": "2.0", "id": id, "error": {"code": code, "message": message}}.
Json errorReply(const Json& id, int code, std::string_view message) {
  return Json(Json::Object{
      {"jsonrpc", "2.0"},
      {"id", id},
      {"error", Json(Json::Object{{"code", code}, {"message", Json(message)}})},
  });
}

// The result of a tool whose payload cannot be written as JSON.
Json unwritableResult(const std::exception& error) {
  return Json(Json::Object{
      {"content", Json(Json::Array{Json(Json::Object{{"type", "text"}, {"text", error.what()}})})},
      {"isError", true},
  });
}

// The tools/call result: the payload as sorted compact JSON text and as structured
// content.
Json toolResult(const Json& id, Json payload) {
  Json result;
  try {
    // Built by moves: initializer lists copy, and the payload and its text can be large.
    Json::Object text;
    text.emplace_back("text", Json(unicode::wellFormed(payload.dump())));
    text.emplace_back("type", Json("text"));
    Json::Array content;
    content.emplace_back(std::move(text));
    Json::Object members;
    members.emplace_back("content", Json(std::move(content)));
    members.emplace_back("structuredContent", std::move(payload));
    result = Json(std::move(members));
  } catch (const std::exception& error) {
    result = unwritableResult(error);
  }
  Json::Object reply;
  reply.emplace_back("id", id);
  reply.emplace_back("jsonrpc", Json("2.0"));
  reply.emplace_back("result", std::move(result));
  return Json(std::move(reply));
}

// toolResult(id, payload) dumped, written around the payload's text: its bytes appear
// twice (escaped as the text content, then as they are), and no tree of the reply is built.
std::string toolResultLine(const Json& id, std::string_view payload) {
  const std::string idText = id.dump();
  std::string line;
  line.reserve(2 * payload.size() + payload.size() / 4 + idText.size() + 96);
  line += R"({"id":)";
  line += idText;
  line += R"(,"jsonrpc":"2.0","result":{"content":[{"text":)";
  if (unicode::isAscii(payload)) {
    Json::appendString(line, payload);
  } else {
    Json::appendString(line, unicode::wellFormed(payload));
  }
  line += R"(,"type":"text"}],"structuredContent":)";
  line += payload;
  line += "}}";
  return line;
}

// The same for a payload given as a tree; one that cannot be written gives the error
// result, as in toolResult().
std::string treeResultLine(const Json& id, const Json& payload) {
  std::string text;
  try {
    text = payload.dump();
  } catch (const std::exception& error) {
    Json::Object reply;
    reply.emplace_back("id", id);
    reply.emplace_back("jsonrpc", Json("2.0"));
    reply.emplace_back("result", unwritableResult(error));
    return Json(std::move(reply)).dump();
  }
  return toolResultLine(id, std::string_view(text));
}

// The tools/call result of a failed tool: the sentence as text, "isError": true.
Json toolError(const Json& id, std::string_view description) {
  return Json(Json::Object{
      {"jsonrpc", "2.0"},
      {"id", id},
      {"result",
       Json(Json::Object{
           {"content", Json(Json::Array{Json(Json::Object{
                           {"type", "text"}, {"text", unicode::wellFormed(description)}})})},
           {"isError", true},
       })},
  });
}

}  // namespace

MCPServer::MCPServer(WorkspaceStore& store, bool readOnly, SyncOperation sync, Clock clock)
    : store_(store), sync_(std::move(sync)), clock_(std::move(clock)), readOnly_(readOnly) {
  if (!sync_) throw std::invalid_argument("MCPServer needs a sync operation");
}

// ---- transport ---------------------------------------------------------------------------

void MCPServer::run(int inputFD, int outputFD) {
  serve([inputFD](char* buffer,
                  std::size_t capacity) { return readChunk(inputFD, buffer, capacity); },
        [outputFD](std::string_view bytes) {
          // A failed write loses this reply only; a closed reader ends the server.
          return writeAll(outputFD, bytes) != WriteOutcome::closed;
        },
        [inputFD] {
          pollfd ready{inputFD, POLLIN, 0};
          return ::poll(&ready, 1, 0) > 0;
        });
}

void MCPServer::run(std::istream& input, std::ostream& output) {
  serve(
      [&input](char* buffer, std::size_t capacity) -> std::size_t {
        if (!input) return 0;
        input.read(buffer, static_cast<std::streamsize>(capacity));
        return static_cast<std::size_t>(input.gcount());
      },
      [&output](std::string_view bytes) {
        output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        output.flush();
        return static_cast<bool>(output);
      });
}

void MCPServer::serve(const std::function<std::size_t(char*, std::size_t)>& read,
                      const std::function<bool(std::string_view)>& write,
                      const std::function<bool()>& inputWaiting) {
  LineBuffer lines(maxLineBytes);
  bool outputOpen = true;
  const auto onLine = [&](std::string_view line, bool cut) {
    if (!outputOpen) return;
    std::optional<std::string> bytes;
    try {
      // A cut line is not the request that was sent: whatever its prefix says, it is not run.
      bytes = cut ? errorReply(nullptr, parseErrorCode, "Parse error.").dump() : replyLine(line);
      if (!bytes) return;
    } catch (const std::exception&) {
      return;  // out of memory or a reply too deep to write: this request stays unanswered
    }
    bytes->push_back('\n');
    outputOpen = write(*bytes);
    if (!inputWaiting || !inputWaiting()) {
      // Freed now, while the agent reads the reply, so it never waits for it.
      held_.reset();
      heldReply_.reset();
    }
  };

  std::array<char, 64 * 1024> chunk;
  while (outputOpen) {
    const std::size_t count = read(chunk.data(), chunk.size());
    if (count == 0) {
      lines.finish(onLine);
      break;
    }
    heldReply_.reset();
    held_.reset();
    lines.feed(std::string_view(chunk.data(), count), onLine);
  }
  held_.reset();
  heldReply_.reset();
}

// ---- router ------------------------------------------------------------------------------

namespace {

// The request as a JSON-RPC message, or the reply to a line that is none.
std::optional<Json> requestOf(std::string_view line, std::optional<Json>& refusal) {
  Json message;
  try {
    message = Json::parse(line);
  } catch (const std::exception&) {
    refusal = errorReply(nullptr, parseErrorCode, "Parse error.");
    return std::nullopt;
  }
  // Batches (a top-level array) are not supported.
  if (!message.isObject()) {
    refusal = errorReply(nullptr, parseErrorCode, "Parse error.");
    return std::nullopt;
  }
  return message;
}

}  // namespace

std::optional<Json> MCPServer::handleLine(std::string_view line) {
  std::optional<Json> refusal;
  const std::optional<Json> message = requestOf(line, refusal);
  if (!message) return refusal;
  std::optional<Answer> answer = respond(*message, false);
  if (!answer) return std::nullopt;
  if (answer->reply) return std::move(answer->reply);
  return toolResult(answer->id, std::move(answer->payload));
}

std::optional<std::string> MCPServer::replyLine(std::string_view line) {
  std::optional<Json> refusal;
  const std::optional<Json> message = requestOf(line, refusal);
  if (!message) return refusal->dump();
  std::optional<Answer> answer = respond(*message, true);
  if (!answer) return std::nullopt;
  if (answer->reply) return answer->reply->dump();
  if (answer->payloadText) return toolResultLine(answer->id, *answer->payloadText);
  std::string text = treeResultLine(answer->id, answer->payload);
  // The tree is freed once the reply is out (see serve()).
  heldReply_ = std::move(answer->payload);
  return text;
}

std::optional<MCPServer::Answer> MCPServer::respond(const Json& message, bool asText) {
  const Json* idMember = message.find("id");
  const Json id = idMember ? *idMember : Json();
  const auto reply = [](Json whole) {
    Answer answer;
    answer.reply = std::move(whole);
    return answer;
  };

  const Json* method = message.find("method");
  if (!method || !method->isString()) {
    return reply(errorReply(id, invalidRequestCode, "Invalid request."));
  }
  // A notification: accepted silently, whatever the method.
  if (!idMember) return std::nullopt;

  const Json* paramsMember = message.find("params");
  const Json params = paramsMember && paramsMember->isObject() ? *paramsMember : Json::object();

  const std::string& name = method->asString();
  Json result;
  if (name == "initialize") {
    result = initializeResult(params);
  } else if (name == "ping") {
    result = Json::object();
  } else if (name == "tools/list") {
    result = toolsListResult();
  } else if (name == "tools/call") {
    const Json* toolName = params.find("name");
    const Json* arguments = params.find("arguments");
    const std::string nameText = toolName && toolName->isString() ? toolName->asString() : "";
    const Json argumentsObject = arguments && arguments->isObject() ? *arguments : Json::object();
    try {
      Answer answer;
      answer.id = id;
      answer.payload = callTool(nameText, argumentsObject, asText ? &answer.payloadText : nullptr);
      return answer;
    } catch (const std::exception& error) {
      return reply(toolError(id, error.what()));
    }
  } else {
    return reply(errorReply(id, unknownMethodCode, "Unknown method " + name + "."));
  }
  return reply(Json(Json::Object{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
}

Json MCPServer::initializeResult(const Json& params) {
  if (const Json* clientInfo = params.find("clientInfo"); clientInfo && clientInfo->isObject()) {
    if (const Json* name = clientInfo->find("name"); name && name->isString()) {
      clientName_ = firstCodePoints(name->asString(), maxClientNameLength);
    }
  }
  const Json* requested = params.find("protocolVersion");
  std::string_view version = supportedProtocolVersions.front();
  if (requested && requested->isString()) {
    for (const std::string_view supported : supportedProtocolVersions) {
      if (requested->asString() == supported) version = supported;
    }
  }
  return Json(Json::Object{
      {"protocolVersion", Json(version)},
      {"capabilities", Json(Json::Object{{"tools", Json(Json::Object{{"listChanged", false}})}})},
      {"serverInfo", Json(Json::Object{{"name", "vellamor"}, {"version", "0.1.0"}})},
      {"instructions", Json(serverInstructions)},
  });
}

Json MCPServer::callTool(std::string_view name, const Json& arguments,
                         std::optional<std::string>* text) {
  const mcp::Tool* entry = mcp::tool(name);
  if (!entry) throw VellamorError::missing("Unknown tool " + std::string(name) + ".");

  // One reading of the clock for the whole call.
  const Timestamp now = clock_.now();
  std::string today = DayKey::from(now);
  std::string month = MonthKey::of(today);

  // Read afresh on every call: the window or another server may have saved since. A tool
  // about one month gets a ledger of that month alone; a "month" that is no month key gets
  // the whole ledger, and the tool then refuses it as before.
  held_.reset();
  const std::size_t threads = workThreads();
  // Joined when the call ends, whatever happens to the reading.
  std::jthread preparing;
  if (entry->prepare && threads > 1) preparing = std::jthread(entry->prepare);
  if (entry->oneMonth) {
    const Json* asked = arguments.find("month");
    held_.emplace(store_.loadLedgerForMonth(!asked              ? month
                                            : asked->isString() ? asked->asString()
                                                                : std::string()));
  } else {
    held_.emplace(store_.loadLedger(entry->readsBalances
                                        ? WorkspaceStore::BalanceHistory::read
                                        : WorkspaceStore::BalanceHistory::leftOut));
  }
  const Ledger& ledger = *held_;
  if (entry->writes) {
    if (readOnly_) throw VellamorError::notAllowed("Ask Vellamor's agent can only read.");
    if (!ledger.workspace().settings.agentsCanWrite) {
      throw VellamorError::notAllowed(
          "Turn on \u201CLet agents make changes\u201D in Vellamor \u2192 Settings \u2192 "
          "Agents.");
    }
  }

  const mcp::ToolCall call{ledger,
                           arguments,
                           now,
                           std::move(today),
                           std::move(month),
                           mcp::integerArgument("limit", arguments, 100, mcp::maxLimit),
                           store_,
                           clientName_,
                           sync_,
                           threads};
  if (text && entry->write) {
    text->emplace(entry->write(call));
    return Json();
  }
  return entry->run(call);
}

Json MCPServer::toolsListResult() const {
  Json::Array listed;
  for (const mcp::Tool& entry : mcp::tools()) {
    if (readOnly_ && entry.writes) continue;
    listed.push_back(entry.json());
  }
  return Json(Json::Object{{"tools", Json(std::move(listed))}});
}

}  // namespace vellamor
