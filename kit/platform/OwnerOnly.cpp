#include "kit/platform/OwnerOnly.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellamor {

namespace fs = std::filesystem;

void restrictToOwner(const fs::path& path) noexcept {
  // Opened without following a link, then changed through the descriptor, so the mode
  // lands on the file that was looked at even if the name is swapped meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) &&
      (info.st_mode & 077) != 0) {
    ::fchmod(fd, info.st_mode & 07700);
  }
  ::close(fd);
}

}  // namespace vellamor
