// Runs a check where file and folder modes bind, also when the tests run as root (as CI
// does): root passes mode checks through its capabilities, so a check that needs a write to
// be refused runs for root in a forked child that gives up those capabilities. It stays
// root, the owner of the files the test made, so the owner's mode bits decide.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/InChild.h"

namespace vellamor::testing {

// Runs `check` and gives what it returned: empty when everything held, else what did not.
// For root it runs in a child process without the capabilities that override file modes,
// so it must not use the test framework's assertions, and whatever it changes in memory
// stays in the child.
inline std::string withoutPrivileges(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  const std::string outcome = inChild([&check] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    const unsigned overrides =
        (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    if (::syscall(SYS_capget, &header, data) != 0)
      return std::string("could not read the capabilities");
    data[0].effective &= ~overrides;
    data[0].permitted &= ~overrides;
    data[0].inheritable &= ~overrides;
    if (::syscall(SYS_capset, &header, data) != 0) {
      return std::string("could not give up the capabilities");
    }
    return check();
  });
  return outcome == "died" ? "the check's process died" : outcome;
}

}  // namespace vellamor::testing
