// The window module's entry: the one symbol the module exports. The program loads the
// module only for the window role (app/cli/WindowModule.h), after its start-up steps, the
// process hooks included: the module shares the program's core.
#include "app/shell/WindowedApp.h"

extern "C" __attribute__((visibility("default"))) int vellamor_window_main(int argc,
                                                                           char** argv) noexcept {
  return vellamor::runWindowedApp(argc, argv);
}
