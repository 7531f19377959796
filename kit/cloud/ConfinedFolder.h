// ConfinedFolder: a folder inside the phone sharing folder, reached from the sharing
// folder's own descriptor one name at a time without following a symbolic link, with the
// file operations the cloud database needs, each made relative to that descriptor. The
// sharing folder holds what another device wrote, so a link in it could point anywhere:
// a link where a file or a folder is expected is refused with a sentence naming it, and
// what is read is bounded and read only from regular files.
//
// Names are single path components, checked by the callers. Errors: VellamorError naming
// the path: notAllowed for a link, invalid for a file over its bound or of another kind,
// otherwise as fileError. Movable, not copyable; use from one thread at a time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/platform/Descriptor.h"

namespace vellamor {

class ConfinedFolder {
 public:
  // The sharing folder itself, the one the user chose: a link there is followed. Throws
  // (missing) when it does not exist.
  static ConfinedFolder open(const std::filesystem::path& path);

  const std::filesystem::path& path() const noexcept { return path_; }
  int descriptor() const noexcept { return fd_.get(); }
  std::filesystem::path pathOf(std::string_view name) const { return path_ / name; }

  // The subfolder `name`; when it is missing, made (mode 0700) if `create`, else nothing.
  std::optional<ConfinedFolder> folder(std::string_view name, bool create) const;

  // The whole file; nothing when there is none. A file larger than `limit` bytes, or not a
  // regular file, is refused.
  std::optional<std::string> read(std::string_view name, std::size_t limit) const;
  // The file opened for reading, when it is a regular file; nothing when there is none.
  std::optional<Descriptor> openForReading(std::string_view name) const;
  // The file opened for reading and writing, made (mode 0600) when missing.
  Descriptor openForUpdate(std::string_view name) const;
  // Whether a regular file of that name is there (a link is not).
  bool hasFile(std::string_view name) const noexcept;

  enum class Flush {
    later,  // the caller flushes the file system once for many files (syncFileSystem)
    now,    // the file and the folder are flushed before this returns
  };
  // Replaces the file in one step: a temporary file beside it, then a rename.
  void write(std::string_view name, std::string_view bytes, Flush flush) const;
  // Writes the file only when there is none: false, writing nothing, when one is there.
  // Flushed as Flush::now.
  bool create(std::string_view name, std::string_view bytes) const;
  // Removes the file (a link of that name is removed, never followed); a missing file is
  // fine, and so is a failure, which costs only space.
  void remove(std::string_view name) const noexcept;
  // The names of the folder's entries ("." and ".." left out).
  std::vector<std::string> names() const;
  // Removes what the temporary files of interrupted writes left here.
  void removeTemporaries() const noexcept;

  // Makes everything written so far on this folder's file system durable.
  void syncFileSystem() const;

  // Whether a name is one of this class's temporary files.
  static bool isTemporaryName(std::string_view name) noexcept;

 private:
  ConfinedFolder(Descriptor fd, std::filesystem::path path) noexcept
      : fd_(std::move(fd)), path_(std::move(path)) {}

  Descriptor fd_;
  std::filesystem::path path_;
};

}  // namespace vellamor
