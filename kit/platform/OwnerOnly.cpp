#include "kit/platform/OwnerOnly.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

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

void makeOwnerOnly(const fs::path& root) {
  const auto fix = [](const fs::path& path, fs::file_type type) {
    if (type == fs::file_type::directory) {
      fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    } else if (type == fs::file_type::regular) {
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                      fs::perm_options::replace);
    }
  };
  fix(root, fs::symlink_status(root).type());
  if (!fs::is_directory(fs::symlink_status(root))) return;
  // A folder is made enterable before the walk goes into it.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    fix(it->path(), it->symlink_status().type());
  }
}

}  // namespace vellamor
