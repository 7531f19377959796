// SharedLibrary: a system library opened when a feature first needs it rather than when
// the program starts, so the roles that never reach the network or the keyring do not pay
// for loading them: libcurl and libsecret (with glib) loaded at start cost every agent
// question about 8 ms of CPU and 13 ms of wall time, more than the question itself at 10k
// transactions (`vellamor --help`: 3.9 M → 25 M instructions). The library's package stays
// a build dependency for its headers; its functions are looked up by name and called
// through pointers typed from those headers.
//
// A library, once opened, stays open for the life of the process (the ones used here keep
// threads and exit handlers that must not be unloaded).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vellamor {

class SharedLibrary {
 public:
  // Opens the library by its file name ("libcurl.so.4") where the system's loader finds
  // it. Throws VellamorError::missing naming the library and the loader's reason.
  explicit SharedLibrary(const std::string& fileName);

  const std::string& fileName() const noexcept { return fileName_; }

  // The function `name`, as the pointer type `Function` (decltype(&name) of its header).
  // Throws VellamorError::invalid when the library lacks it (a version too old).
  template <typename Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(symbol(name));
  }

  // The table `Table` (constructed from an open library) for `fileName`, made once per
  // process and file name, from any thread. A failure is not remembered: the next call
  // tries again, so installing the library mends a running program.
  template <typename Table>
  static const Table& loadOnce(const std::string& fileName) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const Table>> tables;
    const std::lock_guard lock(mutex);
    std::unique_ptr<const Table>& table = tables[fileName];
    if (!table) table = std::make_unique<const Table>(SharedLibrary(fileName));
    return *table;
  }

 private:
  void* symbol(const char* name) const;

  std::string fileName_;
  void* handle_;
};

}  // namespace vellamor

// Binds the member `name` of a function table to the library's function of that name.
#define VELLAMOR_BIND(library, name) name(library.function<decltype(&::name)>(#name))
