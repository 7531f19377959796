// Where Vellamor keeps its files on this platform.
//
// Read from the environment at each call; safe from any thread as long as nobody calls
// setenv at the same time.
#pragma once

#include <filesystem>
#include <optional>

namespace vellamor {

// $HOME when it is an absolute path, else the password database's home folder for this
// user; nullopt when neither names one (a bare service environment).
std::optional<std::filesystem::path> homeFolder();

// "VELLAMOR_WORKSPACE" when the environment holds it (any value; a relative path is taken
// from the current folder), else "Vellamor" in $XDG_DATA_HOME (when it is an absolute
// path), else in ~/.local/share. Throws VellamorError::missing when no home folder is
// known.
std::filesystem::path workspaceFolder();

}  // namespace vellamor
