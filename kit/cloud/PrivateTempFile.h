// PrivateTempFile: a file that only this user can read, for handing data to the cloud
// database: a new folder of mode 0700 under the system's temporary folder ($TMPDIR, else
// /tmp) holding one file created exclusively with mode 0600. Removing the object removes
// both; nothing else can have opened or replaced the file in between.
//
// Identity type: not copyable. Errors: VellamorError naming the path.
#pragma once

#include <filesystem>
#include <string_view>

namespace vellamor {

class PrivateTempFile {
 public:
  // Creates the folder and writes `bytes` to the file `name` in it (a plain name, no
  // folders).
  PrivateTempFile(std::string_view name, std::string_view bytes);
  ~PrivateTempFile();

  PrivateTempFile(const PrivateTempFile&) = delete;
  PrivateTempFile& operator=(const PrivateTempFile&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace vellamor
