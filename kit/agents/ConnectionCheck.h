// The connection check: does what an agent would do to reach this program's agent server
// and counts the tools it offers. It starts the executable with "--mcp" in a process group
// of its own, sends initialize, the initialized notification and tools/list, closes the
// server's input and reads its output while waiting for it to end.
//
// The whole check is bounded: at the time limit the server's group is asked to terminate,
// after a grace period it is killed, and what arrived until then is examined. A large
// answer never stalls it, since the output is read as it comes.
//
// Blocks the calling thread for up to the time limit plus the grace period; never call it
// on a thread that draws. Safe from any thread otherwise.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellamor::AgentSetup {

struct CheckLimits {
  std::chrono::milliseconds timeLimit{10000};  // from the moment the requests are sent
  std::chrono::milliseconds grace{2000};       // between the polite request and the kill
};

// The three request lines, each ending in a line feed.
std::string_view checkRequests();

// The length of the "tools" array of the first output line that is a JSON object with the
// integer "id" 2 and a "result" object holding a "tools" array; nothing when no line is.
std::optional<std::size_t> toolCount(std::string_view output);

// The number of tools the server at `executable` lists. Throws the launch error
// (VellamorError naming the executable) when it cannot be started, and SetupError noAnswer
// when no usable answer came back. The server gets this program's environment without the
// agents' keys, and a private temporary folder.
std::size_t checkConnection(const std::string& executable, CheckLimits limits = {});

}  // namespace vellamor::AgentSetup
