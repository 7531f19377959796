// Program entry: the start-up steps every role shares, then the role the command line
// asks for. The headless roles never create a GUI object.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/cli/AskMode.h"
#include "app/cli/CommandLine.h"
#include "app/cli/HeadlessModes.h"
#include "app/cli/ProcessHooks.h"
#include "app/cli/SyncMode.h"
#include "app/cli/Usage.h"
#include "app/cli/WindowModule.h"
#include "kit/memory/Allocator.h"
#include "kit/platform/SandboxMigration.h"

int main(int argc, char** argv) {
  using vellamor::Role;

  const std::vector<std::string_view> arguments(argv, argv + argc);
  const bool help = argc == 2 && (arguments[1] == "--help" || arguments[1] == "-h");
  const Role role = vellamor::chooseRole(arguments);
  // Before anything allocates much or starts a thread.
  vellamor::configureAllocator();
  // First in every role, the agent server included; it writes only to standard error.
  vellamor::SandboxMigration::run();
  // Before any role.
  vellamor::installProcessHooks();

  if (help) {
    std::fputs(vellamor::Usage::text().c_str(), stdout);
    return 0;
  }

  switch (role.kind) {
    case Role::Kind::agentServer:
      return vellamor::runMCPMode(role.readOnly);
    case Role::Kind::ask:
      return vellamor::runAskMode(role.question);
    case Role::Kind::sync:
      return vellamor::runSyncMode();
    case Role::Kind::questionMissing:
      // A usage error, failing as a start without a display does.
      std::fputs(vellamor::Usage::questionMissing().c_str(), stderr);
      return 1;
    case Role::Kind::window:
      break;
  }
#ifdef VELLAMOR_WINDOW
  // Without a display Qt would abort; over SSH and in CI say so and what works instead.
  if (!vellamor::WindowModule::displayAvailable()) {
    std::fputs(vellamor::Usage::withoutDisplay().c_str(), stderr);
    return 1;
  }
  // The window's libraries load only now, with the module that needs them.
  return vellamor::WindowModule::run(argc, argv);
#else
  std::fputs(vellamor::Usage::withoutWindow().c_str(), stderr);
  return 0;
#endif
}
