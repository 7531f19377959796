// MCPServer: the agent server. Coding agents read the user's money data through it and,
// when the user allows it, make bookkeeping changes (never money movements). It speaks
// the Model Context Protocol: JSON-RPC 2.0, one JSON object per line, over a byte stream
// (standard input and output in the --mcp modes).
//
// Every tools/call reloads the workspace from the store and builds a fresh Ledger (of one
// month for a tool that asks about one month), so an agent always sees what the window or
// another server process saved last; nothing is cached between calls. Each call reads the clock
// once: its today, its month and the time of its log entry come from that one reading. Writing
// tools pass the write gate (the server is not read-only and the workspace's
// Settings::agentsCanWrite is on), save through the store, and leave one entry in the workspace's
// agent log. The tools themselves are the rows of ToolCatalogue.h.
//
// Requests are handled one at a time, strictly in arrival order; a reply goes out as one
// line before the next byte of input is read. The output stream carries nothing but
// protocol lines. A line longer than maxLineBytes is cut, answered "Parse error." and
// never executed. Tool failures become tool results with "isError"; only malformed
// requests get JSON-RPC errors.
//
// Thread-safety: one thread drives a server. Identity type: not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/Json.h"
#include "kit/ledger/Ledger.h"

namespace vellamor {

class WorkspaceStore;

class MCPServer final {
 public:
  // What one bank sync of every connection came to, as sync_now reports it.
  struct SyncReport {
    std::vector<std::string> synced;            // names of the connections that synced
    std::map<std::string, std::string> failed;  // connection name → error message
    std::int64_t added = 0;                     // transactions added
    std::int64_t updated = 0;                   // transactions updated
  };
  // Runs one bank sync of every connection over the server's store. Failing connections
  // belong in the report; a throw (VellamorError) means no sync could run at all.
  using SyncOperation = std::function<SyncReport()>;

  // Longest request line read; a longer one is cut and refused.
  static constexpr std::size_t maxLineBytes = std::size_t{1} << 20;
  // Longest client name kept from "initialize", in code points.
  static constexpr std::size_t maxClientNameLength = 256;

  // `sync` must not be empty; it is what sync_now runs. A read-only server lists only the
  // reading tools and refuses the others. `clock` is read once per tools/call.
  MCPServer(WorkspaceStore& store, bool readOnly, SyncOperation sync, Clock clock = Clock());

  MCPServer(const MCPServer&) = delete;
  MCPServer& operator=(const MCPServer&) = delete;

  // Serves `inputFD` until it ends, writing replies to `outputFD`, then returns. Also
  // returns when the reader of the output is gone (EPIPE); the caller must ignore SIGPIPE.
  void run(int inputFD, int outputFD);
  // The same over streams: replies are written and flushed one line at a time; a stream
  // that goes bad ends the loop.
  void run(std::istream& input, std::ostream& output);
  // The loop both use: `read` fills a buffer and returns the count (0 at end of input);
  // `write` sends one reply line, newline included, and returns false when output is gone.
  // `inputWaiting`, when given, says without waiting whether a read would return at once
  // (more input or its end is there).
  //
  // A call's ledger and reply are freed once the reply is out, while the agent is idle.
  // When input is already waiting they are left for it: more requests free them before
  // they run, and the end of input frees them before this returns.
  void serve(const std::function<std::size_t(char*, std::size_t)>& read,
             const std::function<bool(std::string_view)>& write,
             const std::function<bool()>& inputWaiting = {});

  // The reply to one whole line (without its newline), or nothing for a notification.
  std::optional<Json> handleLine(std::string_view line);
  // The same reply as the text serve() writes (without the newline): a tool's result is
  // written around its payload's text, which a tool may write straight from its records
  // (Tool::write), so large payloads are never built as a tree nor written twice. The text
  // is handleLine()'s reply dumped, byte for byte.
  std::optional<std::string> replyLine(std::string_view line);

  // The agent's name from "initialize"; "Agent" until one arrives.
  const std::string& clientName() const noexcept { return clientName_; }
  bool readOnly() const noexcept { return readOnly_; }

 private:
  // A reply still to be written: whole, or a tool's payload (as a tree, or as text when
  // the tool writes it and text was asked for) to be wrapped in its result.
  struct Answer {
    std::optional<Json> reply;
    Json id;
    Json payload;
    std::optional<std::string> payloadText;
  };
  std::optional<Answer> respond(const Json& message, bool asText);
  Json initializeResult(const Json& params);
  Json toolsListResult() const;
  // Runs one tool and gives its payload. Throws VellamorError: `missing` for an unknown
  // tool (before the store is read) and for bad arguments, `notAllowed` from the write
  // gate; the store's errors pass through unchanged.
  // Given `text`, a tool that writes its payload as text puts it there (and the returned
  // tree is null).
  Json callTool(std::string_view name, const Json& arguments,
                std::optional<std::string>* text = nullptr);

  WorkspaceStore& store_;
  // The last call's ledger, kept until its reply is written (see serve()).
  std::optional<Ledger> held_;
  // The last reply's payload, when it is left for the input to decide (see serve()).
  std::optional<Json> heldReply_;
  std::string clientName_ = "Agent";
  SyncOperation sync_;
  Clock clock_;
  bool readOnly_ = false;
};

}  // namespace vellamor
