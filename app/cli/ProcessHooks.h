// The process-wide hooks the program installs before any role runs. The window lives in a
// separately loaded module with its own copy of the core, so the module installs them in
// its copy too, through this same function.
#pragma once

namespace vellamor {

// `--ask` and the window's Ask screen answer through a local agent tool when one is the
// chosen source.
void installProcessHooks();

}  // namespace vellamor
