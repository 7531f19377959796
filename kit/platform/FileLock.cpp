#include "kit/platform/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "kit/platform/FileError.h"

namespace vellamor {

namespace {

// Opens the lock file, creating it private to the user. fchmod after creation, because
// the mode given to open() is narrowed by the umask, not widened or fixed by it. A link is
// never followed: a lock file is always a file of ours, and a dangling link would make
// the create and the open below fail in turn forever.
int openLockFile(int folder, const std::string& name, const std::filesystem::path& path) {
  // Between our create failing (the file is there) and our open failing (it is gone) some
  // other process removed the file; that happening this often in a row is not a race.
  constexpr int attempts = 100;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    int fd =
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::fchmod(fd, 0600);
      return fd;
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) throw fileError("create the lock file", path, errno);
    fd = ::openat(folder, name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) return fd;
    if (errno == EINTR || errno == ENOENT) continue;  // removed in between: create again
    if (errno == ELOOP) {
      throw VellamorError::invalid(fmt::format(
          "Couldn't open the lock file \"{}\": it is a symbolic link. Remove it and try again.",
          path.string()));
    }
    throw fileError("open the lock file", path, errno);
  }
  throw fileError("open the lock file", path, ENOENT);
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& path, std::uint32_t slot)
    : FileLock(AT_FDCWD, path.string(), path, slot) {}

FileLock::FileLock(int folder, const std::string& name, const std::filesystem::path& path,
                   std::uint32_t slot)
    : slot_(slot) {
  fd_ = openLockFile(folder, name, path);
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(slot);
  request.l_len = 1;
  request.l_pid = 0;  // required for open-file-description locks
  while (::fcntl(fd_, F_OFD_SETLKW, &request) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    throw fileError("lock", path, error);
  }
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), slot_(other.slot_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    slot_ = other.slot_;
  }
  return *this;
}

void FileLock::release() noexcept {
  if (fd_ < 0) return;
  // Closing the only descriptor of the description drops its locks.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace vellamor
