/*
 * Answers a single question from the command line: the store gives the ledger, the workspace's
 * settings choose the provider and its model, and the assistant answers from these. The output is
 * built as one string before anything is written, so an exception on the way leaves standard
 * output empty.
 */
#include "app/cli/AskMode.h"

#include <cstdio>
#include <exception>

#include "kit/ask/AskVellamor.h"
#include "kit/ledger/Ledger.h"
#include "kit/platform/URLSessionHTTP.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

int runAskMode(const std::string& question) {
  std::string output;
  try {
    const WorkspaceStore store(WorkspaceStore::defaultFolder());
    const Ledger ledger = store.loadLedger();
    const Settings& settings = ledger.workspace().settings;
    const AskProvider provider = AskVellamor::activeAskProvider(settings);
    URLSessionHTTP http;
    const AskVellamor assistant(http, Keychain::shared());
    const AskVellamor::Answer answer =
        assistant.answer(question, ledger, provider, settings.model(provider));
    output = "[" + answer.provider + "] " + answer.text +
             "\nLinked: " + std::to_string(answer.transactionIDs.size()) +
             " \u00B7 budget button: " + (answer.offersBudgetPlan ? "true" : "false") + "\n";
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Ask failed: %s\n", error.what());
    return 1;
  }
  // Output is buffered, so a full disk may show only at the flush; both checks are needed for
  // status 0.
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() ||
      std::fflush(stdout) != 0) {
    return 1;
  }
  return 0;
}

}  // namespace vellamor
