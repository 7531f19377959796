#pragma once
// A file descriptor that closes itself, and a write that finishes what it starts.

#include <sys/types.h>

#include <string_view>

namespace vellamor {

// Closes a descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const noexcept { return fd_; }
  // Gives up the descriptor without closing it.
  void release() noexcept { fd_ = -1; }
  // Closes now and reports close()'s error (NFS reports write errors only here).
  int close() noexcept;

 private:
  int fd_;
};

// Writes all of `bytes`, at `offset` when it is not negative (pwrite) or at the file
// position otherwise, going on after interrupted and partial writes. Returns 0, or the
// errno of the write that failed.
int writeAll(int fd, std::string_view bytes, off_t offset = -1) noexcept;

}  // namespace vellamor
