// How the planning screens ask the money assistant: one blocking question as a function,
// so tests can stand in for the assistant. The real one builds a fresh network client per
// question, reads the API keys from the keychain and stops a local agent's run when the
// application quits; run it off the main thread.
#pragma once

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "kit/ask/AskVellamor.h"
#include "kit/platform/Keychain.h"
#include "kit/platform/URLSessionHTTP.h"

namespace vellamor {

using AskFunction = std::function<AskVellamor::Answer(const std::string& question,
                                                      const Ledger& ledger, AskProvider provider,
                                                      const std::optional<std::string>& model)>;

// Requested when the application is about to quit: a question still out through a local
// agent then stops the agent's tool, instead of keeping the process (and its claim on the
// workspace) until the tool ends. Connected at the first call, which must come once the
// application object exists.
inline std::stop_token applicationQuitting() {
  static std::stop_source quitting = [] {
    std::stop_source source;
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                       [source]() mutable { source.request_stop(); });
    }
    return source;
  }();
  return quitting.get_token();
}

inline AskFunction realAssistant() {
  return [quitting = applicationQuitting()](const std::string& question, const Ledger& ledger,
                                            AskProvider provider,
                                            const std::optional<std::string>& model) {
    URLSessionHTTP http;
    const AskVellamor assistant(http, Keychain::shared());
    return assistant.answer(question, ledger, provider, model, quitting);
  };
}

}  // namespace vellamor
