// The process-wide hooks the program installs before any role runs, the window's included
// (its module shares the program's core).
#pragma once

namespace vellamor {

// `--ask` and the window's Ask screen answer through a local agent tool when one is the
// chosen source.
void installProcessHooks();

}  // namespace vellamor
