// SandboxMigration: brings an installation that ran sandboxed (as a Flatpak, which keeps
// an app's files under ~/.var/app/<app id>/) over to the unsandboxed locations, once.
//
// Two one-way switches:
// - The data copy: when the old data folder holds a "workspace.json", every entry of it
//   (hidden ones included) is copied into the workspace folder, then the empty marker file
//   ".moved-from-sandbox" is written there. An entry is copied only when the workspace
//   folder has nothing under that name, so a retry never overwrites newer data; each entry
//   is copied under a temporary name, flushed to disk and moved into place only if the
//   name is still free, and the marker follows once every copy is on disk.
//   The workspace folder is private to the user (0700) and so is everything copied into
//   it (folders 0700, files 0600). A failed copy writes no marker and is retried at the
//   next start.
// - The preferences import: the stored preferences (QSettings INI files) of the old
//   location are added to the current ones, key by key, where the current file has no value
//   yet; then "migratedFromSandbox" is set to true in the current file. Attempted once.
//
// The old locations are only read. Nothing goes to standard output; failures are told on
// the error stream and never thrown. Runs at process start, before any other thread.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace vellamor::SandboxMigration {

inline constexpr std::string_view markerName = ".moved-from-sandbox";
inline constexpr std::string_view migratedKey = "migratedFromSandbox";

// The preferences files are the app's standard ones (preferencesFile in Paths.h), the old
// one under the container's configuration folder as the sandboxed app kept it.
struct Locations {
  std::filesystem::path oldDataFolder;   // ~/.var/app/<app id>/data/Vellamor
  std::filesystem::path dataFolder;      // the workspace folder (workspaceFolder in Paths.h)
  std::filesystem::path oldPreferences;  // ~/.var/app/<app id>/config/Vellamor/<app id>.ini
  std::filesystem::path preferences;     // preferencesFile(configFolder())
};

// The locations for this process; nothing when the migration must not run: the workspace
// folder is chosen by VELLAMOR_WORKSPACE (any value), the process runs sandboxed
// (FLATPAK_ID or APP_SANDBOX_CONTAINER_ID is set), or no home folder is known.
std::optional<Locations> locations();

// Both steps for this process's locations; never fails. Messages go to standard error.
void run();

// Both steps for the given locations; messages go to `errors`.
void run(const Locations& locations, std::ostream& errors);

}  // namespace vellamor::SandboxMigration
