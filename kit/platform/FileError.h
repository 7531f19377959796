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

}  // namespace vellamor
