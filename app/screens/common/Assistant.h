// How the planning screens ask the money assistant: one blocking question as a function,
// so tests can stand in for the assistant. The real one builds a fresh network client per
// question and reads the API keys from the keychain; run it off the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kit/ask/AskVellamor.h"
#include "kit/platform/Keychain.h"
#include "kit/platform/URLSessionHTTP.h"

namespace vellamor {

using AskFunction = std::function<AskVellamor::Answer(const std::string& question,
                                                      const Ledger& ledger, AskProvider provider,
                                                      const std::optional<std::string>& model)>;

inline AskFunction realAssistant() {
  return [](const std::string& question, const Ledger& ledger, AskProvider provider,
            const std::optional<std::string>& model) {
    URLSessionHTTP http;
    const AskVellamor assistant(http, Keychain::shared());
    return assistant.answer(question, ledger, provider, model);
  };
}

}  // namespace vellamor
