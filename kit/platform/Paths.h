// Where Vellamor keeps its files on this platform.
//
// Read from the environment at each call; safe from any thread as long as nobody calls
// setenv at the same time.
#pragma once

#include <filesystem>
#include <optional>

namespace vellamor {

// $HOME when it is an absolute path, as for every desktop program, else the home folder the
// password database names for this process's account; nullopt when neither names one (a
// bare service environment).
std::optional<std::filesystem::path> homeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; nullopt when no home
// folder is known.
std::optional<std::filesystem::path> configFolder();

// The stored preferences of the app, the window's and the command-line modes' alike:
// "Vellamor/<bundle id>.ini" in `configFolder`, in the INI format of QSettings. The
// separate suite for runs on another workspace sits beside it (see VellamorPreferences).
std::filesystem::path preferencesFile(const std::filesystem::path& configFolder);

// "VELLAMOR_WORKSPACE" when the environment holds it (any value; a relative path is taken
// from the current folder), else "Vellamor" in $XDG_DATA_HOME (when it is an absolute
// path), else in ~/.local/share. Throws VellamorError::missing when no home folder is
// known.
std::filesystem::path workspaceFolder();

}  // namespace vellamor
