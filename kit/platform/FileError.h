// The error of a failed file-system call, as a VellamorError whose sentence names the file
// and says what the system reported.
#pragma once

#include <filesystem>
#include <string_view>

#include "kit/base/VellamorError.h"

namespace vellamor {

// "Couldn't <action> "<path>": <system message>." The kind follows the errno value:
// notAllowed for permission and read-only failures, missing for a missing file or folder,
// invalid otherwise.
VellamorError fileError(std::string_view action, const std::filesystem::path& path,
                        int errorNumber);

// "Couldn't read "<path>": it is not a regular file …": a pipe, socket or device stands where
// a file of ours should be (invalid).
VellamorError notARegularFile(const std::filesystem::path& path);

}  // namespace vellamor
