// Runs a check where file and folder modes bind, also when the tests run as root (as CI
// does): root passes mode checks through its capabilities, so a check that needs a write to
// be refused runs for root in a forked child that gives up those capabilities. It stays
// root, the owner of the files the test made, so the owner's mode bits decide.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace vellamor::testing {

// Runs `check` and gives what it returned: empty when everything held, else what did not.
// For root it runs in a child process without the capabilities that override file modes,
// so it must not use the test framework's assertions, and whatever it changes in memory
// stays in the child.
inline std::string withoutPrivileges(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "could not fork";
  if (pid == 0) {
    ::close(pipe[0]);
    std::string outcome;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    const unsigned overrides =
        (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    if (::syscall(SYS_capget, &header, data) != 0) {
      outcome = "could not read the capabilities";
    } else {
      data[0].effective &= ~overrides;
      data[0].permitted &= ~overrides;
      data[0].inheritable &= ~overrides;
      if (::syscall(SYS_capset, &header, data) != 0) {
        outcome = "could not give up the capabilities";
      } else {
        try {
          outcome = check();
        } catch (const std::exception& thrown) {
          outcome = std::string("threw: ") + thrown.what();
        }
      }
    }
    [[maybe_unused]] const ssize_t wrote = ::write(pipe[1], outcome.data(), outcome.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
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
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the check's process died";
  return outcome;
}

}  // namespace vellamor::testing
