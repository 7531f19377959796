// A scratch folder for the harnesses that need files: one per process, emptied for each
// input, in memory (/dev/shm) where the system has it, so that the flushes of atomic writes
// cost nothing.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellamor::fuzz {

// The folder, made empty. Its place is fixed for the process, which removes it as it ends.
inline const std::filesystem::path& emptyScratch(std::string_view harness) {
  struct Scratch {
    std::filesystem::path folder;
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  };
  static const Scratch scratch{[&] {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) {
      base = std::filesystem::temp_directory_path(error);
    }
    return base / ("vellamor-fuzz-" + std::string(harness) + "-" + std::to_string(::getpid()));
  }()};
  std::error_code error;
  std::filesystem::remove_all(scratch.folder, error);
  std::filesystem::create_directories(scratch.folder);
  return scratch.folder;
}

// The input cut at each separator line, padded with empty parts to `count`; what follows
// the last expected part stays in it.
inline std::vector<std::string> inputParts(std::string_view input, std::size_t count) {
  static constexpr std::string_view separator = "\n--part--\n";
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = input.find(separator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at));
    input.remove_prefix(at + separator.size());
  }
  parts.emplace_back(input);
  parts.resize(count);
  return parts;
}

}  // namespace vellamor::fuzz
