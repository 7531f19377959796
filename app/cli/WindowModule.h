// Starting the window from the program. The window and the libraries it needs (Qt Quick,
// the screens, the web pages) live in a module the program loads only for the window role,
// so the headless roles start without them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vellamor::WindowModule {

// The module's file name.
inline constexpr const char* fileName = "libvellamor-window.so";

// The C entry the module exports: runs the window until it quits and gives the exit status.
inline constexpr const char* entryName = "vellamor_window_main";
using Entry = int (*)(int argc, char** argv) noexcept;

// Whether there is a display to show the window on: a Qt platform named in
// QT_QPA_PLATFORM, or an X or Wayland display in the environment.
bool displayAvailable();

// Where the module is looked for, in order: beside the program, then the install folder
// relative to it. Never the current folder or a search path from the environment.
std::vector<std::filesystem::path> candidates(const std::filesystem::path& executable);

// Loads the first of `places` that exists and finds its entry. Throws VellamorError
// (missing when no place holds the module, invalid when it cannot be loaded or lacks the
// entry). A loaded module stays loaded for the life of the process.
Entry load(const std::vector<std::filesystem::path>& places);

// load() for any of the program's modules: `title` names it in the sentences ("The window
// module"), `withoutIt` ends the sentence for a missing one.
void* loadEntry(const std::vector<std::filesystem::path>& places, const char* entry,
                const std::string& title, const std::string& withoutIt);

// The window role: finds the module beside this program's own file (/proc/self/exe), loads
// it and runs its entry. A missing or broken module is reported on standard error and
// gives status 1.
int run(int argc, char** argv);

}  // namespace vellamor::WindowModule
