// ChildProcess: one outside program started in a process group of its own, so that it can
// be stopped together with everything it started (a tool's runtime, a server it launched).
//
// The program gets exactly the arguments and environment given (nothing inherited but what
// is passed), default signal handling, and no open descriptor of ours besides its three
// standard streams. The executable is started as
// given, never looked up on a search path.
//
// Not copyable; one thread uses an object at a time. Destroying an object whose program is
// still running kills its group and reaps it, so no child outlives its owner unnoticed; until
// the program is reaped the object holds an ExitGuard, so a program that ends while a worker
// still waits for a child lets the worker stop it first.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/ExitGuard.h"

namespace vellamor {

class ChildProcess {
 public:
  // Where one standard stream of the child goes.
  struct Stream {
    enum class Kind { null, pipe, file };
    Kind kind = Kind::null;
    std::filesystem::path file;  // for Kind::file: read for input, truncated for output

    static Stream null() { return {}; }
    static Stream pipe() { return {Kind::pipe, {}}; }
    static Stream toFile(std::filesystem::path path) { return {Kind::file, std::move(path)}; }
  };

  struct Options {
    std::filesystem::path executable;
    std::vector<std::string> arguments;    // without the program name
    std::vector<std::string> environment;  // "NAME=value" entries, the child's whole environment
    std::filesystem::path workingFolder;   // empty: the caller's current folder
    Stream input;
    Stream output;
    Stream error;
  };

  // Starts the program. Throws VellamorError naming the executable when it cannot be
  // started (no such file, not executable, an unopenable stream file).
  static ChildProcess start(const Options& options);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const noexcept { return pid_; }
  // Our ends of the pipes; -1 for streams that are not pipes or after closing.
  int inputFD() const noexcept { return input_; }
  int outputFD() const noexcept { return output_; }
  int errorFD() const noexcept { return error_; }
  void closeInput() noexcept;
  void closeOutput() noexcept;
  void closeError() noexcept;

  // Whether the program (the group's leader) has not exited yet. Never blocks.
  bool running();
  // Sends `signal` to the whole group; harmless when nobody is left.
  void signalGroup(int signal) noexcept;
  // Kills whatever is left of the group and reaps the program (waiting for it when it is
  // still running); afterwards exitStatus() is set. Call once the program has exited, or
  // to end it for good.
  void finish();
  // The exit status after finish(); -1 when the program ended by a signal.
  std::optional<int> exitStatus() const noexcept { return status_; }
  // Sends SIGTERM to the group, waits up to `grace` for the program to end, then kills
  // whatever is left of the group and reaps the program (as finish()). Returns only once
  // that is done, so nothing of the group outlives the call, whatever the caller does
  // next (even ending the process at once).
  void stop(std::chrono::milliseconds grace);

 private:
  ChildProcess() = default;

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  bool exited_ = false;  // the leader is a zombie, not reaped yet
  std::optional<int> status_;
  std::optional<ExitGuard> running_;  // until reaped
};

}  // namespace vellamor
