// ExitGuard: holds off the end of the process while work runs that must not be cut short.
//
// A program that ends while its workers still run (the window, on Ctrl+Q or SIGTERM) waits
// for the guarded work and abandons the rest. Guarded: a change to a file, from the moment
// it may no longer be dropped until the file is replaced (cut short, the change it carries
// would be lost), and a child process group until it is reaped (left behind, it would
// outlive its owner). Reads are never guarded: abandoning one loses nothing.
//
// Guards count process-wide; any thread may hold one or wait. Movable, not copyable.
#pragma once

#include <chrono>

namespace vellamor {

class ExitGuard {
 public:
  ExitGuard() noexcept;
  ~ExitGuard();
  ExitGuard(ExitGuard&& other) noexcept;
  ExitGuard& operator=(ExitGuard&& other) noexcept;
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;

  // Waits until no guard is held or `deadline` has passed; true when none is held. Guards
  // taken later still count: call it just before ending the process.
  static bool waitForNone(std::chrono::steady_clock::time_point deadline);

 private:
  void release() noexcept;

  bool held_ = true;
};

}  // namespace vellamor
