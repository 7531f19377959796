#include "kit/platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/Identifier.h"
#include "kit/platform/Descriptor.h"
#include "kit/platform/ExitGuard.h"
#include "kit/platform/FileError.h"

namespace vellamor {

namespace {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// A temporary of a write is named ".<target's name>.vellamor-tmp-" and six random letters
// and digits: nothing else is, so the sweep at start knows them.
constexpr std::string_view temporaryMark = ".vellamor-tmp-";
constexpr std::size_t temporarySuffixLength = 6;
constexpr std::string_view temporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isTemporaryName(std::string_view name) {
  const std::size_t mark = name.rfind(temporaryMark);
  if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2 ||
      name.size() != mark + temporaryMark.size() + temporarySuffixLength) {
    return false;
  }
  return name.substr(mark + temporaryMark.size()).find_first_not_of(temporaryLetters) ==
         std::string_view::npos;
}

// Makes a temporary beside `target` with `make` (which creates the entry at the path it is
// given and opens it, or returns -1 with errno set) and locks it for as long as the
// descriptor stays open: the sweep removes only temporaries whose lock it can take.
// `temporary` gets the path.
template <class Make>
Descriptor createLockedTemporary(const fs::path& target, fs::path& temporary, Make make) {
  // Names are drawn anew while they are taken; this many in a row means something else.
  constexpr int attempts = 100;
  for (int attempt = 0;; ++attempt) {
    std::string name = "." + target.filename().string() + std::string(temporaryMark);
    for (const char byte : randomBytes(temporarySuffixLength)) {
      name += temporaryLetters[static_cast<unsigned char>(byte) % temporaryLetters.size()];
    }
    temporary = folderOf(target) / name;
    Descriptor fd(make(temporary));
    if (fd.get() < 0) {
      if ((errno == EEXIST || errno == EINTR) && attempt < attempts) continue;
      throw fileError("write", target, errno);
    }
    while (::flock(fd.get(), LOCK_EX) != 0) {
      if (errno != EINTR) throw fileError("write", target, errno);
    }
    // A sweep that took the lock between the creation and ours has removed the entry.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw fileError("write", target, errno);
    if (info.st_nlink > 0) return fd;
  }
}

// Some file systems cannot sync a folder (EINVAL); what was done in it has happened either
// way.
void syncFolder(const fs::path& folder, const fs::path& shownPath) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) throw fileError("write", shownPath, errno);
  if (::fsync(dir.get()) != 0 && errno != EINVAL) throw fileError("write", shownPath, errno);
}

// Moves `from` to `to` only when nothing is at `to`. renameat2 does it in one step; on
// file systems without RENAME_NOREPLACE, link() gives the same guarantee.
bool renameNoReplace(const fs::path& from, const fs::path& to, const fs::path& shownPath) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) throw fileError("write", shownPath, errno);
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw fileError("write", shownPath, errno);
  }
  ::unlink(from.c_str());
  return true;
}

// Opens the file at `path` for reading and fills `info` with its status: -1 when no file
// exists there; throws when it exists but cannot be opened or is not a regular file. The open
// never waits: a pipe in a file's place would otherwise hold it until a writer came, and a
// device could be read forever.
int openForReading(const fs::path& path, struct stat& info) {
  int raw;
  do {
    raw = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) {
    if (errno == ENOENT) return -1;
    if (errno == ENXIO) throw notARegularFile(path);  // a socket
    throw fileError("read", path, errno);
  }
  Descriptor fd(raw);
  if (::fstat(fd.get(), &info) != 0) throw fileError("read", path, errno);
  if (S_ISDIR(info.st_mode)) throw fileError("read", path, EISDIR);
  if (!S_ISREG(info.st_mode)) throw notARegularFile(path);
  fd.release();
  return raw;
}

}  // namespace

std::optional<std::string> readFile(const fs::path& path) {
  struct stat info {};
  const int raw = openForReading(path, info);
  if (raw < 0) return std::nullopt;
  Descriptor fd(raw);

  std::string content;
  // The size is a hint: the loop reads to the end whatever it is. One byte more than the
  // size lets the read that finds the end land in the buffer; without it the buffer would
  // double (fresh memory as large as the file again) just to learn that nothing follows.
  content.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096);
  std::size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(content.size() * 2);
    const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw fileError("read", path, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  return content;
}

