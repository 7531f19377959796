/*
 * The constructor creates a folder and one file in it, and the destructor deletes both; since a
 * throwing constructor never gets its destructor run, failures after the folder exists remove it
 * there.
 */
#include "kit/cloud/PrivateTempFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "kit/platform/Descriptor.h"
#include "kit/platform/FileError.h"

namespace vellamor {

namespace fs = std::filesystem;

PrivateTempFile::PrivateTempFile(std::string_view name, std::string_view bytes) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "vellamor-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw fileError("create", pattern, errno);
  folder_ = pattern;
  // Keeps only the last path component: "a/b.json" becomes "b.json", directly inside the new
  // folder.
  path_ = folder_ / fs::path(name).filename();

  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    // Saved first, since the removal below may change errno.
    const int failure = errno;
    fs::remove(folder_, error);
    throw fileError("create", path_, failure);
  }
  int failure = writeAll(fd, bytes);
  // A write error is kept over a later one from close.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    fs::remove_all(folder_, error);
    throw fileError("write", path_, failure);
  }
}

PrivateTempFile::~PrivateTempFile() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

}  // namespace vellamor
