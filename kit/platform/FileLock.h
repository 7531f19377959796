// FileLock: an exclusive advisory lock on one byte of a lock file, shared by every process
// that opens the same file.
//
// The lock is an open-file-description lock (F_OFD_SETLKW): it belongs to the descriptor
// this object opens, not to the process, so two FileLock objects exclude each other
// whether they live in two processes or in two threads of one process. The kernel drops
// it when the holder closes the descriptor or dies, so a crashed writer never leaves the
// lock held. Different bytes of one file are independent locks, which lets one lock file
// guard several data files.
//
// Advisory only: it excludes other FileLock holders, not plain readers or writers.
// Construction blocks until the lock is granted. Not copyable; movable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vellamor {

class FileLock {
 public:
  // Opens (creating it with mode 0600 when missing) the lock file at `path` and waits for
  // the exclusive lock on byte `slot`. Throws VellamorError (notAllowed when the folder
  // forbids it, otherwise invalid) naming the file when the lock file cannot be opened or
  // locked, also when a symbolic link or a folder stands in its place (a link is never
  // followed).
  FileLock(const std::filesystem::path& path, std::uint32_t slot);
  // The same for the lock file `name` inside the open folder `folder` (a descriptor), named
  // `path` in errors: for folders reached without following links.
  FileLock(int folder, const std::string& name, const std::filesystem::path& path,
           std::uint32_t slot);
  ~FileLock();

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  void release() noexcept;

  int fd_ = -1;
  std::uint32_t slot_ = 0;
};

}  // namespace vellamor
