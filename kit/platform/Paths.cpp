#include "kit/platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "AppInfo.h"
#include "kit/base/VellamorError.h"

namespace vellamor {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> accountHomeFolder() {
  std::string buffer(16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && *found->pw_dir == '/') {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> homeFolder() {
  // A relative HOME names no folder (the XDG rules treat relative paths the same way).
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return fs::path(home);
  // No HOME (a service environment): the password database still knows the home folder.
  return accountHomeFolder();
}

std::optional<fs::path> configFolder() {
  // The XDG base-directory rules ignore a relative XDG_CONFIG_HOME.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return fs::path(config);
  }
  const std::optional<fs::path> home = homeFolder();
  if (!home) return std::nullopt;
  return *home / ".config";
}

fs::path preferencesFile(const fs::path& configFolder) {
  return configFolder / "Vellamor" / (std::string(AppInfo::bundleIdentifier) + ".ini");
}

fs::path workspaceFolder() {
  if (const char* chosen = std::getenv("VELLAMOR_WORKSPACE"); chosen != nullptr) {
    // Fixed now, so a later change of the current folder does not move the workspace. An
    // empty value names the current folder, as any relative path starts from it.
    std::error_code error;
    fs::path folder = *chosen == '\0' ? fs::current_path(error) : fs::absolute(chosen, error);
    if (error) {
      throw VellamorError::missing(fmt::format(
          "Couldn't find the folder that VELLAMOR_WORKSPACE names: {}.", error.message()));
    }
    return folder;
  }
  // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    return fs::path(data) / "Vellamor";
  }
  const std::optional<fs::path> home = homeFolder();
  if (!home) {
    throw VellamorError::missing(
        "Vellamor can't find your home folder. Set VELLAMOR_WORKSPACE to the folder to use.");
  }
  return *home / ".local" / "share" / "Vellamor";
}

}  // namespace vellamor
