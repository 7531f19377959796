/*
 * Turns failed file operations into errors with a readable sentence and a kind that callers can
 * branch on.
 */
#include "kit/platform/FileError.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace vellamor {

VellamorError fileError(std::string_view action, const std::filesystem::path& path,
                        int errorNumber) {
  VellamorError::Kind kind = VellamorError::Kind::invalid;
  switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
      kind = VellamorError::Kind::notAllowed;
      break;
    case ENOENT:
    case ENOTDIR:
      kind = VellamorError::Kind::missing;
      break;
    // Other values, such as EISDIR or EIO, keep the kind invalid set above; only the system's
    // message tells them apart.
    default:
      break;
  }
  // generic_category().message() is thread-safe, unlike strerror().
  return VellamorError(kind, fmt::format("Couldn't {} \"{}\": {}.", action, path.string(),
                                         std::generic_category().message(errorNumber)));
}

// Takes no errno because opening a pipe or device can succeed, leaving no system message to quote.
VellamorError notARegularFile(const std::filesystem::path& path) {
  return VellamorError::invalid(fmt::format(
      "Couldn't read \"{}\": it is not a regular file (a pipe, socket or device stands in its "
      "place). Move it away and try again.",
      path.string()));
}

}  // namespace vellamor
