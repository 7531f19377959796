// Runs a check on a small file system of its own: a tmpfs mounted in a private mount
// namespace of a child process, so a full disk or a read-only one is real without touching
// the machine's mounts. Needs a kernel that lets the test make a mount namespace (as root,
// or through a user namespace); the caller skips where it cannot.
#pragma once

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/InChild.h"

namespace vellamor::testing {

// What onSmallFileSystem() gives when no private mount can be made here.
inline constexpr std::string_view noPrivateMount = "no private mount";

// Runs `check` in a child process with a fresh tmpfs mounted at a private folder with
// `options` ("size=64k", "nr_inodes=2") and gives what it returned (see inChild), or
// noPrivateMount. Whatever `check` changes stays in the child and its file system.
inline std::string onSmallFileSystem(
    const std::string& options,
    const std::function<std::string(const std::filesystem::path&)>& check) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vellamor-fs-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return "no mount point";
  const std::filesystem::path point = pattern;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const std::string outcome = inChild([&]() -> std::string {
    // Root makes a mount namespace at once; anyone else through a user namespace of their
    // own, where they are root.
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string(noPrivateMount);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Nothing mounted here reaches the machine's mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return std::string(noPrivateMount);
    }
    return check(point);
  });
  std::error_code ignored;
  std::filesystem::remove_all(point, ignored);
  return outcome;
}

}  // namespace vellamor::testing
