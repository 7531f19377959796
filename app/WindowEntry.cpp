// The window module's entry: the one symbol the module exports. The program loads the
// module only for the window role (app/cli/WindowModule.h).
#include "app/cli/ProcessHooks.h"
#include "app/shell/WindowedApp.h"

// noexcept: the program may carry a C++ runtime of its own (a static libstdc++), so no
// exception may unwind out of the module into it; one that escapes ends the process here.
extern "C" __attribute__((visibility("default"))) int vellamor_window_main(int argc,
                                                                           char** argv) noexcept {
  // The module's copy of the core needs the hooks the program installed in its own.
  vellamor::installProcessHooks();
  return vellamor::runWindowedApp(argc, argv);
}
