// Whole-file reads and crash-safe whole-file writes.
//
// A write goes to a temporary file beside the target (".<name>.vellamor-tmp-XXXXXX"), is
// flushed to disk, then renamed over the target, and the folder is flushed too. A reader
// therefore sees the old file or the new one, never a mix, even when the writer is killed
// half way or the machine loses power; an interrupted write leaves at most a temporary file
// behind, which removeLeftoverTemporaries() clears. Every whole file the program writes
// goes through writeFileAtomically(), its own data and other programs' files alike; the
// sharing folder's confined writes are the one exception (ConfinedFolder.h), as they never
// leave that folder's descriptor.
//
// Folders are created with mode 0700 whatever the umask. Failures throw VellamorError
// naming the file (see FileError.h). Every function may be called from any thread; none of
// them locks anything but its own temporaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/Descriptor.h"

namespace vellamor {

// The whole content of the file at `path`; nothing when no file exists there. Throws when
// the file exists but cannot be read (permissions, a folder in its place, I/O errors).
std::optional<std::string> readFile(const std::filesystem::path& path);

// A file opened for reading at any offset, closed with the object: for files read in
// pieces, whose whole text is never held. Not copyable; movable.
class ReadableFile {
 public:
  // Nothing when no file exists at `path`; throws as readFile() does when it cannot be
  // opened.
  static std::optional<ReadableFile> open(const std::filesystem::path& path);

  ReadableFile(ReadableFile&& other) noexcept;
  ReadableFile& operator=(ReadableFile&&) = delete;
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;
  ~ReadableFile();

  // The size when it was opened: a hint, the file may still change.
  std::size_t size() const noexcept { return size_; }
  // Up to `count` bytes from `offset` into `buffer`; 0 only at the end of the file. Throws
  // the file's read error (as readFile() would).
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count) const;

 private:
  ReadableFile(int fd, std::size_t size, std::filesystem::path path) noexcept
      : fd_(fd), size_(size), path_(std::move(path)) {}
  int fd_;
  std::size_t size_;
  std::filesystem::path path_;
};

enum class ExistingFile {
  replace,  // an existing file is replaced
  keep,     // an existing file is left alone and nothing is written
};

// The permission bits of a written file.
enum class FileMode {
  ownerOnly,  // 0600 whatever the umask: the user's financial data
  asBefore,   // a replaced file keeps its bits; a new one gets 0666 less the umask, as an
              // editor's save gives it: files other programs write too (an agent's
              // settings, the preferences Qt's settings keep)
};

// Writes `bytes` to `path` atomically. With ExistingFile::keep the file is only created:
// when one already exists (or appears while writing) nothing changes and the result is
// false. True when the bytes are in place. The folder must exist. When any step fails the
// file at `path` is as it was, the temporary file is gone, and the error names `path`.
// Holds an ExitGuard throughout: a program that ends meanwhile lets the write finish.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         ExistingFile existing = ExistingFile::replace,
                         FileMode mode = FileMode::ownerOnly);

// Flushes `folder`'s entries to disk, so that a file created, renamed or removed in it
// stays so after a power loss. File systems that cannot flush a folder are fine.
void flushFolder(const std::filesystem::path& folder);

// Creates `folder` and its missing parents; each folder created here gets mode 0700. An
// existing folder is fine and keeps its mode.
void createFolders(const std::filesystem::path& folder);

// A folder beside `target` under a temporary name like a write's, mode 0700, for content
// that goes into place in one rename; `folder` gets its path. It stays safe from
// removeLeftoverTemporaries() while the returned descriptor is open; removing it after a
// failure is the caller's. Throws VellamorError naming `target`.
Descriptor createTemporaryFolder(const std::filesystem::path& target,
                                 std::filesystem::path& folder);

// Removes from `folder` the temporaries that writes killed half way left there: files and
// folders of this user named as this file's writes name them, which no writer still holds
// (a live writer keeps its temporary locked). Anything else, links included, is left
// alone, and nothing is followed into another folder. For the program's own folders, at
// start.
void removeLeftoverTemporaries(const std::filesystem::path& folder) noexcept;

}  // namespace vellamor
