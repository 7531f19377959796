/*
 * Points the assistant's two agent hooks, listing and answering, at the local agent source.
 */
#include "app/cli/ProcessHooks.h"

#include "kit/agents/AskSource.h"
#include "kit/ask/AskVellamor.h"

namespace vellamor {

void installProcessHooks() {
  AskVellamor::setInstalledAgents([] { return AskSource::availableAgents(); });
  AskVellamor::setAgentRunner(AskSource::answer);
}

}  // namespace vellamor
