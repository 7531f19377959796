/*
 * Tracks who must close a descriptor: -1 means nothing is owned, and close() and both moves leave
 * it behind, so the destructor closes no number twice.
 */
#include "kit/platform/Descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace vellamor {

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and then store -1.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int Descriptor::close() noexcept {
  const int result = ::close(fd_);
  fd_ = -1;
  return result;
}

int writeAll(int fd, std::string_view bytes, off_t offset) noexcept {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Each pass resumes after the bytes already written: with offset 100 and 30 of 50 bytes done,
    // pwrite gets the last 20 at 130.
    const ssize_t wrote = offset < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                     : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                                offset + static_cast<off_t>(done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

}  // namespace vellamor