std::optional<ReadableFile> ReadableFile::open(const fs::path& path) {
  struct stat info {};
  const int raw = openForReading(path, info);
  if (raw < 0) return std::nullopt;
  Descriptor fd(raw);
  const std::size_t size = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  ReadableFile file(fd.get(), size, path);
  fd.release();
  return file;
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), path_(std::move(other.path_)) {}

ReadableFile::~ReadableFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t ReadableFile::readAt(std::uint64_t offset, char* buffer, std::size_t count) const {
  for (;;) {
    const ssize_t got = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw fileError("read", path_, errno);
  }
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, ExistingFile existing,
                         FileMode mode) {
  // A program that ends meanwhile lets the write finish.
  const ExitGuard guard;
  std::optional<mode_t> keptMode;
  if (mode == FileMode::asBefore && existing == ExistingFile::replace) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) keptMode = info.st_mode & 07777;
  }
  fs::path temporary;
  // A new file of another program's gets the umask's say, as an editor's save would give it.
  Descriptor fd = createLockedTemporary(path, temporary, [&](const fs::path& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  mode == FileMode::ownerOnly ? 0600 : 0666);
  });
  try {
    // The mode given to open() is only narrowed by the umask; pin the bits exactly.
    const std::optional<mode_t> exact = mode == FileMode::ownerOnly ? 0600 : keptMode;
    if (exact && ::fchmod(fd.get(), *exact) != 0) throw fileError("write", path, errno);
    if (const int failure = writeAll(fd.get(), bytes)) throw fileError("write", path, failure);
    if (::fsync(fd.get()) != 0) throw fileError("write", path, errno);
    // Still open, so still locked: the sweep never takes a temporary that is about to move.
    if (existing == ExistingFile::keep) {
      if (!renameNoReplace(temporary, path, path)) {
        ::unlink(temporary.c_str());
        return false;
      }
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
      throw fileError("write", path, errno);
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // After the fsync above, closing has nothing left to report.
  fd.close();
  syncFolder(folderOf(path), path);
  return true;
}

Descriptor createTemporaryFolder(const fs::path& target, fs::path& folder) {
  Descriptor fd = createLockedTemporary(target, folder, [](const fs::path& name) {
    if (::mkdir(name.c_str(), 0700) != 0) return -1;
    return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  });
  // mkdir's mode is narrowed by the umask; set it exactly.
  if (::fchmod(fd.get(), 0700) != 0) throw fileError("write", target, errno);
  return fd;
}

void flushFolder(const fs::path& folder) { syncFolder(folder, folder); }

void createFolders(const fs::path& folder) {
  if (folder.empty()) return;
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    if (::mkdir(prefix.c_str(), 0700) == 0) {
      // mkdir's mode is narrowed by the umask; set it exactly.
      if (::chmod(prefix.c_str(), 0700) != 0) throw fileError("create the folder", prefix, errno);
      continue;
    }
    if (errno != EEXIST) throw fileError("create the folder", prefix, errno);
    struct stat info {};
    if (::stat(prefix.c_str(), &info) != 0) throw fileError("create the folder", prefix, errno);
    if (!S_ISDIR(info.st_mode)) throw fileError("create the folder", prefix, ENOTDIR);
  }
}

void removeLeftoverTemporaries(const fs::path& folder) noexcept {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return;
  std::vector<std::string> names;
  if (DIR* listing = ::fdopendir(::fcntl(dir.get(), F_DUPFD_CLOEXEC, 0))) {
    while (const dirent* entry = ::readdir(listing)) {
      if (isTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
  }
  const uid_t me = ::geteuid();
  for (const std::string& name : names) {
    // A link is never followed, nor anything opened that is not a file or folder of ours.
    struct stat info {};
    if (::fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != me ||
        !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
      continue;
    }
    Descriptor fd(
        ::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // A writer still at work holds its temporary's lock.
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || opened.st_ino != info.st_ino) continue;
    if (S_ISREG(opened.st_mode)) {
      ::unlinkat(dir.get(), name.c_str(), 0);
    } else {
      // remove_all never follows a link inside.
      std::error_code ignored;
      fs::remove_all(folder / name, ignored);
    }
  }
}

}  // namespace vellamor
