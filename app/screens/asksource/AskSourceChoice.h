// Who answers Ask questions, as the screens choose it: the answer sources offered right
// now, the consent texts shown before anything may leave this computer, the model choices
// of each local agent and the titles the screens print. Pure functions of their
// arguments; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/model/Enums.h"
#include "kit/model/Settings.h"

namespace vellamor::AskSourceChoice {

// The source that really answers: the stored choice, except a local agent whose tool is
// not among `installedAgents`, which gives apple.
AskProvider activeProvider(const Settings& settings,
                           const std::vector<AskProvider>& installedAgents);

// The picker's options in order: apple, the installed agents in the order Claude Code,
// Codex, Gemini, then the Claude and OpenAI keys.
std::vector<AskProvider> options(const std::vector<AskProvider>& installedAgents);

// The consent alert before `target` may answer (never asked for apple).
std::string consentMessage(AskProvider target);
std::string consentDetail(AskProvider target);
std::string consentAccept(AskProvider target);
std::string consentDecline(AskProvider current);

// One model choice of a local agent: the stored value (none: the tool's default) and its
// label.
struct ModelOption {
  std::optional<std::string> value;
  std::string label;
  bool operator==(const ModelOption&) const = default;
};
// The model choices offered for a local agent, in order; empty for other sources.
const std::vector<ModelOption>& agentModelOptions(AskProvider agent);
// The label of the agent's stored model (Settings::model) in its list; the entry without a
// value when none is stored; "default model" (Claude Code, Codex) or "Gemini 4 Carbon"
// (Gemini) when the list has no such entry.
std::string agentModelTitle(AskProvider agent, const Settings& settings);

}  // namespace vellamor::AskSourceChoice
