#include "kit/platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/Identifier.h"
#include "kit/platform/Descriptor.h"
#include "kit/platform/FileError.h"

namespace vellamor {

namespace {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

constexpr std::size_t temporarySuffixLength = 6;

std::string temporaryPrefix(const fs::path& path) {
  return "." + path.filename().string() + ".tmp-";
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

// Creates the temporary file for a write of `path` beside it, named ".<name>.tmp-" and six
// random letters and digits, with `mode` narrowed by the umask; `temporary` gets its path.
Descriptor createTemporary(const fs::path& path, mode_t mode, fs::path& temporary) {
  static constexpr std::string_view letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Names are drawn anew while they are taken; this many in a row means something else.
  constexpr int attempts = 100;
  const fs::path folder = folderOf(path);
  for (int attempt = 0;; ++attempt) {
    std::string name = temporaryPrefix(path);
    for (const char byte : randomBytes(temporarySuffixLength)) {
      name += letters[static_cast<unsigned char>(byte) % letters.size()];
    }
    temporary = folder / name;
    const int raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (raw >= 0) return Descriptor(raw);
    if ((errno == EEXIST || errno == EINTR) && attempt < attempts) continue;
    throw fileError("write", path, errno);
  }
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
  std::optional<mode_t> keptMode;
  if (mode == FileMode::asBefore && existing == ExistingFile::replace) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) keptMode = info.st_mode & 07777;
  }
  fs::path temporary;
  // A new file of another program's gets the umask's say, as an editor's save would give it.
  Descriptor fd = createTemporary(path, mode == FileMode::ownerOnly ? 0600 : 0666, temporary);
  try {
    // The mode given to open() is only narrowed by the umask; pin the bits exactly.
    const std::optional<mode_t> exact = mode == FileMode::ownerOnly ? 0600 : keptMode;
    if (exact && ::fchmod(fd.get(), *exact) != 0) throw fileError("write", path, errno);
    if (const int failure = writeAll(fd.get(), bytes)) throw fileError("write", path, failure);
    if (::fsync(fd.get()) != 0) throw fileError("write", path, errno);
    if (fd.close() != 0) throw fileError("write", path, errno);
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
  syncFolder(folderOf(path), path);
  return true;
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

void removeStaleTemporaries(const fs::path& path) noexcept {
  const fs::path folder = folderOf(path);
  const std::string prefix = temporaryPrefix(path);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() == prefix.size() + temporarySuffixLength && name.starts_with(prefix))
      stale.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) ::unlink((folder / name).c_str());
}

}  // namespace vellamor
