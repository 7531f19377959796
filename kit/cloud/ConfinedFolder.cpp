#include "kit/cloud/ConfinedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fmt/format.h>

#include "kit/platform/FileError.h"

namespace vellamor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view temporaryMark = ".tmp-";
constexpr std::size_t temporarySuffix = 6;

VellamorError linkRefused(const fs::path& path) {
  return VellamorError::notAllowed(
      fmt::format("\"{}\" is a symbolic link. Vellamor never follows links inside the phone "
                  "sharing folder; remove it.",
                  path.string()));
}

VellamorError notAFile(const fs::path& path) {
  return VellamorError::invalid(
      fmt::format("\"{}\" in the phone sharing folder isn't a file.", path.string()));
}

// Whether the entry is a link: an open with O_NOFOLLOW says ELOOP for a link to a file, but
// ENOTDIR for a link where a folder was asked for.
bool isLink(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The error of a call on the entry `name` that failed with `error`.
VellamorError failure(std::string_view action, int folder, const std::string& name,
                      const fs::path& shown, int error) {
  if (error == ELOOP || isLink(folder, name)) return linkRefused(shown);
  return fileError(action, shown, error);
}

Descriptor openAt(int folder, const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  return Descriptor(fd);
}

// Makes a descriptor opened with O_NONBLOCK (so that a named pipe put in the folder cannot
// hang the open) block again, after checking it is a regular file.
void requireRegularFile(const Descriptor& fd, const fs::path& shown, std::string_view action) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw fileError(action, shown, errno);
  if (!S_ISREG(info.st_mode)) throw notAFile(shown);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
}

std::string randomSuffix() {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[temporarySuffix];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += letters[byte % (sizeof letters - 1)];
  return suffix;
}

// Flushes a folder so that a rename in it is durable. Some file systems cannot (EINVAL);
// the rename has happened either way.
void syncFolder(int folder, const fs::path& shown) {
  if (::fsync(folder) != 0 && errno != EINVAL) throw fileError("write", shown, errno);
}

}  // namespace

ConfinedFolder ConfinedFolder::open(const fs::path& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw fileError("open the folder", path, errno);
  return ConfinedFolder(Descriptor(fd), path);
}

std::optional<ConfinedFolder> ConfinedFolder::folder(std::string_view name, bool create) const {
  const std::string entry(name);
  const fs::path shown = pathOf(name);
  // Twice at most: missing, then made here (or by another process in between).
  for (int attempt = 0; attempt < 2; ++attempt) {
    Descriptor fd = openAt(fd_.get(), entry, O_RDONLY | O_DIRECTORY);
    if (fd.get() >= 0) return ConfinedFolder(std::move(fd), shown);
    const int error = errno;
    if (error != ENOENT) throw failure("open the folder", fd_.get(), entry, shown, error);
    if (!create) return std::nullopt;
    if (::mkdirat(fd_.get(), entry.c_str(), 0700) == 0) {
      // mkdir's mode is narrowed by the umask; set it exactly.
      Descriptor made = openAt(fd_.get(), entry, O_RDONLY | O_DIRECTORY);
      if (made.get() < 0) throw failure("create the folder", fd_.get(), entry, shown, errno);
      if (::fchmod(made.get(), 0700) != 0) throw fileError("create the folder", shown, errno);
      return ConfinedFolder(std::move(made), shown);
    }
    if (errno != EEXIST) throw fileError("create the folder", shown, errno);
  }
  throw fileError("open the folder", shown, ENOENT);
}

std::optional<Descriptor> ConfinedFolder::openForReading(std::string_view name) const {
  const std::string entry(name);
  const fs::path shown = pathOf(name);
  Descriptor fd = openAt(fd_.get(), entry, O_RDONLY | O_NONBLOCK);
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw failure("read", fd_.get(), entry, shown, errno);
  }
  requireRegularFile(fd, shown, "read");
  return fd;
}

std::optional<std::string> ConfinedFolder::read(std::string_view name, std::size_t limit) const {
  const std::optional<Descriptor> fd = openForReading(name);
  if (!fd) return std::nullopt;
  const fs::path shown = pathOf(name);
  const auto tooLarge = [&] {
    return VellamorError::invalid(fmt::format(
        "\"{}\" in the phone sharing folder is larger than Vellamor reads there.", shown.string()));
  };
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0) throw fileError("read", shown, errno);
  if (static_cast<std::uint64_t>(info.st_size) > limit) throw tooLarge();
  // The size is a hint (the file may grow while it is read); one byte past the limit is
  // as far as the read goes.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled > limit) throw tooLarge();
      bytes.resize(std::min(bytes.size() * 2, limit + 1));
    }
    const ssize_t got = ::read(fd->get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw fileError("read", shown, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > limit) throw tooLarge();
  bytes.resize(filled);
  return bytes;
}

