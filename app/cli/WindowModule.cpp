/*
 * Finds the window module, loads it and hands control to it. `run` resolves the program's own
 * path, `candidates` derives the places from it, and `load` gets the typed entry through
 * `loadEntry`. Failures travel as VellamorError up to `run`, which prints them.
 */
#include "app/cli/WindowModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "kit/base/VellamorError.h"

#ifndef VELLAMOR_WINDOW_MODULE_RELATIVE
// Must stay relative: joined to the program's folder, an absolute path would replace that folder.
#define VELLAMOR_WINDOW_MODULE_RELATIVE "../lib/vellamor"
#endif

namespace vellamor::WindowModule {

namespace fs = std::filesystem;

bool displayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    if (value && *value) return true;
  }
  return false;
}

// For /usr/bin/vellamor and the default relative path, the second place becomes
// /usr/lib/vellamor/libvellamor-window.so.
std::vector<fs::path> candidates(const fs::path& executable) {
  const fs::path folder = executable.parent_path();
  return {folder / fileName,
          (folder / VELLAMOR_WINDOW_MODULE_RELATIVE / fileName).lexically_normal()};
}

void* loadEntry(const std::vector<fs::path>& places, const char* entry, const std::string& title,
                const std::string& withoutIt) {
  for (const fs::path& place : places) {
    std::error_code error;
    // The error_code overload makes a place that cannot be examined count as absent instead of
    // throwing. The first file found decides: if it fails to load, later places are not tried.
    if (!fs::is_regular_file(place, error)) continue;
    // RTLD_LOCAL: nothing the module brings can stand in for this program's symbols.
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // dlerror clears its message when read and may give null, so it is read once and kept.
      const char* reason = ::dlerror();
      throw VellamorError::invalid(title + " " + place.string() + " could not be loaded: " +
                                   (reason ? reason : "unknown error") + ".");
    }
    void* found = ::dlsym(handle, entry);
    if (!found) {
      ::dlclose(handle);
      throw VellamorError::invalid(title + " " + place.string() +
                                   " is not one of this program's: it has no " + entry + ".");
    }
    // The handle is not closed here, because the returned address lies inside the module.
    return found;
  }
  std::string looked;
  for (const fs::path& place : places) looked += (looked.empty() ? "" : " or ") + place.string();
  const std::string name = places.empty() ? std::string() : places.front().filename().string();
  throw VellamorError::missing(title + " " + name + " is missing (looked for " + looked + "). " +
                               withoutIt);
}

Entry load(const std::vector<fs::path>& places) {
  // dlsym knows no types, so `Entry` and the module's exported function must be changed together.
  return reinterpret_cast<Entry>(
      loadEntry(places, entryName, "The window module",
                "Reinstall Vellamor to open the window; --mcp, --ask and --sync work without it."));
}

int run(int argc, char** argv) {
  Entry entry = nullptr;
  try {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
      throw VellamorError::missing(
          "Could not find this program's own file to load the window: " + error.message() + ".");
    }
    entry = load(candidates(executable));
  } catch (const VellamorError& error) {
    std::fprintf(stderr, "vellamor: %s\n", error.what());
    return 1;
  }
  return entry(argc, argv);
}

}  // namespace vellamor::WindowModule
