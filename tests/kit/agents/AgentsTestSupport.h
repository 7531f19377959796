// Fixtures for the agent-integration tests: small executable scripts that stand in for the
// agents' tools and for a server, and a wait that gives up.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor::testing {

// Writes an executable shell script at `path` (folders created) and returns the path.
inline std::filesystem::path writeScript(const std::filesystem::path& path,
                                         const std::string& body) {
  std::filesystem::create_directories(path.parent_path());
  writeText(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// Whether `done` becomes true within `limit`, checking every 20 ms. The limit is generous:
// the suite runs with every core busy, and a wait that succeeds ends when `done` holds.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// Whether a process with this id is alive (a zombie counts as gone).
inline bool processAlive(pid_t pid) {
  const std::string status = readText("/proc/" + std::to_string(pid) + "/stat");
  if (status.empty()) return false;
  const auto close = status.rfind(')');
  return close != std::string::npos && close + 2 < status.size() && status[close + 2] != 'Z';
}

}  // namespace vellamor::testing