Descriptor ConfinedFolder::openForUpdate(std::string_view name) const {
  const std::string entry(name);
  const fs::path shown = pathOf(name);
  Descriptor fd = openAt(fd_.get(), entry, O_RDWR | O_CREAT | O_NONBLOCK, 0600);
  if (fd.get() < 0) throw failure("write", fd_.get(), entry, shown, errno);
  requireRegularFile(fd, shown, "write");
  return fd;
}

bool ConfinedFolder::hasFile(std::string_view name) const noexcept {
  struct stat info {};
  return ::fstatat(fd_.get(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(info.st_mode);
}

namespace {

// Writes `bytes` to a new temporary file beside `name` and gives the temporary's name;
// flushed when asked. Nothing is left behind when it fails.
std::string writeTemporary(int folder, std::string_view name, std::string_view bytes, bool flush,
                           const fs::path& shown) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = "." + std::string(name) + std::string(temporaryMark) + randomSuffix();
    Descriptor fd = openAt(folder, temporary, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      throw fileError("write", shown, errno);
    }
    int error = 0;
    if (::fchmod(fd.get(), 0600) != 0) error = errno;
    if (error == 0) error = writeAll(fd.get(), bytes);
    if (error == 0 && flush && ::fsync(fd.get()) != 0) error = errno;
    if (fd.close() != 0 && error == 0) error = errno;
    if (error != 0) {
      ::unlinkat(folder, temporary.c_str(), 0);
      throw fileError("write", shown, error);
    }
    return temporary;
  }
  throw fileError("write", shown, EEXIST);
}

}  // namespace

void ConfinedFolder::write(std::string_view name, std::string_view bytes, Flush flush) const {
  const fs::path shown = pathOf(name);
  const std::string temporary = writeTemporary(fd_.get(), name, bytes, flush == Flush::now, shown);
  // A rename replaces a link of that name; it never writes through one.
  if (::renameat(fd_.get(), temporary.c_str(), fd_.get(), std::string(name).c_str()) != 0) {
    const int error = errno;
    ::unlinkat(fd_.get(), temporary.c_str(), 0);
    throw fileError("write", shown, error);
  }
  if (flush == Flush::now) syncFolder(fd_.get(), shown);
}

bool ConfinedFolder::create(std::string_view name, std::string_view bytes) const {
  const fs::path shown = pathOf(name);
  const std::string temporary = writeTemporary(fd_.get(), name, bytes, true, shown);
  const std::string entry(name);
  bool made =
      ::renameat2(fd_.get(), temporary.c_str(), fd_.get(), entry.c_str(), RENAME_NOREPLACE) == 0;
  if (!made && (errno == EINVAL || errno == ENOSYS)) {
    // File systems without RENAME_NOREPLACE: a link gives the same guarantee.
    made = ::linkat(fd_.get(), temporary.c_str(), fd_.get(), entry.c_str(), 0) == 0;
  }
  const int error = errno;
  ::unlinkat(fd_.get(), temporary.c_str(), 0);
  if (!made && error != EEXIST) throw fileError("write", shown, error);
  if (made) syncFolder(fd_.get(), shown);
  return made;
}

void ConfinedFolder::remove(std::string_view name) const noexcept {
  ::unlinkat(fd_.get(), std::string(name).c_str(), 0);
}

std::vector<std::string> ConfinedFolder::names() const {
  // A descriptor of its own: closedir closes what fdopendir took.
  Descriptor own = openAt(fd_.get(), ".", O_RDONLY | O_DIRECTORY);
  if (own.get() < 0) throw fileError("read the folder", path_, errno);
  DIR* dir = ::fdopendir(own.get());
  if (dir == nullptr) throw fileError("read the folder", path_, errno);
  own.release();
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool ConfinedFolder::isTemporaryName(std::string_view name) noexcept {
  if (!name.starts_with('.') || name.size() < 1 + temporaryMark.size() + temporarySuffix) {
    return false;
  }
  return name.substr(name.size() - temporarySuffix - temporaryMark.size(), temporaryMark.size()) ==
         temporaryMark;
}

void ConfinedFolder::removeTemporaries() const noexcept {
  try {
    for (const std::string& name : names()) {
      if (isTemporaryName(name)) remove(name);
    }
  } catch (...) {
    // Leftovers only cost space; the next run tries again.
  }
}

void ConfinedFolder::syncFileSystem() const {
  // Only a lost write is a failure; a file system that cannot flush this way has taken the
  // files all the same.
  if (::syncfs(fd_.get()) != 0 && (errno == EIO || errno == ENOSPC || errno == EDQUOT)) {
    throw fileError("write", path_, errno);
  }
}

}  // namespace vellamor
