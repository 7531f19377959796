/*
 * Runs one short MCP exchange with a child server and reduces its output to a number.
 * checkConnection writes the fixed requests, then readUntil gathers raw bytes into one string in
 * up to three timed stages: before the limit, after SIGTERM and after the kill. toolCount examines
 * that string only once the child is reaped, so a server that had to be killed still passes if its
 * answer arrived. Its exit status is not consulted.
 */
#include "kit/agents/ConnectionCheck.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "kit/agents/AgentSetup.h"
#include "kit/agents/AskSource.h"
#include "kit/agents/ChildProcess.h"
#include "kit/base/Identifier.h"
#include "kit/base/Json.h"
#include "kit/platform/AtomicFile.h"

namespace vellamor::AgentSetup {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

// More than any real catalogue; beyond it the output is drained and dropped.
constexpr std::size_t outputCap = std::size_t{32} << 20;

// Writes what it can; a server that is already gone makes the write fail with EPIPE
// instead of raising SIGPIPE in this process.
void writeIgnoringBrokenPipe(int fd, std::string_view bytes) {
  // A failed write directs SIGPIPE at the writing thread, so blocking it here leaves it pending
  // while write reports EPIPE. It has to be consumed before the old mask returns, or it would be
  // delivered at that moment. The zero timeout keeps sigtimedwait from waiting.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool broken = false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      broken = errno == EPIPE;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (broken) {
    const struct timespec now {};
    while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Reads what arrives on `fd` until its end or `until`; true at the end of the output.
bool readUntil(int fd, steady_clock::time_point until, std::string& output) {
  char buffer[65536];
  for (;;) {
    // Rounded up, so 0.4 ms left still polls for 1 ms instead of giving up early. It is computed
    // anew each round, so interrupted calls do not stretch the deadline.
    const auto left = std::chrono::ceil<milliseconds>(until - steady_clock::now()).count();
    if (left <= 0) return false;
    struct pollfd wanted {
      fd, POLLIN, 0
    };
    const int ready = ::poll(&wanted, 1, static_cast<int>(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return true;
    }
    if (ready == 0) return false;
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return true;
    }
    if (count == 0) return true;
    // The size is tested before appending, so the string can pass the cap by less than one buffer.
    // Reading goes on regardless, because a full pipe would block the server.
    if (output.size() < outputCap) output.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

std::string_view checkRequests() {
  return "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":"
         "\"2025-06-18\",\"capabilities\":{},\"clientInfo\":{\"name\":\"Vellamor connection "
         "check\",\"version\":\"1\"}}}\n"
         "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
         "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/list\"}\n";
}

std::optional<std::size_t> toolCount(std::string_view output) {
  while (!output.empty()) {
    // Without a line feed, find returns npos and min turns it into the rest of the text. "ab\ncd"
    // gives "ab" and drops 3 characters, then gives "cd" and drops 2.
    const std::size_t end = std::min(output.find('\n'), output.size());
    const std::string_view line = output.substr(0, end);
    output.remove_prefix(std::min(end + 1, output.size()));
    if (line.empty()) continue;
    Json message;
    try {
      message = Json::parse(line);
    } catch (const VellamorError&) {
      continue;  // log output around the answer
    }
    const Json* id = message.find("id");
    if (id == nullptr || !id->isNumber()) continue;
    try {
      // Matches the id of tools/list in checkRequests(); the answer to initialize carries 1 and is
      // skipped.
      if (id->asInt64() != 2) continue;
    } catch (const VellamorError&) {
      continue;  // 2.5 and the like
    }
    const Json* result = message.find("result");
    if (result == nullptr || !result->isObject()) continue;
    const Json* tools = result->find("tools");
    if (tools == nullptr || !tools->isArray()) continue;
    return tools->size();
  }
  return std::nullopt;
}

std::size_t checkConnection(const std::string& executable, CheckLimits limits) {
  const AskSource::Context context = AskSource::Context::current();
  const fs::path temporary = context.temporaryFolder / ("VellamorCheck-" + newIdentifier());
  createFolders(temporary);
  // Declared before `server`, so it is destroyed after it: on an exception the child is killed and
  // reaped before its temporary folder is removed.
  struct RemoveFolder {
    fs::path folder;
    ~RemoveFolder() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removeFolder{temporary};

  ChildProcess::Options options;
  options.executable = executable;
  options.arguments = {"--mcp"};
  options.environment = AskSource::childEnvironment(context.environment, temporary);
  options.input = ChildProcess::Stream::pipe();
  options.output = ChildProcess::Stream::pipe();
  ChildProcess server = ChildProcess::start(options);

  // The requests are far smaller than an empty pipe's buffer, so this does not block even when the
  // server never reads. Closing the input then shows the server that no more will come.
  writeIgnoringBrokenPipe(server.inputFD(), checkRequests());
  server.closeInput();

  std::string output;
  const auto deadline = steady_clock::now() + limits.timeLimit;
  bool ended = readUntil(server.outputFD(), deadline, output);
  if (!ended) {
    // Not stop(), which closes the output first and would lose an answer printed during the grace
    // period.
    server.signalGroup(SIGTERM);
    ended = readUntil(server.outputFD(), steady_clock::now() + limits.grace, output);
  }
  // Kills whatever is left, the server included when it ignored the request.
  server.finish();
  // Bytes left in the pipe outlive the writer and can still be read. The 200 ms bound covers a
  // descendant that moved to another group, survived the kill and holds the pipe open.
  if (!ended) readUntil(server.outputFD(), steady_clock::now() + milliseconds(200), output);
  server.closeOutput();

  if (const std::optional<std::size_t> count = toolCount(output)) return *count;
  throw SetupError(SetupError::Case::noAnswer);
}

}  // namespace vellamor::AgentSetup
