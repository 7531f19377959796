// A small workspace for the window's tests: accounts in every group (one hidden, one with a
// nickname, given out of group order), a bank connection with its last sync, a few
// transactions (some unreviewed) and their balances.
#pragma once

#include <filesystem>

#include "kit/base/Timestamp.h"

namespace vellamor::testing {

// The moment the workspace's last bank sync names: 2026-03-06T12:00:00Z.
Timestamp shellLastSync();

// Writes the workspace into `folder` through the store.
void writeShellWorkspace(const std::filesystem::path& folder);

}  // namespace vellamor::testing
