/*
 * Opens a library through the dynamic loader and looks up its functions, turning either failure
 * into a VellamorError that names the library.
 */
#include "kit/base/SharedLibrary.h"

#include <dlfcn.h>

#include "kit/base/VellamorError.h"

namespace vellamor {

namespace {

std::string loaderReason() {
  // Reading dlerror also clears it, so it is called once and its result kept; null means no error
  // was pending.
  const char* reason = ::dlerror();
  return reason ? reason : "unknown error";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& fileName)
    : fileName_(fileName),
      // RTLD_LOCAL: what the library brings never stands in for this program's symbols.
      handle_(::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    throw VellamorError::missing("The system library " + fileName + " could not be loaded (" +
                                 loaderReason() + ").");
  }
}

void* SharedLibrary::symbol(const char* name) const {
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  // A null address counts as missing, so callers never get one back.
  if (!address) {
    throw VellamorError::invalid("The system library " + fileName_ + " has no " + name +
                                 ": it is older than this program needs.");
  }
  return address;
}

}  // namespace vellamor
