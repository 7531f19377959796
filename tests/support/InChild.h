// Runs a check in a child process, so that a fault it is meant to catch (a loop that never
// ends, memory that grows without bound) fails the test instead of stopping the suite or
// the machine.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

// AddressSanitizer's allocator maps and quarantines memory by the hundred megabytes, so
// under it a data bound measures the sanitizer rather than the code: the plain build checks
// the bounds.
#if defined(__SANITIZE_ADDRESS__)
#define VELLAMOR_IN_CHILD_UNBOUNDED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLAMOR_IN_CHILD_UNBOUNDED 1
#endif
#endif

namespace vellamor::testing {

// Runs `check` in a child process and gives what it returned, "threw: " and the sentence
// when it threw, "hung" when it did not end within `deadline` (it is killed then) and
// "died" when it ended otherwise. With `memory`, the child's data memory may grow by at
// most that many bytes beyond what it has at the start (its allocations fail past it).
// `check` must not use the test framework's assertions, and its text must be short (it
// passes through a pipe that is read once the child has ended).
inline std::string inChild(const std::function<std::string()>& check,
                           std::optional<std::size_t> memory = std::nullopt,
                           std::chrono::seconds deadline = std::chrono::seconds(20)) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "could not fork";
  if (pid == 0) {
    ::close(pipe[0]);
    std::string outcome;
    bool bounded = true;
#ifdef VELLAMOR_IN_CHILD_UNBOUNDED
    memory.reset();
#endif
    if (memory) {
      std::size_t dataKB = 0;
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmData:", 0) == 0) dataKB = std::stoul(line.substr(7));
      }
      struct rlimit bound {};
      bound.rlim_cur = bound.rlim_max = dataKB * 1024 + *memory;
      bounded = dataKB != 0 && ::setrlimit(RLIMIT_DATA, &bound) == 0;
    }
    if (!bounded) {
      outcome = "no memory bound";
    } else {
      try {
        outcome = check();
      } catch (const std::exception& thrown) {
        outcome = std::string("threw: ") + thrown.what();
      }
    }
    [[maybe_unused]] const ssize_t wrote = ::write(pipe[1], outcome.data(), outcome.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  pid_t ended;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ::close(pipe[0]);
      return "hung";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string outcome;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    outcome.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  if (ended != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "died";
  return outcome;
}

}  // namespace vellamor::testing
