// Program entry: the start-up steps every role shares, then the role the command line
// asks for. The headless roles never create a GUI object.
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/cli/AskMode.h"
#include "app/cli/CommandLine.h"
#include "app/cli/HeadlessModes.h"
#include "app/cli/SyncMode.h"
#include "app/cli/Usage.h"
#include "kit/agents/AskSource.h"
#include "kit/ask/AskVellamor.h"
#include "kit/platform/SandboxMigration.h"
#ifdef VELLAMOR_WINDOW
#include "app/shell/WindowedApp.h"
#endif

int main(int argc, char** argv) {
  using vellamor::Role;

  // First in every role, the agent server included; it writes only to standard error.
  vellamor::SandboxMigration::run();
  // Before any role: `--ask` and the window's Ask screen answer through a local agent tool
  // when one is the chosen source.
  vellamor::AskVellamor::setInstalledAgents([] { return vellamor::AskSource::availableAgents(); });
  vellamor::AskVellamor::setAgentRunner(vellamor::AskSource::answer);

  const std::vector<std::string_view> arguments(argv, argv + argc);
  if (argc == 2 && (arguments[1] == "--help" || arguments[1] == "-h")) {
    std::fputs(vellamor::Usage::text().c_str(), stdout);
    return 0;
  }

  const Role role = vellamor::chooseRole(arguments);
  switch (role.kind) {
    case Role::Kind::agentServer:
      return vellamor::runMCPMode(role.readOnly);
    case Role::Kind::ask:
      return vellamor::runAskMode(role.question);
    case Role::Kind::sync:
      return vellamor::runSyncMode();
    case Role::Kind::window:
      break;
  }
#ifdef VELLAMOR_WINDOW
  // Without a display Qt would abort; over SSH and in CI say so and what works instead.
  if (!vellamor::displayAvailable()) {
    std::fputs(vellamor::Usage::withoutDisplay().c_str(), stderr);
    return 1;
  }
  return vellamor::runWindowedApp(argc, argv);
#else
  std::fputs(vellamor::Usage::withoutWindow().c_str(), stderr);
  return 0;
#endif
}
