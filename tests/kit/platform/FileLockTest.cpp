#include "kit/platform/FileLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "kit/base/VellamorError.h"
#include "tests/kit/store/StoreTestSupport.h"

namespace vellamor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::writeText;

// Runs `attempt` in a child process and gives what it wrote to its pipe, or "hung" when it
// did not end within 20 s (the child is killed then): a lock that spins must fail the test,
// not stop the suite.
std::string inChild(const std::function<std::string()>& attempt) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe[0]);
    std::string said;
    try {
      said = attempt();
    } catch (const std::exception& error) {
      said = std::string("threw: ") + error.what();
    }
    [[maybe_unused]] const ssize_t wrote = ::write(pipe[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ::close(pipe[0]);
      return "hung";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  ::close(pipe[0]);
  return said;
}

TEST(FileLock, WhatStandsAtThePath) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& lock, const fs::path& folder)> prepare;
    bool locks;
  };
  const Case cases[] = {
      {"nothing: the file is made", [](const fs::path&, const fs::path&) {}, true},
      {"a file of an earlier run",
       [](const fs::path& lock, const fs::path&) { writeText(lock, ""); }, true},
      {"a link to nowhere",
       [](const fs::path& lock, const fs::path& folder) {
         fs::create_symlink(folder / "nowhere", lock);
       },
       false},
      {"a link to a file elsewhere",
       [](const fs::path& lock, const fs::path& folder) {
         writeText(folder / "elsewhere", "keep");
         fs::create_symlink(folder / "elsewhere", lock);
       },
       false},
      {"a folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path lock = temp / ".vellamor.lock";
    c.prepare(lock, temp.path());
    const std::string said = inChild([&] {
      const FileLock held(lock, 3);
      return std::string("locked");
    });
    if (c.locks) {
      EXPECT_EQ(said, "locked");
    } else {
      EXPECT_EQ(said.rfind("threw: ", 0), 0u) << said;
      EXPECT_NE(said.find("\"" + lock.string() + "\""), std::string::npos) << said;
    }
    EXPECT_FALSE(fs::exists(temp / "nowhere")) << "a link was followed to make its target";
  }
}

}  // namespace
}  // namespace vellamor
