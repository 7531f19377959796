// Permissions that keep the user's financial data to the user on a shared machine.
//
// Never follows a symbolic link: a link is left as it is, and so is anything that is
// neither a folder nor a regular file. Safe from any thread.
#pragma once

#include <filesystem>

namespace vellamor {

// Clears the group and other permission bits of the folder or regular file at `path`, so
// nobody but its owner can read, write or enter it; the owner's own bits stay. Nothing
// happens when there is nothing there or the mode cannot be changed (another user's file,
// a read-only file system): tightening never stands in the way of opening the data.
void restrictToOwner(const std::filesystem::path& path) noexcept;

}  // namespace vellamor
