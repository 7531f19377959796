// The --ask role: one question to the money assistant over the workspace folder.
#pragma once

#include <string>

namespace vellamor {

// Answers `question` through the provider the workspace's settings choose and prints
// "[<provider>] <answer>" and "Linked: <count> · budget button: true|false" on standard
// output. A failure (the store, a file, the assistant) prints "Ask failed: <sentence>" on
// standard error and nothing on standard output. Returns the exit status: 0, or 1 after a
// failure.
int runAskMode(const std::string& question);

}  // namespace vellamor
