// The program's roles and the scan of the command line that picks one, once, at start.
//
//   (no mode argument)       the window
//   --ask QUESTION           one question to the money assistant, printed
//   --ask (last, no mode)    a usage error: the question is missing
//   --mcp / --mcp-ask        the agent server over standard input and output; read-only
//                            when --mcp-ask is among the arguments
//   --sync                   one bank sync with a printed summary
//
// Arguments match whole and case-sensitively; unknown ones are ignored. Pure functions.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vellamor {

struct Role {
  enum class Kind { window, ask, agentServer, sync, questionMissing };

  Kind kind = Kind::window;
  std::string question;   // ask: the element after the first "--ask", whatever it says
  bool readOnly = false;  // agentServer: started with --mcp-ask

  bool operator==(const Role&) const = default;
};

// The role for the whole argument list, the program path at index 0 included. The first
// "--ask" with an element after it wins over every other flag; a trailing "--ask" yields
// to --mcp-ask, --mcp and --sync. Then --mcp-ask or --mcp, then --sync; then
// questionMissing for a trailing "--ask"; otherwise the window.
Role chooseRole(std::span<const std::string_view> arguments);

}  // namespace vellamor
